// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <thread>

#include <signal.h>

#include "office/fileurl.h"
#include "officefixture.h"
#include "support/officeprocesses.h"
#include "support/powerpointfile.h"

namespace slate::testing {
namespace {

using namespace std::chrono_literals;

// Tests that kill or stop the office process and expect the bridge to fail the call under way and
// start a fresh office for the next file.
class OfficeRecoveryTest : public OfficeSuite {
  protected:
    // Makes a 2-slide deck through the given bridge, saves it as PowerPoint 97 and checks the
    // result. After a kill, this is the step that must bring up a new office.
    void convertAndCheck(OfficeBridge& bridge, const QString& name) {
        const QString odp = path(name + QStringLiteral(".odp"));
        const QString ppt = path(name + QStringLiteral(".ppt"));
        makeOdp(bridge, odp, SlideContent::numbered(2));
        EXPECT_TRUE(saveThroughOffice(bridge, odp, ppt, kPowerPoint97).succeeded());
        QString why;
        EXPECT_TRUE(isPowerPoint97File(ppt, &why)) << why.toStdString();
    }

    // Opens a hidden new Impress document and discards it; the tests use it only to see whether
    // the call fails and how.
    static void loadNewPresentation(OfficeBridge& bridge, const OfficeRef& desktop) {
        bridge.loadComponentFromURL(desktop, QStringLiteral("private:factory/simpress"),
                                    QStringLiteral("_blank"), 0,
                                    {MakePropertyValue(bridge, QStringLiteral("Hidden"), true)});
    }
};

TEST_F(OfficeRecoveryTest, OfficeKilledBetweenFilesIsStartedAgain) {
    convertAndCheck(bridge(), QStringLiteral("first"));
    const qint64 first = bridge().officeProcessId();
    // The first office's desktop is kept so that a call can be made on it after that office dies.
    const OfficeRef oldDesktop = desktop();
    // The office keeps its temporary files in a folder of its profile slot, not in /tmp.
    const QString temp = environmentValue(first, "TMPDIR");
    ASSERT_TRUE(temp.startsWith(testOfficeOptions().effectiveProfileDir())) << temp.toStdString();
    // Listed before the kill so the entries can be checked gone after the restart. The list must
    // be nonempty for that check to mean anything.
    const QStringList leftByFirst =
        QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_FALSE(leftByFirst.isEmpty());

    ASSERT_EQ(::kill(static_cast<pid_t>(first), SIGKILL), 0);
    // Waits up to 10 s for the killed process to end before calling into it.
    ASSERT_TRUE(waitForProcessEnd(first, 10000));

    // A call on an object of the dead office fails with a readable reason ...
    EXPECT_TRUE(officeErrorOf([&] {
                    loadNewPresentation(bridge(), oldDesktop);
                }).startsWith(QStringLiteral("The office stopped answering (DisposedException: ")));
    // ... and the next file gets a fresh office.
    convertAndCheck(bridge(), QStringLiteral("second"));
    EXPECT_NE(bridge().officeProcessId(), first);
    EXPECT_NE(bridge().officeProcessId(), 0);
    // What the killed office left there went with the new start.
    for (const QString& name : leftByFirst)
        EXPECT_FALSE(QFileInfo::exists(temp + QLatin1Char('/') + name)) << name.toStdString();
}

TEST_F(OfficeRecoveryTest, OfficeDyingDuringACallFailsThatCall) {
    const qint64 pid = runningOffice();
    const OfficeRef desk = desktop();
    // Stopped first, so the call is certainly under way when the office dies.
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    // The call below is made on the stopped office. After 500 ms this thread kills it mid-call.
    std::thread killer([pid] {
        std::this_thread::sleep_for(500ms);
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    });

    const QString failure = officeErrorOf([&] { loadNewPresentation(bridge(), desk); });
    // Joined before any check, so the thread never outlives the test.
    killer.join();

    EXPECT_TRUE(failure.startsWith(QStringLiteral("The office stopped answering")))
        << failure.toStdString();
    convertAndCheck(bridge(), QStringLiteral("after"));
    EXPECT_NE(bridge().officeProcessId(), pid);
}

TEST_F(OfficeRecoveryTest, HungOfficeFailsTheCallAtTheLimitAndIsReplaced) {
    // The fixture's office is shut down so that only quick runs; the final check then expects no
    // office children at all.
    bridge().shutdown();
    OfficeOptions options = testOfficeOptions();
    // With a 3-second limit, the message must name 3 seconds. The wait must be at least 2900 ms
    // (100 ms of slack) and under 8000 ms.
    options.callTimeoutSeconds = 3;
    UnoBridge quick(options);
    convertAndCheck(quick, QStringLiteral("before"));
    const qint64 hung = quick.officeProcessId();
    const OfficeRef desk = quick.createInstance(quick.obtainServiceManager(), kDesktopService);
    // SIGSTOP keeps the process alive but unanswering, so only the call limit can end the call.
    ASSERT_EQ(::kill(static_cast<pid_t>(hung), SIGSTOP), 0);

    QElapsedTimer timer;
    timer.start();
    const QString failure = officeErrorOf([&] { loadNewPresentation(quick, desk); });
    const qint64 waited = timer.elapsed();

    EXPECT_EQ(failure, QStringLiteral("LibreOffice did not answer within 3 seconds"));
    EXPECT_GE(waited, 2900);
    EXPECT_LT(waited, 8000);
    // The bridge itself must kill the hung office within 5 s of the failure.
    EXPECT_TRUE(waitForProcessEnd(hung, 5000)) << "the hung office was not killed";
    convertAndCheck(quick, QStringLiteral("after"));
    EXPECT_NE(quick.officeProcessId(), hung);
    quick.shutdown();
    // After shutdown, no office child process may be left.
    EXPECT_EQ(officeChildProcesses(), QList<qint64>{});
}

}  // namespace
}  // namespace slate::testing
