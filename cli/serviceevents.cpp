// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "cli/serviceevents.h"

#include "convert/filefonts.h"

#include "cli/servicewire.h"
#include "convert/batchrun.h"

namespace slate {

void WireReporter::report(const QString& description, const QString& location, int step) {
    send_({{QStringLiteral("type"), QStringLiteral("report")},
           {QStringLiteral("description"), description},
           {QStringLiteral("location"), location},
           {QStringLiteral("step"), step}});
}

// The message only goes out to the client; no answer is read back. An Ok box yields Ok, and both
// Yes/No kinds yield No, so any question the run asks here is taken as declined.
MsgAnswer WireDialogs::messageBox(const QString& text, const QString& caption, MsgButtons buttons,
                                  MsgIcon icon) {
    send_({{QStringLiteral("type"), QStringLiteral("message")},
           {QStringLiteral("text"), text},
           {QStringLiteral("caption"), caption},
           {QStringLiteral("buttons"), static_cast<int>(buttons)},
           {QStringLiteral("icon"), static_cast<int>(icon)}});
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
}

// Installs one callback per run event on `run`. Each callback builds an object typed by its event
// name, adds that event's fields and hands it to `send`. Because `[=]` copies the `send` object
// into every callback, they stay usable after this function returns.
void sendRunEvents(BatchRun& run, const WireSend& send) {
    const auto event = [](const char* type) { return wire::ofType(QLatin1String(type)); };
    // `number` and `count` place the file within the batch, for a client's progress display.
    run.onFileStarted = [=](int number, int count, const QString& source) {
        QJsonObject m = event("started");
        m.insert(QStringLiteral("number"), number);
        m.insert(QStringLiteral("count"), count);
        m.insert(QStringLiteral("source"), source);
        send(m);
    };
    run.onFileEnded = [=](int number) {
        QJsonObject m = event("ended");
        m.insert(QStringLiteral("number"), number);
        send(m);
    };
    // Both durations are in seconds: `seconds` is the file's whole time, `office` goes out as
    // "officeSeconds".
    run.onFileTimed = [=](int number, const QString& source, double seconds, double office) {
        QJsonObject m = event("timed");
        m.insert(QStringLiteral("number"), number);
        m.insert(QStringLiteral("source"), source);
        m.insert(QStringLiteral("seconds"), seconds);
        m.insert(QStringLiteral("officeSeconds"), office);
        send(m);
    };
    run.onFileProtected = [=](int number, const QString& source, const QString& cause) {
        QJsonObject m = event("protected");
        m.insert(QStringLiteral("number"), number);
        m.insert(QStringLiteral("source"), source);
        m.insert(QStringLiteral("cause"), cause);
        send(m);
    };
    run.onFileFinished = [=](int number, const FileOutcome& outcome) {
        QJsonObject m = event("finished");
        m.insert(QStringLiteral("number"), number);
        m.insert(QStringLiteral("source"), outcome.source);
        m.insert(QStringLiteral("converted"), outcome.converted);
        m.insert(QStringLiteral("cause"), outcome.cause);
        // The "fonts" key is left out when no font was replaced, so a client must read its absence
        // as an empty list.
        if (!outcome.replacedFonts.isEmpty())
            m.insert(QStringLiteral("fonts"), fontsToJson(outcome.replacedFonts));
        send(m);
    };
    run.onNotice = [=](const QString& text) {
        QJsonObject m = event("notice");
        m.insert(QStringLiteral("text"), text);
        send(m);
    };
}

}  // namespace slate
