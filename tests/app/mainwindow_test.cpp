// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/artwork.h"
#include "app/joblistview.h"
#include "app/twips.h"
#include "common/apptitle.h"
#include "common/product.h"
#include "joblist/joblist.h"
#include "windowfixture.h"

namespace slate {
namespace {

using testing::WindowTest;

// One row per control: its object name, the class it must inherit, the caption it shows, the
// object name of its direct parent, and its left, top, width and height in twips, which the test
// turns into pixels at the control's own logical DPI.
struct ControlCase {
    const char* name;
    const char* className;
    const char* caption;
    const char* container;
    int left, top, width, height;
};

class Controls : public WindowTest, public ::testing::WithParamInterface<ControlCase> {};

// Picks the caption by widget kind: a button's text goes through testing::shownCaption, a group
// box gives its title and a line edit its text. Any other widget gives an empty string, which is
// why the list and the progress bar rows expect "".
QString captionOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return testing::shownCaption(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return {};
}

// Checks the control by name, not by pointer. inherits() accepts subclasses, so a JobListView
// still passes as "QTreeView". Each check streams the name so a failing row says which control it
// was.
TEST_P(Controls, StandInTheirContainerAtTheirPlaceWithTheirCaption) {
    const ControlCase c = GetParam();
    auto* w = window().findChild<QWidget*>(QLatin1String(c.name));
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_TRUE(w->inherits(c.className)) << c.name;
    // Geometry is relative to this parent, so Text1's 240,300 is a place inside Frame4, not inside
    // the window.
    EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(c.container)) << c.name;
    EXPECT_EQ(captionOf(w), QString::fromUtf8(c.caption)) << c.name;
    const int dpi = logicalDpi(w);
    // Exact equality with twipsRect at the same DPI, so any rounding difference fails. Twips are
    // 1/1440 inch, so at 96 dpi PushButton1's 3840-twip width is 256 pixels.
    EXPECT_EQ(w->geometry(), twipsRect(c.left, c.top, c.width, c.height, dpi)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, Controls,
    ::testing::Values(
        ControlCase{"ListView1", "QTreeView", "", "Form1", 120, 120, 7800, 2535},
        ControlCase{"ProgressBar1", "QProgressBar", "", "Form1", 120, 6150, 7800, 405},
        ControlCase{"PushButton1", "QPushButton", "Add ODP File(s)", "Form1", 120, 2750, 3840, 405},
        ControlCase{"PushButton4", "QPushButton", "Add All ODP Files In Folder", "Form1", 4080,
                    2750, 3840, 405},
        ControlCase{"PushButton2", "QPushButton", "Start Converting", "Form1", 120, 5630, 7800,
                    405},
        ControlCase{"PushButton8", "QPushButton", "Clear List", "Form1", 120, 3260, 3840, 405},
        ControlCase{"PushButton9", "QPushButton", "Load Sample/Example Files", "Form1", 4080, 3260,
                    3840, 405},
        ControlCase{"Frame3", "QGroupBox", "Save Option", "Form1", 120, 3690, 7800, 1815},
        ControlCase{"Frame4", "QGroupBox", "", "Frame3", 480, 510, 6840, 810},
        ControlCase{"Text1", "QLineEdit", "", "Frame4", 240, 300, 5670, 345},
        ControlCase{"PushButton3", "QPushButton", "...", "Frame4", 6000, 300, 600, 345},
        ControlCase{"Option1", "QRadioButton", "Save results to this folder:", "Frame3", 240, 300,
                    3615, 255},
        ControlCase{"Option2", "QRadioButton", "Save results in folder of original file", "Frame3",
                    240, 1410, 3615, 255}),
    [](const auto& info) { return std::string(info.param.name); });

// The window is 8040 by 6660 twips. At 96 dpi that is 536 by 444 pixels. Its maximum equals that
// size so it cannot grow, while a minimum height below it leaves room to shrink on small screens.
// Only the Start button differs from the window's 9 pt font.
TEST_F(WindowTest, IsAWhiteWindowOfTheDesignedSizeAtMostWithArialBold) {
    MainWindow& w = window();
    const int dpi = logicalDpi(&w);
    EXPECT_EQ(w.size(), QSize(twipsToPixels(8040, dpi), twipsToPixels(6660, dpi)));
    EXPECT_EQ(w.maximumSize(), w.size());
    EXPECT_LT(w.minimumHeight(), w.height());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::white));
    const QRadioButton* option1 = control<QRadioButton>("Option1");
    EXPECT_EQ(option1->palette().color(option1->backgroundRole()), QColor(Qt::white));
    EXPECT_EQ(w.font().family(), QStringLiteral("Arial"));
    EXPECT_TRUE(w.font().bold());
    EXPECT_DOUBLE_EQ(w.font().pointSizeF(), 9.0);
    EXPECT_DOUBLE_EQ(control<QPushButton>("PushButton2")->font().pointSizeF(), 11.25);
    EXPECT_TRUE(control<QRadioButton>("Option1")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("Option2")->isChecked());
    EXPECT_EQ(control<JobListView>("ListView1")->toolTip(),
              QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | "
                             "line to right and out of window to reveal full names."));
    EXPECT_EQ(control<QProgressBar>("ProgressBar1")->text(), QStringLiteral("Progress Bar"));
}

