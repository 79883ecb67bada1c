// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

#include "officefixture.h"
#include "support/powerpointfile.h"

// The per-user service and the convert calls it serves, run as the user runs them.
namespace slate::testing {
namespace {

// The executable under test is found in the folder named by SLATE_TEST_BIN_DIR. Every call and
// every service in these tests starts this same program.
QString program() {
    return qEnvironmentVariable("SLATE_TEST_BIN_DIR") + QStringLiteral("/slatemere-converter");
}

// soffice.bin processes whose command line names `root`: the offices of the service and of
// the calls, wherever they were re-parented.
QList<qint64> officesUnder(const QString& root) {
    // Each process's cmdline holds its arguments separated by NUL bytes, so contains() can match
    // `root` inside any one argument. A process that exits between the listing and the open fails
    // to open and is skipped.
    QList<qint64> found;
    for (const QString& entry :
         QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // peek() checks the first 64 KiB for the office binary's name without consuming anything,
        // so readAll() still reads the command line from its start when it looks for `root`.
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.peek(1 << 16).contains("soffice.bin") &&
            cmdline.readAll().contains(root.toUtf8()))
            found << entry.toLongLong();
    }
    return found;
}

// Polls `done` every 200 ms until it holds, and returns false only once the deadline has passed
// with `done` still false. `done` is checked before the deadline, so a condition that already
// holds returns true even when `ms` is 0.
bool waitUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(200);
    }
    return true;
}

// What a finished process left. `status` is -1 when the process did not exit normally, for example
// after a signal; otherwise it is the exit code.
struct Ran {
    int status = -1;
    QString out;
    QString err;
};

class ServiceTest : public OfficeSuite {
  protected:
    // Its path appears in the command lines of the offices these tests start, through the runtime
    // and cache folders, which is how TearDown finds them with officesUnder.
    QTemporaryDir home_;  // the runtime folder and the office profiles
    QProcess service_;

    // The runtime folder gets owner-only permissions, as the XDG base directory rules expect of
    // XDG_RUNTIME_DIR.
    void SetUp() override {
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // SIGTERM lets a still-running service end its offices itself. Afterwards every office whose
    // command line names this test's folder must be gone within 10 s, including offices whose
    // service or call died and which were re-parented.
    void TearDown() override {
        if (service_.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(service_.processId()), SIGTERM);
            service_.waitForFinished(60000);
        }
        EXPECT_TRUE(waitUntil([&] { return officesUnder(home_.path()).isEmpty(); }, 10000))
            << "an office was left behind";
    }
    QString runtime() const { return home_.filePath(QStringLiteral("run")); }

    // The umask is set in the child between fork and exec, so only that process gets it. The
    // runtime and cache variables point at this test's folder, so its service and calls find each
    // other there and not the user's own. Relative paths such as "a.odp" resolve in the fixture's
    // folder. A failing ASSERT returns only from start, not from the test.
    void start(QProcess& process, const QString& command, const QStringList& arguments,
               std::optional<mode_t> umask = std::nullopt) {
        if (umask)
            process.setChildProcessModifier([mask = *umask] { ::umask(mask); });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir_.path());
        process.start(command, arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    // Waits up to three minutes. It then reads whatever standard output and error are still
    // unread; text already taken with readAll*() beforehand is not in the result.
    static Ran finish(QProcess& process) {
        EXPECT_TRUE(process.waitForFinished(180000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    // Runs the program to completion with the given arguments and an optional umask for that call
    // only.
    Ran call(const QStringList& arguments, std::optional<mode_t> umask = std::nullopt) {
        QProcess process;
        start(process, program(), arguments, umask);
        return finish(process);
    }
    // The call in a mount namespace of its own, where `folder` is a fresh file system holding
    // `deck` as talk.odp; it then lists that folder with each file's mode.
    Ran callWithOwnMounts(const QString& folder, const QString& deck,
                          const QStringList& arguments) {
        // In the script, $0 is the folder and $1 the deck. A tmpfs mounted over the folder hides
        // its real contents from every process outside the new namespace, including the service. A
        // failed mount or copy exits with 99. `shift` drops the deck, so "$@" is the program and
        // its arguments. The call's status is saved, the folder is listed with stat, and the
        // script exits with the call's status. The listing lands on standard output, so it is
        // compared like the rest of the output.
        QProcess process;
        start(process, QStringLiteral("unshare"),
              QStringList{QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("mount -t tmpfs tmpfs \"$0\" && cp \"$1\" \"$0/talk.odp\" "
                                         "|| exit 99; shift; \"$@\"; s=$?; cd \"$0\" && "
                                         "stat -c '%n %A' *; exit $s"),
                          folder, deck, program()} +
                  arguments);
        return finish(process);
    }
    // Pairs each entry's name with its permission flags written in hexadecimal, so two runs can be
    // compared file by file. For example, a file readable and writable only by its owner shows
    // 6600.
    QStringList modesIn(const QString& folder) {
        QStringList modes;
        for (const QString& name : entriesOf(path(folder)))
            modes << QStringLiteral("%1 %2").arg(name).arg(
                QFileInfo(path(folder + QLatin1Char('/') + name)).permissions(), 0, 16);
        return modes;
    }
    // The service, once every office is warm.
    void startService(const QStringList& arguments = {QStringLiteral("-j"), QStringLiteral("2")}) {
        start(service_, program(), QStringList{QStringLiteral("service")} + arguments);
        ASSERT_TRUE(
            waitUntil([&] { return !status().contains(QStringLiteral("starting")); }, 120000));
    }
    QString status() { return call({QStringLiteral("service"), QStringLiteral("--status")}).out; }
    // Reads the counter from the status text, for example 3 from "3 calls so far" or 1 from "1
    // call so far". It returns -1 when no such text is found, so a comparison with a real count
    // fails instead of passing on a missing line.
    int callsSoFar() {
        const auto m = QRegularExpression(QStringLiteral("(\\d+) calls? so far")).match(status());
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // Each deck's only slide text is its base name, so "in/d0.odp" holds "d0". expectDeck relies
    // on this later. Parent folders are made first.
    void decks(const QStringList& names) {
        for (const QString& name : names) {
            QDir().mkpath(QFileInfo(path(name)).absolutePath());
            makeOdp(bridge(), path(name), SlideContent{{QFileInfo(name).baseName()}, true});
        }
    }
    // Six decks into "out" through a service of one office, once the second has started:
    // the call, and what it printed so far on standard error.
    QString callAtSecondFile(QProcess& convert) {
        // Clears results from an earlier round, so each round starts from an empty "out".
        QDir(path(QStringLiteral("out"))).removeRecursively();
        QDir().mkpath(path(QStringLiteral("out")));
        // The six decks are made once; a second round finds d5 and reuses them.
        if (!QFileInfo::exists(path(QStringLiteral("in/d5.odp")))) {
            for (int i = 0; i < 6; ++i)
                decks({QStringLiteral("in/d%1.odp").arg(i)});
        }
        // With one office the files are converted one after another, so "(2/6)" on standard error
        // means the first file is done and the second has started.
        startService({QStringLiteral("-j"), QStringLiteral("1")});
        start(convert, program(),
              {QStringLiteral("convert"), QStringLiteral("-o"), QStringLiteral("out"),
               QStringLiteral("in")});
        QString err;
        // Standard error is collected piece by piece while waiting. What is read here is gone from
        // the process, which is why the tests join this text with what finish() returns.
        EXPECT_TRUE(waitUntil(
            [&] {
                convert.waitForReadyRead(100);
                err += QString::fromUtf8(convert.readAllStandardError());
                return err.contains(QStringLiteral("(2/6)"));
            },
            120000));
        return err;
    }
    // The result must open as a PowerPoint 97 file and hold exactly one slide text, `text`.
    void expectDeck(const QString& ppt, const QString& text) {
        QString why;
        const auto contents = readPowerPoint97(path(ppt), &why);
        ASSERT_TRUE(contents) << ppt.toStdString() << ": " << why.toStdString();
        EXPECT_EQ(contents->slideTexts, QStringList{text}) << ppt.toStdString();
    }
};

// Times and seconds differ from run to run; every other character must not.
QString withoutFigures(QString text) {
    // Only numbers with a decimal point are masked: "1.25 s" becomes "N s", while counts such as
    // "(2/6)" stay and are compared.
    return text.replace(QRegularExpression(QStringLiteral("\\d+\\.\\d+")), QStringLiteral("N"));
}

// An empty umask leaves the call with the test's own umask.
struct CallCase {
    QStringList arguments;
    std::optional<mode_t> umask;
    // In a mount namespace of its own, where "private" holds another deck than outside.
    bool ownMounts = false;
};

TEST_F(ServiceTest, ACallThroughTheServicePrintsAndWritesWhatItWouldWithoutIt) {
    decks({QStringLiteral("a.odp"), QStringLiteral("b.odp"), QStringLiteral("inside.odp"),
           QStringLiteral("private/talk.odp")});
    // A file named like a presentation that cannot be converted, so the cases that name it include
    // a failing file.
    QFile broken(path(QStringLiteral("broken.odp")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("PK\x03\x04 no presentation");
    broken.close();
    QDir().mkpath(path(QStringLiteral("out")));
    // Checks whether this environment may create a mount namespace. The case that needs one is
    // skipped, not failed, where it cannot.
    const bool mayUnshare = QProcess::execute(QStringLiteral("unshare"),
                                              {QStringLiteral("-m"), QStringLiteral("true")}) == 0;
    startService();
    const QString o = QStringLiteral("-o");
    const QString out = QStringLiteral("out");
    // Quiet, mixed with a failure, with a report and timings on standard output, verbose with
    // --update, with a private umask, and in a namespace of its own. Each case is run once with
    // --no-service and once through the service.
    const QList<CallCase> cases{
        {{QStringLiteral("-q"), o, out, QStringLiteral("a.odp")}},
        {{o, out, QStringLiteral("a.odp"), QStringLiteral("broken.odp"), QStringLiteral("b.odp")}},
        {{QStringLiteral("--report"), QStringLiteral("-"), QStringLiteral("--timings"), o, out,
          QStringLiteral("b.odp"), QStringLiteral("broken.odp")}},
        {{QStringLiteral("-v"), QStringLiteral("--update"), o, out, QStringLiteral("a.odp"),
          QStringLiteral("broken.odp")}},
        // A private deck's result is as private through the service as without it.
        {{o, out, QStringLiteral("a.odp")}, 077},
        // The caller's own talk.odp is converted, not the one the service would see there.
        {{QStringLiteral("private/talk.odp")}, std::nullopt, true},
    };
    // Counts the calls the service is expected to have counted. The call made in its own mount
    // namespace is not among them, and the check at the end requires every other call to be
    // counted.
    int served = 0;
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        if (c.ownMounts && !mayUnshare) {
            std::cerr << "skipped: this test may not make a mount namespace (unshare -m)\n";
            continue;
        }
        // `more` comes before the case's own arguments. It is "--no-service" for the reference run
        // and empty for the served run.
        const auto convert = [&](const QStringList& more) {
            const QStringList arguments =
                QStringList{QStringLiteral("convert")} + more + c.arguments;
            return c.ownMounts ? callWithOwnMounts(path(QStringLiteral("private")),
                                                   path(QStringLiteral("inside.odp")), arguments)
                               : call(arguments, c.umask);
        };
        // Removes only the .ppt results left by the previous case, so each case starts from the
        // same "out".
        for (const QString& ppt : QDir(path(out)).entryList({"*.ppt"}))
            QFile::remove(path(QStringLiteral("out/") + ppt));
        // The reference run fixes the expected status, output, files and modes. Its results are
        // then deleted, so the served run must write them again for the later checks to pass.
        const Ran alone = convert({QStringLiteral("--no-service")});
        const QStringList written = entriesOf(path(out));
        const QStringList modes = modesIn(out);
        for (const QString& ppt : written)
            QFile::remove(path(QStringLiteral("out/") + ppt));

        const Ran ran = convert({});
        served += c.ownMounts ? 0 : 1;

        EXPECT_EQ(ran.status, alone.status);
        EXPECT_EQ(withoutFigures(ran.out), withoutFigures(alone.out));
        EXPECT_EQ(withoutFigures(ran.err), withoutFigures(alone.err));
        EXPECT_EQ(entriesOf(path(out)), written);
        EXPECT_EQ(modesIn(out), modes);
        for (const QString& ppt : written)
            expectDeck(QStringLiteral("out/") + ppt, QFileInfo(ppt).baseName());
    }
    // In the namespaced case, "private" outside holds a deck of its own. A talk.ppt there would
    // mean the deck beside it was converted, not the caller's.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("private/talk.ppt"))))
        << "the service wrote beside another file than the caller's";
    EXPECT_EQ(callsSoFar(), served) << "a call did not go through the service";
}

// Four calls run at once against the default two offices. Each has its own input names and output
// folder, so results that end up in the wrong call show as wrong names or texts.
TEST_F(ServiceTest, FourCallsAtOnceEachGetTheirOwnFiles) {
    for (int i = 0; i < 4; ++i) {
        decks({QStringLiteral("in%1/c%1-a.odp").arg(i), QStringLiteral("in%1/c%1-b.odp").arg(i)});
        QDir().mkpath(path(QStringLiteral("out%1").arg(i)));
    }
    startService();
    // QProcess can be neither copied nor moved, so each one is held by pointer.
    std::vector<std::unique_ptr<QProcess>> calls;
    for (int i = 0; i < 4; ++i) {
        calls.push_back(std::make_unique<QProcess>());
        start(*calls.back(), program(),
              {QStringLiteral("convert"), QStringLiteral("-q"), QStringLiteral("-o"),
               QStringLiteral("out%1").arg(i), QStringLiteral("in%1").arg(i)});
    }
    // The calls are collected in order while the others keep running.
    for (int i = 0; i < 4; ++i) {
        const Ran ran = finish(*calls[i]);
        EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
        const QString out = QStringLiteral("out%1/").arg(i);
        EXPECT_EQ(entriesOf(path(out)), (QStringList{QStringLiteral("c%1-a.ppt").arg(i),
                                                     QStringLiteral("c%1-b.ppt").arg(i)}));
        expectDeck(out + QStringLiteral("c%1-a.ppt").arg(i), QStringLiteral("c%1-a").arg(i));
        expectDeck(out + QStringLiteral("c%1-b.ppt").arg(i), QStringLiteral("c%1-b").arg(i));
    }
    EXPECT_EQ(callsSoFar(), 4);
}

// A service ended or killed mid-call: the call converts the rest on offices of its own, and
// no half-written file stays.
TEST_F(ServiceTest, ACallOutlivesItsServiceAndConvertsTheRestItself) {
    // SIGTERM lets the service shut down; SIGKILL gives it no chance to. Each round starts a new
    // service and a new call at the second of six files.
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        QProcess convert;
        const QString err = callAtSecondFile(convert);
        ::kill(static_cast<pid_t>(service_.processId()), signal);
        // The service must be gone before the call is awaited, so the call has to notice the loss
        // and go on alone.
        ASSERT_TRUE(service_.waitForFinished(60000));

        const Ran ran = finish(convert);

        EXPECT_EQ(ran.status, 0) << (err + ran.err).toStdString();
        // The notice may have come before or after the kill was seen, so it is searched in both
        // parts of standard error.
        EXPECT_TRUE((err + ran.err).contains(QStringLiteral("The service ended during the run")));
        EXPECT_TRUE(ran.out.startsWith(QStringLiteral("Done.\nConverted 6 of 6 files")))
            << ran.out.toStdString();
        QStringList results;
        for (int i = 0; i < 6; ++i)
            results << QStringLiteral("d%1.ppt").arg(i);
        // Exactly the six results, with no other entry, such as a partly written file, left beside
        // them.
        EXPECT_EQ(entriesOf(path(QStringLiteral("out"))), results);
    }
}

// A call killed mid-run: the file in its office finishes whole, no other starts, nothing
// half-written stays, no source is touched, and the service serves the next call.
TEST_F(ServiceTest, ACallKilledMidRunLeavesOnlyWholeResults) {
    // The call is killed with SIGKILL once the second file has started, and the test waits up to
    // 10 s for it to end.
    QProcess convert;
    callAtSecondFile(convert);
    ::kill(static_cast<pid_t>(convert.processId()), SIGKILL);
    convert.waitForFinished(10000);

    // The service has to notice that its caller is gone and report no active call before the
    // folders are checked.
    ASSERT_TRUE(waitUntil([&] { return status().contains(QStringLiteral("0 calls now")); }, 60000));
    const QStringList results = entriesOf(path(QStringLiteral("out")));
    // The first file was finished before the kill, and not every file may have been converted
    // after it.
    EXPECT_GE(results.size(), 1);
    EXPECT_LT(results.size(), 6);
    for (const QString& ppt : results)
        expectDeck(QStringLiteral("out/") + ppt, QFileInfo(ppt).baseName());
    // All six sources are still there.
    EXPECT_EQ(entriesOf(path(QStringLiteral("in"))).size(), 6);
    const Ran next = call({QStringLiteral("convert"), QStringLiteral("-q"), QStringLiteral("-o"),
                           QStringLiteral("out"), QStringLiteral("in")});
    EXPECT_EQ(next.status, 0) << next.err.toStdString();
    EXPECT_EQ(entriesOf(path(QStringLiteral("out"))).size(), 6);
    // Two convert calls in all: the killed one and the next. The many status calls made while
    // waiting are not counted.
    EXPECT_EQ(callsSoFar(), 2);
}

// A call interrupted while the service converts its long file takes the file with it: no
// result appears after it has gone, even once its source is replaced by another deck.
TEST_F(ServiceTest, AnInterruptedCallLeavesNoLateResult) {
    QDir().mkpath(path(QStringLiteral("in")));
    // Six hundred slides give the service a file long enough to still be converting when the call
    // is interrupted.
    makeOdp(bridge(), path(QStringLiteral("in/long.odp")), SlideContent::numbered(600, true));
    // A separate one-slide deck whose text is "long". It replaces the source later, so a result
    // made from the replacement can be told apart.
    decks({QStringLiteral("long.odp")});
    QDir().mkpath(path(QStringLiteral("out")));
    // One office, so "(1/1)" means the long file itself is in progress.
    startService({QStringLiteral("-j"), QStringLiteral("1")});
    QProcess convert;
    start(convert, program(),
          {QStringLiteral("convert"), QStringLiteral("-o"), QStringLiteral("out"),
           QStringLiteral("in/long.odp")});
    QString err;
    ASSERT_TRUE(waitUntil(
        [&] {
            convert.waitForReadyRead(100);
            err += QString::fromUtf8(convert.readAllStandardError());
            return err.contains(QStringLiteral("(1/1)"));
        },
        60000));
    ::kill(static_cast<pid_t>(convert.processId()), SIGINT);
    ASSERT_TRUE(convert.waitForFinished(10000));
    // The call is sent SIGINT; 130 is 128 plus the number of SIGINT.
    EXPECT_EQ(convert.exitCode(), 130);
    // Swapping the source means a late result would show up whether the service finishes the old
    // job or reads the path again.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("in/long.odp"))));
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("long.odp")), path(QStringLiteral("in/long.odp"))));

    ASSERT_TRUE(
        waitUntil([&] { return status().contains(QStringLiteral("0 calls now")); }, 120000));
    EXPECT_EQ(entriesOf(path(QStringLiteral("out"))), QStringList{});
    // A new call converts the replacement, and the check for the text "long" confirms it was the
    // short deck.
    const Ran again = call({QStringLiteral("convert"), QStringLiteral("-q"), QStringLiteral("-o"),
                            QStringLiteral("out"), QStringLiteral("in/long.odp")});
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    expectDeck(QStringLiteral("out/long.ppt"), QStringLiteral("long"));
}

// A deck only the caller's supplementary group may read: the service, run by the same user
// without that group, leaves the call to the caller, which converts it as without the service.
TEST_F(ServiceTest, ADeckOnlyTheCallersGroupMayReadIsConvertedAsWithoutTheService) {
    // Runs as the unprivileged user and group 65534.
    const QStringList nobody{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534")};
    // Changing to another user needs privileges. Where setpriv cannot do it, the test is skipped.
    if (QProcess::execute(
            QStringLiteral("setpriv"),
            nobody + QStringList{QStringLiteral("--clear-groups"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "setpriv cannot make an unprivileged caller here";
    // home and its run folder belong to 65534 and are owner-only; decks belongs to 65534 and is
    // world-readable. top is opened up so that user can reach both.
    QTemporaryDir top;
    const QString home = top.filePath(QStringLiteral("home"));
    const QString decks = top.filePath(QStringLiteral("decks"));
    for (const QString& folder : {home, home + QStringLiteral("/run"), decks}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        ::chmod(QFile::encodeName(folder).constData(), folder == decks ? 0755 : 0700);
    }
    ::chmod(QFile::encodeName(top.path()).constData(), 0755);
    makeOdp(bridge(), decks + QStringLiteral("/talk.odp"), SlideContent{{QStringLiteral("talk")}});
    const QByteArray deck = QFile::encodeName(decks + QStringLiteral("/talk.odp"));
    // Owned by root and group 4243 with mode 0640, so as user 65534 only a process holding group
    // 4243 may read the deck.
    ASSERT_EQ(::chown(deck.constData(), 0, 4243), 0);
    ::chmod(deck.constData(), 0640);
    // Starts the program as user 65534 with the given groups. HOME, the runtime folder and the
    // cache all point into `home`, so the service and the calls of that user find each other.
    // Relative names resolve in `decks`.
    const auto as = [&](QProcess& process, const QString& groups, const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(decks);
        process.start(QStringLiteral("setpriv"),
                      nobody + QStringList{groups, QStringLiteral("--"), program()} + arguments);
    };
    const auto call = [&](const QString& groups, const QStringList& arguments) {
        QProcess process;
        as(process, groups, arguments);
        return finish(process);
    };
    // The service runs without any supplementary group, so it cannot read the deck. The calls run
    // with group 4243, so they can.
    const QString without = QStringLiteral("--clear-groups");
    const QString with = QStringLiteral("--groups=4243");
    QProcess service;
    as(service, without, {QStringLiteral("service"), QStringLiteral("-j"), QStringLiteral("1")});
    // This service is not service_, so TearDown does not end it. The guard stops it, even when an
    // ASSERT leaves the test early.
    const auto stop = qScopeGuard([&] {
        call(without, {QStringLiteral("service"), QStringLiteral("--stop")});
        service.waitForFinished(30000);
    });
    ASSERT_TRUE(waitUntil(
        [&] {
            return call(without, {QStringLiteral("service"), QStringLiteral("--status")})
                .out.contains(QStringLiteral("Office 1: idle"));
        },
        120000));
    const Ran alone = call(with, {QStringLiteral("convert"), QStringLiteral("--no-service"),
                                  QStringLiteral("talk.odp")});
    // The reference result is removed so the served call has to write it again. If the removal
    // fails, the message shows what the reference run printed.
    ASSERT_TRUE(QFile::remove(decks + QStringLiteral("/talk.ppt"))) << alone.err.toStdString();

    const Ran ran = call(with, {QStringLiteral("convert"), QStringLiteral("talk.odp")});

    EXPECT_EQ(ran.status, alone.status);
    EXPECT_EQ(withoutFigures(ran.out), withoutFigures(alone.out));
    EXPECT_EQ(withoutFigures(ran.err), withoutFigures(alone.err));
    EXPECT_TRUE(QFileInfo::exists(decks + QStringLiteral("/talk.ppt")));
}

// The service is given an idle limit of 5. The clock starts only once it is warm.
TEST_F(ServiceTest, ASecondServiceLeavesItToTheFirstWhichEndsWhenIdle) {
    startService({QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("--idle-exit"),
                  QStringLiteral("5")});
    QElapsedTimer clock;
    clock.start();
    // A second service started while the first runs must say so and exit with 0, not take over.
    const Ran second = call({QStringLiteral("service"), QStringLiteral("-j"), QStringLiteral("1")});
    EXPECT_EQ(second.status, 0);
    EXPECT_TRUE(second.out.contains(QStringLiteral("already running"))) << second.out.toStdString();

    ASSERT_TRUE(service_.waitForFinished(30000));

    EXPECT_EQ(service_.exitCode(), 0);
    // The first service must have stayed up at least 3 s before ending on its own.
    EXPECT_GE(clock.elapsed(), 3000);
    // Once no service runs, `service --status` exits with 3.
    EXPECT_EQ(call({QStringLiteral("service"), QStringLiteral("--status")}).status, 3);
}

// As systemd hands it over: a listening socket on descriptor 3, LISTEN_PID and LISTEN_FDS.
TEST_F(ServiceTest, TakesTheListeningSocketItIsHanded) {
    decks({QStringLiteral("a.odp")});
    // The socket is placed where the calls look for the service, since the call below reaches a
    // service started with no socket of its own.
    const QString folder = runtime() + QStringLiteral("/slatemere-converter");
    ASSERT_TRUE(QDir().mkpath(folder));
    // SOCK_CLOEXEC keeps the socket out of the other children started here. dup2() gives the new
    // descriptor 3 no close-on-exec flag, so only the service keeps it across exec.
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(folder + QStringLiteral("/service.socket"));
    // The address starts zeroed, so the copied path ends with a NUL byte.
    std::memcpy(address.sun_path, name.constData(), name.size());
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Calls that connect before the service accepts wait in the backlog of 8, so no wait for the
    // service to start is needed.
    ASSERT_EQ(::listen(listening, 8), 0);
    service_.setChildProcessModifier([listening] { ::dup2(listening, 3); });
    // $$ is the shell's process id, and exec keeps that id, so LISTEN_PID equals the service's own
    // process id, as the socket-passing rules require. $0 is the program.
    start(service_, QStringLiteral("/bin/sh"),
          {QStringLiteral("-c"),
           QStringLiteral("LISTEN_PID=$$ LISTEN_FDS=1 exec \"$0\" service -j 1"), program()});

    const Ran ran =
        call({QStringLiteral("convert"), QStringLiteral("-q"), QStringLiteral("a.odp")});

    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
    expectDeck(QStringLiteral("a.ppt"), QStringLiteral("a"));
    // The status comes from service_'s own process, so the call was served through the handed
    // socket.
    EXPECT_TRUE(status().contains(QStringLiteral("process %1,").arg(service_.processId())));
    EXPECT_EQ(callsSoFar(), 1);
    EXPECT_EQ(call({QStringLiteral("service"), QStringLiteral("--stop")}).status, 0);
    EXPECT_TRUE(service_.waitForFinished(30000));
    ::close(listening);
}

}  // namespace
}  // namespace slate::testing
