// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include "joblist/joblist.h"
#include "support/tempfiles.h"
#include "windowfixture.h"

namespace slate {
namespace {

using testing::WindowTest;

class Keyboard : public WindowTest {
  protected:
    MainWindow& shown() {
        MainWindow& w = window();
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

struct AccessKeyCase {
    const char* control;
    Qt::Key key;
    const char* spokenName;
};

class AccessKeys : public Keyboard, public ::testing::WithParamInterface<AccessKeyCase> {};

// Alt with the key presses that control and no other: two alike would press neither.
TEST_P(AccessKeys, PressTheirControlAloneAndTheControlKeepsItsSpokenName) {
    const AccessKeyCase c = GetParam();
    shown();
    QStringList pressed;
    for (QAbstractButton* b : window().findChildren<QAbstractButton*>())
        QObject::connect(b, &QAbstractButton::clicked, b, [&, b] { pressed << b->objectName(); });
    QTest::keyClick(&window(), c.key, Qt::AltModifier);
    // A press shows the button down a moment before the click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pressed.isEmpty(); }));
    EXPECT_EQ(pressed, QStringList{QLatin1String(c.control)});
    // What a screen reader says: the words, never the marker.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control(c.control));
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), QString::fromUtf8(c.spokenName));
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, AccessKeys,
    ::testing::Values(AccessKeyCase{"PushButton1", Qt::Key_A, "Add ODP File(s)"},
                      AccessKeyCase{"PushButton4", Qt::Key_F, "Add All ODP Files In Folder"},
                      AccessKeyCase{"PushButton8", Qt::Key_C, "Clear List"},
                      AccessKeyCase{"PushButton9", Qt::Key_L, "Load Sample/Example Files"},
                      AccessKeyCase{"PushButton2", Qt::Key_S, "Start Converting"},
                      AccessKeyCase{"PushButton3", Qt::Key_Period, "Choose output folder"},
                      AccessKeyCase{"Option1", Qt::Key_T, "Save results to this folder:"},
                      AccessKeyCase{"Option2", Qt::Key_O,
                                    "Save results in folder of original file"}),
    [](const auto& info) { return std::string(info.param.control); });

// A whole session without the mouse: add a folder's files, pick the output option, type the
// output folder, start from the focused button, and the box that ends the run is answered.
TEST_F(Keyboard, ASessionNeedsNoMouse) {
    QTemporaryDir files;
    const QString in = files.filePath(QStringLiteral("in"));
    const QString out = files.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(in) && QDir().mkpath(out));
    for (const char* name : {"/a.odp", "/b.odp"})
        testing::writeTestFile(in + QLatin1String(name), "presentation");
    dialogs.inputAnswers << QStringLiteral("odp");
    dialogs.folderAnswers << in;
    MainWindow& w = shown();

    QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.jobList().count() == 2; }));
    QTest::keyClick(&w, Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QRadioButton>("Option2")->isChecked(); }));
    QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QRadioButton>("Option1")->isChecked(); }));
    // On along the tab order to the folder box the radio enables, then to the start.
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control("Text1"));
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), out + QLatin1Char('/'));
    // Past "...": Tab passes over the radio not chosen, as in any radio group.
    for (int i = 0; i < 2; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control("PushButton2"));
    press(Qt::Key_Return);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.messageTexts().isEmpty(); }));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"a.ppt", "b.ppt"}));
    EXPECT_TRUE(reporter.reports.isEmpty());
}

// At start the keyboard is in the empty list, and the list shows it.
TEST_F(Keyboard, FocusStartsInTheListAndShows) {
    MainWindow& w = shown();
    QWidget* list = control("ListView1");
    ASSERT_EQ(QApplication::focusWidget(), list);
    const QImage focused = list->grab().toImage();
    control("PushButton1")->setFocus();
    QApplication::processEvents();
    EXPECT_NE(list->grab().toImage(), focused);
    EXPECT_TRUE(w.isVisible());
}

struct DetailsCase {
    const char* name;
    Qt::Key key;
    const char* why;  // the row's mark says; empty: no mark yet
};

class RowDetails : public Keyboard, public ::testing::WithParamInterface<DetailsCase> {};

// Enter and the context-menu key tell a keyboard user what the row's mark shows a mouse, and
// a screen reader reads it as the row's description.
TEST_P(RowDetails, OpenForTheCurrentRowByKeyboard) {
    const DetailsCase& c = GetParam();
    shown();
    JobList& list = window().jobList();
    list.append(QStringLiteral("/talks/a.odp"));
    list.append(QStringLiteral("/talks/b.odp"));
    const QString why = QLatin1String(c.why);
    if (!why.isEmpty())
        list.setMark(QStringLiteral("/talks/b.odp"), JobList::Mark::Failed, why);
    auto* view = control<QAbstractItemView>("ListView1");
    view->setCurrentIndex(list.index(1));
    QTest::keyClick(view, c.key);
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{QStringLiteral("/talks/b.odp\r\n\r\n") +
                          (why.isEmpty() ? QStringLiteral("No run has converted it yet.") : why)});
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    ASSERT_TRUE(table && table->tableInterface() && table->tableInterface()->cellAt(1, 0));
    QAccessibleInterface* cell = table->tableInterface()->cellAt(1, 0);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("/talks/b.odp"));
    EXPECT_EQ(cell->text(QAccessible::Description), why);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, RowDetails,
                         ::testing::Values(DetailsCase{"Enter", Qt::Key_Return, "Failed: damaged"},
                                           DetailsCase{"KeypadEnter", Qt::Key_Enter,
                                                       "Converted, but it differs: x"},
                                           DetailsCase{"MenuKeyNotRunYet", Qt::Key_Menu, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpokenCase {
    const char* control;
    QAccessible::Role role;
    const char* name;
};

class Spoken : public Keyboard, public ::testing::WithParamInterface<SpokenCase> {};

// What a screen reader announces for each control: a name and a role that fit it.
TEST_P(Spoken, EveryControlHasANameAndARole) {
    const SpokenCase& c = GetParam();
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control(c.control));
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), c.role);
    EXPECT_EQ(spoken->text(QAccessible::Name), QString::fromUtf8(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, Spoken,
    ::testing::Values(SpokenCase{"ListView1", QAccessible::Tree, "Impress File(s)"},
                      SpokenCase{"ProgressBar1", QAccessible::ProgressBar, "Progress"},
                      SpokenCase{"Frame3", QAccessible::Grouping, "Save Option"},
                      SpokenCase{"Text1", QAccessible::EditableText, "Output folder"},
                      SpokenCase{"Option2", QAccessible::RadioButton,
                                 "Save results in folder of original file"}),
    [](const auto& info) { return std::string(info.param.control); });

}  // namespace
}  // namespace slate