// Checked without showing the window. The 2-pixel Manhattan tolerance allows for halving an odd
// width or height.
TEST_F(WindowTest, FirstShowsCentredOnTheScreen) {
    MainWindow& w = window();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((w.geometry().center() - screen.center()).manhattanLength(), 2);
}

// Expected order: the list, the four buttons row by row, then Option1 before the folder box and
// "..." it governs, then Option2, then Start.
TEST_F(WindowTest, TabOrderGoesTopToBottomLeftToRightTheRadioBeforeItsFolder) {
    QList<QWidget*> expected;
    for (const char* name :
         {"ListView1", "PushButton1", "PushButton4", "PushButton8", "PushButton9", "Option1",
          "Text1", "PushButton3", "Option2", "PushButton2"})
        expected << control(name);
    QList<QWidget*> chain;
    // The walk starts at the list and follows nextInFocusChain. It keeps only the expected widgets
    // and only their first visit, so frames or scroll bars in the chain are skipped.
    QWidget* at = expected.first();
    do {
        if (expected.contains(at) && !chain.contains(at))
            chain << at;
        at = at->nextInFocusChain();
    } while (at != expected.first() && chain.size() < expected.size());
    EXPECT_EQ(chain, expected);
}

// The free screen area handed to fitInto, and whether the list must come out shorter and whether
// the vertical and horizontal window scroll bars must show.
struct ScreenCase {
    const char* name;
    QRect available;
    bool listShorter;
    bool scrollsDown;
    bool scrollsAcross;
};

class SmallScreen : public WindowTest, public ::testing::WithParamInterface<ScreenCase> {};

// Wherever the window opens it stands inside the screen's free area, and every control can be
// seen: at once where the list's loss is enough, else once the keyboard reaches it.
TEST_P(SmallScreen, TheWindowOpensInsideTheAreaAndShowsEveryControl) {
    const ScreenCase& c = GetParam();
    MainWindow& w = window();
    // Heights are taken before fitInto, so they are the designed sizes. Only the list may give up
    // height; the Start button must keep its own.
    const int listHeight = control("ListView1")->height();
    const int buttonHeight = control("PushButton2")->height();
    w.fitInto(c.available);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QApplication::processEvents();

    // Once shown the window system's frame is known, and it too stands inside.
    EXPECT_TRUE(c.available.contains(w.frameGeometry()));
    EXPECT_EQ(control("ListView1")->height() < listHeight, c.listShorter);
    EXPECT_EQ(control("PushButton2")->height(), buttonHeight);
    auto* down = control<QScrollBar>("WindowScroll");
    auto* across = control<QScrollBar>("WindowScrollAcross");
    EXPECT_EQ(down->isVisible(), c.scrollsDown);
    EXPECT_EQ(across->isVisible(), c.scrollsAcross);
    // The visible part of the window: its rect minus the width of a shown vertical bar and the
    // height of a shown horizontal bar.
    const QRect view = w.rect().adjusted(0, 0, down->isVisible() ? -down->width() : 0,
                                         across->isVisible() ? -across->height() : 0);
    for (const char* name :
         {"ListView1", "PushButton1", "PushButton4", "PushButton8", "PushButton9", "Option1",
          "Text1", "PushButton3", "Option2", "PushButton2", "ProgressBar1"}) {
        QWidget* shown = control(name);
        // The keyboard brings a control into view; the bar, which takes no focus, is scrolled to.
        if (shown->focusPolicy() != Qt::NoFocus)
            shown->setFocus(Qt::TabFocusReason);
        else
            down->setValue(down->maximum());
        // The control's rect in window coordinates, after any scrolling, compared with the visible
        // part.
        const QRect at(shown->mapTo(&w, QPoint(0, 0)), shown->size());
        // A control wider than the view shows its whole height and as much of its width.
        const bool wide = at.width() > view.width() && at.left() <= 0 && at.right() >= 0;
        EXPECT_TRUE(view.contains(at) || (wide && at.top() >= 0 && at.bottom() < view.height()))
            << name << " at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
            << " in " << view.width() << "x" << view.height();
    }
}

