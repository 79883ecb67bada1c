// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <deque>

#include "app/joblistview.h"
#include "app/runendtext.h"
#include "engine/batchrun.h"
#include "joblist/joblist.h"
#include "office/officepool.h"
#include "support/fakeoffice.h"
#include "support/tempfiles.h"
#include "windowfixture.h"

namespace slate {
namespace {

// The window's run on a pool of fake offices, each a FakeBridge of its own.
class WindowRun : public ::testing::Test, protected testing::ScriptedWindowServices {
  protected:
    // Sources and results live in folder, so folder must exist.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Builds that many fake offices, each with its own bridge, and a window that uses them as its
    // pool. Calling it again appends more bridges, so a test that rebuilds first clears the
    // bridges and the window.
    MainWindow& window(int offices) {
        for (int i = 0; i < offices; ++i)
            bridges.emplace_back();
        // The pool gets every bridge in the deque; a deque keeps references to earlier bridges
        // valid when new ones are appended.
        pool = std::make_unique<OfficePool>(testing::fakeOffices(bridges, nullptr), offices);
        pool->grow(1);
        WindowServices s = services(pool->bridge(0), nativeFileSystem(), folder.path());
        s.offices = pool.get();
        // The first office's bridge goes into the services, and the pool becomes their offices.
        window_ = std::make_unique<MainWindow>(s);
        window_->setCloseAction([] {});
        // A fixed count, so runs use exactly this many offices whatever the file count.
        window_->setOfficeCount([offices](int) { return offices; });
        // Results are written beside their sources.
        testing::controlOf<QRadioButton>(*window_, "Option2")->setChecked(true);
        return *window_;
    }
    QString source(const QString& name) {
        // Writes a file with presentation content into folder and returns its path.
        return testing::writeTestFile(folder.filePath(name), "presentation");
    }
    void start() {
        // The tests read results straight after this click, relying on the run having ended when
        // it returns.
        QTest::mouseClick(testing::controlOf<QPushButton>(*window_, "PushButton2"), Qt::LeftButton);
    }
    QStringList reportsSeen() const {
        QStringList seen;
        for (const auto& r : reporter.reports)
            seen << QString::number(r.step) + QLatin1Char(' ') + r.description;
        return seen;
    }

    // Members are destroyed in reverse order: first the window, then the pool, then the bridges.
    QTemporaryDir folder;
    std::deque<FakeBridge> bridges;
    std::unique_ptr<OfficePool> pool;
    std::unique_ptr<MainWindow> window_;
};

// Marks show each file's outcome and tooltips give the reason, while row texts stay as the paths.
// A new run resets the marks to None before its first office call.
TEST_F(WindowRun, EachRowShowsHowItsFileEndedUntilTheNextRunStarts) {
    MainWindow& w = window(1);
    JobList& list = w.jobList();
    for (const char* name : {"a.odp", "broken.odp", "c.odp"})
        list.append(source(QLatin1String(name)));
    const QStringList texts = list.texts();
    // Only broken.odp fails to load, with "damaged" as the reason.
    bridges[0].failAt(QStringLiteral("loadComponentFromURL"), QStringLiteral("damaged"), 0,
                      QStringLiteral("broken.odp"));
    // c.odp's source reads as two slides while the result reads back as one, which verification
    // reports as a difference.
    PresentationDigest two = FakeBridge::oneSlide();
    two.slides << SlideDigest{};
    bridges[0].decks.insert(QStringLiteral("c.odp"), two);
    using Mark = JobList::Mark;
    const auto marks = [&] {
        QList<Mark> seen;
        for (int row = 0; row < list.count(); ++row)
            seen << list.mark(row);
        return seen;
    };
    const auto tip = [&](int row) {
        return list.data(list.index(row), Qt::ToolTipRole).toString();
    };

    SaveSetting(Setting::Verify, QStringLiteral("True"));
    start();
    // a converts, broken fails, and c differs because verification compared 2 slides with 1.
    EXPECT_EQ(marks(), (QList<Mark>{Mark::Converted, Mark::Failed, Mark::Differs}));
    EXPECT_TRUE(tip(1).contains(QStringLiteral("damaged"))) << tip(1).toStdString();
    EXPECT_TRUE(tip(2).contains(QStringLiteral("2 slides, result has 1"))) << tip(2).toStdString();
    // The Differs row gets an icon as well as a tooltip.
    EXPECT_FALSE(list.data(list.index(2), Qt::DecorationRole).isNull());
    EXPECT_EQ(list.texts(), texts);

    // Read as the run starts: without it the result is not read back and cannot differ.
    SaveSetting(Setting::Verify, QStringLiteral("False"));
    QList<Mark> atStart;
    // Records the marks at the second run's first bridge call, before any file has finished.
    bridges[0].onCall = [&](const FakeBridge::Call&) {
        if (atStart.isEmpty())
            atStart = marks();
    };
    start();
    EXPECT_EQ(atStart, (QList<Mark>{Mark::None, Mark::None, Mark::None}));
    // With verification off, c counts as Converted even though its result has one slide.
    EXPECT_EQ(marks(), (QList<Mark>{Mark::Converted, Mark::Failed, Mark::Converted}));
    EXPECT_EQ(list.texts(), texts);
}

// Only a replacement that may move a line break changes the mark.
TEST_F(WindowRun, ARowWithReplacedFontsSaysWhich) {
    // Calibri replaced by DejaVu Sans gives the ReplacedFonts mark and a tooltip naming the
    // package to install. Arial replaced by Liberation Sans leaves the plain Converted mark.
    JobList& list = window(1).jobList();
    for (const char* name : {"a.odp", "b.odp"})
        list.append(source(QLatin1String(name)));
    const auto uses = [](const char* asked, const char* used) {
        return QList<FontUse>{{QLatin1String(asked), {QLatin1String(used)}, 1}};
    };
    bridges[0].fontUses = {{"a.odp", uses("Calibri", "DejaVu Sans")},
                           {"b.odp", uses("Arial", "Liberation Sans")}};
    start();
    EXPECT_EQ(list.mark(0), JobList::Mark::ReplacedFonts);
    EXPECT_EQ(list.mark(1), JobList::Mark::Converted);
    EXPECT_EQ(list.data(list.index(0), Qt::ToolTipRole).toString(),
              QStringLiteral("Converted, with replaced fonts.\nFonts replaced: Calibri \u2192 "
                             "DejaVu Sans (install fonts-crosextra-carlito to keep its layout)"));
    EXPECT_FALSE(list.data(list.index(0), Qt::DecorationRole).isNull());
}

// Runs the same four files first on one office, then on two, and expects identical report lists
// and the same single end message.
TEST_F(WindowRun, TwoOfficesShowTheSameBoxesInTheSameOrderAsOne) {
    QList<QStringList> seen;
    for (const int offices : {1, 2}) {
        // Each pass starts with empty records and a new set of bridges, pool and window.
        reporter.reports.clear();
        dialogs.shown.clear();
        bridges.clear();
        window_.reset();
        MainWindow& w = window(offices);
        for (const char* name : {"a.odp", "broken.odp", "c.odp", "d.odp"})
            w.jobList().append(source(QLatin1String(name)));
        // Every office fails the same file the same way, whichever takes it.
        for (FakeBridge& bridge : bridges)
            bridge.failAt(QStringLiteral("loadComponentFromURL"), QStringLiteral("damaged"), 0,
                          QStringLiteral("broken.odp"));
        // The first office holds its first file, once open, until the second has opened one:
        // on a busy machine the first could otherwise convert them all before the second
        // office's thread ever ran, and the run would not be one on two offices.
        QSemaphore secondOpened;
        // Only the two-office pass needs the hold set up below.
        if (offices == 2) {
            // The second office's first load lets the first office go on.
            bridges[1].onCall = [&](const FakeBridge::Call& call) {
                if (call.name == QLatin1String("loadComponentFromURL"))
                    secondOpened.release();
            };
            bridges[0].onCall = [&, opened = false,
                                 held = false](const FakeBridge::Call& call) mutable {
                // The hold happens once, on the first office's first call after its load, so that
                // file stays open while it waits up to 10 s.
                if (opened && !held) {
                    held = true;
                    ASSERT_TRUE(secondOpened.tryAcquire(1, 10000)) << "the second office idled";
                }
                // Set after the check, so the load call itself is never held.
                opened = opened || call.name == QLatin1String("loadComponentFromURL");
            };
        }
        // Each box runs an event loop, as a modal one does: later files end inside it.
        reporter.onReport = [](const auto&) { QTest::qWait(20); };
        // Both passes must fail only broken.odp and still convert d.odp.
        start();
        EXPECT_EQ(dialogs.messageTexts(),
                  QStringList{QStringLiteral("Done. 1 of 4 files failed.")});
        EXPECT_FALSE(w.isBusy());
        EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("d.ppt"))));
        seen << reportsSeen();
    }
    EXPECT_FALSE(seen.at(0).isEmpty());
    // The same reports must appear in the same order whether one office or two did the work.
    EXPECT_EQ(seen.at(1), seen.at(0));
    EXPECT_GT(bridges.at(1).count(QStringLiteral("loadComponentFromURL")), 0)
        << "one office did it all";
}

