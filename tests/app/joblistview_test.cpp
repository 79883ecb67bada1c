// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QFile>
#include <QScrollBar>
#include <QTest>

#include "app/artwork.h"
#include "app/joblistview.h"
#include "joblist/joblist.h"
#include "windowfixture.h"

namespace slate {
namespace {

using testing::WindowTest;

// A fixture for the list view inside the main window; fill shows the window so that rows have real
// geometry before any mouse event is sent.
class JobListTest : public WindowTest {
  protected:
    JobListView* view() { return control<JobListView>("ListView1"); }
    JobList& list() { return window().jobList(); }

    void fill(const QStringList& texts) {
        for (const QString& t : texts)
            list().append(t);
        window().show();
        // Processing events lets the window lay itself out, so visualRect and rowCentre give real
        // positions.
        QCoreApplication::processEvents();
    }
    // The centre of a row in viewport coordinates, which is where the synthetic mouse events are
    // delivered.
    QPoint rowCentre(int row) { return view()->visualRect(list().index(row)).center(); }

    // Builds a mouse event by hand and sends it straight to the viewport, synchronously, so each
    // step's effect can be checked right after it.
    void send(QEvent::Type type, QPoint local, Qt::MouseButton button) {
        const QPointF global(view()->viewport()->mapToGlobal(local));
        // A release reports no button held, while a press or move reports the given button held,
        // as during a drag; a move also carries no changed button of its own.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(local), global,
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view()->viewport(), &event);
    }
    void press(int row) { send(QEvent::MouseButtonPress, rowCentre(row), Qt::LeftButton); }
    void moveTo(int row) { send(QEvent::MouseMove, rowCentre(row), Qt::LeftButton); }
    void release(int row) { send(QEvent::MouseButtonRelease, rowCentre(row), Qt::LeftButton); }
    // Writes the drag pointer as drag.ico into the program folder; the tests that skip this check
    // the view's behaviour without it.
    void writeDragPicture() {
        QFile f(programFile(QStringLiteral("drag.ico")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(artwork::encodeIconFile({artwork::dragPointer()}));
    }
};

// Delete, Delete with Shift and Control, and a double click each remove the current row, while
// Backspace does not.
TEST_F(JobListTest, DeleteKeyAndDoubleClickRemoveTheSelectedEntry) {
    fill({"/a.odp", "/b.odp", "/c.odp"});
    view()->setCurrentIndex(list().index(1));
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(list().texts(), (QStringList{"/a.odp", "/c.odp"}));
    // The modifiers do not stop Delete: /c.odp, now the current row, goes too.
    QTest::keyClick(view(), Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(list().texts(), QStringList{"/a.odp"});
    view()->setCurrentIndex(list().index(0));
    // Backspace is not a removal key, so the count stays at 1.
    QTest::keyClick(view(), Qt::Key_Backspace);
    EXPECT_EQ(list().count(), 1);
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, rowCentre(0));
    EXPECT_EQ(list().count(), 0);
    // Nothing to remove: nothing happens.
    QTest::keyClick(view(), Qt::Key_Delete);
    // A double click at (5, 5) once the list is empty hits no row and removes nothing.
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(list().count(), 0);
}

TEST_F(JobListTest, WithoutSelectionNothingIsRemoved) {
    fill({"/a.odp", "/b.odp"});
    view()->selectionModel()->clear();
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(list().count(), 2);
}

// With the busy pointer, Delete, removeSelectedEntry and the clear button's handler all leave the
// three rows in place.
TEST_F(JobListTest, WhileBusyRemovalAndClearAreRefusedButDraggingStillMoves) {
    fill({"/a.odp", "/b.odp", "/c.odp"});
    window().setMousePointer(MousePointer::Busy);
    view()->setCurrentIndex(list().index(0));
    QTest::keyClick(view(), Qt::Key_Delete);
    view()->removeSelectedEntry();
    window().PushButton8_Click();
    EXPECT_EQ(list().count(), 3);
    // Dragging row 0 to row 2 swaps only those two rows, and /b.odp keeps its place.
    press(0);
    moveTo(2);
    release(2);
    EXPECT_EQ(list().texts(), (QStringList{"/c.odp", "/b.odp", "/a.odp"}));
    window().setMousePointer(MousePointer::Default);
    window().PushButton8_Click();
    EXPECT_EQ(list().count(), 0);
    // Clearing an already empty list is allowed and reports nothing.
    window().PushButton8_Click();
    EXPECT_EQ(list().count(), 0);
    EXPECT_TRUE(reporter.reports.isEmpty());
}

// The dragged entry swaps with the row the pointer reaches rather than shifting the rows in
// between.
TEST_F(JobListTest, DraggedPathTradesPlacesWithTheRowReachedOnly) {
    fill({"/1", "/2", "/3", "/4", "/5"});
    press(0);
    EXPECT_TRUE(view()->buttonHeld());
    moveTo(3);  // skipped rows 2 and 3 keep their places
    EXPECT_EQ(list().texts(), (QStringList{"/4", "/2", "/3", "/1", "/5"}));
    // The selection follows the dragged entry to its new row.
    EXPECT_EQ(view()->selectedRow(), 3);
    moveTo(4);
    EXPECT_EQ(list().texts(), (QStringList{"/4", "/2", "/3", "/5", "/1"}));
    moveTo(4);  // the row reached is the dragged one itself
    EXPECT_EQ(list().texts(), (QStringList{"/4", "/2", "/3", "/5", "/1"}));
    release(4);
    EXPECT_FALSE(view()->buttonHeld());
    // After the release, draggedRow still names the row the entry ended in.
    EXPECT_EQ(view()->draggedRow(), 4);
}

// Moving onto an equal text swaps nothing and the dragged entry stays at row 0; the next move to a
// different text swaps rows 0 and 2, putting /other first.
TEST_F(JobListTest, EqualTextsNeverTradePlaces) {
    fill({"/same", "/same", "/other"});
    press(0);
    moveTo(1);
    EXPECT_EQ(list().texts(), (QStringList{"/same", "/same", "/other"}));
    moveTo(2);
    EXPECT_EQ(list().texts(), (QStringList{"/other", "/same", "/same"}));
}

// The move after the release carries no held button, so the list stays as it was.
TEST_F(JobListTest, MovesWithoutAHeldButtonChangeNothing) {
    fill({"/a", "/b"});
    press(0);
    release(0);
    moveTo(1);
    EXPECT_EQ(list().texts(), (QStringList{"/a", "/b"}));
}

// The press on empty space hits no row, yet the next move still drags /a, which the earlier drag
// left at row 1, over to row 2.
TEST_F(JobListTest, AfterADragAPressOnEmptySpaceMovesTheEntryDraggedLast) {
    fill({"/a", "/b", "/c"});
    press(0);
    moveTo(1);
    release(1);
    ASSERT_EQ(list().texts(), (QStringList{"/b", "/a", "/c"}));
    // A point 3 pixels above the viewport's bottom edge, below the last of the three rows.
    const QPoint empty(10, view()->viewport()->height() - 3);
    ASSERT_FALSE(view()->indexAt(empty).isValid());
    send(QEvent::MouseButtonPress, empty, Qt::LeftButton);
    moveTo(2);
    EXPECT_EQ(list().texts(), (QStringList{"/b", "/c", "/a"}));
}

// After the list is cleared, the remembered dragged row no longer applies: a press on empty space
// followed by a move leaves the new rows in place.
TEST_F(JobListTest, ClearedListLeavesNoEntryToDrag) {
    fill({"/a", "/b"});
    press(0);
    release(0);
    window().PushButton8_Click();
    list().append(QStringLiteral("/x"));
    list().append(QStringLiteral("/y"));
    send(QEvent::MouseButtonPress, QPoint(10, view()->viewport()->height() - 3), Qt::LeftButton);
    moveTo(1);
    EXPECT_EQ(list().texts(), (QStringList{"/x", "/y"}));
}

// The drag picture shows only while the button is held; after the release the list shows the plain
// arrow, not its default pointer.
TEST_F(JobListTest, ListPointerIsTheDragPictureWhileHoldingAndTheArrowAfter) {
    writeDragPicture();
    fill({"/a", "/b"});
    EXPECT_EQ(view()->listPointer(), JobListView::ListPointer::Default);
    press(0);
    EXPECT_EQ(view()->listPointer(), JobListView::ListPointer::DragImage);
    EXPECT_EQ(view()->viewport()->cursor().shape(), Qt::BitmapCursor);
    release(0);
    EXPECT_EQ(view()->listPointer(), JobListView::ListPointer::Arrow);
    EXPECT_EQ(view()->viewport()->cursor().shape(), Qt::ArrowCursor);
}

// Without drag.ico the first press keeps the Default pointer and the swap still happens; only
// after a release does the list switch to Arrow.
TEST_F(JobListTest, WithoutTheDragPictureTheListKeepsItsPointerAndTheGestureWorks) {
    fill({"/a", "/b"});
    press(0);
    EXPECT_EQ(view()->listPointer(), JobListView::ListPointer::Default);
    moveTo(1);
    EXPECT_EQ(list().texts(), (QStringList{"/b", "/a"}));
    release(1);
    press(0);
    EXPECT_EQ(view()->listPointer(), JobListView::ListPointer::Arrow);
}

// The inputs of scrollTarget and its expected result, with -1 where no row is to be scrolled to.
struct ScrollCase {
    int y;
    int hitRow;
    int rowCount;
    int target;
};
class ScrollRule : public ::testing::TestWithParam<ScrollCase> {};
TEST_P(ScrollRule, DependsOnThePointersDistanceFromTheListsEdges) {
    // With a 169-pixel list and 55-pixel bands, y 54 lies in the top band, so hit row 5 gives 4; y
    // 55 to 114 gives no target; y 115 lies past 169 - 55 = 114, in the bottom band, so it gives
    // 6.
    const ScrollCase c = GetParam();
    // A list 169 pixels high with 55-pixel bands, as at 96 dpi.
    EXPECT_EQ(JobListView::scrollTarget(c.y, 169, 55, c.hitRow, c.rowCount), c.target);
}
// The first row has no row above and the last has none below, so both give -1; y -40 above the
// list gives row 0 above hit row 1, and y 400 below gives row 1 below hit row 0.
INSTANTIATE_TEST_SUITE_P(JobListView, ScrollRule,
                         ::testing::Values(ScrollCase{54, 5, 10, 4}, ScrollCase{55, 5, 10, -1},
                                           ScrollCase{114, 5, 10, -1}, ScrollCase{115, 5, 10, 6},
                                           ScrollCase{54, 0, 10, -1},   // no row above the first
                                           ScrollCase{115, 9, 10, -1},  // no row below the last
                                           ScrollCase{-40, 1, 2, 0}, ScrollCase{400, 0, 2, 1}));

// The bands follow the list wherever the window stands on the screen.
class DragScroll : public JobListTest, public ::testing::WithParamInterface<QPoint> {
  protected:
    // Sixty rows overflow the list so that it can scroll, and the window is then moved to the
    // parameter's position.
    void SetUp() override {
        JobListTest::SetUp();
        QStringList many;
        for (int i = 0; i < 60; ++i)
            many << QStringLiteral("/deck%1.odp").arg(i);
        fill(many);
        window().move(GetParam());
        QCoreApplication::processEvents();
        // The list really stands where the window was put.
        ASSERT_GE(view()->mapToGlobal(QPoint(0, 0)).y(), GetParam().y());
    }
    // The vertical scroll bar's value, which is 0 at the top.
    int scrolled() { return view()->verticalScrollBar()->value(); }
    // The pointer's height over a row's centre, from the list's own top edge.
    int listY(int row) { return view()->viewport()->mapTo(view(), rowCentre(row)).y(); }
    // The first (or last) wholly visible row whose centre lies in [from, to) of the list.
    int visibleRowIn(int from, int to, bool last = false) {
        // With last false the first match is kept; with last true each later match overwrites it,
        // leaving the last one.
        int found = -1;
        for (int row = 0; row < list().count(); ++row) {
            const QRect rect = view()->visualRect(list().index(row));
            if (view()->viewport()->rect().contains(rect) && listY(row) >= from &&
                listY(row) < to && (found < 0 || last))
                found = row;
        }
        return found;
    }
    // A full gesture: a press on one row, a single move to another, and a release there.
    void drag(int from, int to) {
        press(from);
        moveTo(to);
        release(to);
    }
};

// Drags the row above into the last wholly visible row whose centre lies in the bottom band, and
// expects the list to scroll down.
TEST_P(DragScroll, NearTheBottomEdgeTheNextRowScrollsIntoView) {
    const int band = view()->scrollBand();
    const int row = visibleRowIn(view()->height() - band, view()->height(), true);
    // There must be a row above to drag from.
    ASSERT_GE(row, 1);
    drag(row - 1, row);
    EXPECT_GT(scrolled(), 0);
}

TEST_P(DragScroll, NearTheTopEdgeTheRowAboveScrollsIntoView) {
    // The list is scrolled down first, so there is room to scroll back up.
    view()->verticalScrollBar()->setValue(10);
    const int before = scrolled();
    const int row = visibleRowIn(0, view()->scrollBand());
    ASSERT_GE(row, 1);
    // Drags the row below up into the first visible row whose centre lies in the top band.
    drag(row + 1, row);
    EXPECT_LT(scrolled(), before);
}

// Runs the drag tests with the window at the top of the screen and 700 pixels down, naming each
// case after its position.
INSTANTIATE_TEST_SUITE_P(JobListView, DragScroll, ::testing::Values(QPoint(0, 0), QPoint(40, 700)),
                         [](const auto& info) {
                             return info.param.y() == 0 ? "TopOfScreen" : "LowOnScreen";
                         });

// One row per key press: the rows before ("/" + each letter), the current row, the key, a
// run going on, the rows after, the current row after.
struct MoveKeyCase {
    const char* name;
    const char* rows;
    int current;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool busy;
    const char* after;
    int currentAfter;
};
// Makes gtest print only the case's name when a case fails.
void PrintTo(const MoveKeyCase& c, std::ostream* os) {
    *os << c.name;
}

// Turns "abc" into /a, /b, /c, the row form the cases use.
QStringList rowsOf(const char* letters) {
    QStringList rows;
    for (const char* at = letters; *at; ++at)
        rows << QStringLiteral("/") + QLatin1Char(*at);
    return rows;
}

class MoveKeys : public JobListTest, public ::testing::WithParamInterface<MoveKeyCase> {};

// The keyboard's reorder keeps the drag's rules: one neighbour trades places, equal texts
// never do, a run going on does not stop it, and the moved row stays current.
TEST_P(MoveKeys, TradeTheCurrentRowWithItsNeighbourAsTheDragDoes) {
    const MoveKeyCase& c = GetParam();
    fill(rowsOf(c.rows));
    // The busy pointer stands for a run going on.
    window().setMousePointer(c.busy ? MousePointer::Busy : MousePointer::Default);
    view()->setCurrentIndex(list().index(c.current));
    QTest::keyClick(view(), c.key, c.modifiers);
    EXPECT_EQ(list().texts(), rowsOf(c.after));
    EXPECT_EQ(view()->currentIndex().row(), c.currentAfter);
    EXPECT_EQ(view()->selectedRow(), c.currentAfter);
}

// Alt or Control with Up or Down moves the current row; at the end of the list nothing moves;
// equal neighbours stay; a plain Up only moves the current index from 1 to 0.
INSTANTIATE_TEST_SUITE_P(
    JobListView, MoveKeys,
    ::testing::Values(
        MoveKeyCase{"AltUp", "abc", 2, Qt::Key_Up, Qt::AltModifier, false, "acb", 1},
        MoveKeyCase{"AltDown", "abc", 0, Qt::Key_Down, Qt::AltModifier, false, "bac", 1},
        MoveKeyCase{"CtrlUpWhileBusy", "abc", 1, Qt::Key_Up, Qt::ControlModifier, true, "bac", 0},
        MoveKeyCase{"CtrlDownAtEnd", "ab", 1, Qt::Key_Down, Qt::ControlModifier, false, "ab", 1},
        MoveKeyCase{"EqualTextsStay", "aab", 1, Qt::Key_Up, Qt::AltModifier, false, "aab", 1},
        MoveKeyCase{"PlainUpOnly", "ab", 1, Qt::Key_Up, Qt::NoModifier, false, "ab", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate
