// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "officefixture.h"

#include <QDir>
#include <QElapsedTimer>

#include <iostream>

#include "office/fileurl.h"
#include "support/officeprocesses.h"

namespace slate::testing {

// Shared by every test of an OfficeSuite subclass. It is created in SetUpTestSuite and reset in
// TearDownTestSuite, so bridge() may only be called between those two.
std::unique_ptr<UnoBridge> OfficeSuite::bridge_;

OfficeOptions testOfficeOptions() {
    OfficeOptions options = OfficeOptions::fromEnvironment();
    // This overrides whatever call limit the environment gave, so a call that never returns fails
    // its test after 60 seconds.
    options.callTimeoutSeconds = 60;
    return options;
}

void OfficeSuite::SetUpTestSuite() {
    bridge_ = std::make_unique<UnoBridge>(testOfficeOptions());
}

void OfficeSuite::TearDownTestSuite() {
    // The bridge is shut down before the check, so the check sees whether ending the office left
    // any office child process. The reset comes last, so the bridge is gone even after a failed
    // check.
    bridge_->shutdown();
    EXPECT_EQ(officeChildProcesses(), QList<qint64>{});
    bridge_.reset();
}

qint64 OfficeSuite::runningOffice() {
    QElapsedTimer timer;
    timer.start();
    // This is read before obtainServiceManager, which starts an office when none runs. A pid of 0
    // here means this call pays for the start, and only then is the time printed.
    const bool starting = bridge().officeProcessId() == 0;
    bridge().obtainServiceManager();
    if (starting)
        std::cout << "[ office   ] started and connected in " << timer.elapsed() << " ms\n";
    return bridge().officeProcessId();
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

bool saveUnderWay(const QString& outputFolder) {
    const QDir out(outputFolder);
    // Save folders are hidden directories named .slatemere-save-*. An empty one does not count: a
    // save is under way only while one of them holds an entry.
    for (const QString& name : out.entryList({QStringLiteral(".slatemere-save-*")},
                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!entriesOf(out.filePath(name)).isEmpty())
            return true;
    }
    return false;
}

OfficeRef OfficeSuite::desktop() {
    return bridge().createInstance(bridge().obtainServiceManager(), kDesktopService);
}

OfficeRef openForReading(OfficeBridge& bridge, const QString& file) {
    const OfficeRef document = bridge.loadComponentFromURL(
        bridge.createInstance(bridge.obtainServiceManager(), kDesktopService),
        fileUrlFromPath(file), QStringLiteral("_blank"), 0,
        {MakePropertyValue(bridge, QStringLiteral("Hidden"), true),
         MakePropertyValue(bridge, QStringLiteral("ReadOnly"), true)});
    // A null reference means the office loaded nothing without raising an error of its own.
    // Turning it into an OfficeError lets callers and officeErrorOf treat both cases alike.
    if (!document)
        throw OfficeError(QStringLiteral("no document from %1").arg(file));
    return document;
}

QString officeErrorOf(const std::function<void()>& call) {
    // Only OfficeError is caught; any other exception reaches the test. The fixed text returned
    // when nothing is thrown makes an expectation on the description fail readably.
    try {
        call();
    } catch (const OfficeError& e) {
        return e.description();
    }
    return QStringLiteral("<no OfficeError>");
}

}  // namespace slate::testing