// While both offices load their first file, the user picks a folder, adds a row and presses
// "Clear List": the files already started keep their options, the later one takes the new
// folder, the new row waits for the next run, and the list is not cleared.
TEST_F(WindowRun, WhatTheUserDoesMidRunAppliesToTheFilesNotYetStarted) {
    // Three files on two offices: a and b load first, and c is left for whichever office frees up.
    MainWindow& w = window(2);
    for (const char* name : {"a.odp", "b.odp", "c.odp"})
        w.jobList().append(source(QLatin1String(name)));
    const QString into = folder.filePath(QStringLiteral("into"));
    ASSERT_TRUE(QDir().mkpath(into));
    QSemaphore gate;
    std::atomic<int> loading{0};
    for (FakeBridge& bridge : bridges) {
        // Only the loads of a.odp and b.odp are counted and held; c's load passes straight
        // through.
        bridge.onCall = [&](const FakeBridge::Call& call) {
            if (call.name != QLatin1String("loadComponentFromURL") || call.url.contains("c.odp"))
                return;
            // The second of those two loads queues the user's actions onto the window's thread,
            // which opens the gate for both offices afterwards.
            if (++loading == 2) {
                QMetaObject::invokeMethod(&w, [&] {
                    // Option1 with Text1 sends results into the folder typed there.
                    testing::controlOf<QRadioButton>(w, "Option1")->setChecked(true);
                    testing::controlOf<QLineEdit>(w, "Text1")->setText(into);
                    w.jobList().append(source(QStringLiteral("late.odp")));
                    // Clear List, pressed while the run is busy.
                    testing::controlOf<QPushButton>(w, "PushButton8")->click();
                    gate.release(2);
                });
            }
            // Both office threads wait here until the window thread has done all four actions.
            gate.acquire();
        };
    }
    start();
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("a.ppt"))));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("b.ppt"))));
    // Only c, which started after the change, goes into the new folder.
    EXPECT_TRUE(QFile::exists(into + QStringLiteral("/c.ppt")));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("late.ppt"))));
    // The three original rows plus late.odp remain, so the list was not cleared.
    EXPECT_EQ(w.jobList().count(), 4);
    EXPECT_TRUE(reporter.reports.isEmpty()) << reportsSeen().join(QLatin1Char('\n')).toStdString();
}

// A folder added while the first file converts ends with the run still busy: "Clear List" is
// refused, every row the run was given is converted, and the added rows wait for the next run.
TEST_F(WindowRun, AFolderAddedMidRunLeavesTheWindowBusyAndLosesNoFile) {
    // One office and four files; while long.odp loads, the user adds a folder of two files and
    // then presses Clear List.
    MainWindow& w = window(1);
    for (const char* name : {"long.odp", "m01.odp", "m02.odp", "m03.odp"})
        w.jobList().append(source(QLatin1String(name)));
    const QString added = folder.filePath(QStringLiteral("added"));
    for (const char* name : {"z1.odp", "z2.odp"})
        testing::writeTestFile(added + QLatin1Char('/') + QLatin1String(name), "presentation");
    // The extension typed and the folder picked when PushButton4 asks for them.
    dialogs.inputAnswers << QStringLiteral("odp");
    dialogs.folderAnswers << added;
    QSemaphore gate;
    bool busyAfterAdd = false;
    int rowsAfterClear = 0;
    bridges.front().onCall = [&](const FakeBridge::Call& call) {
        if (call.name != QLatin1String("loadComponentFromURL") || !call.url.contains("long.odp"))
            return;
        // Runs on the window's thread while the office thread waits at the gate, so the run is
        // still mid-file.
        QMetaObject::invokeMethod(&w, [&] {
            testing::controlOf<QPushButton>(w, "PushButton4")->click();
            busyAfterAdd = w.isBusy();
            testing::controlOf<QPushButton>(w, "PushButton8")->click();
            rowsAfterClear = w.jobList().count();
            gate.release();
        });
        gate.acquire();
    };
    start();

    EXPECT_TRUE(busyAfterAdd);
    // The run's four rows plus the folder's two: Clear List removed none.
    EXPECT_EQ(rowsAfterClear, 6);
    for (const char* name : {"long.ppt", "m01.ppt", "m02.ppt", "m03.ppt"})
        EXPECT_TRUE(QFile::exists(folder.filePath(QLatin1String(name)))) << name;
    // Rows added mid-run are not converted by this run.
    EXPECT_FALSE(QFile::exists(added + QStringLiteral("/z1.ppt")));
    EXPECT_TRUE(reporter.reports.isEmpty()) << reportsSeen().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(w.isBusy());
}

// While the first file converts, the user drags the last row to the top, on one office and
// on two: every row the run was given is converted once and each mark lands on its own row.
class WindowRunDrag : public WindowRun, public ::testing::WithParamInterface<int> {};

