// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QFile>
#include <QThread>
#include <QUrl>

#include <signal.h>
#include <sys/wait.h>

#include "engine/batchrun.h"
#include "engine/runview.h"
#include "joblist/joblist.h"
#include "office/officepool.h"
#include "officefixture.h"
#include "support/officeprocesses.h"
#include "support/powerpointfile.h"
#include "support/scripteddialogs.h"

// Files shared between two real offices, one of which dies.
namespace slate::testing {
namespace {

// A real bridge that kills its own office at a chosen moment: as its third file begins (the
// office idle between files), or as its third file is being loaded.
class KillingBridge : public UnoBridge {
  public:
    // Never is also the state that kill() leaves behind, so each KillingBridge kills its office at
    // most once.
    enum class When { Never, BetweenFiles, DuringLoad };
    explicit KillingBridge(When when) : UnoBridge(testOfficeOptions()), when_(when) {}

    // Holds the process id of the killed office, or 0 until kill() has run. The test asserts it is
    // nonzero to show that the kill happened.
    qint64 killed = 0;
    // Set only in the DuringLoad case; otherwise it stays empty.
    QString killedDuring;  // the URL being loaded when the office was killed

  protected:
    // With BetweenFiles, the kill fires when a service manager is asked for after exactly two
    // documents have closed, that is, as the third file begins. The base call then runs with that
    // office already gone.
    OfficeRef doObtainServiceManager(const QString& name) override {
        if (when_ == When::BetweenFiles && closes_ == 2)
            kill();
        return UnoBridge::doObtainServiceManager(name);
    }
    // A file's source is loaded with the passwords it may ask for.
    OfficeRef doLoadWithPasswords(OfficeObject& desktop, const QString& url, const QString& frame,
                                  qint16 flags, const PropertyList& arguments,
                                  DocumentPasswords& passwords) override {
        // loads_ counts every load, whatever the When value. The pre-increment makes the first
        // load 1, so the third load triggers. The kill comes before the base load, so that load
        // meets a dead office.
        if (++loads_ == 3 && when_ == When::DuringLoad) {
            // Recorded before the kill so that the test knows which file is expected to fail.
            killedDuring = url;
            kill();
        }
        return UnoBridge::doLoadWithPasswords(desktop, url, frame, flags, arguments, passwords);
    }
    void doClose(OfficeObject& document, bool deliverOwnership) override {
        // closes_ goes up only after the base close returns, so a close that throws is not
        // counted.
        UnoBridge::doClose(document, deliverOwnership);
        ++closes_;
    }

  private:
    // Sends SIGKILL, then polls waitid with WNOWAIT up to 1000 times, 10 ms apart (about 10 s),
    // until the process shows as exited. It leaves the process unreaped.
    void kill() {
        killed = officeProcessId();
        // ASSERT_NE in a void helper returns only from kill(), not from the test. On a zero id the
        // signal is skipped and the test carries on.
        ASSERT_NE(killed, 0);
        ::kill(static_cast<pid_t>(killed), SIGKILL);
        // Until the whole process has ended, not only its main thread, it would still count
        // as running; it is left for the bridge to reap.
        siginfo_t info{};
        // info starts zeroed because WNOHANG returns 0 with si_pid left at 0 while the process is
        // still running. The loop ends once si_pid equals the killed id.
        for (int i = 0; i < 1000 && info.si_pid != killed; ++i) {
            // An error from waitid ends the polling early; the EXPECT_EQ below then flags it.
            if (::waitid(P_PID, static_cast<id_t>(killed), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
                break;
            if (info.si_pid != killed)
                QThread::msleep(10);
        }
        EXPECT_EQ(info.si_pid, killed);
        // Disarms both triggers, so the office this bridge starts again is never killed, even
        // though loads_ and closes_ keep counting.
        when_ = When::Never;
    }

    When when_;
    // Neither counter is ever reset, so both count across office restarts.
    int loads_ = 0;
    int closes_ = 0;
};

// Runs the JobList through a BatchRun over a pool whose offices wrap bridges that the test
// supplies. started collects each file's source as it begins.
class SharedRunTest : public OfficeSuite {
  protected:
    JobList jobs;
    ScriptedDialogs dialogs;
    RecordingReporter reporter;
    QStringList started;

    // Builds one 2-slide deck through the office and copies it, so all count files are identical.
    // The paths come back in order deck1..deckN and are also queued as jobs. A count below 2 still
    // makes deck1.
    QStringList addDecks(int count) {
        const QString first = path(QStringLiteral("deck1.odp"));
        makeOdp(bridge(), first, SlideContent::numbered(2));
        QStringList files{first};
        for (int i = 2; i <= count; ++i) {
            files << path(QStringLiteral("deck%1.odp").arg(i));
            // QFile::copy fails if the target already exists, so each deck name must be new in the
            // fixture folder.
            EXPECT_TRUE(QFile::copy(first, files.last()));
        }
        for (const QString& file : files)
            jobs.append(file);
        return files;
    }

    // A pool office over a bridge the test owns, and ends itself once it has looked at it.
    class TestOffice : public PooledOffice {
      public:
        explicit TestOffice(UnoBridge& bridge) : bridge_(bridge) {}
        OfficeBridge& bridge() override { return bridge_; }
        bool ownsProcess() const override { return true; }
        // The live process id, so it changes when the bridge restarts its office.
        qint64 runId() const override { return bridge_.officeProcessId(); }
        void restart() override { bridge_.restart(); }
        void shutdown() override {}
        void endForGood() override { bridge_.endForGood(); }

      private:
        UnoBridge& bridge_;
    };

    // Pool index i maps to bridges[i]. Every reached office must be usable. officesFor hands the
    // same index list to every file, so both offices draw from all files.
    RunSummary run(const QList<UnoBridge*>& bridges) {
        // Ignores progress and places each result beside its source, which is where result() looks
        // for it.
        class BesideSources : public RunView {
            void setProgressValue(double) override {}
            void setProgressText(const QString&) override {}
            void setMousePointer(MousePointer) override {}
            void processPendingEvents() override {}
            OutputChoice outputChoice() const override {
                return {OutputChoice::Place::BesideSource, {}};
            }
        } view;
        OfficePool pool(
            [&bridges](int index) { return std::make_unique<TestOffice>(*bridges.at(index)); },
            static_cast<int>(bridges.size()));
        QList<int> offices;
        // One index per check, in order; for example, two bridges give offices {0, 1}.
        for (const OfficePool::Check& check : pool.reach(pool.limit())) {
            EXPECT_TRUE(check.usable()) << check.reason.toStdString();
            offices << static_cast<int>(offices.size());
        }
        BatchRun batch(jobs, view, pool, dialogs, reporter, nativeFileSystem());
        // The two offices start files in no fixed order, so started is sorted before it is
        // compared.
        batch.onFileStarted = [this](int, int, const QString& source) { started << source; };
        batch.officesFor = [offices](int) { return offices; };
        return batch.start();
    }

    // Swaps the 4-character ".odp" for ".ppt", e.g. ".../deck3.odp" becomes ".../deck3.ppt".
    static QString result(const QString& source) {
        return source.chopped(4) + QStringLiteral(".ppt");
    }
};

class KilledOfficeTest : public SharedRunTest,
                         public ::testing::WithParamInterface<KillingBridge::When> {};

TEST_P(KilledOfficeTest, IsReplacedWhileTheOtherGoesOnAndNoFileRunsTwice) {
    QStringList files = addDecks(10);
    KillingBridge dying(GetParam());
    // Started before the run so that its process id can be compared afterwards, showing it was
    // never replaced.
    UnoBridge other(testOfficeOptions());
    other.obtainServiceManager();
    const qint64 otherOffice = other.officeProcessId();

    const RunSummary summary = run({&dying, &other});
    // Ids are read before shutdown, which ends both offices.
    const qint64 dyingAfter = dying.officeProcessId();
    const qint64 otherAfter = other.officeProcessId();
    dying.shutdown();
    other.shutdown();

    ASSERT_NE(dying.killed, 0) << "the office was never killed";
    // The dying bridge now runs a different process than the one it killed.
    EXPECT_NE(dyingAfter, dying.killed);
    EXPECT_EQ(otherAfter, otherOffice) << "the other office was disturbed";
    started.sort();
    files.sort();
    // Equal sorted lists mean every file started exactly once: none is missing and none is
    // repeated.
    EXPECT_EQ(started, files);
    EXPECT_EQ(summary.attempted, 10);
    QString lost;
    // With DuringLoad, the file being loaded at the kill fails, so 10 files are attempted and 9
    // converted.
    if (GetParam() == KillingBridge::When::DuringLoad) {
        // The file under way fails as it would with one office; the office's next file
        // already gets a fresh one.
        lost = QUrl(dying.killedDuring).toLocalFile();
        ASSERT_FALSE(reporter.reports.isEmpty());
        EXPECT_EQ(reporter.reports.first().step, 134);
        EXPECT_TRUE(reporter.reports.first().description.startsWith(
            QStringLiteral("The office stopped answering")))
            << reporter.reports.first().description.toStdString();
        EXPECT_EQ(summary.converted, 9);
    } else {
        // With BetweenFiles, any report at all is a failure, and all 10 files convert.
        for (const auto& r : reporter.reports)
            ADD_FAILURE() << r.step << ": " << r.description.toStdString();
        EXPECT_EQ(summary.converted, 10);
    }
    for (const QString& file : files) {
        QString why;
        // Every result except the lost file's must be a valid PowerPoint 97 file, and the lost one
        // must not be. With BetweenFiles, lost is empty and matches no file.
        EXPECT_EQ(isPowerPoint97File(result(file), &why), file != lost)
            << file.toStdString() << ": " << why.toStdString();
    }
}

// The name generator gives each case a readable test name.
INSTANTIATE_TEST_SUITE_P(Cases, KilledOfficeTest,
                         ::testing::Values(KillingBridge::When::BetweenFiles,
                                           KillingBridge::When::DuringLoad),
                         [](const auto& info) {
                             return info.param == KillingBridge::When::BetweenFiles
                                        ? std::string("BetweenFiles")
                                        : std::string("DuringLoad");
                         });

}  // namespace
}  // namespace slate::testing
