// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/timingbridge.h"

namespace slate {

// Each override wraps the same forwarding call in timed(). The base bridge's result or exception
// comes back unchanged, and the elapsed time is added to nanoseconds_ either way.
OfficeRef TimingBridge::doLoadComponentFromURL(OfficeObject& desktop, const QString& url,
                                               const QString& targetFrameName, qint16 searchFlags,
                                               const PropertyList& arguments) {
    return timed([&] {
        return ForwardingBridge::doLoadComponentFromURL(desktop, url, targetFrameName, searchFlags,
                                                        arguments);
    });
}

// A load with passwords is timed like a plain load, so protected documents count toward the same
// total.
OfficeRef TimingBridge::doLoadWithPasswords(OfficeObject& desktop, const QString& url,
                                            const QString& targetFrameName, qint16 searchFlags,
                                            const PropertyList& arguments,
                                            DocumentPasswords& passwords) {
    return timed([&] {
        return ForwardingBridge::doLoadWithPasswords(desktop, url, targetFrameName, searchFlags,
                                                     arguments, passwords);
    });
}

// Loading a presentation in order to read it also counts as office time.
OfficeRef TimingBridge::doLoadPresentationToRead(OfficeObject& serviceManager, const QString& url,
                                                 const PropertyList& arguments) {
    return timed(
        [&] { return ForwardingBridge::doLoadPresentationToRead(serviceManager, url, arguments); });
}

// Every dispatch is timed whole, whatever its command is.
DispatchResult TimingBridge::doExecuteDispatch(OfficeObject& dispatchHelper, OfficeObject& frame,
                                               const QString& command,
                                               const QString& targetFrameName, qint16 searchFlags,
                                               const PropertyList& arguments) {
    return timed([&] {
        return ForwardingBridge::doExecuteDispatch(dispatchHelper, frame, command, targetFrameName,
                                                   searchFlags, arguments);
    });
}

// With a call that returns nothing, timed() deduces void. The destructor of Add still adds the
// time when the close throws.
void TimingBridge::doClose(OfficeObject& document, bool deliverOwnership) {
    timed([&] { ForwardingBridge::doClose(document, deliverOwnership); });
}

}  // namespace slate