// Dragging row 3 to row 0 during the first load must not convert any file twice or put a mark on
// another file's row.
TEST_P(WindowRunDrag, ARowDraggedMidRunIsConvertedOnceAndMarkedOnItsOwnRow) {
    MainWindow& w = window(GetParam());
    w.show();
    for (const char* name : {"a.odp", "b.odp", "c.odp", "d.odp"})
        w.jobList().append(source(QLatin1String(name)));
    auto* view = testing::controlOf<JobListView>(w, "ListView1");
    // Sends a synthetic mouse event at the centre of the given row directly to the viewport.
    const auto mouse = [&](QEvent::Type type, int row) {
        const QPoint at = view->visualRect(w.jobList().index(row)).center();
        // A move carries no button but holds the left one down; a release names the left button
        // but holds none.
        QMouseEvent event(type, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &event);
    };
    QSemaphore dragged;
    // Only the load of a.odp triggers the drag.
    bridges.front().onCall = [&](const FakeBridge::Call& call) {
        if (call.name != QLatin1String("loadComponentFromURL") || !call.url.endsWith("a.odp"))
            return;
        QMetaObject::invokeMethod(&w, [&] {
            mouse(QEvent::MouseButtonPress, 3);
            mouse(QEvent::MouseMove, 0);
            mouse(QEvent::MouseButtonRelease, 0);
            dragged.release();
        });
        // The office thread waits here until the drag is done on the window's thread.
        dragged.acquire();
    };
    start();

    // d.odp is now at the top of the list.
    EXPECT_EQ(w.jobList().texts().first(), folder.filePath(QStringLiteral("d.odp")));
    QStringList loaded;
    for (const FakeBridge& bridge : bridges) {
        for (const FakeBridge::Call& call : bridge.calls()) {
            if (call.name == QLatin1String("loadComponentFromURL"))
                loaded << call.url.section(QLatin1Char('/'), -1);
        }
    }
    // Sorted so that the order in which the offices loaded the files does not matter.
    loaded.sort();
    EXPECT_EQ(loaded, (QStringList{"a.odp", "b.odp", "c.odp", "d.odp"}));
    EXPECT_TRUE(reporter.reports.isEmpty()) << reportsSeen().join(QLatin1Char('\n')).toStdString();
    // Every row, moved or not, must carry Converted.
    for (int row = 0; row < w.jobList().count(); ++row)
        EXPECT_EQ(w.jobList().mark(row), JobList::Mark::Converted) << row;
}

// Runs the drag test on one office and on two.
INSTANTIATE_TEST_SUITE_P(Offices, WindowRunDrag, ::testing::Values(1, 2));

// For example, 5 attempted with 2 failed and 3 differing gives both counts in one sentence. With 1
// attempted, "file" is singular, and one differing file takes "differs".
TEST(RunEndText, SaysHowManyFilesFailedOrDiffer) {
    struct Case {
        int attempted, failed, differ;
        const char* text;
    };
    for (const Case& c :
         {Case{4, 0, 0, "Done."}, Case{1, 1, 0, "Done. 1 of 1 file failed."},
          Case{4, 0, 1, "Done. 1 of 4 files differs from its source."},
          Case{5, 2, 3, "Done. 2 of 5 files failed and 3 differ from their source."}}) {
        RunSummary summary;
        summary.attempted = c.attempted;
        summary.failed = c.failed;
        summary.differ = c.differ;
        EXPECT_EQ(runEndText(summary), QLatin1String(c.text)) << c.text;
    }
}

// By these cases, "auto", "" and "0" give one office per core, capped by the file count (3 files
// give 3). A larger number is cut to the cores, "many" falls back to the cores, and spaces around
// " 1 " are ignored. Half a GiB of memory on 8 cores allows only 2.
TEST(WindowOfficeCount, FollowsTheCoresTheMemoryTheFilesAndTheSetting) {
    constexpr qint64 kGiB = 1024LL * 1024 * 1024;
    struct Case {
        int files;
        const char* asked;
        int cores;
        qint64 bytes;
        int offices;
    };
    for (const Case& c : {Case{20, "auto", 8, 16 * kGiB, 8}, Case{3, "", 8, 16 * kGiB, 3},
                          Case{20, "2", 8, 16 * kGiB, 2}, Case{20, "12", 8, 16 * kGiB, 8},
                          Case{20, "0", 8, 16 * kGiB, 8}, Case{20, "many", 4, -1, 4},
                          Case{20, " 1 ", 4, -1, 1}, Case{20, "auto", 8, kGiB / 2, 2}}) {
        EXPECT_EQ(windowOfficeCount(c.files, QLatin1String(c.asked), c.cores, c.bytes), c.offices)
            << c.files << " files, Offices=" << c.asked << ", " << c.cores << " cores";
    }
}

}  // namespace
}  // namespace slate
