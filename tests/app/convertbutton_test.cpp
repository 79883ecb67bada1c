// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/joblistview.h"
#include "joblist/joblist.h"
#include "support/tempfiles.h"
#include "windowfixture.h"

namespace slate {
namespace {

using testing::WindowTest;

// Builds on the window fixture with its fake bridge, dialogs and reporter; every source is written
// into the program folder.
class ConvertButton : public WindowTest {
  protected:
    QString makeSource(const QString& name) {
        return testing::writeTestFile(programFolder.filePath(name), "presentation");
    }
};

TEST_F(ConvertButton, ConvertsEveryRowBesideItsSourceWhileTheWindowIsBusy) {
    MainWindow& w = window();
    // Option2 is the choice under which the results are expected in the program folder beside
    // their sources, as one.ppt and two.ppt are below.
    control<QRadioButton>("Option2")->setChecked(true);
    w.jobList().append(makeSource(QStringLiteral("one.odp")));
    w.jobList().append(makeSource(QStringLiteral("two.odp")));
    QList<bool> busyWhileLoading;
    // Records whether the window is busy each time the fake bridge loads a document, so two rows
    // give two entries.
    bridge.onCall = [&](const FakeBridge::Call& call) {
        if (call.name == QLatin1String("loadComponentFromURL"))
            busyWhileLoading << w.isBusy();
    };
    // The click has run the whole conversion by the time it returns, so every check below sees the
    // finished run.
    QTest::mouseClick(control<QPushButton>("PushButton2"), Qt::LeftButton);
    EXPECT_EQ(busyWhileLoading, (QList<bool>{true, true}));
    EXPECT_TRUE(QFile::exists(programFolder.filePath(QStringLiteral("one.ppt"))));
    EXPECT_TRUE(QFile::exists(programFolder.filePath(QStringLiteral("two.ppt"))));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    EXPECT_TRUE(reporter.reports.isEmpty());
    EXPECT_FALSE(w.isBusy());
    // After the run the progress bar is back at 0 and shows its idle text.
    EXPECT_EQ(control<QProgressBar>("ProgressBar1")->value(), 0);
    EXPECT_EQ(control<QProgressBar>("ProgressBar1")->text(), QStringLiteral("Progress Bar"));
}

TEST_F(ConvertButton, ClearListPressedBeforeTheFirstFileIsBusyEmptiesTheListMidRun) {
    MainWindow& w = window();
    control<QRadioButton>("Option2")->setChecked(true);
    w.jobList().append(makeSource(QStringLiteral("a.odp")));
    w.jobList().append(makeSource(QStringLiteral("b.odp")));
    // Queued now, handled when the run lets the window process its events for the first file.
    QTimer::singleShot(0, &w, [this] { control<QPushButton>("PushButton8")->click(); });
    QTest::mouseClick(control<QPushButton>("PushButton2"), Qt::LeftButton);
    EXPECT_EQ(w.jobList().count(), 0);
    // Only the presence of steps 110 and 112 among the reported steps is checked, not their order
    // or count.
    const QList<int> steps = reporter.steps();
    EXPECT_TRUE(steps.contains(110));
    EXPECT_TRUE(steps.contains(112));
    // The row cleared before it started is not converted, and the end box counts it.
    EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("Done. 1 of 2 files failed."));
}

TEST_F(ConvertButton, ASecondClickDuringTheRunIsIgnored) {
    MainWindow& w = window();
    control<QRadioButton>("Option2")->setChecked(true);
    w.jobList().append(makeSource(QStringLiteral("a.odp")));
    // The second click is queued and arrives while the first run processes events; a single load
    // shows that the second click was ignored.
    QTimer::singleShot(0, &w, [this] { control<QPushButton>("PushButton2")->click(); });
    QTest::mouseClick(control<QPushButton>("PushButton2"), Qt::LeftButton);
    EXPECT_EQ(bridge.count(QStringLiteral("loadComponentFromURL")), 1);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
}

TEST_F(ConvertButton, AnEmptyListIsRefusedAndNothingElseChanges) {
    MainWindow& w = window();
    // With no rows the click only shows a message, and the pointer, the progress text and the
    // bridge log stay untouched.
    QTest::mouseClick(control<QPushButton>("PushButton2"), Qt::LeftButton);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("No files added.")});
    EXPECT_EQ(w.pointer(), MousePointer::Default);
    EXPECT_EQ(control<QProgressBar>("ProgressBar1")->text(), QStringLiteral("Progress Bar"));
    EXPECT_TRUE(bridge.log().isEmpty());
}

}  // namespace
}  // namespace slate
