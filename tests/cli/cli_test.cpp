// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include "cli/cli.h"
#include "common/platform/filesystem.h"
#include "common/platform/resourcelimits.h"
#include "common/platform/terminationsignals.h"
#include "common/programexit.h"
#include "office/fileurl.h"
#include "support/compoundfile.h"
#include "support/fakebridge.h"
#include "support/fakeoffice.h"
#include "support/tempfiles.h"

namespace slate {
namespace {

using Kind = ParsedCommandLine::Kind;

// One row of the parse table: the words after the program name, the kind the parser must return,
// and a fragment its error text must contain. Rows that are expected to parse leave errorPart
// unset.
struct ParseCase {
    const char* name;
    QStringList arguments;
    Kind kind;
    const char* errorPart = "";
};
// GoogleTest calls this to print a parameter when a case fails; printing only the name keeps the
// output readable and avoids a dump of the QStringList's bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

// Both the kind and the error fragment are checked for every row, so a usage error has to be
// refused for the right reason, not just refused.
TEST_P(ParseTest, RecognisesCommandsAndRefusesBadArguments) {
    const ParseCase& c = GetParam();
    const ParsedCommandLine parsed = parseCommandLine(c.arguments);
    // The parser's error is streamed with the failure, so a wrong kind also shows what the parser
    // said.
    EXPECT_EQ(parsed.kind, c.kind) << parsed.error.toStdString();
    EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(c.errorPart)))
        << parsed.error.toStdString();
}

