// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <QProcess>
#include <QTimer>

#include <csignal>

#include "app/mainwindow.h"
#include "common/platform/filesystem.h"
#include "common/settings.h"
#include "joblist/joblist.h"
#include "office/officepool.h"
#include "office/uno/unooffices.h"
#include "officefixture.h"
#include "support/fakes.h"
#include "support/officeprocesses.h"
#include "support/powerpointfile.h"
#include "support/scripteddialogs.h"
#include "support/windowcontrols.h"

namespace slate::testing {
namespace {

// The window as a user drives it, with the real office behind it.
class WindowWithOffice : public OfficeSuite, protected ScriptedWindowServices {
  protected:
    void SetUp() override {
        // The assertion on settingsFolder comes first, so no window is built when the settings
        // folder could not be made.
        ASSERT_TRUE(settingsFolder.isValid());
        // The window is wired to the suite's single office bridge, the native file system and the
        // test's temporary folder.
        window = std::make_unique<MainWindow>(services(bridge(), nativeFileSystem(), dir_.path()));
        // An empty close action replaces the program's own, since closing the window would
        // otherwise end the whole program, as the last test shows.
        window->setCloseAction([] {});
        // Form_Load runs before show, so the window is shown only once it has been loaded.
        window->Form_Load();
        window->show();
    }

