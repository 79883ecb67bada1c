// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <deque>

#include "app/passwordquestions.h"
#include "joblist/joblist.h"
#include "office/officepool.h"
#include "support/fakeoffice.h"
#include "support/tempfiles.h"
#include "windowfixture.h"

namespace slate {
namespace {

// One scripted user session on the protected deck: the answers the user gives and what the run
// must show for them.
struct Session {
    const char* name;
    QList<MsgAnswer> allow;  // the answer to saving without a password, if asked
    QStringList typed;       // into the password boxes, in order; "" cancels
    int boxes;               // password boxes shown
    // Whether locked.ppt must exist when the run ends; when false, the end message counts 1 of 4
    // files failed.
    bool converted;
    QString report;  // the first report on the protected file; empty when none
};

// A user converts a protected deck before three unprotected ones, on two offices.
class WindowPasswords : public ::testing::TestWithParam<Session>,
                        protected testing::ScriptedWindowServices {};

// The protected file is first in the list, so one office reaches it while the other office can
// take the three open decks. The test checks that those decks convert while a password box is up.
TEST_P(WindowPasswords, TheBoxAsksForTheFileWhileTheOtherOfficeConverts) {
    const Session& session = GetParam();
    QTemporaryDir folder;
    // Two bridges, one per office in the pool below, and both accept only "right" for locked.odp,
    // so the same box appears whichever office takes it. A deque keeps references to its elements
    // valid.
    std::deque<FakeBridge> bridges(2);
    for (FakeBridge& bridge : bridges)
        bridge.passwordOf.insert(QStringLiteral("locked.odp"), QStringLiteral("right"));
    OfficePool pool(testing::fakeOffices(bridges, nullptr), 2);
    pool.grow(1);
    WindowServices s = services(pool.bridge(0), nativeFileSystem(), folder.path());
    s.offices = &pool;
    MainWindow window(s);
    window.setCloseAction([] {});
    // The window is told two offices whatever the file count, so both offices in the pool are
    // used.
    window.setOfficeCount([](int) { return 2; });
    // Option2 writes results beside their sources, which is where othersDone and the locked.ppt
    // check look for them.
    testing::controlOf<QRadioButton>(window, "Option2")->setChecked(true);
    for (const char* name : {"locked.odp", "open1.odp", "open2.odp", "open3.odp"})
        window.jobList().append(
            testing::writeTestFile(folder.filePath(QLatin1String(name)), "presentation"));
    // Both queues are read in order: allow answers the question about saving locked.odp
    // unprotected, and typed fills the password boxes one by one.
    dialogs.messageAnswers.append(session.allow);
    dialogs.inputAnswers.append(session.typed);
    // True once open1.ppt, open2.ppt and open3.ppt all exist in the folder, that is, once the
    // other three files are converted.
    const auto othersDone = [&] {
        for (const char* name : {"open1.ppt", "open2.ppt", "open3.ppt"}) {
            if (!QFile::exists(folder.filePath(QLatin1String(name))))
                return false;
        }
        return true;
    };
    // Set when any input box saw the other files finished while it was open.
    bool othersDoneDuringBox = false;
    // Each box runs its own event loop, as a modal one does, while the user types.
    dialogs.onShow = [&](const auto& shown) {
        // Message boxes are not held here.
        if (shown.kind != QLatin1String("input"))
            return;
        QElapsedTimer clock;
        clock.start();
        // Polls every 5 ms for up to 5 s. QTest::qWait processes events, so the other office can
        // finish its files meanwhile.
        while (!othersDone() && clock.elapsed() < 5000)
            QTest::qWait(5);
        // Stays true once any box has seen the others done.
        othersDoneDuringBox = othersDoneDuringBox || othersDone();
    };

    // Starts the run; the checks below read what happened by the time the click returns.
    QTest::mouseClick(testing::controlOf<QPushButton>(window, "PushButton2"), Qt::LeftButton);

    QStringList prompts;
    int questions = 0;
    for (const auto& shown : dialogs.shown) {
        if (shown.kind == QLatin1String("input"))
            prompts << shown.text;
        // Counts the question about saving locked.odp without protection; every session expects it
        // exactly once.
        if (shown.text.startsWith(kUnprotectedQuestion.arg("locked.odp"))) {
            ++questions;
            // A reflexive Enter must not give the protection up.
            EXPECT_EQ(shown.buttons, MsgButtons::YesNoDefaultNo);
        }
    }
    EXPECT_EQ(questions, 1);
    // For example, WrongThenRight shows two boxes: the first asks for the password, and the second
    // says the last one was wrong.
    ASSERT_EQ(prompts.size(), session.boxes);
    for (int i = 0; i < prompts.size(); ++i)
        EXPECT_EQ(prompts[i], (i == 0 ? kPasswordPrompt : kWrongPasswordPrompt).arg("locked.odp"));
    // With no box, as in UnprotectedNotAllowed, nothing held the run open, so the flag must stay
    // false.
    EXPECT_EQ(othersDoneDuringBox, session.boxes > 0);
    EXPECT_EQ(QFile::exists(folder.filePath(QStringLiteral("locked.ppt"))), session.converted);
    EXPECT_TRUE(othersDone());
    // The last message is the end-of-run text: "Done." when locked.ppt was made, otherwise one
    // failure out of four files.
    EXPECT_EQ(dialogs.messageTexts().last(), session.converted
                                                 ? QStringLiteral("Done.")
                                                 : QStringLiteral("Done. 1 of 4 files failed."));
    if (session.report.isEmpty()) {
        EXPECT_TRUE(reporter.reports.isEmpty());
    } else {
        ASSERT_FALSE(reporter.reports.isEmpty());
        // endsWith is used because each expected report text starts partway through the
        // description, at the file name's closing quote or later.
        EXPECT_TRUE(reporter.reports.first().description.endsWith(session.report))
            << reporter.reports.first().description.toStdString();
        // The row says what the box said.
        EXPECT_TRUE(window.jobList().why(0).endsWith(session.report))
            << window.jobList().why(0).toStdString();
    }
}

// Each test is named by its session's name. WrongThreeTimes types three wrong passwords, sees
// three boxes and fails because the password did not open the file. A box cancelled by typing ""
// fails with no password given.
INSTANTIATE_TEST_SUITE_P(
    Sessions, WindowPasswords,
    ::testing::Values(
        Session{"RightAtOnce", {MsgAnswer::Yes}, {"right"}, 1, true, {}},
        Session{"WrongThenRight", {MsgAnswer::Yes}, {"wrong", "right"}, 2, true, {}},
        Session{"Cancelled",
                {MsgAnswer::Yes},
                {""},
                1,
                false,
                "locked.odp\" is password-protected (no password was given)."},
        Session{"WrongThenCancelled",
                {MsgAnswer::Yes},
                {"wrong", ""},
                2,
                false,
                "locked.odp\" is password-protected (no password was given)."},
        Session{"WrongThreeTimes",
                {MsgAnswer::Yes},
                {"a", "b", "c"},
                3,
                false,
                "is password-protected (the password did not open it)."},
        Session{"UnprotectedNotAllowed", {MsgAnswer::No}, {}, 0, false, "is password-protected."}),
    [](const ::testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate
