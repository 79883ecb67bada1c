// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/presencecheck.h"

#include <cstdio>

#include "common/errorpolicy.h"
#include "common/interaction.h"
#include "common/product.h"
#include "office/officebridge.h"
#include "office/officecalls.h"

namespace slate {

namespace {
// Debian and its derivatives ship the presentation filters apart from the core office.
const QString kFilterPackage = QStringLiteral("libreoffice-impress");
}  // namespace

QString officeRequiredText() {
    // The pieces mix "\r\n\r\n" and "\r\r" breaks, and they are returned exactly as they stand.
    return QStringLiteral("Error 214878392") + QStringLiteral("\r\n\r\n") +
           QStringLiteral(
               "OpenOffice is required to run this software. It is not installed on "
               "this computer.") +
           QStringLiteral("\r\r") + QStringLiteral("Woud you like to open this site now?") +
           QStringLiteral("\r\n\r\n") +
           QStringLiteral(
               "(If you think this error is a mistake and you have OpenOffice "
               "installed, please email a screenshot of this error message and a "
               "screenshot of the OpenOffice 'About' window to ") +
           product::kSupportAddress + QStringLiteral(")");
}

QString officeUnreachableReason(OfficeBridge& bridge) {
    try {
        // Empty text means the office was reached. A null service manager gives a fixed reason.
        // Any exception is turned into text by describeException, so nothing leaves this function.
        if (!bridge.obtainServiceManager(kServiceManagerName))
            return QStringLiteral("LibreOffice gave no service manager.");
    } catch (...) {
        return describeException(std::current_exception());
    }
    return {};
}

QString missingFilterReason(OfficeBridge& bridge) {
    try {
        // Empty text comes back only when the office reports the filter. A query that throws gives
        // a reason naming both the filter and the exception.
        if (bridge.hasExportFilter(officecalls::kPowerPoint97Filter))
            return {};
    } catch (...) {
        return QStringLiteral(
                   "LibreOffice could not say whether it has the \"%1\" export "
                   "filter: %2")
            .arg(officecalls::kPowerPoint97Filter, describeException(std::current_exception()));
    }
    // Reached when the office answered the query and lacks the filter; the reason names the
    // package that carries it.
    return QStringLiteral(
               "LibreOffice has no \"%1\" export filter, which the conversion "
               "needs. On Debian and Ubuntu it comes with the package %2 "
               "(sudo apt install %2).")
        .arg(officecalls::kPowerPoint97Filter, kFilterPackage);
}

QString officeUnusableReason(OfficeBridge& bridge) {
    // The filter is asked for only after the service manager was obtained, so an unreachable
    // office yields a single reason.
    const QString why = officeUnreachableReason(bridge);
    if (why.isEmpty())
        return missingFilterReason(bridge);
    // The bridge's own descriptions already say what failed to start or answer.
    return why.startsWith(QLatin1String("LibreOffice"))
               ? why
               : QStringLiteral("LibreOffice cannot be reached: %1").arg(why);
}

void writeStandardErrorLine(const QString& line) {
    // The line is written in the local 8-bit encoding and flushed at once, so it is on standard
    // error before any dialog or the program's end.
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool RequireOpenOffice(OfficeBridge& bridge, Dialogs& dialogs, Shell& shell,
                       const std::function<void()>& endProgram,
                       const std::function<void(const QString&)>& explain) {
    // A usable office returns true at once, and nothing is shown.
    const QString reason = officeUnusableReason(bridge);
    if (reason.isEmpty())
        return true;

    // The answer starts at No, so a throwing explain or dialog leaves the download page unopened.
    MsgAnswer answer = MsgAnswer::No;
    try {
        // The box names no cause; a terminal or a log is where the cause can be read.
        if (explain)
            explain(product::kCommandName + QStringLiteral(": ") + reason);
        answer = dialogs.message(officeRequiredText(), MsgButtons::YesNo);
        // Only a Yes answer opens the download page.
        if (answer == MsgAnswer::Yes)
            shell.openUrl(product::kOfficeDownloadPage);
    } catch (...) {
        // Nothing here may keep the program from ending.
    }
    // Called whether or not anything in the try threw. False is returned only if endProgram comes
    // back.
    endProgram();
    return false;
}

}  // namespace slate
