// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QUrl>
#include <QtEndian>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/programexit.h"
#include "engine/updatecheck.h"
#include "runfixture.h"
#include "support/compoundfile.h"

// Where results land: never on a result of the same run, never through a link, and never as
// half a file.
namespace slate::testing {
namespace {

using Action = FakeBridge::Action;
using Problem = WriteProblem;

// Eight fixed bytes that stand in for the office's output; tests append a turn number to them so
// it can be read which file of the run a result came from.
const QByteArray kCompound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Report messages put paths in double quotes; this builds the same form for the expected text.
QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

class ResultTest : public RunFixture {
  protected:
    // Uses the native file system instead of a MemoryFileSystem, so results, links and leftover
    // files are real entries under the fixture's dir.
    RunSummary run() {
        return BatchRun(jobs, view, bridge, dialogs, reporter, nativeFileSystem()).start();
    }
    // mkpath also succeeds when the folder exists; the folder must exist because option1 with a
    // missing folder is refused before any file is converted.
    void intoFolder(const QString& folder) {
        QDir().mkpath(folder);
        view.choose(true, false, folder);
    }
};

// Two sources whose results land on the same path; first is listed through addSource, second is
// created with source and appended by hand, so the same file can be listed twice.
struct CollisionCase {
    const char* name;
    const char* first;
    const char* second;
    // True sends every result to dir/out; false leaves each result beside its source.
    bool intoOneFolder;
    const char* result;
};

void PrintTo(const CollisionCase& c, std::ostream* os) {
    *os << c.name;
}

class CollisionTest : public ResultTest, public ::testing::WithParamInterface<CollisionCase> {};

TEST_P(CollisionTest, ALaterFileNeverReplacesAResultOfTheSameRun) {
    const CollisionCase& c = GetParam();
    // Needed so "sub/../w.odp" runs through a real folder and resolves to the same file as
    // "w.odp".
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    const QString first = addSource(QString::fromUtf8(c.first));
    const QString second = source(QString::fromUtf8(c.second));
    jobs.append(second);
    // A third, unrelated file after the clash shows that the refusal does not end the run.
    addSource(QStringLiteral("other.odp"));
    const QString out = dir.filePath(QStringLiteral("out"));
    if (c.intoOneFolder)
        intoFolder(out);
    const QString result =
        (c.intoOneFolder ? out : dir.path()) + QLatin1Char('/') + QString::fromUtf8(c.result);
    // The second file's target as the run spells it.
    const QString spelled =
        c.intoOneFolder ? result : GetFolderPath(second) + QString::fromUtf8(c.result);
    // Each file's result says which file of the run it came from.
    view.onEvents = [&](int turn) { bridge.content = kCompound + QByteArray::number(turn); };

    const RunSummary summary = run();

    // ASSERT, because reports[0] is read next; only the second file is reported, at step 160.
    ASSERT_EQ(reporter.steps(), QList<int>{160});
    EXPECT_EQ(reporter.reports[0].description,
              QStringLiteral("%1 was not converted: its result %2 would replace the one this run "
                             "made from %3.")
                  .arg(quoted(second), quoted(spelled), quoted(first)))
        << reporter.reports[0].description.toStdString();
    // Still ending in "1" proves the second file did not overwrite the first file's result.
    EXPECT_EQ(read(result), kCompound + "1");
    EXPECT_EQ(bridge.count(QStringLiteral("executeDispatch")), 2);
    // The refused file counts as attempted and failed; the first and third files give the two
    // dispatches and two conversions.
    EXPECT_EQ(summary.attempted, 3);
    EXPECT_EQ(summary.converted, 2);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
}

// Into one folder, x.odp from d1 and d2 clash; beside the source, y.odp and y.ODP both give y.ppt,
// a file listed twice clashes with itself, and w.odp clashes with sub/../w.odp.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionTest,
    ::testing::Values(
        CollisionCase{"SameNameFromTwoFolders", "d1/x.odp", "d2/x.odp", true, "x.ppt"},
        CollisionCase{"ExtensionsDifferingInCase", "y.odp", "y.ODP", false, "y.ppt"},
        CollisionCase{"SameFileListedTwice", "z.odp", "z.odp", false, "z.ppt"},
        CollisionCase{"FolderSpelledTwoWays", "w.odp", "sub/../w.odp", false, "w.ppt"}),
    [](const auto& info) { return std::string(info.param.name); });

class CaseBlindTest : public RunFixture, public ::testing::WithParamInterface<bool> {};

// Deck.odp and deck.odp from two folders go to D:\Out as Deck.ppt and deck.ppt; these count as one
// name only when ignoreCase is set, and then the second file is refused at step 160.
TEST_P(CaseBlindTest, NamesDifferingInCaseCollideOnlyWhereTheFileSystemIgnoresCase) {
    MemoryFileSystem files(QLatin1Char('\\'));
    files.ignoreCase = GetParam();
    files.addFolder(QStringLiteral(R"(D:\Out)"));
    jobs.append(QStringLiteral(R"(C:\a\Deck.odp)"));
    jobs.append(QStringLiteral(R"(C:\b\deck.odp)"));
    view.choose(true, false, QStringLiteral(R"(D:\Out)"));

    const RunSummary summary = runOn(files);

    EXPECT_EQ(summary.converted, files.ignoreCase ? 1 : 2);
    EXPECT_EQ(reporter.steps(), files.ignoreCase ? QList<int>{160} : QList<int>{});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, CaseBlindTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? std::string("IgnoresCase") : std::string("KeepsCase");
});

TEST_F(ResultTest, ALinkAtTheResultsNameIsReplacedAndWhatItLeadsToIsLeftAlone) {
    addSource(QStringLiteral("talks/x.odp"));
    const QString victim =
        writeTestFile(dir.filePath(QStringLiteral("elsewhere/victim.txt")), "precious");
    const QString result = dir.filePath(QStringLiteral("talks/x.ppt"));
    // Creates a symbolic link at the result's path that points to the victim file.
    ASSERT_TRUE(QFile::link(victim, result));

    // The run must replace the link itself with a regular file, not write through it.
    const RunSummary summary = run();

    EXPECT_TRUE(reporter.reports.isEmpty());
    EXPECT_EQ(summary.converted, 1);
    EXPECT_EQ(read(victim), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo(result).isSymLink());
    EXPECT_EQ(read(result), bridge.content);
    // Nothing new may appear beside the victim, such as a temporary file made by writing through
    // the link.
    EXPECT_EQ(entries(dir.filePath(QStringLiteral("elsewhere"))), QStringList{"victim.txt"});
}

// The parameter picks how executeDispatch ends: DispatchFailure, named OfficeFailed, or Fail,
// named OfficeDied.
class InterruptedSaveTest : public ResultTest, public ::testing::WithParamInterface<Action> {};

TEST_P(InterruptedSaveTest, LeavesTheOldResultAndNothingElse) {
    addSource(QStringLiteral("x.odp"));
    const QString result = writeTestFile(dir.filePath(QStringLiteral("x.ppt")), "old result");
    // Makes executeDispatch end with the parameter's action and the message "The office stopped
    // answering".
    bridge.addRule({GetParam(),
                    QStringLiteral("executeDispatch"),
                    0,
                    {},
                    QStringLiteral("The office stopped answering")});
    // What an office leaves when it stops halfway: part of the file and its own temporary.
    bridge.onCall = [](const FakeBridge::Call& call) {
        // Only the save call leaves files; the load and other calls do nothing here.
        if (call.name != QLatin1String("executeDispatch"))
            return;
        // The URL the office is told to save to, turned into a local path; the half file goes
        // where the office would write the result.
        const QString written = QUrl(call.url).toLocalFile();
        writeTestFile(written, "half");
        // The temporary file goes into the same folder as the half file, so only removing that
        // whole folder clears both.
        writeTestFile(QFileInfo(written).dir().filePath(QStringLiteral("lu1234.tmp")), "half");
    };

    const RunSummary summary = run();

    EXPECT_EQ(reporter.steps(), QList<int>{160});
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(read(result), QByteArray("old result"));
    // Only the source and the old result may remain; the save folder with the half file and
    // lu1234.tmp must be gone.
    EXPECT_EQ(entries(dir.path()), (QStringList{"x.odp", "x.ppt"}));
}

INSTANTIATE_TEST_SUITE_P(HowTheSaveEnds, InterruptedSaveTest,
                         ::testing::Values(Action::DispatchFailure, Action::Fail),
                         [](const auto& info) {
                             return info.param == Action::Fail ? std::string("OfficeDied")
                                                               : std::string("OfficeFailed");
                         });

TEST_F(ResultTest, WhenTheProgramEndsDuringASaveItsFolderIsRemoved) {
    addSource(QStringLiteral("x.odp"));
    // Writes half a result and then ends the whole program with code 9 in the middle of the save.
    bridge.onCall = [](const FakeBridge::Call& call) {
        if (call.name != QLatin1String("executeDispatch"))
            return;
        writeTestFile(QUrl(call.url).toLocalFile(), "half");
        program::exitNow(9);
    };

    // EXPECT_EXIT runs run() in a child process and expects exit code 9; the empty pattern accepts
    // any error output.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(9), "");

    // Checked in the parent after the child has died: the child's save folder must have been
    // removed on that exit path, leaving only the source.
    EXPECT_EQ(entries(dir.path()), QStringList{"x.odp"});
}

// The start of an OpenDocument package whose first entry names its kind.
QByteArray packageStart(const QByteArray& mimetype) {
    // Lays out a ZIP local header: the four opening bytes, then 14 zero bytes, then the content
    // size twice as little-endian 32-bit numbers, then a 16-bit 8 that matches the eight letters
    // of "mimetype", then a zero extra length. For kPresentation the size is 47, written as 2F 00
    // 00 00 twice.
    QByteArray head("PK\x03\x04", 4);
    head += QByteArray(14, '\0');
    char number[4];
    qToLittleEndian<quint32>(mimetype.size(), number);
    head += QByteArray(number, 4) + QByteArray(number, 4);
    qToLittleEndian<quint16>(8, number);
    head += QByteArray(number, 2) + QByteArray(2, '\0');
    // The same four opening bytes follow the content, as the start of a next entry, so the first
    // entry ends where the mimetype does.
    return head + "mimetype" + mimetype + "PK\x03\x04";
}

// Another program rewrites the source while the office reads it: --update then converts it
// again, and only then.
class ChangedSourceTest : public ResultTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ChangedSourceTest, UpdateJudgesTheResultByTheSourceTheOfficeRead) {
    const bool changed = GetParam();
    // The source starts an hour in the past, so a rewrite during the run gives it a clearly newer
    // time than before.
    const QString deck = addSource(QStringLiteral("deck.odp"), "first deck");
    {
        // QFile::setFileTime works only on an open file, so the source is opened for writing
        // first.
        QFile file(deck);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }
    bridge.content = compoundFile();
    // When changed is set, the source is rewritten while the office is loading it, so it becomes
    // newer than the source the office read.
    bridge.onCall = [&](const FakeBridge::Call& call) {
        if (changed && call.name == QLatin1String("loadComponentFromURL"))
            writeTestFile(deck, "second deck");
    };

    // ASSERT, because the update check below means something only if the result was written.
    ASSERT_EQ(run().converted, 1);

    // The result must count as Older exactly when the source changed during the load; otherwise it
    // counts as UpToDate.
    EXPECT_EQ(updateNeed(deck, dir.filePath(QStringLiteral("deck.ppt"))),
              changed ? UpdateNeed::Older : UpdateNeed::UpToDate);
}

INSTANTIATE_TEST_SUITE_P(DuringTheLoad, ChangedSourceTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "Changed" : "Unchanged");
});

struct CauseCase {
    const char* name;
    Problem folderProblem;  // when the save folder is made
    Problem diagnosis;      // when the office reported a failure
    const char* mimetype;   // of the source
    const char* sentence;   // after the message; empty: none
};

void PrintTo(const CauseCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureCauseTest : public RunFixture, public ::testing::WithParamInterface<CauseCase> {};

// A folderProblem makes creating the save folder fail before the office is asked to save; a
// diagnosis is consulted after every executeDispatch fails; the source's mimetype lets the run say
// the source is not a presentation.
TEST_P(FailureCauseTest, AFailedSaveSaysWhyWhenTheSystemKnows) {
    const CauseCase& c = GetParam();
    MemoryFileSystem files(QLatin1Char('\\'));
    files.addFolder(QStringLiteral(R"(D:\Out)"));
    files.saveFolderProblem = c.folderProblem;
    files.diagnosis = c.diagnosis;
    const QString deck = QStringLiteral(R"(C:\Talks\Q1.odp)");
    // The source holds only a package start, enough for the run to read its mimetype when
    // explaining a failure.
    files.addFile(deck).content = packageStart(c.mimetype);
    // Every executeDispatch fails, so the run must look for a cause.
    bridge.addRule({Action::DispatchFailure, QStringLiteral("executeDispatch"), 0, {}, {}});
    jobs.append(deck);
    view.choose(true, false, QStringLiteral(R"(D:\Out)"));

    runOn(files);

    ASSERT_EQ(reporter.steps(), QList<int>{160});
    // The path in the message uses forward slashes even though the folder was given as D:\Out.
    QString expected =
        QStringLiteral("The office could not save \"D:/Out/Q1.ppt\" as PowerPoint 97.");
    if (*c.sentence)
        expected += QLatin1Char(' ') + QString::fromUtf8(c.sentence);
    EXPECT_EQ(reporter.reports[0].description, expected);
    // A folder problem stops the file before the office is asked to save; otherwise the one failed
    // attempt is made.
    EXPECT_EQ(bridge.count(QStringLiteral("executeDispatch")),
              c.folderProblem == Problem::None ? 1 : 0);
}

const char* const kPresentation = "application/vnd.oasis.opendocument.presentation";

// Read-only and permission causes come from making the folder, no space and a long name come from
// the diagnosis, a drawing source adds its mimetype in parentheses, and with no known cause
// nothing is added.
INSTANTIATE_TEST_SUITE_P(
    Causes, FailureCauseTest,
    ::testing::Values(CauseCase{"ReadOnlyFileSystem", Problem::ReadOnlyFileSystem, Problem::None,
                                kPresentation, "The folder is on a read-only file system."},
                      CauseCase{"NoPermission", Problem::PermissionDenied, Problem::None,
                                kPresentation, "You have no permission to write in the folder."},
                      CauseCase{"NoSpaceLeft", Problem::None, Problem::NoSpace, kPresentation,
                                "There is no space left on the device."},
                      CauseCase{"NameTooLong", Problem::None, Problem::NameTooLong, kPresentation,
                                "The file name is too long for the file system."},
                      CauseCase{"Drawing", Problem::None, Problem::None,
                                "application/vnd.oasis.opendocument.graphics",
                                "The source file is not a presentation "
                                "(application/vnd.oasis.opendocument.graphics)."},
                      CauseCase{"NoKnownCause", Problem::None, Problem::None, kPresentation, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultTest, AReadOnlyOutputFolderIsNamedAsTheCause) {
    addSource(QStringLiteral("x.odp"));
    const QString out = dir.filePath(QStringLiteral("out"));
    intoFolder(out);
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    // The fork keeps the mount namespace and the read-only mount in the child, so the parent's out
    // folder is unchanged.
    const pid_t child = ::fork();
    if (child == 0) {
        // A read-only file system of this process' own, over the output folder.
        ::close(channel[0]);
        // Tries a mount namespace alone first, which needs privilege, and then one inside a user
        // namespace; making / recursively private keeps the tmpfs mount from spreading outside the
        // child; the read-only tmpfs then hides the output folder.
        const bool mounted =
            (::unshare(CLONE_NEWNS) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount("tmpfs", QFile::encodeName(out).constData(), "tmpfs", MS_RDONLY, nullptr) == 0;
        // Code 2 means the read-only folder could not be set up, and the parent skips the test.
        if (!mounted)
            ::_exit(2);
        // The child has the fixture's state from before the fork, so it runs the same job list and
        // options.
        run();
        const QByteArray description = reporter.reports.value(0).description.toUtf8();
        // Sends the first report's text through the pipe; the child exits 0 only when every byte
        // was written.
        const bool sent =
            ::write(channel[1], description.constData(), description.size()) == description.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray description;
    char buffer[512];
    ssize_t got;
    // Reads until end of file or an error, appending each chunk, so a description longer than the
    // 512-byte buffer still arrives whole.
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0)
        description.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    // Reaped after reading, so a child that fills the pipe is not left blocked while the parent
    // waits.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "no read-only file system can be mounted here (needs mount rights)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(QString::fromUtf8(description),
              QStringLiteral("The office could not save %1 as PowerPoint 97. The folder is on a "
                             "read-only file system.")
                  .arg(quoted(out + QStringLiteral("/x.ppt"))));
}

}  // namespace
}  // namespace slate::testing
