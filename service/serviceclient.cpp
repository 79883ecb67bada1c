// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "service/serviceclient.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QThread>

#include "common/errorpolicy.h"
#include "common/interaction.h"
#include "common/lines.h"
#include "common/paths.h"
#include "service/runevents.h"

namespace slate {

namespace {

constexpr int kNoServiceStatus = 3;
constexpr int kStopWaitMs = 60000;

int number(const QJsonObject& m, const char* key) {
    return m.value(QLatin1String(key)).toInt();
}

QString text(const QJsonObject& m, const char* key) {
    return m.value(QLatin1String(key)).toString();
}

// Asks the service one thing and returns its one answer; closed when none answered.
wire::Received ask(const QString& type) {
    const QString path = serviceSocketPath();
    LocalConnection connection = path.isEmpty() ? LocalConnection() : connectToSocket(path);
    // A service that does not answer at once is as good as none.
    connection.limitWaits(wire::kAnswerLimitMs);
    if (!connection.isOpen() || !wire::Sender(connection).send(wire::ofType(type)))
        return {};
    return wire::receive(connection, wire::kLargestEvent);
}

// A finished file counts in the client's summary of the run, as it would without the service.
void tallyFinished(const QJsonObject& m, ServiceOutcome& outcome, int& fileReports) {
    const QString source = text(m, "source");
    const bool converted = m.value(QStringLiteral("converted")).toBool();
    outcome.finished << source;
    if (converted)
        outcome.converted << source;
    RunSummary& tally = outcome.summary;
    ++tally.attempted;
    tally.converted += converted ? 1 : 0;
    tally.failed += fileReports > 0 ? 1 : 0;
    fileReports = 0;
}

}  // namespace

QString serviceSocketPath() {
    const RunFolder folder = serviceRunFolder(false);
    return folder.path.isEmpty() ? QString() : folder.path + QLatin1Char('/') + kServiceSocketName;
}

ServiceOutcome runOnService(const QString& socketPath, const wire::RunRequest& request,
                            BatchRun& run, ErrorReporter& reporter, Dialogs& dialogs) {
    ServiceOutcome outcome;
    LocalConnection connection = connectToSocket(socketPath);
    // A message that stops halfway is a service that stopped answering.
    connection.limitWaits(wire::kSilentLimitMs);
    // The files and the output folder go only to a service of this user's own.
    if (!connection.isOpen() || connection.peerUserId() != currentUserId() ||
        !wire::Sender(connection).send(wire::toJson(request)))
        return outcome;
    outcome.ended = ServiceOutcome::Ended::Lost;
    RunSummary& tally = outcome.summary;
    tally.outcome = RunSummary::Outcome::Completed;
    int fileReports = 0;
    bool heard = false;
    // A service that stops answering is given up like one that died: never a hang.
    while (connection.waitReadable(wire::kSilentLimitMs)) {
        const wire::Received received = wire::receive(connection, wire::kLargestEvent);
        if (received.status != wire::Received::Status::Message)
            break;
        const QJsonObject& m = received.message;
        const QString type = received.type();
        if (!heard && (type == QLatin1String("declined") || type == QLatin1String("error"))) {
            outcome.ended = ServiceOutcome::Ended::Declined;
            outcome.why = text(m, "why");
            return outcome;
        }
        heard = true;
        if (type == wire::kReportEvent.type) {
            std::apply([&](auto&&... field) { reporter.report(field...); },
                       wire::kReportEvent.decode(m));
            ++fileReports;
            ++tally.reports;
        } else if (type == wire::kMessageEvent.type) {
            const auto [message, caption, buttons, icon] = wire::kMessageEvent.decode(m);
            dialogs.messageBox(message, caption, static_cast<MsgButtons>(buttons),
                               static_cast<MsgIcon>(icon));
        } else if (type == wire::kEndEvent.type) {
            outcome.ended = ServiceOutcome::Ended::Completed;
            int ended = 0;
            std::tie(ended, tally.attempted, tally.converted, tally.failed, tally.reports) =
                wire::kEndEvent.decode(m);
            tally.outcome = static_cast<RunSummary::Outcome>(ended);
            return outcome;
        } else {
            if (type == QLatin1String("finished"))
                tallyFinished(m, outcome, fileReports);
            wire::raiseRunEvent(run, m);
        }
    }
    connection.shutdown();
    // Gone before it said a word: nothing was shown, and the run is the caller's as if no
    // service had answered (one ending as the call came).
    if (!heard)
        outcome.ended = ServiceOutcome::Ended::NoService;
    return outcome;
}

int printServiceStatus(QTextStream& out, QTextStream& err) {
    const wire::Received answer = ask(QStringLiteral("status"));
    if (answer.type() != QLatin1String("status")) {
        writeLine(
            err, QStringLiteral("No service is running (%1).").arg(shownName(serviceSocketPath())));
        return kNoServiceStatus;
    }
    const QJsonObject& m = answer.message;
    const QJsonArray offices = m.value(QStringLiteral("offices")).toArray();
    const auto counted = [](int n, const QString& one, const QString& many) {
        return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
    };
    const QString call = QStringLiteral("call");
    const QString calls = QStringLiteral("calls");
    writeLine(out, QStringLiteral("A service is running (process %1, %2): %3, %4 now, %5 so far.")
                       .arg(m.value(QStringLiteral("pid")).toInteger())
                       .arg(shownName(serviceSocketPath()))
                       .arg(counted(static_cast<int>(offices.size()), QStringLiteral("office"),
                                    QStringLiteral("offices")))
                       .arg(counted(number(m, "runs"), call, calls))
                       .arg(counted(number(m, "served"), call, calls)));
    for (int i = 0; i < offices.size(); ++i) {
        const QJsonObject office = offices.at(i).toObject();
        QString line = QStringLiteral("Office %1: %2").arg(i + 1).arg(text(office, "state"));
        if (const QString note = text(office, "note"); !note.isEmpty()) {
            line += QStringLiteral(" %1").arg(shownName(note));
            if (const qint64 pid = office.value(QStringLiteral("pid")).toInteger(); pid > 0)
                line += QStringLiteral(" (for process %1)").arg(pid);
        }
        writeLine(out, line);
    }
    return 0;
}

int stopService(QTextStream& out, QTextStream& err) {
    if (ask(QStringLiteral("stop")).type() != QLatin1String("stopping")) {
        writeLine(
            err, QStringLiteral("No service is running (%1).").arg(shownName(serviceSocketPath())));
        return kNoServiceStatus;
    }
    // Told once the service has ended its offices: its lock is free then.
    const QString lockPath =
        QFileInfo(serviceSocketPath()).absolutePath() + QLatin1Char('/') + kServiceLockName;
    for (int i = 0; i < kStopWaitMs / 100; ++i) {
        if (InstanceLock().tryLock(lockPath)) {
            writeLine(out, QStringLiteral("The service has ended."));
            return 0;
        }
        QThread::msleep(100);
    }
    writeLine(err, QStringLiteral("The service was asked to end but still runs."));
    return 1;
}

}  // namespace slate
