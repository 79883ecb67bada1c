// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <atomic>

#include <signal.h>
#include <unistd.h>

#include "common/platform/processgroup.h"
#include "office/uno/officeoptions.h"
#include "office/uno/officeprocess.h"
#include "office/uno/profileslot.h"
#include "office/uno/unobridge.h"
#include "support/officeprocesses.h"

// Starting, finding and watching the office without a real one: stand-in programs play it.
namespace slate::testing {
namespace {

using namespace std::chrono_literals;

// Each test gets its own temporary folder, in which shell scripts play the office. options()
// points the profile folder into the same place, so slots and locks made here never touch the
// user's real profiles.
class StandInOfficeTest : public ::testing::Test {
  protected:
    // An executable shell script in the temporary folder.
    QString script(const QString& name, const QByteArray& body) {
        const QString file = dir_.filePath(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The body follows a shebang line. Owner read, write and execute permissions are enough
        // for the bridge to run the file.
        out.write("#!/bin/sh\n" + body + "\n");
        out.close();
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file;
    }

    // The start limit defaults to 10 seconds. A test whose scripted office never listens passes a
    // shorter limit to stay quick.
    OfficeOptions options(const QString& executable, int startSeconds = 10) {
        OfficeOptions o;
        o.officeExecutable = executable;
        o.startTimeoutSeconds = startSeconds;
        o.profileDir = dir_.filePath(QStringLiteral("profiles"));
        return o;
    }

    // The office starts lazily inside obtainServiceManager, so calling it is how a test triggers a
    // start. The description of the OfficeUnavailableError comes back; a fixed text comes back
    // when the start did not fail that way.
    static QString startFailure(UnoBridge& bridge) {
        try {
            bridge.obtainServiceManager();
        } catch (const OfficeUnavailableError& e) {
            return e.description();
        }
        return QStringLiteral("<no OfficeUnavailableError>");
    }

    QTemporaryDir dir_;
};

TEST_F(StandInOfficeTest, MissingProgramIsReported) {
    // The path lies under a folder that does not exist, so the bridge has to refuse it before
    // starting anything.
    UnoBridge bridge(options(dir_.filePath(QStringLiteral("no/soffice"))));

    EXPECT_EQ(startFailure(bridge),
              QStringLiteral("LibreOffice could not be started: the office program \"%1\" is not "
                             "an executable file")
                  .arg(dir_.filePath(QStringLiteral("no/soffice"))));
}

TEST_F(StandInOfficeTest, OfficeEndingAtOnceIsReportedWithItsLastWords) {
    UnoBridge bridge(
        options(script(QStringLiteral("soffice"), "echo 'no display here' >&2\nexit 3")));

    // The script writes one line to stderr and exits with 3. The expected description carries both
    // the exit code and that last line.
    EXPECT_EQ(startFailure(bridge),
              QStringLiteral("LibreOffice could not be started: the office ended at once (exit "
                             "code 3): no display here"));
    // A failed start leaves no process recorded, so the pid reads 0.
    EXPECT_EQ(bridge.officeProcessId(), 0);
}

// A fresh profile makes the office exit with 81 and wait to be started again; an office that
// never stops asking is given up after a few rounds.
TEST_F(StandInOfficeTest, RestartRequestsAreFollowedAFewTimes) {
    // Each run of the script appends one line here, so the number of lines is the number of
    // starts.
    const QString starts = dir_.filePath(QStringLiteral("starts"));
    UnoBridge bridge(options(
        script(QStringLiteral("soffice"), "echo start >> '" + starts.toUtf8() + "'\nexit 81")));

    EXPECT_TRUE(startFailure(bridge).endsWith(QStringLiteral("(exit code 81)")));
    QFile log(starts);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Four lines means four starts in all, every one answered with exit 81, before the bridge
    // reports that code as the failure.
    EXPECT_EQ(log.readAll().count('\n'), 4);
}

TEST_F(StandInOfficeTest, OfficeThatNeverListensIsEndedAtTheStartLimit) {
    const QString pidFile = dir_.filePath(QStringLiteral("pid"));
    // The script records its own pid and then execs sleep, so that pid stays the sleeping process
    // that never opens the pipe. The start limit passed is 2 seconds.
    UnoBridge bridge(options(
        script(QStringLiteral("soffice"), "echo $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60"),
        2));

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(
        startFailure(bridge),
        QStringLiteral(
            "LibreOffice could not be started: it did not accept a connection within 2 seconds"));
    // The 6000 ms bound leaves room beyond the 2-second limit for ending the process, but fails if
    // the bridge waited out the 60-second sleep.
    EXPECT_LT(timer.elapsed(), 6000);
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const qint64 standIn = pid.readAll().trimmed().toLongLong();
    // Signal 0 only probes. A non-zero result means the recorded pid no longer exists, so the
    // bridge ended the process at the limit instead of leaving it behind.
    EXPECT_NE(::kill(static_cast<pid_t>(standIn), 0), 0) << "the stand-in office still runs";
}

// Between a restart and the next start another copy of the program must not take the profile.
TEST_F(StandInOfficeTest, ARestartKeepsTheProfileAndAShutdownGivesItUp) {
    UnoBridge bridge(options(script(QStringLiteral("soffice"), "exit 3")));
    // The failed start still takes slot 1 of the profile folder; its message is not needed here.
    startFailure(bridge);
    const QString profiles = dir_.filePath(QStringLiteral("profiles"));

    // After restart the bridge still holds slot 1, so a fresh acquire gets 2. The temporary slot
    // returned is released at the end of the statement.
    bridge.restart();
    EXPECT_EQ(ProfileSlot::acquire(profiles)->number(), 2);

    // shutdown gives slot 1 up, so the next acquire takes it again.
    bridge.shutdown();
    EXPECT_EQ(ProfileSlot::acquire(profiles)->number(), 1);
}

TEST_F(StandInOfficeTest, ARelativeCacheFolderIsNotHandedToTheOffice) {
    const QString seen = dir_.filePath(QStringLiteral("seen"));
    UnoBridge bridge(
        options(script(QStringLiteral("soffice"),
                       "echo \"${XDG_CACHE_HOME-unset}\" > '" + seen.toUtf8() + "'\nexit 3")));
    // The caller's value is saved and put back right after the start, so later tests see the
    // variable as before.
    const QByteArray before = qgetenv("XDG_CACHE_HOME");
    // The script prints "unset" only when the variable is absent from its environment. That is the
    // outcome expected for a relative path.
    qputenv("XDG_CACHE_HOME", "relative/cache");

    startFailure(bridge);
    qputenv("XDG_CACHE_HOME", before);

    QFile file(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().trimmed(), QByteArray("unset"));
}

TEST_F(StandInOfficeTest, ProgramIsStartedWithAPrivateProfileAndUtf8Locale) {
    const QString seen = dir_.filePath(QStringLiteral("seen"));
    // The script writes LC_ALL on the first line and then each argument on a line of its own. So
    // lines.value(0) is the locale, and the remaining lines can be searched for single arguments.
    UnoBridge bridge(
        options(script(QStringLiteral("soffice"), "echo \"$LC_ALL\" > '" + seen.toUtf8() +
                                                      "'\nfor a in \"$@\"; do echo \"$a\" >> '" +
                                                      seen.toUtf8() + "'; done\nexit 3")));

    startFailure(bridge);

    QFile file(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("C.UTF-8"));
    EXPECT_TRUE(lines.contains(QStringLiteral("--headless")));
    EXPECT_TRUE(lines.contains(QStringLiteral("--norestore")));
    // The profile is slot 1 under the options' profile folder, passed to the office as a file URL.
    EXPECT_TRUE(lines.contains(QStringLiteral("-env:UserInstallation=file://") +
                               dir_.filePath(QStringLiteral("profiles/slot-1"))));
    // The pipe's name varies from run to run, so only the option's prefix is matched and its tail
    // checked.
    const QString accept = lines.filter(QStringLiteral("--accept=pipe,name=")).value(0);
    EXPECT_TRUE(accept.endsWith(QStringLiteral(";urp;StarOffice.ComponentContext")))
        << accept.toStdString();
}

// Both files are empty, but owner-executable is enough for the finder to accept them. Asked for
// the launcher, it must return soffice.bin in the same folder.
TEST(OfficeFinderTest, LauncherScriptIsReplacedByTheOfficeBinaryBesideIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("program")));
    for (const char* name : {"program/soffice", "program/soffice.bin"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    // The link sits one folder above program/. The expected result therefore lies beside the
    // link's target, not beside the link.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("program/soffice")),
                            dir.filePath(QStringLiteral("soffice"))));
    const QString binary = dir.filePath(QStringLiteral("program/soffice.bin"));

    EXPECT_EQ(OfficeProcess::findOffice(dir.filePath(QStringLiteral("program/soffice")), nullptr),
              binary);
    // Through a symbolic link, as /usr/bin/soffice is.
    EXPECT_EQ(OfficeProcess::findOffice(dir.filePath(QStringLiteral("soffice")), nullptr), binary);
    const QByteArray oldPath = qgetenv("PATH");
    // With PATH holding only the temporary folder, an empty choice finds the link there and
    // resolves it the same way. PATH is put back before the check, so a failure cannot leave it
    // changed.
    qputenv("PATH", QFile::encodeName(dir.path()));
    const QString fromPath = OfficeProcess::findOffice(QString(), nullptr);
    qputenv("PATH", oldPath);
    EXPECT_EQ(fromPath, binary);
}

TEST(OfficeFinderTest, NonExecutableChoiceIsRefusedWithAReason) {
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("soffice")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QString why;

    // A file without execute permission yields an empty result, and the reason written to why
    // names the file.
    EXPECT_EQ(OfficeProcess::findOffice(plain.fileName(), &why), QString());
    EXPECT_TRUE(why.contains(plain.fileName())) << why.toStdString();
}

TEST(ProfileSlotTest, CopiesRunningAtOnceGetSeparateProfiles) {
    QTemporaryDir dir;
    // Both slots are held at once, so they are numbered upward from 1 in order.
    auto first = ProfileSlot::acquire(dir.path());
    auto second = ProfileSlot::acquire(dir.path());

    EXPECT_EQ(first->number(), 1);
    EXPECT_EQ(second->number(), 2);
    EXPECT_NE(first->profilePath(), second->profilePath());
    // Releasing the first slot frees number 1 for the next acquire.
    first.reset();
    // The freed profile is used again, already set up.
    EXPECT_EQ(ProfileSlot::acquire(dir.path())->number(), 1);
}

TEST(ProfileSlotTest, LockOfAProgramThatDiedIsTakenOver) {
    QTemporaryDir dir;
    // A lock file as QLockFile writes it, owned by a process that has ended.
    OfficeProcess ended;
    ended.start(QStringLiteral("/bin/true"), {}, {}, dir.filePath(QStringLiteral("true.log")));
    const qint64 deadPid = ended.pid();
    while (ended.isRunning())
        QThread::msleep(5);
    QFile lock(dir.filePath(QStringLiteral("slot-1.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The lock holds a pid, an application name and this host's name, one per line. Naming this
    // host lets acquire check the pid, find it gone and take the slot.
    lock.write(QByteArray::number(deadPid) + "\ntests_integration\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    EXPECT_EQ(ProfileSlot::acquire(dir.path())->number(), 1);
}

// Tasks on several hosts share one home: a lock of another host is taken over only once its
// holder has stopped renewing it.
struct ForeignLockCase {
    const char* name;
    // How long before now the lock file was last modified.
    int ageSeconds;
    // The slot acquire is expected to return: 2 while slot 1 still counts as held, 1 once it is
    // taken over.
    int slotTaken;
};

class ForeignLockTest : public ::testing::TestWithParam<ForeignLockCase> {};

TEST_P(ForeignLockTest, IsFreeOnlyOnceItIsNoLongerRenewed) {
    QTemporaryDir dir;
    QFile lock(dir.filePath(QStringLiteral("slot-1.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // A live-looking process: on another host it cannot be asked.
    lock.write(QByteArray::number(::getpid()) + "\nslatemere-converter\nnode-elsewhere-7\n");
    ASSERT_TRUE(lock.flush());
    // Backdating the modification time makes the holder look as if it stopped renewing that long
    // ago. By the cases, the cut-off lies between 240 and 360 seconds.
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-GetParam().ageSeconds),
                                 QFileDevice::FileModificationTime));
    lock.close();

    EXPECT_EQ(ProfileSlot::acquire(dir.path())->number(), GetParam().slotTaken);
}

INSTANTIATE_TEST_SUITE_P(Ages, ForeignLockTest,
                         ::testing::Values(ForeignLockCase{"RenewedJustNow", 5, 2},
                                           ForeignLockCase{"RenewedFourMinutesAgo", 240, 2},
                                           ForeignLockCase{"HostGoneSixMinutes", 360, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileSlotTest, AHeldSlotRenewsItsLockSoNoOtherHostTakesIt) {
    QTemporaryDir dir;
    // A short lease, so renewal shows up within the test's 300 ms wait.
    const ProfileSlot::Lease lease{std::chrono::milliseconds(2000), std::chrono::milliseconds(50)};
    // The 4 caps the number of slots, as the one-slot case further down shows by throwing on a
    // second acquire.
    auto held = ProfileSlot::acquire(dir.path(), 4, lease);
    QFile lock(dir.filePath(QStringLiteral("slot-1.lock")));
    ASSERT_TRUE(lock.open(QIODevice::Append));
    // The lock is made to look an hour old. Only a renewal by the held slot can bring its time
    // back near now.
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    lock.close();
    QThread::msleep(300);

    // A time within 5 seconds of now means the lock was rewritten during the 300 ms wait. The
    // renewed lock then keeps slot 1 from a second acquire.
    EXPECT_LT(QFileInfo(lock.fileName()).lastModified().secsTo(QDateTime::currentDateTime()), 5);
    EXPECT_EQ(ProfileSlot::acquire(dir.path(), 4, lease)->number(), 2);
    held.reset();
    // Releasing the slot must both remove its lock and stop renewing. Otherwise a late renewal
    // would write the file again.
    EXPECT_FALSE(QFile::exists(lock.fileName())) << "a renewal brought the lock back";
}

TEST(ProfileSlotTest, FullOrUnusableFolderIsReported) {
    QTemporaryDir dir;
    // With at most one slot, a second acquire while the first is held throws instead of waiting.
    auto only = ProfileSlot::acquire(dir.path(), 1);
    EXPECT_THROW(ProfileSlot::acquire(dir.path(), 1), OfficeUnavailableError);

    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A profile folder below a plain file cannot be created, and this is reported with the same
    // error.
    EXPECT_THROW(ProfileSlot::acquire(file.fileName() + QStringLiteral("/profiles")),
                 OfficeUnavailableError);
}

struct ProfileFolderCase {
    const char* name;
    const char* cacheHome;  // "%1" stands for the test's folder
    const char* home;
    bool openedUp;         // the private folder under the temporary one exists, open to others
    const char* expected;  // empty: no folder can be used
    // Whether the chosen folder is the fallback under the temporary folder.
    bool temporary;
    const char* problem = "";  // what is said when there is no folder
};
// Prints only the case's name, so gtest's messages name the case instead of dumping the struct's
// bytes.
void PrintTo(const ProfileFolderCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileFolderTest : public ::testing::TestWithParam<ProfileFolderCase> {};

TEST_P(ProfileFolderTest, FollowsTheXdgRulesAndFallsBackToAPrivateTemporaryFolder) {
    const ProfileFolderCase& c = GetParam();
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("home")));
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    // A home whose cache folder cannot be made, as on a read-only home.
    QDir().mkpath(dir.filePath(QStringLiteral("rohome")));
    // A plain file named .cache keeps the cache folder from being made below it.
    QFile(dir.filePath(QStringLiteral("rohome/.cache"))).open(QIODevice::WriteOnly);
    // The fallback folder is per user, named with the uid, under the test's own temporary folder.
    const QString own = dir.filePath(QStringLiteral("tmp/slatemere-converter-%1").arg(::getuid()));
    if (c.openedUp) {
        QDir().mkpath(own);
        // Read and execute for others opens the private folder to other users, which the fallback
        // must refuse.
        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadOther | QFile::ExeOther);
    }
    // "%1" becomes the test's folder and "%u" the user's id, so the case table can spell out paths
    // without knowing either.
    const auto filled = [&](const char* text) {
        return QString::fromUtf8(text)
            .arg(dir.path())
            .replace(QStringLiteral("%u"), QString::number(::getuid()));
    };

    const ProfileFolder folder = defaultProfileFolder(filled(c.cacheHome), filled(c.home),
                                                      dir.filePath(QStringLiteral("tmp")));

    EXPECT_EQ(folder.path, filled(c.expected));
    EXPECT_EQ(folder.temporary, c.temporary);
    // An empty problem is contained in any text, so this check only bites for cases that name a
    // problem.
    EXPECT_TRUE(folder.problem.contains(filled(c.problem))) << folder.problem.toStdString();
}

// Only the last case finds no folder at all. Its fallback exists but is open to others, so the
// path is empty, it is not temporary, and the problem names that folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileFolderTest,
    ::testing::Values(ProfileFolderCase{"CacheHome", "%1/cache", "%1/home", false,
                                        "%1/cache/slatemere-converter/office-profiles", false},
                      ProfileFolderCase{"RelativeCacheHomeIsIgnored", "cache", "%1/home", false,
                                        "%1/home/.cache/slatemere-converter/office-profiles",
                                        false},
                      ProfileFolderCase{"NoHome", "", "", false,
                                        "%1/tmp/slatemere-converter-%u/office-profiles", true},
                      ProfileFolderCase{"RelativeHome", "", "home", false,
                                        "%1/tmp/slatemere-converter-%u/office-profiles", true},
                      ProfileFolderCase{"MissingHome", "", "%1/gone", false,
                                        "%1/tmp/slatemere-converter-%u/office-profiles", true},
                      ProfileFolderCase{"HomeThatCannotHoldIt", "", "%1/rohome", false,
                                        "%1/tmp/slatemere-converter-%u/office-profiles", true},
                      ProfileFolderCase{"CacheHomeThatCannotHoldIt", "%1/rohome/.cache", "%1/home",
                                        false, "%1/tmp/slatemere-converter-%u/office-profiles",
                                        true},
                      ProfileFolderCase{"PrivateFolderOpenToOthers", "", "", true, "", false,
                                        "\"%1/tmp/slatemere-converter-%u\" cannot be used"}),
    [](const auto& info) { return std::string(info.param.name); });

// Settings files as a new profile, an office's own writing and a changed setting leave them.
class DocumentLockingTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DocumentLockingTest, TheProfileTurnsDocumentLocksOffRecordsTheVersionAndKeepsTheRest) {
    QTemporaryDir dir;
    auto slot = ProfileSlot::acquire(dir.path());
    const QString settings =
        slot->profilePath() + QStringLiteral("/user/registrymodifications.xcu");
    // An empty parameter means a new profile with no settings file. Otherwise the given text is
    // written as the file before the settings are prepared.
    const QByteArray before(GetParam());
    if (!before.isEmpty()) {
        QDir().mkpath(QFileInfo(settings).path());
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }

    // Preparing twice checks that a repeat adds no second UseLocking or version entry.
    slot->prepareSettings(QStringLiteral("7.4"));
    slot->prepareSettings(QStringLiteral("7.4"));

    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    // Reading through to the end checks that the result is still well-formed XML.
    QXmlStreamReader xml(after);
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << after.constData();
    EXPECT_EQ(after.count("UseLocking"), 1) << after.constData();
    EXPECT_TRUE(
        after.contains("<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop "
                       "oor:name=\"UseLocking\" oor:op=\"fuse\"><value>false</value>"))
        << after.constData();
    // FirstRun is kept when it was there and not added when it was not.
    EXPECT_EQ(after.contains("FirstRun"), before.contains("FirstRun"));
    EXPECT_EQ(after.count("ooSetupLastVersion"), 1) << after.constData();
    // The recorded version becomes 7.4, replacing an older one such as the 7.3 of the third case.
    EXPECT_TRUE(after.contains("oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>7.4<"));
}

// Without the recorded version every start of the office pays for its graphics self-test.
TEST(OfficeVersionTest, TheInstalledOfficeTellsItsVersion) {
    const QString office = OfficeProcess::findOffice({}, nullptr);
    ASSERT_FALSE(office.isEmpty());
    // Only major.minor is expected, for example "7.4". For a program path that does not exist, the
    // version is empty.
    const QString version = OfficeProcess::installedVersion(office);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]+$")).match(version).hasMatch())
        << version.toStdString();
    EXPECT_TRUE(OfficeProcess::installedVersion(QStringLiteral("/nonexistent/soffice")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DocumentLockingTest,
    ::testing::Values(
        "",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items "
        "xmlns:oor=\"http://openoffice.org/2001/registry\" "
        "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n<item "
        "oor:path=\"/org.openoffice.Setup/Office\"><prop oor:name=\"FirstRun\" "
        "oor:op=\"fuse\"><value>false</value></prop></item>\n<item "
        "oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"UseLocking\" "
        "oor:op=\"fuse\"><value>true</value></prop></item>\n</oor:items>\n",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items "
        "xmlns:oor=\"http://openoffice.org/2001/registry\">\n<item "
        "oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
        "oor:op=\"fuse\"><value>7.3</value></prop></item>\n</oor:items>\n"),
    [](const auto& info) {
        // Names follow the order of the values: 0 is the empty text, 1 the file with locking on, 2
        // the file with an older version.
        return std::string(info.index == 0   ? "NewProfile"
                           : info.index == 1 ? "LockingWasOn"
                                             : "OlderVersion");
    });

TEST(WatchdogTest, FiresOnlyWhenNotDisarmedInTime) {
    OfficeProcess keeper;
    std::atomic<int> fired{0};

    // 50 ms passes well within the 300 ms sleep, so the callback has run once. disarm returns true
    // because it fired.
    keeper.arm(50ms, [&] { ++fired; });
    QThread::msleep(300);
    EXPECT_TRUE(keeper.disarm());
    EXPECT_EQ(fired, 1);

    // This is disarmed long before 10 seconds, so disarm returns false. The callback does not run
    // during the following 100 ms either.
    keeper.arm(10s, [&] { ++fired; });
    EXPECT_FALSE(keeper.disarm());
    QThread::msleep(100);
    EXPECT_EQ(fired, 1);
}

TEST(WatchdogTest, StopEndsAStoppedProcessGroup) {
    QTemporaryDir dir;
    OfficeProcess process;
    // The shell puts a sleep in the background and waits, so its group holds a child of the child.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("sleep 60 & wait")}, {},
                  dir.filePath(QStringLiteral("sh.log")));
    const qint64 pid = process.pid();
    ASSERT_NE(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGSTOP);

    // The shell is stopped with SIGSTOP and cannot run. stop is given 500 ms and must still end it
    // and its child.
    process.stop(500ms);

    // After stop the process records no pid, and probing the old pid fails.
    EXPECT_EQ(process.pid(), 0);
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);
    // The child of the child went with it: nothing in the group runs. Killed with its parent,
    // it is reaped by whoever adopts it, which may take the system's init seconds.
    EXPECT_FALSE(processGroupRuns(pid));
}

TEST(WatchdogTest, AnEndedOfficesPipeCannotEndTheProgramYetTheOfficeKeepsItsSignals) {
    QTemporaryDir dir;
    OfficeProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 60")}, {},
                  dir.filePath(QStringLiteral("sh.log")));
    struct sigaction ours {};
    ::sigaction(SIGPIPE, nullptr, &ours);
    // Read while the child still runs. The SigIgn line of /proc/<pid>/status is a hex mask in
    // which bit n-1 is set for each ignored signal n.
    QFile status(QStringLiteral("/proc/%1/status").arg(process.pid()));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    QByteArray ignored;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:"))
            ignored = line;
    process.stop(500ms);

    // The test program itself ignores SIGPIPE, so writing to the pipe of an office that has ended
    // cannot end it.
    EXPECT_EQ(ours.sa_handler, SIG_IGN);
    const quint64 mask = ignored.mid(7).trimmed().toULongLong(nullptr, 16);
    // The child does not inherit that setting: SIGPIPE's bit is clear in its ignore mask.
    EXPECT_EQ(mask & (1ULL << (SIGPIPE - 1)), 0u) << ignored.toStdString();
}

}  // namespace
}  // namespace slate::testing
