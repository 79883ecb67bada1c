// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "app/qtdialogs.h"
#include "joblist/adddialog.h"
#include "joblist/joblist.h"
#include "support/scripteddialogs.h"
#include "support/tempfiles.h"

namespace slate {
namespace {

// Acts on the next modal dialog as a user would, from a polling timer.
void whenModalAppears(std::function<void(QWidget*)> act) {
    // The timer has no parent; deleteLater frees it once control is back in the event loop.
    auto* timer = new QTimer;
    // Fires every 20 ms, including inside the dialog's own modal event loop, which is how it
    // reaches a dialog whose opening call has not yet returned.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before act runs, so act runs only once even if it spins the event loop
            // itself.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    // Must be armed before the blocking dialog call, because that call does not return until the
    // dialog closes.
    timer->start(20);
}

// Each \r\n and each lone \r become one \n, so "one\r\ntwo\r\rthree" is shown as
// "one\ntwo\n\nthree".
TEST(QtDialogs, MessageBoxShowsLineBreaksCaptionIconAndButtons) {
    QtDialogs dialogs;
    QString shownText;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenModalAppears([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        // Clicking No must come back as MsgAnswer::No.
        box->button(QMessageBox::No)->click();
    });
    const MsgAnswer answer =
        dialogs.messageBox(QStringLiteral("one\r\ntwo\r\rthree"), QStringLiteral("Slatemere"),
                           MsgButtons::YesNo, MsgIcon::None);
    EXPECT_EQ(answer, MsgAnswer::No);
    EXPECT_EQ(shownText, QStringLiteral("one\ntwo\n\nthree"));
    EXPECT_EQ(caption, QStringLiteral("Slatemere"));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
}

// Enter answers with the default button: No where Yes would give something up.
TEST(QtDialogs, EnterInAQuestionAnswersItsDefault) {
    // Return gives Yes for YesNo and No for YesNoDefaultNo, so each case's expected answer is that
    // box's default button.
    for (const auto& [buttons, answer] : {std::pair{MsgButtons::YesNo, MsgAnswer::Yes},
                                          std::pair{MsgButtons::YesNoDefaultNo, MsgAnswer::No}}) {
        QtDialogs dialogs;
        whenModalAppears([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
        EXPECT_EQ(dialogs.messageBox(QStringLiteral("Go on?"), QStringLiteral("Slatemere"), buttons,
                                     MsgIcon::Warning),
                  answer);
    }
}

// The third argument is the text the box starts with. Accepting returns what was typed, and
// rejecting returns a null QString.
TEST(QtDialogs, InputBoxGivesTheTypedTextOrEmptyOnCancel) {
    QtDialogs dialogs;
    whenModalAppears([](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(input, nullptr);
        // The box opens already filled with the default "odp".
        EXPECT_EQ(input->textValue(), QStringLiteral("odp"));
        input->setTextValue(QStringLiteral("txt"));
        input->accept();
    });
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("Extension?"), QStringLiteral("Slatemere"),
                               QStringLiteral("odp")),
              QStringLiteral("txt"));
    whenModalAppears([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("Extension?"), QStringLiteral("Slatemere"),
                               QStringLiteral("odp")),
              QString());
}

// The box must echo as a password field while still returning the plain text typed.
TEST(QtDialogs, PasswordBoxHidesWhatIsTyped) {
    QtDialogs dialogs;
    whenModalAppears([](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->textEchoMode(), QLineEdit::Password);
        input->setTextValue(QStringLiteral("s3cret"));
        input->accept();
    });
    EXPECT_EQ(dialogs.passwordBox(QStringLiteral("Password:"), QStringLiteral("Slatemere")),
              QStringLiteral("s3cret"));
}

// A filter written as label|pattern pairs, and the Qt name filters it must become.
struct FilterCase {
    const char* filter;
    QStringList expected;
};
class NameFilters : public ::testing::TestWithParam<FilterCase> {};
TEST_P(NameFilters, MatchCaseInsensitivelyAndAllFilesMatchesNamesWithoutADot) {
    EXPECT_EQ(QtDialogs::nameFilters(QString::fromUtf8(GetParam().filter)), GetParam().expected);
}
// Each letter of an extension becomes a bracket of both cases, so "*.odp" also matches b.ODP.
// "*.*" becomes "*", so names without a dot match, and "?" stays as it is. Each label keeps its
// text with the pattern appended in parentheses, and an empty filter gives no filters.
INSTANTIATE_TEST_SUITE_P(
    QtDialogs, NameFilters,
    ::testing::Values(FilterCase{"Calc Spreadsheets (*.odp)|*.odp|All Files (*.*)|*.*",
                                 {"Calc Spreadsheets (*.odp) (*.[oO][dD][pP])",
                                  "All Files (*.*) (*)"}},
                      FilterCase{"Text|*.t?t", {"Text (*.[tT]?[tT])"}}, FilterCase{"", {}}));

// Drives the real QFileDialog behind openFileDialog inside a temporary folder.
class OpenFileDialog : public ::testing::Test {
  protected:
    // Every file below is written into dir, so dir must exist.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Creates the file under dir and returns its full path.
    QString touch(const QString& name) { return testing::writeTestFile(dir.filePath(name)); }
    // Picks the given names in the real dialog and confirms.
    void pick(const QStringList& names, QStringList* filtersSeen = nullptr) {
        whenModalAppears([this, names, filtersSeen](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (filtersSeen)
                *filtersSeen = dialog->nameFilters();
            // Moves the dialog to dir so that bare names resolve there.
            dialog->setDirectory(dir.path());
            QStringList quoted;
            for (const QString& n : names)
                quoted << QLatin1Char('"') + n + QLatin1Char('"');
            // The first QLineEdit child found is taken as the file-name box.
            dialog->findChild<QLineEdit*>()->setText(names.size() == 1 ? names.first()
                                                                       : quoted.join(' '));
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }
    // Holds the title, the filter, multiple selection allowed, and 30000, the figure the
    // oversized-selection test goes past.
    OpenFileRequest request{QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"),
                            QStringLiteral("Calc Spreadsheets (*.odp)|*.odp|All Files (*.*)|*.*"),
                            true, 30000};
    QTemporaryDir dir;
    QtDialogs dialogs;
};

// b.ODP is in upper case so that the case-blind filter still shows it. The request's two filter
// pairs give two name filters.
TEST_F(OpenFileDialog, OnePickIsTheFullPathSeveralAreFolderAndNamesSeparatedByNul) {
    const QString a = touch(QStringLiteral("a.odp"));
    touch(QStringLiteral("b.ODP"));
    QStringList filters;
    pick({QStringLiteral("a.odp")}, &filters);
    EXPECT_EQ(dialogs.openFileDialog(request), a);
    EXPECT_EQ(filters.size(), 2);

    pick({QStringLiteral("a.odp"), QStringLiteral("b.ODP")});
    // Several picks come back as the folder followed by each name, all separated by NUL, so
    // splitting two picks gives three parts.
    const QStringList parts = dialogs.openFileDialog(request).split(QChar(0));
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], dir.path());
    EXPECT_EQ(QStringList(parts.mid(1)), QStringList({"a.odp", "b.ODP"}));
}

// Each name is three digits, a dash, 100 x's and ".odp", 108 characters in all, so 300 names come
// to 32,400 characters, more than the request's 30000. The call must throw SelectionTooLargeError.
TEST_F(OpenFileDialog, ASelectionLargerThanTheBufferFails) {
    QStringList names;
    for (int i = 0; i < 300; ++i) {
        // The index is zero-padded to three digits, so 7 becomes 007.
        names << QStringLiteral("%1-%2.odp").arg(i, 3, 10, QLatin1Char('0')).arg(QString(100, 'x'));
        touch(names.last());
    }
    pick(names);
    EXPECT_THROW(dialogs.openFileDialog(request), SelectionTooLargeError);
}

// Typed into the file-name box of "Add ODP File(s)" (%1 is the test folder, where the dialog
// opens), and the rows the list gets, below the test folder.
struct TypedCase {
    const char* name;
    const char* typed;
    QStringList rows;
};
// Prints only the case name, so gtest output names the case instead of dumping its fields.
void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}
class TypedNames : public OpenFileDialog, public ::testing::WithParamInterface<TypedCase> {};
// Types the names key by key into the dialog and checks that AddFilesByDialog adds each file once,
// in the order typed, with no report.
TEST_P(TypedNames, ListEveryTypedFileOnceInTheOrderTyped) {
    touch(QStringLiteral("d1/x.odp"));
    touch(QStringLiteral("tree/top.odp"));
    // Forty files, f01.odp to f40.odp, so the many folder holds far more than the names picked
    // from it.
    for (int i = 1; i <= 40; ++i)
        touch(QStringLiteral("many/f%1.odp").arg(i, 2, 10, QLatin1Char('0')));
    // "%1" is replaced by the test folder, so absolute names point into it.
    const QString typed =
        QString::fromUtf8(GetParam().typed).replace(QStringLiteral("%1"), dir.path());
    whenModalAppears([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(dir.path());
        // Looked up by object name this time, because the keys must reach the file-name box
        // itself.
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        box->setFocus();
        // Leaves one millisecond between keys, then Return confirms as a user would.
        QTest::keyClicks(box, typed, Qt::NoModifier, 1);
        QTest::keyClick(box, Qt::Key_Return);
    });
    JobList list;
    testing::RecordingReporter reporter;
    // Runs the whole add-files path; the dialog this call opens is the one the timer acts on.
    AddFilesByDialog(dialogs, reporter, list);

    QStringList expected;
    for (const QString& row : GetParam().rows)
        expected << dir.filePath(row);
    // Rows are full paths in the order typed. The Relative case's names resolve against the folder
    // the dialog was moved to.
    EXPECT_EQ(list.texts(), expected);
    EXPECT_TRUE(reporter.reports.isEmpty());
}
INSTANTIATE_TEST_SUITE_P(QtDialogs, TypedNames,
                         ::testing::Values(TypedCase{"TwoFolders",
                                                     R"("%1/d1/x.odp" "%1/tree/top.odp")",
                                                     {"d1/x.odp", "tree/top.odp"}},
                                           TypedCase{"OneFolder",
                                                     R"("%1/many/f01.odp" "%1/many/f02.odp")",
                                                     {"many/f01.odp", "many/f02.odp"}},
                                           TypedCase{"Relative",
                                                     R"("tree/top.odp" "many/f40.odp" "d1/x.odp")",
                                                     {"tree/top.odp", "many/f40.odp", "d1/x.odp"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A cancelled folder picker or file picker returns a null string; the file picker is tried with an
// empty request.
TEST(QtDialogs, CancellingThePickersGivesEmptyText) {
    QtDialogs dialogs;
    whenModalAppears([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(dialogs.browseForFolder(QStringLiteral("Please select folder:"), QString()),
              QString());
    whenModalAppears([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(dialogs.openFileDialog({}), QString());
}

// The picker must open at the given folder, show the given title, and return the full path of the
// folder picked.
TEST(QtDialogs, FolderPickerOpensAtTheInitialFolderAndReturnsThePick) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("inner"));
    QtDialogs dialogs;
    QString openedAt;
    QString title;
    whenModalAppears([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        openedAt = dialog->directory().absolutePath();
        title = dialog->windowTitle();
        // A name relative to the opened folder is typed, and the result must be its full path.
        dialog->findChild<QLineEdit*>()->setText(QStringLiteral("inner"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(dialogs.browseForFolder(QStringLiteral("Please select folder:"), dir.path()),
              dir.filePath(QStringLiteral("inner")));
    EXPECT_EQ(openedAt, dir.path());
    EXPECT_EQ(title, QStringLiteral("Please select folder:"));
}

}  // namespace
}  // namespace slate