// The lambda names each instance after its row, so every name must be unique and made only of
// letters, digits and underscores. The rows cover value forms: separate ("-o x"), inline
// ("--jobs=17") and attached ("-jmany"). They also cover joined flags ("-qv"), a lone "-" taken as
// a path, and options that clash, such as -j with --office, quiet with verbose, and the same
// --office twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTest,
    ::testing::Values(
        ParseCase{"Nothing", {}, Kind::UsageError, "no command"},
        ParseCase{"UnknownCommand", {"frobnicate"}, Kind::UsageError, "frobnicate"},
        ParseCase{"Help", {"--help"}, Kind::Help}, ParseCase{"ShortHelp", {"-h"}, Kind::Help},
        ParseCase{"HelpAfterCommand", {"convert", "-o", "x", "--help"}, Kind::Help},
        ParseCase{"Version", {"--version"}, Kind::Version},
        ParseCase{"NoPath", {"convert", "-q"}, Kind::UsageError, "no file or folder"},
        ParseCase{"OnePath", {"convert", "a.odp"}, Kind::Convert},
        ParseCase{"OutputWithoutValue", {"convert", "a.odp", "-o"}, Kind::UsageError, "-o"},
        ParseCase{"EmptyInlineOutput",
                  {"convert", "--output-dir=", "a"},
                  Kind::UsageError,
                  "--output-dir"},
        ParseCase{"ZeroTimeout", {"convert", "--timeout", "0", "a"}, Kind::UsageError, "0"},
        ParseCase{"WordTimeout", {"convert", "--timeout=soon", "a"}, Kind::UsageError, "soon"},
        ParseCase{"UnknownOption", {"convert", "--fast", "a"}, Kind::UsageError, "--fast"},
        ParseCase{"DashAloneIsAPath", {"convert", "-"}, Kind::Convert},
        ParseCase{"ZeroJobs", {"convert", "-j", "0", "a"}, Kind::UsageError, "\"0\""},
        ParseCase{"TooManyJobs", {"convert", "--jobs=17", "a"}, Kind::UsageError, "17"},
        ParseCase{"WordJobs", {"convert", "-jmany", "a"}, Kind::UsageError, "many"},
        ParseCase{
            "NegativeRestart", {"convert", "--restart-after", "-1", "a"}, Kind::UsageError, "-1"},
        ParseCase{"JobsWithOffice",
                  {"convert", "-j", "2", "--office", "pipe,name=x;urp;", "a"},
                  Kind::UsageError,
                  "--office"},
        ParseCase{"FlagWithAValue", {"convert", "--quiet=no", "a"}, Kind::UsageError, "--quiet"},
        ParseCase{"EmptyPasswordFile",
                  {"convert", "--password-file=", "a"},
                  Kind::UsageError,
                  "--password-file"},
        ParseCase{"QuietAndVerbose", {"convert", "-q", "-v", "a"}, Kind::UsageError, "--verbose"},
        ParseCase{"QuietAndVerboseTogether", {"convert", "-qv", "a"}, Kind::UsageError, "--quiet"},
        ParseCase{
            "ShardPastItsCount", {"convert", "--shard", "3/3", "a"}, Kind::UsageError, "--shard"},
        ParseCase{"ShardNotKOfN", {"convert", "--shard=half", "a"}, Kind::UsageError, "K/N"},
        ParseCase{"ReportWithoutFile", {"convert", "a", "--report"}, Kind::UsageError, "--report"},
        ParseCase{"SameOfficeTwice",
                  {"convert", "--office", "x", "--office", "x", "a"},
                  Kind::UsageError,
                  "twice"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every option in one command. "--" ends option parsing, so "-b.odp" after it is kept as a path.
// "-" is accepted as the password file's value. A restart-after of 0 is accepted, unlike the -1
// refused in the table. Two --office values, one separate and one inline, are kept in the order
// given.
TEST(ParseTest, TakesEveryOptionInBothSpellings) {
    const ParsedCommandLine a = parseCommandLine({"convert",
                                                  "-o",
                                                  "out",
                                                  "-e",
                                                  "*",
                                                  "--timeout",
                                                  "30",
                                                  "--office",
                                                  "pipe,name=x;urp;",
                                                  "--office=y",
                                                  "--restart-after",
                                                  "0",
                                                  "-q",
                                                  "--timings",
                                                  "--password-file",
                                                  "-",
                                                  "--allow-unprotected",
                                                  "a.odp",
                                                  "--",
                                                  "-b.odp"});
    ASSERT_EQ(a.kind, Kind::Convert);
    EXPECT_EQ(a.convert.outputDir, QStringLiteral("out"));
    EXPECT_EQ(a.convert.extension, QStringLiteral("*"));
    EXPECT_EQ(a.convert.timeoutSeconds, 30);
    EXPECT_EQ(a.convert.officeConnections, (QStringList{"pipe,name=x;urp;", "y"}));
    EXPECT_EQ(a.convert.restartAfter, 0);
    EXPECT_TRUE(a.convert.quiet);
    EXPECT_TRUE(a.convert.timings);
    EXPECT_EQ(a.convert.passwordFile, QStringLiteral("-"));
    EXPECT_TRUE(a.convert.allowUnprotected);
    EXPECT_EQ(a.convert.paths, (QStringList{"a.odp", "-b.odp"}));

    // The inline "=" spellings of the long options give the same fields as the separate ones.
    const ParsedCommandLine b =
        parseCommandLine({"convert", "--output-dir=out", "--extension=txt", "a"});
    EXPECT_EQ(b.convert.outputDir, QStringLiteral("out"));
    EXPECT_EQ(b.convert.extension, QStringLiteral("txt"));
    // Defaults of a bare command: extension "odp", no job count (std::nullopt, not kAutoJobs), and
    // a restart after 200 files.
    const ParsedCommandLine plain = parseCommandLine({"convert", "a"});
    EXPECT_EQ(plain.convert.extension, QStringLiteral("odp"));
    EXPECT_EQ(plain.convert.jobs, std::nullopt);
    EXPECT_EQ(plain.convert.restartAfter, 200);
    // "-j4" takes its value from the same word. "auto" maps to the kAutoJobs value, not to a
    // number of cores.
    EXPECT_EQ(parseCommandLine({"convert", "-j4", "a"}).convert.jobs, 4);
    EXPECT_EQ(parseCommandLine({"convert", "--jobs", "auto", "a"}).convert.jobs, kAutoJobs);
}

// officesToStart takes the arguments, the file count, the core count and the free memory in bytes,
// writes any note to err, and returns the offices to start. "100LL << 20" is 100 MB. An explicit
// job count is capped by the files but not by memory: 3 jobs on 100 MB still gives 3.
TEST(OfficesToStartTest, AutoSaysWhenMemoryHoldsFewerOfficesThanTheFilesWouldUse) {
    QString text;
    QTextStream err(&text);
    ConvertArguments arguments;
    arguments.jobs = 3;
    // Three jobs asked for and ten files: three offices. With two files only two could get work,
    // so two are started.
    EXPECT_EQ(officesToStart(arguments, 10, 2, 100LL << 20, err), 3);
    EXPECT_EQ(officesToStart(arguments, 2, 2, 100LL << 20, err), 2);
    arguments.jobs = kAutoJobs;
    // With auto, 24000 MB holds far more offices than the 2 cores allow, so the cores set the
    // count and nothing is written.
    EXPECT_EQ(officesToStart(arguments, 10, 2, 24000LL << 20, err), 2);
    // Only offices that would start count: one file needs one, which the memory holds.
    EXPECT_EQ(officesToStart(arguments, 1, 4, 300LL << 20, err), 1);
    // None of the calls so far has written a note: each count was limited by the files or the
    // cores, which is the expected case.
    EXPECT_EQ(text, QString());

    // Memory is the limit here: 300 MB over about 250 MB an office gives 1. That is fewer than the
    // 4 cores and the 10 files, so the reason is written.
    EXPECT_EQ(officesToStart(arguments, 10, 4, 300LL << 20, err), 1);
    EXPECT_EQ(text, QStringLiteral("Starting 1 office, not one for each of the 4 cores: 300 MB of "
                                   "memory is free and an office takes about 250 MB.\n"));
}

// The last arguments are notes from coreLimitNote and memoryLimitNote that say why the cores or
// the memory are fewer than the machine has. The chosen count ends the same line of text.
TEST(OfficesToStartTest, AutoSaysWhatTheAffinityMaskQuotaOrCgroupMemoryAllowed) {
    QString text;
    QTextStream err(&text);
    ConvertArguments arguments;
    arguments.jobs = kAutoJobs;
    // An affinity mask that allows 2 of 8 cores; the call below is passed 2 cores, and the note
    // names the mask.
    const QString mask = coreLimitNote({2, 8, CpuGrant::Limit::Affinity});
    EXPECT_EQ(officesToStart(arguments, 10, 2, 24000LL << 20, err, mask), 2);
    // Fewer files than cores: the files limited it, not the mask.
    EXPECT_EQ(officesToStart(arguments, 2, 2, 24000LL << 20, err, mask), 2);
    // A cgroup quota of 1.5 CPUs is passed as 1 core and gives 1 office. The note keeps the
    // fractional quota.
    EXPECT_EQ(officesToStart(arguments, 10, 1, 24000LL << 20, err,
                             coreLimitNote({1, 8, CpuGrant::Limit::Quota, 1.5})),
              1);
    // The memory note says that the 600 MB free lies within a cgroup limit of 1 GiB (1LL << 30,
    // printed as 1024 MB). 600 / 250 gives 2 offices, fewer than the 4 cores.
    EXPECT_EQ(officesToStart(arguments, 10, 4, 600LL << 20, err, {},
                             memoryLimitNote({600LL << 20, MemoryGrant::Limit::Cgroup, 1LL << 30})),
              2);
    // Each note ends in "\n", so the split leaves an empty last element. Three lines for four
    // limited calls shows that the two-file call with the mask wrote nothing.
    EXPECT_EQ(text.split(QLatin1Char('\n')),
              (QStringList{"Starting 2 offices, one for each core this process may use: this "
                           "process's CPU affinity mask allows 2 of the 8 cores.",
                           "Starting 1 office, one for each core this process may use: the "
                           "cgroup's CPU quota (cpu.max) grants 1.5 CPUs of the 8 cores.",
                           "Starting 2 offices, not one for each of the 4 cores: 600 MB of memory "
                           "is free within the cgroup's memory.max of 1024 MB and an office takes "
                           "about 250 MB.",
                           ""}));
}

// isCommandLineInvocation decides from the raw argv whether the command line runs or the window
// opens. No arguments and Qt's own "-platform offscreen" both mean the window.
TEST(CommandLineTest, OnlyItsCommandsLeaveTheWindowAlone) {
    // The helper puts the program name first, as the system passes it, and hands a char** view of
    // the literals to a function that takes the C main signature.
    const auto invoked = [](std::vector<const char*> args) {
        args.insert(args.begin(), "slatemere-converter");
        return isCommandLineInvocation(static_cast<int>(args.size()),
                                       const_cast<char**>(args.data()));
    };
    EXPECT_FALSE(invoked({}));
    EXPECT_FALSE(invoked({"-platform", "offscreen"}));
    EXPECT_TRUE(invoked({"convert", "a.odp"}));
    EXPECT_TRUE(invoked({"--help"}));
    EXPECT_TRUE(invoked({"--version"}));
}

// Runs the convert command in this process against fake offices. The files go in a temporary
// folder, and standard output and standard error go into strings so the tests can compare them.
class ConvertCommandTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // A deque, because emplace_back at its end keeps references to existing elements valid.
    // `bridge` refers to the front element and must stay valid when convertWith adds more bridges.
    std::deque<FakeBridge> bridges = std::deque<FakeBridge>(1);
    // Declared after `bridges`, so it is bound after the deque exists; members are initialised in
    // the order they are declared.
    FakeBridge& bridge = bridges.front();
    // The offices of the last command, as its pool made them.
    std::deque<testing::FakeOffice*> offices;
    // Runs on each office as the pool makes it.
    std::function<void(testing::FakeOffice&)> onOffice;
    // Both strings are cleared at the start of each command, so they hold only the last command's
    // text.
    QString outText;
    QString errText;

    // Writes `content` to `name` inside the temporary folder and returns the path that the tests
    // pass on the command line.
    QString file(const QString& name, const QByteArray& content = "deck") {
        return testing::writeTestFile(dir.filePath(name), content);
    }
    int convert(const QStringList& arguments) { return convertWith(arguments, 1); }
    // The command on a pool of `officeCount` fake offices, the first of them `bridge`.
    int convertWith(QStringList arguments, int officeCount) {
        // One bridge for each office index. The deque only grows, so a later command with fewer
        // offices leaves the extra bridges unused.
        while (static_cast<int>(bridges.size()) < officeCount)
            bridges.emplace_back();
        // parseCommandLine expects the command word first. The tests here pass only options and
        // paths.
        arguments.prepend(QStringLiteral("convert"));
        const ParsedCommandLine parsed = parseCommandLine(arguments);
        // EXPECT, not ASSERT, because the function returns an int. A parse failure is reported and
        // the run still goes on with whatever parsed.convert holds.
        EXPECT_EQ(parsed.kind, Kind::Convert) << parsed.error.toStdString();
        return convertParsed(parsed.convert, officeCount);
    }
    // Each call builds a new pool and clears `offices`, so offices and counts from an earlier
    // command in the same test do not carry over. The bridges and their logs do carry over unless
    // a test clears them.
    int convertParsed(const ConvertArguments& arguments, int officeCount = 1) {
        outText.clear();
        errText.clear();
        QTextStream out(&outText);
        QTextStream err(&errText);
        offices.clear();
        // The pool's factory wraps testing::fakeOffices: it builds the office for an index over
        // the matching bridge, records it in `offices`, and runs the onOffice hook on it before
        // the pool gets it. The cast relies on that factory building FakeOffice objects.
        OfficePool pool(
            [this, made = testing::fakeOffices(bridges, &offices)](int index) {
                auto office = made(index);
                if (onOffice)
                    onOffice(static_cast<testing::FakeOffice&>(*office));
                return office;
            },
            officeCount);
        // The real file system is used, so the walk, the links, the FIFOs and the file times in
        // these tests are all real.
        return runConvert(arguments, pool, nativeFileSystem(), out, err);
    }
    // The URLs the first bridge was asked to load, in call order. Offices after the first log into
    // their own bridges, so they are not listed here.
    QStringList loadedUrls() const {
        QStringList urls;
        for (const FakeBridge::Call& c : bridge.calls()) {
            if (c.name == QLatin1String("loadComponentFromURL"))
                urls << c.url;
        }
        return urls;
    }
    bool exists(const QString& name) const { return QFileInfo::exists(dir.filePath(name)); }
};

// Without -o each result goes beside its source with the .ppt extension, in subfolders too.
// Standard output gets "Done." and a summary ending in seconds. Standard error gets one progress
// line per file, with the bare file name and its position out of the total.
TEST_F(ConvertCommandTest, ConvertsEachFileBesideItsSourceAndSaysSo) {
    const QString a = file(QStringLiteral("a.odp"));
    const QString b = file(QStringLiteral("talks/b.odp"));

    EXPECT_EQ(convert({a, b}), exitcode::kConverted);

    EXPECT_TRUE(exists(QStringLiteral("a.ppt")));
    EXPECT_TRUE(exists(QStringLiteral("talks/b.ppt")));
    const QStringList out = outText.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(out.size(), 2) << outText.toStdString();
    EXPECT_EQ(out[0], QStringLiteral("Done."));
    EXPECT_TRUE(out[1].startsWith(QStringLiteral("Converted 2 of 2 files in ")));
    EXPECT_TRUE(out[1].endsWith(QStringLiteral(" s")));
    EXPECT_EQ(errText, QStringLiteral("Processing: a.odp (1/2)\nProcessing: b.odp (2/2)\n"));
}

// A folder is walked into its subfolders and gives only the files with the chosen extension.
// "~lock.odp" is left out by its name. a.odp is loaded before sub/b.odp.
TEST_F(ConvertCommandTest, AFolderAddsItsTreeOfTheChosenExtension) {
    file(QStringLiteral("deck/a.odp"));
    file(QStringLiteral("deck/notes.txt"));
    file(QStringLiteral("deck/~lock.odp"));
    file(QStringLiteral("deck/sub/b.odp"));

    EXPECT_EQ(convert({dir.filePath(QStringLiteral("deck"))}), exitcode::kConverted);
    EXPECT_EQ(loadedUrls(), (QStringList{fileUrlFromPath(dir.filePath("deck/a.odp")),
                                         fileUrlFromPath(dir.filePath("deck/sub/b.odp"))}));

    // The log is cleared, so the second list holds only the loads of the "-e txt" run, which picks
    // the text file and nothing else.
    bridge.clearLog();
    EXPECT_EQ(convert({QStringLiteral("-e"), QStringLiteral("txt"), dir.filePath("deck")}),
              exitcode::kConverted);
    EXPECT_EQ(loadedUrls(), QStringList{fileUrlFromPath(dir.filePath("deck/notes.txt"))});
}

// A relative path with ".." is made absolute against the current folder and normalised before the
// office sees it. The current folder is restored right after the run so that later tests start
// from where they expect.
TEST_F(ConvertCommandTest, RelativePathsAreMadeAbsolute) {
    file(QStringLiteral("rel/a.odp"));
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const int status = convert({QStringLiteral("rel/../rel/a.odp")});
    QDir::setCurrent(before);

    EXPECT_EQ(status, exitcode::kConverted);
    EXPECT_EQ(loadedUrls(), QStringList{fileUrlFromPath(dir.filePath("rel/a.odp"))});
}

// The output folder is created first: a missing one is refused as a usage error (see
// RefusedCommandTest).
TEST_F(ConvertCommandTest, OutputDirectoryCollectsEveryResult) {
    const QString a = file(QStringLiteral("src/a.odp"));
    QDir().mkpath(dir.filePath(QStringLiteral("out")));

    EXPECT_EQ(convert({QStringLiteral("-o"), dir.filePath(QStringLiteral("out")), a}),
              exitcode::kConverted);
    EXPECT_TRUE(exists(QStringLiteral("out/a.ppt")));
    EXPECT_FALSE(exists(QStringLiteral("src/a.ppt")));
}

// Results read back: a line for the one that differs, the count in the summary, the status.
struct VerifyCase {
    const char* name;
    QStringList arguments;  // the command and its options; the two decks follow
    bool resultOfA;         // a.odp's result is there, up to date, before the command
    int status;
    QStringList errHas;
    const char* summary;
    // The expected number of executeDispatch calls on the bridge, which the test counts as the
    // saves made.
    int saves;
};
void PrintTo(const VerifyCase& c, std::ostream* os) {
    *os << c.name;
}

class VerifyCommandTest : public ConvertCommandTest,
                          public ::testing::WithParamInterface<VerifyCase> {};

// a.odp and b.odp are converted or verified. When resultOfA is set, a.ppt already exists, holds
// the compound-file bytes and is described as a deck without slides. b.odp is described as two
// slides, and the expected lines show its result reading back as one.
TEST_P(VerifyCommandTest, NamesWhatDiffersAndCountsIt) {
    const VerifyCase& c = GetParam();
    const QString a = file(QStringLiteral("a.odp"));
    const QString b = file(QStringLiteral("b.odp"));
    if (c.resultOfA) {
        // A whole file that reads back without slides.
        bridge.content = testing::compoundFile();
        bridge.decks.insert(QStringLiteral("a.ppt"), PresentationDigest{});
        const QString result = file(QStringLiteral("a.ppt"), bridge.content);
        // The modification time is set 60 s ahead, so the result is newer than its source and
        // counts as up to date for --update.
        QFile(result).setFileTime(QDateTime::currentDateTime().addSecs(60),
                                  QFileDevice::FileModificationTime);
    }
    PresentationDigest two = FakeBridge::oneSlide();
    two.slides << SlideDigest{};
    bridge.decks.insert(QStringLiteral("b.odp"), two);
    // c.arguments is const, so it is copied before the two paths are added. These rows carry their
    // own command word ("convert" or "verify"), so they are parsed here and not through
    // convertWith.
    const ParsedCommandLine parsed = parseCommandLine(QStringList(c.arguments) << a << b);
    ASSERT_EQ(parsed.kind, Kind::Convert) << parsed.error.toStdString();

    EXPECT_EQ(convertParsed(parsed.convert), c.status) << errText.toStdString();
    for (const QString& line : c.errHas)
        EXPECT_TRUE(errText.contains(line)) << errText.toStdString();
    EXPECT_TRUE(outText.contains(QLatin1String(c.summary))) << outText.toStdString();
    EXPECT_EQ(bridge.count(QStringLiteral("executeDispatch")), c.saves);
}

// ConvertVerify saves both files and reports b as differing. With --update, a is not saved again
// (1 save) yet is still verified, and only b counts in "1 of 1". The verify command saves nothing,
// and b having no result is a failure: "Verified 1 of 2".
INSTANTIATE_TEST_SUITE_P(
    Commands, VerifyCommandTest,
    ::testing::Values(VerifyCase{"ConvertVerify",
                                 {"convert", "--verify"},
                                 false,
                                 exitcode::kDiffers,
                                 {"b.odp: differs: 2 slides, result has 1; slide 2 missing\n"},
                                 "Converted 2 of 2 files in",
                                 2},
                      VerifyCase{"UpdateVerifiesUpToDateResultsToo",
                                 {"convert", "--update", "--verify"},
                                 true,
                                 exitcode::kDiffers,
                                 {"b.odp: differs"},
                                 "Converted 1 of 1 files in",
                                 1},
                      VerifyCase{"VerifyCountsAMissingResult",
                                 {"verify"},
                                 true,
                                 exitcode::kFailures,
                                 {"b.odp: ", "has no result"},
                                 "Verified 1 of 2 files in",
                                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// outLines is the number of non-empty lines expected on standard output. oneLineFailure means the
// failure is one line prefixed with the program name. progress means the "Processing:" lines
// appear.
struct FailedFileCase {
    const char* name;
    QStringList options;
    int outLines;
    bool oneLineFailure;
    bool progress;
};
void PrintTo(const FailedFileCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedFileTest : public ConvertCommandTest,
                       public ::testing::WithParamInterface<FailedFileCase> {};

// Loading a.odp fails and b.odp converts. The status reports the failure, and b.ppt shows that the
// run went on past it.
TEST_P(FailedFileTest, GivesTheLinesOfItsMode) {
    const FailedFileCase& c = GetParam();
    const QString a = file(QStringLiteral("a.odp"));
    const QString b = file(QStringLiteral("b.odp"));
    // The rule matches only the load whose file is a.odp; any other load goes through.
    bridge.failAt(QStringLiteral("loadComponentFromURL"), QStringLiteral("type detection failed"),
                  0, QStringLiteral("a.odp"));

    EXPECT_EQ(convert(c.options + QStringList{a, b}), exitcode::kFailures);

    EXPECT_TRUE(exists(QStringLiteral("b.ppt")));
    const QStringList out = outText.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(out.size(), c.outLines) << outText.toStdString();
    // Only the modes with a summary check it, and the summary counts what converted against what
    // was given and adds the failed count.
    if (c.outLines == 2) {
        EXPECT_EQ(out[0], QStringLiteral("Done."));
        EXPECT_TRUE(out[1].startsWith(QStringLiteral("Converted 1 of 2 files in ")));
        EXPECT_TRUE(out[1].endsWith(QStringLiteral(" s (1 failed)"))) << out[1].toStdString();
    }
    const QString progressA = QStringLiteral("Processing: a.odp (1/2)\n");
    const QString progressB = QStringLiteral("Processing: b.odp (2/2)\n");
    // The short form names the full source path after the program name. In quiet mode the progress
    // lines go as well, so the failure is all of standard error.
    if (c.oneLineFailure) {
        const QString failure =
            QStringLiteral("slatemere-converter: %1: type detection failed\n").arg(a);
        EXPECT_EQ(errText, c.progress ? progressA + failure + progressB : failure);
        return;
    }
    // In full: every report of the failed file, each four lines and an empty one.
    const int reports = int(errText.count(QStringLiteral("Please email screenshot")));
    EXPECT_GE(reports, 1);
    EXPECT_TRUE(errText.startsWith(progressA + QStringLiteral("type detection failed\nin "
                                                              "Pellory2021/08/31.Form1."
                                                              "PushButton2_Click at line 134\n\n")))
        << errText.toStdString();
    // The failure text comes between the two progress lines, and the last report's empty line
    // comes just before b's progress line.
    EXPECT_TRUE(errText.endsWith(QStringLiteral("\n\n") + progressB));
    // Two newlines come from the progress lines and five from each report: its four lines and an
    // empty one. One report gives 2 + 5 = 7.
    EXPECT_EQ(errText.count(QLatin1Char('\n')), 2 + 5 * reports);
    // The verbose form never also writes the prefixed one-line form.
    EXPECT_FALSE(errText.contains(QStringLiteral("slatemere-converter:")));
}

// Default gives a summary, progress and one failure line. -q gives nothing on standard output and
// only the failure line. --verbose gives a summary, progress and the full reports.
INSTANTIATE_TEST_SUITE_P(
    Modes, FailedFileTest,
    ::testing::Values(FailedFileCase{"Default", {}, 2, true, true},
                      FailedFileCase{"Quiet", {QStringLiteral("-q")}, 0, true, false},
                      FailedFileCase{"Verbose", {QStringLiteral("--verbose")}, 2, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// With -q a run that succeeds writes nothing at all, on either stream.
TEST_F(ConvertCommandTest, QuietSuccessPrintsNothing) {
    EXPECT_EQ(convert({QStringLiteral("-q"), file(QStringLiteral("a.odp"))}), exitcode::kConverted);
    EXPECT_EQ(outText + errText, QString());
}

// Four arguments name two files. The folder "base" gives x and y. "base/x.odp" and
// "./base/../base/x.odp" repeat x. "via/y.odp" reaches y through a symbolic link to base, so
// repeats are found by resolved path, not by text. Each file loads once, and the summary counts 3
// duplicates.
TEST_F(ConvertCommandTest, TheSameSourceGivenTwiceIsConvertedOnce) {
    file(QStringLiteral("base/x.odp"));
    file(QStringLiteral("base/y.odp"));
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("base")), dir.filePath(QStringLiteral("via"))));
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const int status =
        convert({QStringLiteral("base"), QStringLiteral("base/x.odp"),
                 QStringLiteral("./base/../base/x.odp"), QStringLiteral("via/y.odp")});
    QDir::setCurrent(before);

    EXPECT_EQ(status, exitcode::kConverted);
    EXPECT_EQ(loadedUrls(), (QStringList{fileUrlFromPath(dir.filePath("base/x.odp")),
                                         fileUrlFromPath(dir.filePath("base/y.odp"))}));
    // The summary's time is matched with one decimal, and the duplicate count ends the last line.
    EXPECT_TRUE(outText.contains(QRegularExpression(
        QStringLiteral(R"(\nConverted 2 of 2 files in \d+\.\d s \(3 duplicates\)\n$)"))))
        << outText.toStdString();
}

// The walk meets a subfolder whose name is not valid UTF-8. It is named on standard error and
// counted, and the status reports a failure even though a.odp converted. notes.txt and old.ppt are
// counted as 2 files not matching *.odp.
TEST_F(ConvertCommandTest, WhatTheWalkSkipsIsToldAndCounted) {
    file(QStringLiteral("deck/a.odp"));
    file(QStringLiteral("deck/notes.txt"));
    file(QStringLiteral("deck/old.ppt"));
    // The name is built as raw bytes and created with mkdir, since a QString path could not hold a
    // byte that is not valid UTF-8.
    const QByteArray odd = dir.filePath(QStringLiteral("deck/caf")).toUtf8() + "\xE9";
    ASSERT_EQ(::mkdir(odd.constData(), 0700), 0);

    EXPECT_EQ(convert({dir.filePath(QStringLiteral("deck"))}), exitcode::kFailures);
    ::rmdir(odd.constData());

    EXPECT_EQ(loadedUrls(), QStringList{fileUrlFromPath(dir.filePath("deck/a.odp"))});
    // The message writes the undecodable byte as a backslash escape, so the line stays readable
    // text.
    EXPECT_TRUE(errText.startsWith(QStringLiteral("slatemere-converter: %1: name is not valid "
                                                  "UTF-8; skipped\n")
                                       .arg(dir.filePath(QStringLiteral("deck/caf\\xE9")))))
        << errText.toStdString();
    EXPECT_TRUE(outText.contains(QRegularExpression(QStringLiteral(
        R"(\nConverted 1 of 1 files in \d+\.\d s \(1 name not valid UTF-8, 2 files not matching \*\.odp\)\n$)"))))
        << outText.toStdString();
}

// A path argument whose bytes are not valid UTF-8. decodeArguments returns it in the `undecodable`
// list, which the parsed arguments do not carry, so the test copies it into convert.undecodable.
// The run ends as a usage error and no office call is made.
TEST_F(ConvertCommandTest, ANameThatIsNotUtf8IsSaidToBeSo) {
    const QByteArray name = dir.filePath(QStringLiteral("caf")).toUtf8() + "\xE9.odp";
    QByteArray program("slatemere-converter"), command("convert");
    char* argv[] = {program.data(), command.data(), const_cast<char*>(name.constData())};
    QStringList undecodable;
    const QStringList arguments = decodeArguments(3, argv, &undecodable);
    ParsedCommandLine parsed = parseCommandLine(arguments);
    parsed.convert.undecodable = undecodable;

    EXPECT_EQ(convertParsed(parsed.convert), exitcode::kUsage);

    EXPECT_EQ(errText, QStringLiteral("slatemere-converter: %1: the name is not valid UTF-8, so "
                                      "it cannot be opened\n")
                           .arg(dir.filePath(QStringLiteral("caf\\xE9.odp"))));
    EXPECT_TRUE(bridge.log().isEmpty());
}

// A batch split over tasks, each converting its part, resumed with --update and reported.
class BatchTaskTest : public ConvertCommandTest {
  protected:
    // Every bridge writes the compound-file bytes, so results look like whole files and a result
    // cut short can be told from a current one.
    void SetUp() override {
        for (FakeBridge& b : bridges)
            b.content = testing::compoundFile();
    }
    // The report's lines as (source, status) pairs relative to the test folder, in order.
    QStringList reportLines() const {
        QFile report(dir.filePath(QStringLiteral("report.jsonl")));
        EXPECT_TRUE(report.open(QIODevice::ReadOnly));
        QStringList lines;
        // The last line ends in a newline, so the split leaves an empty piece, which is skipped.
        for (const QByteArray& line : report.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            lines
                << QDir(dir.path()).relativeFilePath(o.value(QLatin1String("source")).toString()) +
                       QLatin1Char(' ') + o.value(QLatin1String("status")).toString();
        }
        return lines;
    }
    // Each task adds the report path and the folder "d" after the caller's options. The report
    // file is shared by every task of a test.
    int task(QStringList options) {
        options << QStringLiteral("--report") << dir.filePath(QStringLiteral("report.jsonl"))
                << dir.filePath(QStringLiteral("d"));
        return convert(options);
    }
    // QFile::setFileTime needs an open file, so the file is opened first. `seconds` is relative to
    // now: positive is newer, negative is older.
    void age(const QString& name, int seconds) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(seconds),
                                  QFileDevice::FileModificationTime));
    }
};

// Three decks and an empty file whose name is not valid UTF-8. Shards 0/2 and 1/2 between them
// must load each deck exactly once. Then an --update run converts only what is not current, and a
// last run finds everything current.
TEST_F(BatchTaskTest, ShardsShareTheFilesAndAnUpdateConvertsOnlyWhatIsNotCurrent) {
    for (const char* name : {"d/a.odp", "d/b.odp", "d/c.odp"})
        file(QString::fromLatin1(name));
    const QByteArray odd = dir.filePath(QStringLiteral("d/caf")).toUtf8() + "\xE9.odp";
    // Created with open() on the raw bytes, for the same reason as the folder above: a QString
    // path cannot hold the byte.
    const int fd = ::open(odd.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);

    QStringList loaded;
    // Both shards write to one report, which is added to and not replaced. Their loads are
    // gathered and sorted, since the order of files between shards is not fixed.
    for (const char* shard : {"0/2", "1/2"}) {
        task({QStringLiteral("--shard"), QString::fromLatin1(shard)});
        loaded << loadedUrls();
        bridge.clearLog();
    }
    loaded.sort();
    QFile report(dir.filePath(QStringLiteral("report.jsonl")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    for (const QByteArray& line : report.readAll().split('\n')) {
        // An empty line parses to an empty object and so gives no shard. The check allows that
        // line and requires every other line to name one of the two shards.
        const QString shard = QJsonDocument::fromJson(line).object().value("shard").toString();
        EXPECT_TRUE(line.isEmpty() || shard == "0/2" || shard == "1/2") << line.toStdString();
    }
    EXPECT_EQ(loaded, (QStringList{fileUrlFromPath(dir.filePath("d/a.odp")),
                                   fileUrlFromPath(dir.filePath("d/b.odp")),
                                   fileUrlFromPath(dir.filePath("d/c.odp"))}));
    QStringList lines = reportLines();
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"d/a.odp converted", "d/b.odp converted", "d/c.odp converted",
                                  "d/caf\\xE9.odp skipped"}));

    // b's source changed since, c's result was cut short; a stays as it is.
    age(QStringLiteral("d/a.ppt"), 10);
    age(QStringLiteral("d/b.ppt"), -60);
    QFile::resize(dir.filePath(QStringLiteral("d/c.ppt")), 1000);
    QFile::remove(dir.filePath(QStringLiteral("report.jsonl")));
    // The odd name still makes the run a failure. Only b and c load. The three .ppt files now in
    // "d" count as 3 files not matching *.odp.
    EXPECT_EQ(task({QStringLiteral("--update")}), exitcode::kFailures);  // the odd name
    EXPECT_EQ(loadedUrls(), (QStringList{fileUrlFromPath(dir.filePath("d/b.odp")),
                                         fileUrlFromPath(dir.filePath("d/c.odp"))}));
    EXPECT_TRUE(outText.contains(QStringLiteral("Converted 2 of 2 files in ")));
    EXPECT_TRUE(outText.contains(
        QStringLiteral("(1 up to date, 1 name not valid UTF-8, 3 files not matching")))
        << outText.toStdString();
    // Not sorted: the skipped name is found during the walk and comes first, then the files in
    // order with their outcome.
    EXPECT_EQ(reportLines(), (QStringList{"d/caf\\xE9.odp skipped", "d/a.odp up-to-date",
                                          "d/b.odp converted", "d/c.odp converted"}));

    // Everything current: no office is started and the task succeeds.
    ::unlink(odd.constData());
    bridge.clearLog();
    EXPECT_EQ(task({QStringLiteral("--update"), QStringLiteral("--shard"), QStringLiteral("0/1")}),
              exitcode::kConverted);
    EXPECT_EQ(loadedUrls(), QStringList());
    EXPECT_TRUE(outText.contains(QStringLiteral("Converted 0 of 0 files in ")) &&
                outText.contains(QStringLiteral("(3 up to date, 3 files not matching")))
        << outText.toStdString();
}

// x/talk.odp and y/talk.odp both map to out/talk.ppt. The first run converts x, and y fails
// because it would replace x's result. On --update x is up to date but still holds the name, so y
// fails again. That makes 3 loads: x and y, then y alone. The report keeps all 4 lines.
TEST_F(BatchTaskTest, AResultFoundUpToDateStillTakesItsNameInTheRun) {
    file(QStringLiteral("d/x/talk.odp"));
    file(QStringLiteral("d/y/talk.odp"));
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const QStringList options{QStringLiteral("-q"), QStringLiteral("-o"), out};

    EXPECT_EQ(task(options), exitcode::kFailures);
    EXPECT_EQ(task(QStringList(options) << QStringLiteral("--update")), exitcode::kFailures);
    EXPECT_EQ(loadedUrls().size(), 3) << "the second run opened y/talk.odp again only";
    EXPECT_EQ(reportLines(), (QStringList{"d/x/talk.odp converted", "d/y/talk.odp failed",
                                          "d/x/talk.odp up-to-date", "d/y/talk.odp failed"}));
    EXPECT_TRUE(errText.contains(QStringLiteral("would replace the one this run made from")))
        << errText.toStdString();
}

// Each example line of the help is parsed as a command. Text after " || " is dropped, the first
// word (the program name) is removed with mid(1), and single quotes are stripped as a shell would
// do. At least four examples must be found, so a change to the help's indent cannot leave the loop
// with nothing to check.
TEST(CommandLineHelp, EveryExampleIsACommandThatParses) {
    const QStringList lines = commandLineHelp(QStringLiteral("slatemere-converter")).split('\n');
    int examples = 0;
    for (const QString& line : lines) {
        if (!line.startsWith(QStringLiteral("  slatemere-converter convert ")))
            continue;
        ++examples;
        QStringList words = line.section(QStringLiteral(" || "), 0, 0)
                                .split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                .mid(1);
        words.replaceInStrings(QStringLiteral("'"), QString());
        EXPECT_EQ(parseCommandLine(words).kind, Kind::Convert) << line.toStdString();
    }
    EXPECT_GE(examples, 4);
}

struct RefusedCase {
    const char* name;
    enum { MissingOutputDir, FolderWithoutMatches, MissingPath, Fifo, LinkToDevZero } setup;
    const char* message;
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedCommandTest : public ConvertCommandTest,
                           public ::testing::WithParamInterface<RefusedCase> {};

// Each problem refuses the whole run with the usage status before any office is reached. Standard
// output stays empty and no a.ppt is made, even though a.odp alone is valid.
TEST_P(RefusedCommandTest, EndsWithUsageStatusBeforeAnyOfficeCall) {
    const RefusedCase& c = GetParam();
    const QString a = file(QStringLiteral("a.odp"));
    QStringList arguments;
    switch (c.setup) {
        case RefusedCase::MissingOutputDir:
            arguments = {QStringLiteral("-o"), dir.filePath(QStringLiteral("none")), a};
            break;
        case RefusedCase::FolderWithoutMatches:
            // "key" matches no file in the temporary folder, so the walk adds nothing.
            arguments = {QStringLiteral("-e"), QStringLiteral("key"), dir.path()};
            break;
        case RefusedCase::MissingPath:
            arguments = {a, dir.filePath(QStringLiteral("gone.odp"))};
            break;
        case RefusedCase::Fifo:
            // A FIFO with a deck's name. It is refused by its type, before anything could open it
            // and block.
            ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("p.odp"))), 0600), 0);
            arguments = {a, dir.filePath(QStringLiteral("p.odp"))};
            break;
        case RefusedCase::LinkToDevZero:
            // A symbolic link to a device file. It is judged by what it points to, not by the link
            // itself.
            ASSERT_TRUE(
                QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("z.odp"))));
            arguments = {a, dir.filePath(QStringLiteral("z.odp"))};
            break;
    }

    EXPECT_EQ(convert(arguments), exitcode::kUsage);

    EXPECT_TRUE(errText.contains(QString::fromUtf8(c.message))) << errText.toStdString();
    EXPECT_TRUE(outText.isEmpty()) << outText.toStdString();
    EXPECT_TRUE(bridge.log().isEmpty()) << "no office is started for nothing";
    EXPECT_FALSE(exists(QStringLiteral("a.ppt")));
}

// Each row gives the text standard error must contain. A missing path or a FIFO given directly is
// a usage error; WalkSkipTest shows that the same FIFO found in a walk is skipped instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandTest,
    ::testing::Values(
        RefusedCase{"MissingOutputDir", RefusedCase::MissingOutputDir,
                    "Folder does not exist. Please select another folder.\n"},
        RefusedCase{"FolderWithoutMatches", RefusedCase::FolderWithoutMatches, "No files added.\n"},
        RefusedCase{"MissingPath", RefusedCase::MissingPath, "gone.odp: No such file or folder\n"},
        RefusedCase{"Fifo", RefusedCase::Fifo,
                    "p.odp: not a regular file (a FIFO, device or socket)\n"},
        RefusedCase{"LinkToDevZero", RefusedCase::LinkToDevZero, "z.odp: not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// Reaching the service manager fails, so the command ends with kNoOffice before any file. The log
// holds only that one attempt.
TEST_F(ConvertCommandTest, AnUnreachableOfficeEndsBeforeTheRun) {
    const QString a = file(QStringLiteral("a.odp"));
    bridge.addRule({FakeBridge::Action::Unavailable,
                    QStringLiteral("obtainServiceManager"),
                    0,
                    {},
                    QStringLiteral("nothing listens")});

    EXPECT_EQ(convert({a}), exitcode::kNoOffice);

    EXPECT_EQ(errText, QStringLiteral("The office could not be reached: nothing listens\n"));
    EXPECT_EQ(bridge.log().size(), 1);
}

// "--timings" writes one line per file on standard error, in order, with the file's total time and
// the office's share to three decimals. The office's share can never be more than the total.
TEST_F(ConvertCommandTest, TimingsGiveOneLinePerFile) {
    const QString a = file(QStringLiteral("a.odp"));
    const QString b = file(QStringLiteral("b.odp"));

    EXPECT_EQ(convert({QStringLiteral("--timings"), a, b}), exitcode::kConverted);

    const QRegularExpression line(
        QStringLiteral(R"(^Timing: file (\d+): (\d+\.\d{3}) s, office (\d+\.\d{3}) s: (.*)$)"),
        QRegularExpression::MultilineOption);
    QStringList files;
    for (auto it = line.globalMatch(errText); it.hasNext();) {
        const auto m = it.next();
        EXPECT_LE(m.captured(3).toDouble(), m.captured(2).toDouble());
        files << m.captured(4);
    }
    EXPECT_EQ(files, (QStringList{a, b}));
    EXPECT_TRUE(outText.startsWith(QStringLiteral("Done.\nConverted 2 of 2 files in ")))
        << outText.toStdString();
}

// Two offices over two bridges, both set to fail b.odp, since either office may get it. Progress
// still counts 1/4 to 4/4 in order, there is one timing line per file, and the summary counts 3 of
// 4, as one office would.
TEST_F(ConvertCommandTest, SeveralOfficesShareTheFilesAndPrintAsOneWould) {
    const QStringList files{file(QStringLiteral("a.odp")), file(QStringLiteral("b.odp")),
                            file(QStringLiteral("c.odp")), file(QStringLiteral("d.odp"))};
    bridges.emplace_back();
    for (FakeBridge& office : bridges)
        office.failAt(QStringLiteral("loadComponentFromURL"), QStringLiteral("cannot load b"), 0,
                      QStringLiteral("b.odp"));

    EXPECT_EQ(convertWith(QStringList{QStringLiteral("--timings")} + files, 2),
              exitcode::kFailures);

    EXPECT_TRUE(exists(QStringLiteral("a.ppt")) && exists(QStringLiteral("c.ppt")) &&
                exists(QStringLiteral("d.ppt")));
    EXPECT_FALSE(exists(QStringLiteral("b.ppt")));
    const QStringList progress = errText.split('\n').filter(QStringLiteral("Processing: "));
    ASSERT_EQ(progress.size(), 4) << errText.toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(progress[i].endsWith(QStringLiteral(" (%1/4)").arg(i + 1)));
    EXPECT_TRUE(errText.contains(QStringLiteral("b.odp: cannot load b\n")))
        << errText.toStdString();
    EXPECT_EQ(errText.count(QStringLiteral("Timing: file ")), 4) << errText.toStdString();
    EXPECT_TRUE(outText.contains(QStringLiteral("Done.\nConverted 3 of 4 files in ")));
}

// The office's process changes at each restart, as the real one's does; each run of it
// converts the same number of files.
TEST_F(ConvertCommandTest, OneOfficeIsRestartedAfterSoManyFiles) {
    QStringList files;
    for (int i = 1; i <= 10; ++i)
        files << file(QStringLiteral("f%1.odp").arg(i));
    QList<int> restartedAfter;
    onOffice = [&](testing::FakeOffice& office) {
        // The hook captures this test's locals by reference. That holds because the command, and
        // so every restart, runs before the test returns.
        office.onRestart = [&] {
            restartedAfter << bridge.count(QStringLiteral("loadComponentFromURL"));
        };
    };

    EXPECT_EQ(convertWith(QStringList{QStringLiteral("-j1"), QStringLiteral("--restart-after"),
                                      QStringLiteral("3")} +
                              files,
                          1),
              exitcode::kConverted);
    EXPECT_EQ(restartedAfter, (QList<int>{3, 6, 9}));
}

// With no export filters the office lacks the one the conversion needs, so the run ends with
// kNoOffice before any file is loaded, and the message names the missing filter.
TEST_F(ConvertCommandTest, AnOfficeWithoutThePowerPointFilterEndsBeforeTheRun) {
    const QString a = file(QStringLiteral("a.odp"));
    bridge.exportFilters.clear();

    EXPECT_EQ(convert({a}), exitcode::kNoOffice);

    EXPECT_EQ(errText,
              QStringLiteral("LibreOffice has no \"MS PowerPoint 97\" export filter, which "
                             "the conversion needs. On Debian and Ubuntu it comes with "
                             "the package libreoffice-impress (sudo apt install "
                             "libreoffice-impress).\n"));
    EXPECT_EQ(bridge.count(QStringLiteral("loadComponentFromURL")), 0);
}

// A file under 21 folders of 200-byte names, deeper than any path the system opens; made one
// folder at a time through open folders. Returns its path.
QString deepFile(const QString& top) {
    // Each level is made and opened relative to the open descriptor of the level above, so no call
    // ever needs the whole long path. Twenty-one levels of 200 bytes plus a slash come to 4221
    // bytes, past the 4096-byte PATH_MAX common on Linux.
    int fd = ::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY);
    QString path = top;
    const QByteArray name(200, 'd');
    // The loop stops if a level cannot be opened; the EXPECT after it then reports that fd is
    // negative.
    for (int level = 0; level < 21 && fd >= 0; ++level) {
        ::mkdirat(fd, name.constData(), 0700);
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        path += QLatin1Char('/') + QString::fromLatin1(name);
    }
    EXPECT_GE(fd, 0);
    // The deck is written relative to the deepest open folder, which is the only way to reach it.
    const int file = ::openat(fd, "x.odp", O_WRONLY | O_CREAT, 0600);
    EXPECT_EQ(::write(file, "deck", 4), 4);
    ::close(file);
    ::close(fd);
    return path + QStringLiteral("/x.odp");
}

struct WalkSkipCase {
    const char* name;
    bool deep;        // a file too deep to open beside deck/a.odp
    bool onlyByName;  // the folder holds only files left out by name
    bool verbose;
    int status;
    const char* summary;              // the remark the summary ends with; empty: no summary
    std::vector<const char*> errors;  // lines on standard error, "%1" the folder walked
    bool fifo = false;                // a FIFO named like a deck beside deck/a.odp
};
void PrintTo(const WalkSkipCase& c, std::ostream* os) {
    *os << c.name;
}

class WalkSkipTest : public ConvertCommandTest,
                     public ::testing::WithParamInterface<WalkSkipCase> {};

// Every case has a draft ("~") and a hidden (".") deck, which make the "2 left out by name". A
// case may add a.odp, a deck too deep to open, or a FIFO named like a deck. Standard error,
// without progress lines, must be exactly the expected lines.
TEST_P(WalkSkipTest, EveryFileTheWalkLeavesOutIsCountedAndTheLostOnesNamed) {
    const WalkSkipCase& c = GetParam();
    const QString deck = dir.filePath(QStringLiteral("deck"));
    if (!c.onlyByName)
        file(QStringLiteral("deck/a.odp"));
    file(QStringLiteral("deck/~draft.odp"));
    file(QStringLiteral("deck/.name.odp"));
    QString deep;
    if (c.deep)
        deep = deepFile(deck);
    if (c.fifo) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(deck + QStringLiteral("/pipe.odp")), 0600), 0);
    }
    QStringList options{deck};
    if (c.verbose)
        options.prepend(QStringLiteral("--verbose"));

    EXPECT_EQ(convert(options), c.status);
    // The deep tree is removed through removeSaveFolder, given the path of its first level.
    if (c.deep)
        nativeFileSystem().removeSaveFolder(deck + QLatin1Char('/') +
                                            QString(200, QLatin1Char('d')));

    QStringList errors;
    // An expected line may use "%2" for the deep file's path as well as "%1" for the folder
    // walked.
    for (const char* line : c.errors)
        errors << QString::fromUtf8(line)
                      .replace(QStringLiteral("%2"), deep)
                      .replace(QStringLiteral("%1"), deck);
    QStringList lines = errText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeIf(
        [](const QString& line) { return line.startsWith(QLatin1String("Processing: ")); });
    EXPECT_EQ(lines, errors) << errText.toStdString();
    // An empty summary means no summary is checked, as in the case that ends as a usage error.
    if (*c.summary) {
        EXPECT_TRUE(outText.trimmed().endsWith(QString::fromUtf8(c.summary)))
            << outText.toStdString();
    }
}