    std::unique_ptr<MainWindow> window;
};

// The names carry a space, a '#' and a non-ASCII letter, so this also checks that such paths reach
// the office and come back as output names.
TEST_F(WindowWithOffice, StartConvertingWritesGenuinePowerPointFilesIntoTheChosenFolder) {
    QDir(dir_.path()).mkpath(QStringLiteral("talks"));
    QDir(dir_.path()).mkpath(QStringLiteral("out"));
    makeOdp(bridge(), path(QStringLiteral("talks/Q1 review #2.odp")),
            SlideContent{{QStringLiteral("Quarter one"), QStringLiteral("Numbers")}, true});
    makeOdp(bridge(), path(QStringLiteral("talks/Übersicht.odp")),
            SlideContent{{QStringLiteral("Überblick")}, false});

    // The scripted open dialog answers in multi-select form: the folder, then each file name, all
    // separated by NUL characters. The click must split this into the folder plus two files,
    // giving a job list of two.
    dialogs.openAnswers << [&](const OpenFileRequest&) {
        return path(QStringLiteral("talks")) + QChar(0) + QStringLiteral("Q1 review #2.odp") +
               QChar(0) + QStringLiteral("Übersicht.odp");
    };
    QTest::mouseClick(controlOf<QPushButton>(*window, "PushButton1"), Qt::LeftButton);
    ASSERT_EQ(window->jobList().count(), 2);

    // The folder dialog's answer is a path without a trailing separator; the text box is expected
    // to show it with a '/' appended.
    dialogs.folderAnswers << path(QStringLiteral("out"));
    QTest::mouseClick(controlOf<QPushButton>(*window, "PushButton3"), Qt::LeftButton);
    ASSERT_EQ(controlOf<QLineEdit>(*window, "Text1")->text(),
              path(QStringLiteral("out")) + QLatin1Char('/'));

    // The click returns only once the run has finished, which is why the checks after it can read
    // the results directly and expect isBusy to be false.
    QTest::mouseClick(controlOf<QPushButton>(*window, "PushButton2"), Qt::LeftButton);

    EXPECT_TRUE(reporter.reports.isEmpty());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    // After a run the bar's text is back to its idle caption.
    EXPECT_EQ(controlOf<QProgressBar>(*window, "ProgressBar1")->text(),
              QStringLiteral("Progress Bar"));
    EXPECT_FALSE(window->isBusy());
    QString why;
    // readPowerPoint97 reads the file's slides and texts and fills why when it fails. The first
    // deck was made with two entries and must come back as two slides holding "Quarter one".
    const auto first = readPowerPoint97(path(QStringLiteral("out/Q1 review #2.ppt")), &why);
    ASSERT_TRUE(first.has_value()) << why.toStdString();
    EXPECT_EQ(first->slides, 2);
    EXPECT_TRUE(first->slideTexts.contains(QStringLiteral("Quarter one")));
    EXPECT_TRUE(isPowerPoint97File(path(QStringLiteral("out/Übersicht.ppt")), &why))
        << why.toStdString();
}

// broken.odp holds plain text, so the office fails to load it; the run must report that failure
// and still convert good.odp.
TEST_F(WindowWithOffice, AFileTheOfficeCannotOpenIsReportedAndTheNextOneConverts) {
    QFile bad(path(QStringLiteral("broken.odp")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is not a presentation");
    bad.close();
    makeOdp(bridge(), path(QStringLiteral("good.odp")), SlideContent{});
    // With Option2 selected, each result is expected beside its source, which is why the checks
    // look for good.ppt in the test folder itself.
    controlOf<QRadioButton>(*window, "Option2")->click();
    window->jobList().append(path(QStringLiteral("broken.odp")));
    window->jobList().append(path(QStringLiteral("good.odp")));

    QTest::mouseClick(controlOf<QPushButton>(*window, "PushButton2"), Qt::LeftButton);

    ASSERT_FALSE(reporter.reports.isEmpty());
    // The first report must carry step 134 and name the broken file, and no broken.ppt may be left
    // behind.
    EXPECT_EQ(reporter.reports.first().step, 134);
    EXPECT_TRUE(reporter.reports.first().description.contains(QStringLiteral("broken.odp")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("broken.ppt"))));
    EXPECT_TRUE(isPowerPoint97File(path(QStringLiteral("good.ppt"))));
    // The closing message counts the failures against the number of jobs.
    EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("Done. 1 of 2 files failed."));
}

// The window on two offices of its own, as the program runs it.
class WindowOnTwoOffices : public OfficeSuite, protected ScriptedWindowServices {
  protected:
    void SetUp() override {
        // Profiles are put under the test folder, so the pool's offices keep their profiles apart
        // from those of the suite's own office.
        OfficeOptions options = testOfficeOptions();
        options.profileDir = path(QStringLiteral("profiles"));
        // The pool is built with the argument 2 and grown by 1. The window talks to the pool's
        // first bridge, gets the pool as its offices, and is told by setOfficeCount to use 2.
        pool = std::make_unique<OfficePool>(unoOffices(options), 2);
        pool->grow(1);
        WindowServices s = services(pool->bridge(0), nativeFileSystem(), dir_.path());
        s.offices = pool.get();
        window = std::make_unique<MainWindow>(s);
        window->setCloseAction([] {});
        window->setOfficeCount([](int) { return 2; });
        // Option2 is set without a click, so results land beside their sources in the test folder.
        controlOf<QRadioButton>(*window, "Option2")->setChecked(true);
    }
    void TearDown() override {
        // The window is reset before the pool it points into. Afterwards the only office child
        // left must be the suite's own, so every office the pool started has ended.
        window.reset();
        pool.reset();
        EXPECT_EQ(officeChildProcesses(), QList<qint64>{bridge().officeProcessId()});
    }

    std::unique_ptr<OfficePool> pool;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WindowOnTwoOffices, AnOfficeKilledMidRunFailsTheFileItHeldAndTheRestConvert) {
    const qint64 suiteOffice = runningOffice();
    QStringList names;
    for (int i = 1; i <= 6; ++i) {
        names << QStringLiteral("deck%1").arg(i);
        // Each deck has 150 slides so that each conversion lasts long enough for the timer to
        // strike while the second deck is being converted.
        makeOdp(bridge(), path(names.last() + QStringLiteral(".odp")), SlideContent::numbered(150));
        window->jobList().append(path(names.last() + QStringLiteral(".odp")));
    }
    // Once the second office has taken the second deck, it dies.
    qint64 killed = 0;
    // Every 20 ms the timer lists the office children other than the suite's own. Once there are
    // two and the bar names deck2, it takes the higher process id as the second office and kills
    // it with SIGKILL. The check on killed makes sure this happens only once.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QList<qint64> ours = officeChildProcesses();
        ours.removeAll(suiteOffice);
        const QString text = controlOf<QProgressBar>(*window, "ProgressBar1")->text();
        if (!killed && ours.size() == 2 && text.contains(QStringLiteral("deck2"))) {
            killed = *std::max_element(ours.begin(), ours.end());
            ::kill(static_cast<pid_t>(killed), SIGKILL);
        }
    });
    watch.start(20);
    // Each report shows while the bar names the file it is about.
    QStringList barAtReports;
    // The bar's text is recorded at each report, to check later that a report appears while the
    // bar still names the deck it is about.
    reporter.onReport = [&](const auto&) {
        barAtReports << controlOf<QProgressBar>(*window, "ProgressBar1")->text();
    };
    QTest::mouseClick(controlOf<QPushButton>(*window, "PushButton2"), Qt::LeftButton);
    watch.stop();

    // Without a kill the test proves nothing about recovery, so it stops here.
    ASSERT_NE(killed, 0) << "the second office never took a deck";
    int converted = 0;
    for (const QString& name : names)
        converted += isPowerPoint97File(path(name + QStringLiteral(".ppt"))) ? 1 : 0;
    // Either all six decks convert with no report, or deck2 alone fails and is reported. Each
    // recorded bar text must name deck2.
    EXPECT_GE(converted, 5);
    EXPECT_EQ(converted == 6, reporter.reports.isEmpty());
    if (!reporter.reports.isEmpty()) {
        EXPECT_FALSE(isPowerPoint97File(path(QStringLiteral("deck2.ppt"))));
    }
    for (const QString& bar : barAtReports)
        EXPECT_EQ(bar, QStringLiteral("Processing: deck2.odp"));
    // The closing message must match whichever of those two outcomes occurred.
    EXPECT_EQ(dialogs.messageTexts().last(), converted == 6
                                                 ? QStringLiteral("Done.")
                                                 : QStringLiteral("Done. 1 of 6 files failed."));
}

// Closing the window ends the program at once: the real program, closed mid-run, leaves no
// office, no lock, no temporary or save folder, and only whole results.
TEST_F(OfficeSuite, TheWindowClosedMidRunLeavesNothingBehind) {
    // The first argument is the output folder and the rest are eight 60-slide decks, enough work
    // that the close after 2500 ms is meant to land mid-run.
    QStringList args{path(QStringLiteral("out"))};
    ASSERT_TRUE(QDir().mkpath(args.first()));
    for (int i = 1; i <= 8; ++i) {
        args << path(QStringLiteral("deck%1.odp").arg(i));
        makeOdp(bridge(), args.last(), SlideContent::numbered(60));
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // XDG_CACHE_HOME points into the test folder, so the program's office profiles, and any office
    // started from them, can be found under "cache".
    env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    program.setProcessEnvironment(env);
    program.start(
        qEnvironmentVariable("SLATE_TEST_BIN_DIR") + QStringLiteral("/slate-window-bench"),
        args + QStringList{QStringLiteral("--close-after"), QStringLiteral("2500")});
    // The program is given up to 120 seconds; it must exit on its own, normally, with code 0.
    ASSERT_TRUE(program.waitForFinished(120000)) << program.errorString().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    QThread::msleep(300);
    // Only entries ending in .lock or .tmp count as leftovers in the profiles folder.
    QStringList left = entriesOf(path(QStringLiteral("cache/slatemere-converter/office-profiles")));
    left = left.filter(QRegularExpression(QStringLiteral("\\.(lock|tmp)$")));
    EXPECT_EQ(left, QStringList{});
    // Every file in the output folder must be a complete PowerPoint 97 file; a half-written one
    // would fail this check.
    for (const QString& entry : entriesOf(path(QStringLiteral("out"))))
        EXPECT_TRUE(isPowerPoint97File(path(QStringLiteral("out/") + entry)))
            << entry.toStdString();
    QProcess ps;
    // pgrep -f matches whole command lines, so any process started with a path under the test's
    // cache folder is found, such as an office still running on one of the program's profiles.
    ps.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), path(QStringLiteral("cache"))});
    ps.waitForFinished();
    EXPECT_EQ(ps.readAllStandardOutput(), QByteArray())
        << "an office of the closed window still runs";
}

}  // namespace
}  // namespace slate::testing