// At 96 dpi the window is 536 by 444 pixels. 800x600 holds it unchanged. 500x400 is shorter than
// 444, so the list shrinks and that is enough. At 220 high even a shorter list cannot fit, so a
// vertical bar appears. A width of 380 is under 536, so a horizontal bar appears too.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, SmallScreen,
    ::testing::Values(ScreenCase{"Roomy", QRect(0, 0, 800, 600), false, false, false},
                      ScreenCase{"Shorter", QRect(40, 30, 500, 400), true, false, false},
                      ScreenCase{"Tiny", QRect(0, 20, 450, 220), true, true, false},
                      ScreenCase{"Narrow", QRect(10, 20, 380, 300), true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// After setAppTitleText gets the product name, Form_Load puts the full name in the caption, while
// appTitle() gives the shortened form. The reporter stays empty, so start-up reports nothing.
TEST_F(WindowTest, StartUpSetsCaptionIconTitleAndTheListColumn) {
    setAppTitleText(product::kName);
    MainWindow& w = window();
    w.Form_Load();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Slatemere Converter"));
    EXPECT_EQ(appTitle(), QStringLiteral("Slatemere"));
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_EQ(w.jobList().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Impress File(s)"));
    EXPECT_EQ(control<JobListView>("ListView1")->columnWidth(0),
              twipsToPixels(7000, logicalDpi(&w)));
    EXPECT_TRUE(reporter.reports.isEmpty());
}

struct TitleCase {
    const char* name;
    const char* title;
};
class Title : public ::testing::TestWithParam<TitleCase> {};
// Worked example for the last row: 54 characters, cut at the last space to 49, then 43, then 32.
// Only 32 is at most 40, so cutting stops at "...Cccccccccc". A name with no space stays whole.
TEST_P(Title, IsCutAtTheLastSpaceAtLeastOnceAndUntilAtMostForty) {
    EXPECT_EQ(shortenedTitle(QString::fromUtf8(GetParam().name)),
              QString::fromUtf8(GetParam().title));
}
INSTANTIATE_TEST_SUITE_P(
    AppTitle, Title,
    ::testing::Values(TitleCase{"Slatemere Converter", "Slatemere"},
                      TitleCase{"Slatemere Converter Pro Edition", "Slatemere Converter Pro"},
                      TitleCase{"Slatemere", "Slatemere"},
                      TitleCase{"Aaaaaaaaaa Bbbbbbbbbb Cccccccccc Dddddddddd Eeeee Ffff",
                                "Aaaaaaaaaa Bbbbbbbbbb Cccccccccc"}));

// A file x/o.cjs in the program folder makes Form_Load give the window, Frame3 and Option2 the
// application's button colour, and add the file's text to the window's style sheet. The odd rgb(1,
// 2, 3) marks that text so it can be found there.
TEST_F(WindowTest, SkinFileTurnsBackgroundsToButtonFaceAndAppliesTheSheet) {
    QDir(programFolder.path()).mkpath(QStringLiteral("x"));
    QFile skin(programFile(QStringLiteral("x/o.cjs")));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.write("QPushButton { color: rgb(1, 2, 3); }");
    skin.close();
    MainWindow& w = window();
    w.Form_Load();
    const QColor face = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(w.palette().color(QPalette::Window), face);
    EXPECT_EQ(control<QGroupBox>("Frame3")->palette().color(QPalette::Window), face);
    EXPECT_EQ(control<QRadioButton>("Option2")->palette().color(QPalette::Window), face);
    EXPECT_TRUE(w.styleSheet().contains(QStringLiteral("rgb(1, 2, 3)")));
}

// Without that file the backgrounds keep the white of the designed window, and the style sheet
// stays empty.
TEST_F(WindowTest, WithoutSkinFileEverythingStaysWhite) {
    MainWindow& w = window();
    w.Form_Load();
    EXPECT_EQ(control<QGroupBox>("Frame3")->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(w.styleSheet().isEmpty());
}

// The hand cursor file is written into the program folder before Form_Load, so a Custom pointer
// shows as a bitmap cursor. The hover rules set Custom over the buttons and Default over Frame4
// and the list. Controls with no rule, like Option1, leave the last pointer in place.
TEST_F(WindowTest, HoverRulesSwitchBetweenHandAndDefaultButNeverReplaceBusy) {
    QFile cursor(programFile(QStringLiteral("HAND-M.CUR")));
    ASSERT_TRUE(cursor.open(QIODevice::WriteOnly));
    cursor.write(artwork::encodeIconFile({artwork::handPointer()}, true, artwork::handHotspot()));
    cursor.close();
    MainWindow& w = window();
    w.Form_Load();

    w.applyHoverRule(control("PushButton9"));
    EXPECT_EQ(w.pointer(), MousePointer::Custom);
    EXPECT_EQ(w.cursor().shape(), Qt::BitmapCursor);
    w.applyHoverRule(control("Option1"));  // no rule of its own: the pointer stays
    EXPECT_EQ(w.pointer(), MousePointer::Custom);
    w.applyHoverRule(control("Frame4"));
    EXPECT_EQ(w.pointer(), MousePointer::Default);
    w.applyHoverRule(control("PushButton3"));
    EXPECT_EQ(w.pointer(), MousePointer::Custom);
    w.applyHoverRule(control("ListView1"));
    EXPECT_EQ(w.pointer(), MousePointer::Default);

    // Once Busy, no hover rule may change the cursor. This holds for a button, the window itself
    // and the list: each keeps the wait cursor.
    w.setMousePointer(MousePointer::Busy);
    EXPECT_TRUE(w.isBusy());
    for (QWidget* over :
         {control("PushButton1"), static_cast<QWidget*>(&w), control("ListView1")}) {
        w.applyHoverRule(over);
        EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
    }
}

TEST_F(WindowTest, RealMouseMovesOverAButtonShowTheHand) {
    MainWindow& w = window();
    w.show();
    // The events are sent straight to the widgets, so the hover handling is reached through real
    // mouse-move events rather than through applyHoverRule.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5),
                     control<QPushButton>("PushButton1")->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control<QPushButton>("PushButton1"), &move);
    EXPECT_EQ(w.pointer(), MousePointer::Custom);
    QMouseEvent back(QEvent::MouseMove, QPointF(2, 2), w.mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &back);
    EXPECT_EQ(w.pointer(), MousePointer::Default);
}

// With no HAND-M.CUR file the pointer state is still Custom but shows as an arrow. The missing
// file is not reported as an error.
TEST_F(WindowTest, WithoutTheHandPictureTheCustomPointerShowsAsTheDefault) {
    MainWindow& w = window();
    w.Form_Load();
    w.applyHoverRule(control("PushButton2"));
    EXPECT_EQ(w.pointer(), MousePointer::Custom);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(reporter.reports.isEmpty());
}

// QProgressBar's format replaces %p with the percentage, so at value 50 a format would show
// "Processing: 10050.odp". The text must reach the screen unchanged.
TEST_F(WindowTest, ProgressTextShowsPercentSignsLiterally) {
    MainWindow& w = window();
    w.setProgressValue(50);
    w.setProgressText(QStringLiteral("Processing: 100%p.odp"));
    EXPECT_EQ(control<QProgressBar>("ProgressBar1")->text(),
              QStringLiteral("Processing: 100%p.odp"));
}

// EXPECT_EXIT runs the body in a child process. The window is closed from a zero-delay timer while
// the body loops on processEvents forever, so the child ends with code 0 only if closing the
// window ends the program by itself.
TEST_F(WindowTest, ClosingTheWindowEndsTheProgramEvenInsideAHandlerProcessingEvents) {
    EXPECT_EXIT(
        {
            MainWindow w(WindowServices{dialogs, shell, random, reporter, bridge,
                                        nativeFileSystem(), programFolder.path()});
            w.show();
            QTimer::singleShot(0, &w, [&w] { w.close(); });
            // A long handler that lets the window handle its events now and then.
            for (;;)
                QCoreApplication::processEvents();
        },
        ::testing::ExitedWithCode(0), "");
}

// The fixture counts close requests. Exactly one close must run the close action exactly once.
TEST_F(WindowTest, ClosingTheWindowRunsTheCloseAction) {
    MainWindow& w = window();
    w.show();
    w.close();
    EXPECT_EQ(closeRequests, 1);
}

}  // namespace
}  // namespace slate