// Names left out by name are only counted, unless --verbose names each of them. With nothing else,
// the run is a usage error that gives the reason. A file too deep to open makes the run fail. A
// FIFO found in the walk is skipped and counted without failing the run.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalkSkipTest,
    ::testing::Values(
        WalkSkipCase{"DraftsAndHiddenFiles",
                     false,
                     false,
                     false,
                     exitcode::kConverted,
                     "s (2 left out by name)",
                     {}},
        WalkSkipCase{"NamedWhenVerbose",
                     false,
                     false,
                     true,
                     exitcode::kConverted,
                     "s (2 left out by name)",
                     {"slatemere-converter: %1/.name.odp: a hidden file; left out",
                      "slatemere-converter: %1/~draft.odp: the name starts with \"~\"; left "
                      "out"}},
        WalkSkipCase{
            "OnlyFilesLeftOutByName",
            false,
            true,
            false,
            exitcode::kUsage,
            "",
            {"No files added.", "slatemere-converter: nothing to convert: 2 left out by name"}},
        WalkSkipCase{"TooDeepToOpen",
                     true,
                     false,
                     false,
                     exitcode::kFailures,
                     "s (2 left out by name, 1 file left out: path too long)",
                     {"slatemere-converter: %2: path too long for the office to open; left "
                      "out"}},
        WalkSkipCase{"AFifoNamedLikeADeck",
                     false,
                     false,
                     false,
                     exitcode::kConverted,
                     "s (2 left out by name, 1 not a regular file)",
                     {"slatemere-converter: %1/pipe.odp: not a regular file (a FIFO, device or "
                      "socket); skipped"},
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// the same here.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct MessageCase {
    const char* name;
    enum {
        ControlCharacters,
        SourceGone,
        MissingOutputFolder,
        Protected,  // a deck whose password is "right", given `passwords`
        OfficeGoneAfterSave,
    } setup;
    int status;
    const char* error;  // the line that names the problem, "%1" the test's folder; "": none
    // Options put before the report option's pair of words; "%1" in them becomes the test's
    // folder.
    std::vector<const char*> options{};
    const char* report = "";  // the report line's status and cause, when checked
};
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

class MessageTest : public ConvertCommandTest, public ::testing::WithParamInterface<MessageCase> {};

// Each problem gives exactly one line on standard error once the progress lines are removed, or
// none when `error` is empty. When `report` is set, the status and cause written to the report are
// checked too.
TEST_P(MessageTest, EachProblemIsOneLineThatNamesItsFile) {
    const MessageCase& c = GetParam();
    QStringList arguments;
    switch (c.setup) {
        case MessageCase::ControlCharacters:
            // The name holds a line break and a tab, and the file is empty. The expected line
            // quotes the path in the shell's $'...' form, so the control characters cannot break
            // the line.
            arguments = {file(QStringLiteral("a\n\tb.odp"), "")};
            break;
        // The file is removed as soon as its load is asked for, and the load then fails. The
        // expected line says the file is gone, not the office's text.
        case MessageCase::SourceGone: {
            const QString gone = file(QStringLiteral("b.odp"));
            bridge.onCall = [gone](const FakeBridge::Call& call) {
                if (call.name == QLatin1String("loadComponentFromURL"))
                    QFile::remove(gone);
            };
            bridge.failAt(QStringLiteral("loadComponentFromURL"),
                          QStringLiteral("Unsupported URL <%1>: \"type detection failed\"")
                              .arg(fileUrlFromPath(gone)));
            arguments = {gone};
            break;
        }
        case MessageCase::MissingOutputFolder:
            arguments = {QStringLiteral("-o"), dir.filePath(QStringLiteral("none")),
                         file(QStringLiteral("a.odp"))};
            break;
        // locked.odp opens only with "right". The "passwords" file holds a wrong line and then the
        // right one, while "wrong" holds only the wrong one. The three Protected rows pass none,
        // "wrong" or "passwords".
        case MessageCase::Protected:
            bridge.passwordOf.insert(QStringLiteral("locked.odp"), QStringLiteral("right"));
            file(QStringLiteral("passwords"), "wrong\nright\n");
            file(QStringLiteral("wrong"), "wrong\n");
            arguments = {file(QStringLiteral("locked.odp"))};
            break;
        case MessageCase::OfficeGoneAfterSave:
            // Closing the document after the save fails as if the office had gone away. The result
            // was already saved, so the file counts as converted.
            bridge.addRule({FakeBridge::Action::Gone,
                            QStringLiteral("Close"),
                            0,
                            {},
                            QStringLiteral("Binary URP bridge already disposed")});
            arguments = {file(QStringLiteral("a.odp"))};
            break;
    }
    // The report option comes first, then the case's options, then the setup's paths.
    QStringList options{QStringLiteral("--report"), dir.filePath(QStringLiteral("report.jsonl"))};
    for (const char* option : c.options)
        options << QString::fromUtf8(option).arg(dir.path());
    arguments = options + arguments;

    EXPECT_EQ(convert(arguments), c.status);

    QStringList lines = errText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeIf(
        [](const QString& line) { return line.startsWith(QLatin1String("Processing: ")); });
    EXPECT_EQ(lines,
              *c.error ? QStringList{QString::fromUtf8(c.error).arg(dir.path())} : QStringList())
        << errText.toStdString();
    if (*c.report) {
        // The whole report is parsed as one object, which holds because each case converts a
        // single file and so writes one line.
        const QJsonObject line =
            QJsonDocument::fromJson(contentOf(dir.filePath(QStringLiteral("report.jsonl"))))
                .object();
        // An empty cause leaves a trailing space, which is why the last row expects "converted ".
        EXPECT_EQ(line.value("status").toString() + ' ' + line.value("cause").toString(),
                  QString::fromUtf8(c.report));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageTest,
    ::testing::Values(
        MessageCase{
            "NameWithALineBreakAndATab", MessageCase::ControlCharacters, exitcode::kFailures,
            "slatemere-converter: '%1/a'$'\\n'$'\\t''b.odp': The file '%1/a'$'\\n'$'\\t''b.odp' "
            "is empty (0 bytes); there is nothing to convert."},
        MessageCase{"SourceDeletedMidRun", MessageCase::SourceGone, exitcode::kFailures,
                    "slatemere-converter: %1/b.odp: \"%1/b.odp\" is gone: it was moved or "
                    "deleted after it was listed."},
        MessageCase{"MissingOutputFolder", MessageCase::MissingOutputFolder, exitcode::kUsage,
                    "slatemere-converter: %1/none: Folder does not exist. Please select another "
                    "folder."},
        // The cause of the first failing step stands, and never suggests --allow-unprotected
        // where it would not help.
        MessageCase{"ProtectedWithoutPasswords",
                    MessageCase::Protected,
                    exitcode::kFailures,
                    "slatemere-converter: %1/locked.odp: \"%1/locked.odp\" is "
                    "password-protected.",
                    {},
                    "failed password-protected"},
        MessageCase{"ProtectedWithAWrongPassword",
                    MessageCase::Protected,
                    exitcode::kFailures,
                    "slatemere-converter: %1/locked.odp: \"%1/locked.odp\" is "
                    "password-protected (the password did not open it).",
                    {"--password-file", "%1/wrong"},
                    "failed password-protected (the password did not open it)"},
        MessageCase{"ProtectedOpenedButNotAllowedUnprotected",
                    MessageCase::Protected,
                    exitcode::kFailures,
                    "slatemere-converter: %1/locked.odp: \"%1/locked.odp\" is password-protected "
                    "and was not converted: LibreOffice cannot give a PowerPoint 97 file a "
                    "password, and saving it without one was not allowed.",
                    {"--password-file", "%1/passwords"},
                    "failed password-protected (its result could not keep the password)"},
        // The result is whole: one outcome, converted, in the report, the lines and the status.
        MessageCase{"OfficeGoneJustAfterTheSave",
                    MessageCase::OfficeGoneAfterSave,
                    exitcode::kConverted,
                    "",
                    {},
                    "converted "}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReportCase {
    const char* name;
    const char* report;                  // "%1" the test's folder
    std::vector<const char*> arguments;  // "%1" the test's folder
    int status;
    const char* error;  // part of standard error
};
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportTest : public ConvertCommandTest, public ::testing::WithParamInterface<ReportCase> {};

// Several report paths each point at a file of the run: the source, a link to it, a result, or a
// dangling link to a result still to come. Each must be refused as a usage error before any load
// and leave the source untouched. notes.txt has no final newline, and it may only gain a newline
// and then records starting with "{\"".
TEST_P(ReportTest, NeverHarmsAFileOfTheRunAndNeverLosesALineSilently) {
    const ReportCase& c = GetParam();
    const QString x = file(QStringLiteral("ri/x.odp"), "deck without a newline");
    ASSERT_TRUE(QFile::link(x, dir.filePath(QStringLiteral("link.jsonl"))));
    // later.jsonl points at ri/x.ppt, which does not exist yet, so the link dangles until the run
    // would make that result.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("ri/x.ppt")),
                            dir.filePath(QStringLiteral("later.jsonl"))));
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    file(QStringLiteral("notes.txt"), "kept\nlast");
    QStringList arguments{QStringLiteral("--report"), QString::fromUtf8(c.report).arg(dir.path())};
    for (const char* argument : c.arguments)
        arguments << QString::fromUtf8(argument).arg(dir.path());

    EXPECT_EQ(convert(arguments), c.status);

    EXPECT_TRUE(errText.contains(QString::fromUtf8(c.error))) << errText.toStdString();
    EXPECT_EQ(contentOf(x), "deck without a newline");
    if (c.status == exitcode::kUsage) {
        EXPECT_EQ(bridge.count(QStringLiteral("loadComponentFromURL")), 0);
        EXPECT_FALSE(exists(QStringLiteral("ri/x.ppt")) || exists(QStringLiteral("out/x.ppt")));
    }
    const QByteArray notes = contentOf(dir.filePath(QStringLiteral("notes.txt")));
    EXPECT_TRUE(notes == "kept\nlast" || notes.startsWith("kept\nlast\n{\"")) << notes.data();
}

// "/./" in the output folder row checks that paths are compared after normalising. Writing to
// /dev/full fails with "no space", so the run fails and names the line it could not write.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportTest,
    ::testing::Values(
        ReportCase{"Source", "%1/ri/x.odp", {"%1/ri/x.odp"}, exitcode::kUsage, "this run converts"},
        ReportCase{"SourceOfAWalkedFolder",
                   "%1/ri/x.odp",
                   {"%1/ri"},
                   exitcode::kUsage,
                   "this run converts"},
        ReportCase{
            "LinkToASource", "%1/link.jsonl", {"%1/ri"}, exitcode::kUsage, "this run converts"},
        ReportCase{
            "Result", "%1/ri/x.ppt", {"%1/ri/x.odp"}, exitcode::kUsage, "a result of this run"},
        ReportCase{"LinkToAResultToBe",
                   "%1/later.jsonl",
                   {"%1/ri/x.odp"},
                   exitcode::kUsage,
                   "a result of this run"},
        ReportCase{"ResultInTheOutputFolder",
                   "%1/out/./x.ppt",
                   {"-o", "%1/out", "%1/ri/x.odp"},
                   exitcode::kUsage,
                   "a result of this run"},
        // A last line without a newline is ended, never cut.
        ReportCase{
            "TextWithoutAFinalNewline", "%1/notes.txt", {"%1/ri/x.odp"}, exitcode::kConverted, ""},
        ReportCase{"FullDevice",
                   "/dev/full",
                   {"%1/ri/x.odp"},
                   exitcode::kFailures,
                   "/dev/full: the line for "}),
    [](const auto& info) { return std::string(info.param.name); });

struct SignalCase {
    const char* name;
    int signal;
    int atFile;  // the signal comes as this file (of three) is loaded
};
void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class SignalExitTest : public ConvertCommandTest,
                       public ::testing::WithParamInterface<SignalCase> {};

// As main() runs the command: the run's status is handed to program::leave().
TEST_P(SignalExitTest, AnInterruptedRunEndsWithTheSignalsStatusAndClaimsNothingDone) {
    const SignalCase& c = GetParam();
    const QStringList files{file(QStringLiteral("a.odp")), file(QStringLiteral("b.odp")),
                            file(QStringLiteral("c.odp"))};
    // The parent closes the write end, so its read loop sees end of file when the child exits.
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        installTerminationHandlers();
        // Ending a real office takes a while, during which the run goes on.
        program::addExitHook([] { QThread::msleep(300); });
        // The lambda owns its load counter and is mutable, so each load increments that copy. The
        // signal is raised on the nth load.
        bridge.onCall = [&, loads = 0](const FakeBridge::Call& call) mutable {
            if (call.name == QLatin1String("loadComponentFromURL") && ++loads == c.atFile)
                ::raise(c.signal);
        };
        const int status = convert(files);
        const QByteArray out = outText.toUtf8();
        [[maybe_unused]] const ssize_t wrote = ::write(said[1], out.constData(), out.size());
        // std::_Exit ends the child without running the forked copy's atexit handlers or static
        // destructors and without flushing stdio, so only program::leave decides the status.
        std::_Exit(program::leave(status));
    }
    ::close(said[1]);
    QByteArray out;
    char buffer[4096];
    for (ssize_t got; (got = ::read(said[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, got);
    ::close(said[0]);
    int status = 0;
    ::waitpid(child, &status, 0);

    // A child killed by the signal would not count as exited. So the handlers must catch it, and
    // the exit status must still carry it: SIGINT (2) gives 130, SIGTERM (15) gives 143.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
    // An interrupted run must print neither "Done." nor a summary.
    EXPECT_FALSE(out.contains("Done.") || out.contains("Converted ")) << out.data();
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalExitTest,
                         ::testing::Values(SignalCase{"InterruptAtTheFirstFile", SIGINT, 1},
                                           SignalCase{"TerminateAtTheLastFile", SIGTERM, 3},
                                           SignalCase{"HangUpMidRun", SIGHUP, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StartCase {
    const char* name;
    QStringList arguments;
    bool offscreen;     // QT_QPA_PLATFORM=offscreen; else no display at all
    const char* error;  // part of standard error
};
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartTest : public ::testing::TestWithParam<StartCase> {};

// The program itself, as over SSH or in a cluster job: a usage error, never Qt's abort.
TEST_P(StartTest, AMistypedCommandOrAMissingDisplayIsAUsageError) {
    const StartCase& c = GetParam();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromUtf8(name));
    if (c.offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(
        qEnvironmentVariable("SLATE_TEST_BIN_DIR") + QStringLiteral("/slatemere-converter"),
        c.arguments);
    ASSERT_TRUE(program.waitForFinished(10000)) << "it opened the window";

    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(program.exitCode(), exitcode::kUsage) << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.error))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("slatemere-converter --help"))) << err.toStdString();
}

// A mistyped command or option is refused on the command line even with a display to open a window
// on. Paths and Qt's own options such as "-style" mean the window, so without a display the
// program says it needs a graphical session.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartTest,
    ::testing::Values(
        StartCase{"MistypedCommand", {"servce", "--status"}, false, "unknown command \"servce\""},
        StartCase{"UnknownOption", {"--bogus"}, false, "unknown option \"--bogus\""},
        StartCase{"UnknownOptionWhereAWindowCouldOpen", {"a.odp", "--bogus"}, true, "\"--bogus\""},
        // Paths and Qt's own options are the window's: it is only the display that is missing.
        StartCase{"WindowWithoutADisplay",
                  {"talk.odp", "-style", "fusion", "/tmp"},
                  false,
                  "needs a graphical session"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate
