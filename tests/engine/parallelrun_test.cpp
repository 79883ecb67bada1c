// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QDirIterator>
#include <QMap>
#include <QUrl>

#include <atomic>
#include <deque>
#include <thread>

#include "common/programexit.h"
#include "engine/batchrun.h"
#include "office/officepool.h"
#include "runfixture.h"
#include "support/fakeoffice.h"

// Several offices at once: what the run leaves and what its caller sees are those of one office.
namespace slate::testing {
namespace {

using Action = FakeBridge::Action;
using namespace std::chrono_literals;

// Every fake result starts with these eight bytes and then names the source that office last
// loaded, so its content shows which file it came from.
const QByteArray kCompound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// The defaulted constructor arguments let a case be written as a name and rows alone, with two
// offices, no failing loads, results beside their sources and offices that start.
struct Scenario {
    Scenario(const char* name, QStringList rows = {}, bool intoOneFolder = false,
             QStringList failingLoads = {}, bool noOfficeStarts = false, int offices = 2)
        : name(name),
          rows(std::move(rows)),
          intoOneFolder(intoOneFolder),
          failingLoads(std::move(failingLoads)),
          noOfficeStarts(noOfficeStarts),
          offices(offices) {}
    const char* name;
    QStringList rows;  // sources, relative to the folder; a name may stand twice
    bool intoOneFolder;
    // Each entry makes every bridge fail the load of that source with the message "cannot load "
    // plus the entry, which is the text the run then reports.
    QStringList failingLoads;
    // When set, every bridge answers obtainServiceManager as unavailable, in the sequential
    // reference as well as in the parallel run.
    bool noOfficeStarts;
    // Only the parallel bench gets this many offices; SameOutcomeTest builds its reference with
    // one.
    int offices;
};
void PrintTo(const Scenario& s, std::ostream* os) {
    *os << s.name;
}

// What a run leaves behind and says.
struct Outcome {
    // Keys and file contents go through relative(), so two benches in different temporary folders
    // can compare equal.
    QMap<QString, QByteArray> entries;  // every file and folder under the run's folder
    QStringList reports;                // "step: description", sorted
    int attempted = 0;
    int converted = 0;
    int failed = 0;
    int reportCount = 0;
    // The defaulted comparison covers every field, which is all SameOutcomeTest checks.
    bool operator==(const Outcome&) const = default;
};
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "entries " << QStringList(o.entries.keys()).join(", ").toStdString() << "\nreports "
        << o.reports.join(" | ").toStdString() << "\n"
        << o.attempted << " attempted, " << o.converted << " converted, " << o.failed << " failed, "
        << o.reportCount << " reports";
}

// A folder with a scenario's sources and one fake office per worker. Each "saves" the source
// it last loaded, so a result tells which file it came from.
class Bench {
  public:
    // A row naming a file that already exists is not written again but is still appended, so
    // SameRowTwice lists one file three times.
    Bench(const Scenario& s, int offices) {
        for (const QString& row : s.rows) {
            const QString path = dir.filePath(row);
            if (!QFileInfo::exists(path))
                writeTestFile(path, "presentation " + row.toUtf8());
            jobs.append(path);
        }
        // The shared output folder lies under dir, so outcome() collects the results written there
        // along with the sources.
        if (s.intoOneFolder) {
            view.choose(true, false, dir.filePath(QStringLiteral("out")));
            QDir().mkpath(view.folder);
        }
        // bridges is a deque, so the reference taken here and the &bridge captured in pool() stay
        // valid as later bridges are added.
        for (int i = 0; i < offices; ++i) {
            FakeBridge& bridge = bridges.emplace_back();
            // Shared by this bridge's two callbacks: onCall stores the URL of the last load and
            // writeTarget reads it, so each office saves the source it loaded itself.
            auto loaded = std::make_shared<QString>();
            bridge.onCall = [loaded](const FakeBridge::Call& call) {
                if (call.name == QLatin1String("loadComponentFromURL"))
                    *loaded = call.url;
                // Long enough for two saves to overlap if they may.
                if (call.name == QLatin1String("executeDispatch"))
                    std::this_thread::sleep_for(10ms);
            };
            // The bytes handed to writeTarget are ignored; loading <dir>/a.odp and saving writes
            // kCompound followed by "<dir>/a.odp" to the target.
            bridge.writeTarget = [this, loaded](const QString& url, const QByteArray&) {
                writeTestFile(QUrl(url).toLocalFile(), kCompound + relative(*loaded).toUtf8());
            };
            for (const QString& failing : s.failingLoads)
                bridge.failAt(QStringLiteral("loadComponentFromURL"),
                              QStringLiteral("cannot load ") + failing, 0, failing);
            if (s.noOfficeStarts) {
                bridge.addRule({Action::Unavailable,
                                QStringLiteral("obtainServiceManager"),
                                0,
                                {},
                                QStringLiteral("LibreOffice could not be started")});
            }
        }
    }

