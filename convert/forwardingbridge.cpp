// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "convert/forwardingbridge.h"

namespace slate {

namespace {

// The inner bridge's object, handed out in a wrapper of this bridge's own: the inner bridge
// only ever sees objects it made.
class Wrapped : public OfficeObject {
  public:
    // The parameter shadows the field; the initializer moves the parameter into the member, so the
    // wrapper shares ownership of the inner bridge's object.
    explicit Wrapped(OfficeRef inner) : inner(std::move(inner)) {}
    // Const, so a wrapper points at the same inner object for as long as it lives.
    const OfficeRef inner;
};

// A null inner result stays null instead of becoming a wrapper around nothing. Callers' null
// checks still work: when the inner load returns no document, the caller still sees an empty
// reference.
OfficeRef wrap(OfficeRef inner) {
    return inner ? std::make_shared<Wrapped>(std::move(inner)) : OfficeRef();
}

// Unchecked static_cast: every object handed to this bridge must have been made by wrap() here.
// The inner bridge then gets back exactly the reference it once returned.
const OfficeRef& unwrap(OfficeObject& object) {
    return static_cast<Wrapped&>(object).inner;
}

}  // namespace

// Each forwarding method follows one pattern: objects going in are unwrapped, and objects coming
// back are wrapped.
OfficeRef ForwardingBridge::doObtainServiceManager(const QString& automationName) {
    return wrap(inner_.obtainServiceManager(automationName));
}

OfficeRef ForwardingBridge::doCreateInstance(OfficeObject& serviceManager,
                                             const QString& serviceName) {
    return wrap(inner_.createInstance(unwrap(serviceManager), serviceName));
}

// A struct value, not an office object, so it is returned as the inner bridge made it.
PropertyValue ForwardingBridge::doBridgeGetStruct(OfficeObject& serviceManager,
                                                  const QString& typeName) {
    return inner_.bridgeGetStruct(unwrap(serviceManager), typeName);
}

OfficeRef ForwardingBridge::doLoadComponentFromURL(OfficeObject& desktop, const QString& url,
                                                   const QString& targetFrameName,
                                                   qint16 searchFlags,
                                                   const PropertyList& arguments) {
    return wrap(
        inner_.loadComponentFromURL(unwrap(desktop), url, targetFrameName, searchFlags, arguments));
}

// The passwords are passed on by reference, so whatever the inner load does with them is visible
// to the caller.
OfficeRef ForwardingBridge::doLoadWithPasswords(OfficeObject& desktop, const QString& url,
                                                const QString& targetFrameName, qint16 searchFlags,
                                                const PropertyList& arguments,
                                                DocumentPasswords& passwords) {
    return wrap(inner_.loadComponentFromURL(unwrap(desktop), url, targetFrameName, searchFlags,
                                            arguments, passwords));
}

OfficeRef ForwardingBridge::doGetCurrentController(OfficeObject& document) {
    return wrap(inner_.getCurrentController(unwrap(document)));
}

OfficeRef ForwardingBridge::doGetFrame(OfficeObject& controller) {
    return wrap(inner_.getFrame(unwrap(controller)));
}

// Both the helper and the frame are unwrapped. The result is plain data and goes back unchanged.
DispatchResult ForwardingBridge::doExecuteDispatch(OfficeObject& dispatchHelper,
                                                   OfficeObject& frame, const QString& command,
                                                   const QString& targetFrameName,
                                                   qint16 searchFlags,
                                                   const PropertyList& arguments) {
    return inner_.executeDispatch(unwrap(dispatchHelper), unwrap(frame), command, targetFrameName,
                                  searchFlags, arguments);
}

// Only the inner document is closed; the wrapper itself lives on for as long as callers hold
// references to it.
void ForwardingBridge::doClose(OfficeObject& document, bool deliverOwnership) {
    inner_.close(unwrap(document), deliverOwnership);
}

// No office object is involved, so the call passes straight through.
bool ForwardingBridge::doHasExportFilter(const QString& filterName) {
    return inner_.hasExportFilter(filterName);
}

PresentationDigest ForwardingBridge::doDescribePresentation(OfficeObject& document,
                                                            const DigestReading& reading) {
    return inner_.describePresentation(unwrap(document), reading);
}

QStringList ForwardingBridge::doRenderSlides(OfficeObject& document, const QString& folder,
                                             const QString& baseName, int pixelWidth,
                                             const QList<int>& slides) {
    return inner_.renderSlides(unwrap(document), folder, baseName, pixelWidth, slides);
}

// This bridge keeps no tracking state; start and finish both reach the inner bridge.
void ForwardingBridge::doStartFontTracking() {
    inner_.startFontTracking();
}

// The fonts returned are whatever the inner bridge gathered since its own tracking began.
QList<FontUse> ForwardingBridge::doFinishFontTracking() {
    return inner_.finishFontTracking();
}

}  // namespace slate
