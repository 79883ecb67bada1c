// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "service/serviceevents.h"

#include "service/runevents.h"

namespace slate {

// Each report becomes one wire message passed to the send callback given at construction; nothing
// is kept here.
void WireReporter::report(const QString& description, const QString& location, int step) {
    send_(wire::kReportEvent.encode(description, location, step));
}

MsgAnswer WireDialogs::messageBox(const QString& text, const QString& caption, MsgButtons buttons,
                                  MsgIcon icon) {
    send_(wire::kMessageEvent.encode(text, caption, static_cast<int>(buttons),
                                     static_cast<int>(icon)));
    // No one answers on the wire, so the answer is fixed: Ok when only an OK button was offered,
    // and No for any other button set.
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
}

// Hands the whole event stream to wire::sendRunEventsOf with the same send callback.
void sendRunEvents(BatchRun& run, const WireSend& send) {
    wire::sendRunEventsOf(run, send);
}

}  // namespace slate