    // The reference run: one bridge, no pool and no hooks, against which the parallel outcome is
    // compared.
    Outcome sequential() {
        BatchRun run(jobs, view, bridges.front(), dialogs, reporter, nativeFileSystem());
        return outcome(run.start());
    }

    // The pool of one fake office for each bridge, each noting the loads at its restarts.
    OfficePool& pool() {
        // The pool is built once, on first use; fakeOffices records each office it makes in
        // offices, and grow(limit()) fills the pool so offices.at(i) exists for every bridge
        // before the hooks below are set.
        if (!pool_) {
            pool_ = std::make_unique<OfficePool>(fakeOffices(bridges, &offices),
                                                 static_cast<int>(bridges.size()));
            pool_->grow(pool_->limit());
            for (int i = 0; i < pool_->size(); ++i) {
                // Each restart records how many loads that bridge had seen; restarting every 2
                // files with 5 loads gives [2, 4]. The mutex guards the hash because several
                // offices may restart at once.
                offices.at(i)->onRestart = [this, &bridge = bridges.at(i)] {
                    std::lock_guard lock(restartMutex);
                    restartsAtLoad[&bridge] << bridge.count(QStringLiteral("loadComponentFromURL"));
                };
            }
        }
        return *pool_;
    }
    QList<int> everyOffice() const {
        QList<int> all;
        for (int i = 0; i < static_cast<int>(bridges.size()); ++i)
            all << i;
        return all;
    }

    // pool() is called first so the offices exist when the restart count is set; officesFor offers
    // every office for each file, and onNotice collects the run's notices about offices it left
    // out.
    Outcome parallel(int restartAfter = 200) {
        BatchRun run(jobs, view, pool(), dialogs, reporter, nativeFileSystem());
        pool().setRestartAfter(restartAfter);
        run.officesFor = [this](int) { return everyOffice(); };
        run.onNotice = [this](const QString& text) { notices << text; };
        return outcome(run.start());
    }

    QString relative(const QString& urlOrPath) const {
        QString path = urlOrPath.startsWith(QLatin1String("file:")) ? QUrl(urlOrPath).toLocalFile()
                                                                    : urlOrPath;
        return path.replace(dir.path(), QStringLiteral("<dir>"));
    }

    // Walks the whole folder, hidden and system entries included; an entry QFile cannot open is
    // still recorded, with empty content.
    Outcome outcome(const RunSummary& summary) const {
        Outcome o;
        QDirIterator it(dir.path(),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            o.entries.insert(relative(path),
                             file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        for (const RecordingReporter::Report& r : reporter.reports)
            o.reports << QStringLiteral("%1: %2").arg(r.step).arg(relative(r.description));
        // Sorting makes the outcome independent of which office reported first.
        o.reports.sort();
        o.attempted = summary.attempted;
        o.converted = summary.converted;
        o.failed = summary.failed;
        o.reportCount = summary.reports;
        return o;
    }

    QTemporaryDir dir;
    JobList jobs;
    RecordingRunView view;
    ScriptedDialogs dialogs;
    RecordingReporter reporter;
    std::deque<FakeBridge> bridges;
    std::mutex restartMutex;
    // Keyed by bridge address, which stays stable inside the deque; written only by the onRestart
    // hooks set in pool().
    QHash<FakeBridge*, QList<int>> restartsAtLoad;
    QStringList notices;
    // Filled by fakeOffices when pool() first builds the pool; empty until then.
    std::deque<FakeOffice*> offices;

  private:
    // Built lazily by pool(), so sequential() runs never create offices.
    std::unique_ptr<OfficePool> pool_;
};

class SameOutcomeTest : public ::testing::TestWithParam<Scenario> {};

// The reference is a separate bench with one office, so both runs start from identical fresh
// folders.
TEST_P(SameOutcomeTest, SeveralOfficesLeaveWhatOneLeaves) {
    const Scenario& s = GetParam();
    const Outcome expected = Bench(s, 1).sequential();
    Bench bench(s, s.offices);

    // Only bridges past the row count are checked; with MoreOfficesThanFiles, offices 2 and 3 must
    // have logged nothing.
    EXPECT_EQ(bench.parallel(), expected);
    // Offices beyond the number of files are never even asked.
    for (int i = static_cast<int>(s.rows.size()); i < s.offices; ++i)
        EXPECT_EQ(bench.bridges.at(i).log(), QStringList{}) << i;
}

// FailuresInBetween uses three offices and MoreOfficesThanFiles four; every other case gets the
// default two.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameOutcomeTest,
    ::testing::Values(Scenario{"DistinctFiles",
                               {"a.odp", "b.odp", "c.odp", "sub/d.odp", "sub/e.odp"}},
                      Scenario{"FailuresInBetween",
                               {"a.odp", "b.odp", "c.odp", "sub/d.odp", "sub/e.odp", "f.odp"},
                               false,
                               {"b.odp", "d.odp"},
                               false,
                               3},
                      // The first in list order is written, the later ones refused, whichever
                      // office is quicker; no result is half of one and half of another.
                      Scenario{"SameNameIntoOneFolder",
                               {"one/x.odp", "two/x.odp", "y.odp", "three/x.odp", "z.odp"},
                               true},
                      Scenario{"SameRowTwice", {"a.odp", "a.odp", "b.odp", "a.odp"}},
                      Scenario{"MoreOfficesThanFiles", {"a.odp", "b.odp"}, false, {}, false, 4},
                      Scenario{"NoOfficeStarts", {"a.odp", "b.odp", "c.odp"}, false, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParallelRunTest, TheCallerSeesFilesStartInOrderAndEachEndAsOneBlock) {
    const Scenario s{"Blocks",
                     {"a.odp", "b.odp", "c.odp", "d.odp", "e.odp", "f.odp"},
                     false,
                     {"b.odp", "e.odp"}};
    Bench bench(s, 2);
    // Every callback compares its thread with this one, so the test proves the run reports only on
    // the thread that called start().
    const auto caller = std::this_thread::get_id();
    QStringList timeline;
    bool elsewhere = false;
    // Once set, elsewhere stays true, so a single callback on a worker thread fails the test.
    const auto note = [&](const QString& line) {
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        timeline << line;
    };
    bench.reporter.onReport = [&](const RecordingReporter::Report& r) {
        note(QStringLiteral("report %1 %2").arg(r.step).arg(r.description));
    };
    BatchRun run(bench.jobs, bench.view, bench.pool(), bench.dialogs, bench.reporter,
                 nativeFileSystem());
    run.officesFor = [](int) { return QList<int>{0, 1}; };
    run.onFileStarted = [&](int index, int count, const QString& source) {
        note(QStringLiteral("start %1/%2 %3").arg(index).arg(count).arg(GetFileName(source)));
    };
    run.onFileFinished = [&](int, const FileOutcome& outcome) {
        note(QStringLiteral("end %1 %2").arg(GetFileName(outcome.source)).arg(outcome.converted));
    };
    run.start();

    EXPECT_FALSE(elsewhere);
    // Starts must be numbered 1/6 to 6/6 in list order, even though two offices take the files.
    const QStringList starts = timeline.filter(QRegularExpression(QStringLiteral("^start ")));
    ASSERT_EQ(starts.size(), 6) << timeline.join('\n').toStdString();
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(starts[i].startsWith(QStringLiteral("start %1/6 ").arg(i + 1)));
    // A failed file's five reports come together, right before its end.
    const qsizetype end = timeline.indexOf(QStringLiteral("end e.odp 0"));
    // At least five lines must precede the end line so that mid(end - 5, 5) takes a full block.
    ASSERT_GE(end, 5) << timeline.join('\n').toStdString();
    QStringList block = timeline.mid(end - 5, 5);
    // The load failure comes first with step 134; the four lines after it must also be reports,
    // with steps starting with "1".
    EXPECT_EQ(block.takeFirst(), QStringLiteral("report 134 cannot load e.odp"));
    for (const QString& line : block)
        EXPECT_TRUE(line.startsWith(QStringLiteral("report 1"))) << line.toStdString();
}

// Six files of one name in six folders, saved beside their sources, cannot meet: the second
// office takes one while the first converts another. After the first (which the second office
// waits for before it starts), each load waits up to 2 s for another to overlap it.
TEST(ParallelRunTest, OnlyFilesWhoseResultsMeetWaitForEachOther) {
    Scenario s{"SameNameBeside"};
    for (int i = 1; i <= 6; ++i)
        s.rows << QStringLiteral("f%1/talk.odp").arg(i);
    Bench bench(s, 2);
    // One counter over both bridges, so the first load of the whole run is the one that does not
    // wait.
    std::atomic<int> loads{0};
    std::atomic<int> loading{0};
    std::atomic<bool> overlapped{false};
    for (FakeBridge& bridge : bench.bridges) {
        const auto before = bridge.onCall;
        bridge.onCall = [&, before](const FakeBridge::Call& call) {
            before(call);
            // Short-circuiting means loads counts only loadComponentFromURL calls; the first of
            // them returns at once.
            if (call.name != QLatin1String("loadComponentFromURL") || ++loads == 1)
                return;
            ++loading;
            // Waits up to 200 × 10 ms = 2 s for a second load to be in progress; overlapped stays
            // set once seen.
            for (int i = 0; i < 200 && !overlapped; ++i) {
                overlapped = loading >= 2;
                std::this_thread::sleep_for(10ms);
            }
            --loading;
        };
    }

    // All six results are written beside their own sources, so none of them is refused.
    EXPECT_EQ(bench.parallel().converted, 6);
    EXPECT_TRUE(overlapped);
}

// With several offices the bar names a file that is converting, not the last one started; its
// value follows the files that have ended; and a file's reports show under its own name.
TEST(ParallelRunTest, TheBarFollowsTheFilesThatEndedAndNamesTheOneItShows) {
    // Holding the load of a.odp for 300 ms lets the other office take b.odp, and fail it, while
    // a.odp is still converting.
    Bench bench(Scenario{"Bar", {"a.odp", "b.odp", "c.odp", "d.odp"}, false, {"b.odp"}}, 2);
    for (FakeBridge& bridge : bench.bridges) {
        const auto before = bridge.onCall;
        bridge.onCall = [before](const FakeBridge::Call& call) {
            before(call);
            if (call.name == QLatin1String("loadComponentFromURL") && call.url.endsWith("a.odp"))
                std::this_thread::sleep_for(300ms);
        };
    }
    // The bar's text is its last "text " event; an empty string means no text has been shown yet.
    const auto barText = [&] {
        const QStringList texts = bench.view.events.filter(QRegularExpression("^text "));
        return texts.isEmpty() ? QString() : texts.last();
    };
    QStringList barAtReports;
    bench.reporter.onReport = [&](const RecordingReporter::Report&) { barAtReports << barText(); };
    QList<double> valueAtEnds;
    BatchRun run(bench.jobs, bench.view, bench.pool(), bench.dialogs, bench.reporter,
                 nativeFileSystem());
    run.officesFor = [](int) { return QList<int>{0, 1}; };
    run.onFileEnded = [&](int) { valueAtEnds << bench.view.values.last(); };
    run.start();

    EXPECT_EQ(bench.view.events.filter(QRegularExpression("^text ")).value(0),
              QStringLiteral("text Processing: a.odp"));
    ASSERT_FALSE(barAtReports.isEmpty());
    for (const QString& text : barAtReports)
        EXPECT_EQ(text, QStringLiteral("text Processing: b.odp"));
    // With four files the value rises 100 / 4 = 25 at each end, whichever file ends.
    EXPECT_EQ(valueAtEnds, (QList<double>{25, 50, 75, 100}));
}

// A long first file and ten short ones: the bar and the run's callers count the ten as they
// end, while the bar goes on naming the file still in its office.
TEST(ParallelRunTest, ProgressCountsTheFilesThatEndedWhileALongFirstFileConverts) {
    QStringList rows{"long.odp"};
    for (int i = 1; i <= 10; ++i)
        rows << QStringLiteral("short%1.odp").arg(i);
    Bench bench(Scenario{"LongFirst", rows}, 2);
    std::atomic<int> ended{0};
    for (FakeBridge& bridge : bench.bridges) {
        const auto before = bridge.onCall;
        bridge.onCall = [before, &ended](const FakeBridge::Call& call) {
            before(call);
            if (call.name != QLatin1String("loadComponentFromURL") ||
                !call.url.endsWith(QLatin1String("long.odp")))
                return;
            // The long file's load waits until the ten short files have ended, or 500 × 10 ms = 5
            // s at most.
            for (int waited = 0; ended < 10 && waited < 500; ++waited)
                std::this_thread::sleep_for(10ms);
        };
    }
    QStringList seen;  // "ended value bar" as each file ends
    BatchRun run(bench.jobs, bench.view, bench.pool(), bench.dialogs, bench.reporter,
                 nativeFileSystem());
    run.officesFor = [](int) { return QList<int>{0, 1}; };
    run.onFileEnded = [&](int number) {
        const QStringList texts = bench.view.events.filter(QRegularExpression("^text "));
        seen << QStringLiteral("%1 %2 %3")
                    .arg(number)
                    .arg(qRound(bench.view.values.last()))
                    .arg(texts.last());
        ++ended;
    };
    EXPECT_EQ(run.start().converted, 11);

    ASSERT_EQ(seen.size(), 11);
    // The tenth file to end is row 11, with a value of round(10 / 11 × 100) = 91, while the bar
    // still names long.odp.
    EXPECT_EQ(seen.at(9), QStringLiteral("11 91 text Processing: long.odp"));
    // long.odp, row 1, ends last and takes the value to 100.
    EXPECT_EQ(seen.at(10), QStringLiteral("1 100 text Processing: long.odp"));
}

// Rows gone at the first file's events (the list cleared) end as they start, one after the
// other: a long list must not deepen the stack.
TEST(ParallelRunTest, ALongListClearedMidRunEndsEveryRowWithoutDeepeningTheStack) {
    Bench bench(Scenario{"Cleared", {"a.odp"}}, 2);
    // Rows r1 to r19999 are listed but never created on disk.
    constexpr int kRows = 20000;
    for (int i = 1; i < kRows; ++i)
        bench.jobs.append(bench.dir.filePath(QStringLiteral("r%1.odp").arg(i)));
    // The list is cleared at the first turn of events, while a.odp is under way.
    bench.view.onEvents = [&](int turn) {
        if (turn == 1)
            bench.jobs.clear();
    };

    const Outcome o = bench.parallel();

    EXPECT_EQ(o.attempted, kRows);
    EXPECT_EQ(o.converted, 1);
    // Every row is still attempted; each of the 19999 cleared rows ends with two reports and only
    // a.odp converts.
    EXPECT_EQ(o.reportCount, 2 * (kRows - 1));
}

struct RestartCase {
    const char* name;
    int offices;
    int files;
    // Number of files after which an office restarts; 0 means never.
    int every;
};
void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << c.name;
}

class RestartTest : public ::testing::TestWithParam<RestartCase> {};

TEST_P(RestartTest, EachOfficeIsRestartedBetweenFilesAfterSoManyOfThem) {
    const RestartCase& c = GetParam();
    Scenario s{"Restart"};
    for (int i = 1; i <= c.files; ++i)
        s.rows << QStringLiteral("f%1.odp").arg(i);
    Bench bench(s, c.offices);

    EXPECT_EQ(bench.parallel(c.every).converted, c.files);
    int loads = 0;
    for (FakeBridge& bridge : bench.bridges) {
        const int n = bridge.count(QStringLiteral("loadComponentFromURL"));
        loads += n;
        QList<int> expected;
        // Restarts are expected at each multiple of every below that bridge's own load count: 10
        // loads every 3 gives [3, 6, 9]. With two offices the split of files between them is not
        // fixed, so n is read from each bridge.
        for (int at = c.every; c.every > 0 && at < n; at += c.every)
            expected << at;
        EXPECT_EQ(bench.restartsAtLoad.value(&bridge), expected) << n << " files";
    }
    // The loads across all bridges add up to the files, so no file was loaded twice.
    EXPECT_EQ(loads, c.files);
}

INSTANTIATE_TEST_SUITE_P(Cases, RestartTest,
                         ::testing::Values(RestartCase{"OneOffice", 1, 5, 2},
                                           RestartCase{"OneOfficeEveryThird", 1, 10, 3},
                                           RestartCase{"TwoOffices", 2, 9, 2},
                                           RestartCase{"Never", 2, 5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The office crashes after one file and a fresh one takes over: its count starts afresh.
TEST(OfficePoolTest, AnOfficeStartedAgainAfterACrashCountsItsOwnFiles) {
    std::deque<FakeBridge> bridges(1);
    std::deque<FakeOffice*> made;
    OfficePool pool(fakeOffices(bridges, &made), 1);
    pool.setRestartAfter(2);
    pool.grow(1);
    QList<int> restartsBeforeEachFile;
    for (int file = 1; file <= 4; ++file) {
        ASSERT_TRUE(pool.readyForFile(0, nullptr));
        // Trace with a restart every 2 files: file 1 sees 0 restarts, then the office crashes; the
        // fresh office counts file 2 as its first and file 3 as its second, so only file 4 comes
        // after a restart, giving [0, 0, 0, 1].
        restartsBeforeEachFile << made[0]->restarts();
        if (file == 1)
            made[0]->crash();
    }
    EXPECT_EQ(restartsBeforeEachFile, (QList<int>{0, 0, 0, 1}));
}

TEST(ParallelRunTest, AnOfficeThatCannotStartLeavesItsFilesToTheOthers) {
    Bench bench(Scenario{"LeftOut", {"a.odp", "b.odp", "c.odp", "d.odp"}}, 2);
    // Only the second office fails to start; its message is expected verbatim in the notice.
    bench.bridges[1].addRule({Action::Unavailable,
                              QStringLiteral("obtainServiceManager"),
                              0,
                              {},
                              QStringLiteral("LibreOffice could not be started: no memory")});

    const Outcome o = bench.parallel();

    EXPECT_EQ(o.converted, 4);
    // The files go to the first office, so the run reports nothing and only the notice mentions
    // the office that was left out.
    EXPECT_EQ(o.reports, QStringList{});
    EXPECT_EQ(bench.bridges[1].count(QStringLiteral("loadComponentFromURL")), 0);
    EXPECT_EQ(bench.notices,
              QStringList{kOfficeLeftOut + "LibreOffice could not be started: no memory"});
}

// The exit hook ends the offices while files are under way: no office starts any more, and the
// failures of the files it interrupted are not reported as the run's.
TEST(ParallelRunTest, OnceTheProgramEndsNoOfficeStartsAndNoFailureIsReported) {
    Bench bench(Scenario{"Ending", {"a.odp", "b.odp", "c.odp", "d.odp", "e.odp", "f.odp"}}, 2);
    std::atomic<bool> ended{false};
    std::atomic<int> startsAtEnd{-1};
    for (FakeBridge& bridge : bench.bridges) {
        bridge.onCall = [&](const FakeBridge::Call& call) {
            // Once the exit hooks have run, each call on either bridge throws, as a call on an
            // office that has already ended would.
            if (ended)
                throw OfficeError(QStringLiteral("Binary URP bridge already disposed"));
            if (call.name == QLatin1String("loadComponentFromURL") &&
                call.url.endsWith(QLatin1String("c.odp"))) {
                // The hooks run on another thread and are joined, so the offices are ended while
                // this office is still inside the load of c.odp.
                std::thread([] { program::runExitHooks(); }).join();
                // The combined start count is taken before ended is set; the check afterwards
                // proves that no office started after the hooks ran.
                startsAtEnd = bench.offices[0]->starts() + bench.offices[1]->starts();
                ended = true;
            }
        };
    }

    const Outcome o = bench.parallel();

    EXPECT_EQ(bench.offices[0]->starts() + bench.offices[1]->starts(), startsAtEnd.load());
    EXPECT_EQ(o.reports, QStringList{});
    // Files not yet begun are not attempted once the program is ending.
    EXPECT_LT(o.attempted, 6);
}

TEST(ParallelRunTest, AnOfficeThatCannotBeRestartedFailsTheFileAndTheRunGoesOn) {
    Bench bench(Scenario{"RestartFails", {"a.odp", "b.odp", "c.odp"}}, 1);
    // The pool is built first so offices[0] exists; this replaces the restart hook pool()
    // installed with one that throws.
    bench.pool();
    bench.offices[0]->onRestart = [] { throw AppError(QStringLiteral("cannot end the office")); };

    // Restarting after every file: a.odp converts, then the failed restart before each of b.odp
    // and c.odp fails that file with step 130, and the run still goes on to the next.
    const Outcome o = bench.parallel(1);

    EXPECT_EQ(o.converted, 1);
    EXPECT_EQ(o.failed, 2);
    EXPECT_EQ(o.reports, (QStringList{"130: cannot end the office", "130: cannot end the office"}));
}

}  // namespace
}  // namespace slate::testing
