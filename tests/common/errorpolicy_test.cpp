// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "common/errorlocations.h"
#include "common/errorpolicy.h"
#include "common/product.h"
#include "support/scripteddialogs.h"

namespace slate {
namespace {

using testing::RecordingReporter;
using testing::ScriptedDialogs;

// The report text is the description, CR LF, then "in <location> at line <step>", a double CR, and
// the request to send a screenshot, ending in the product's support address.
TEST(ErrorReportText, JoinsDescriptionLocationStepAndRequestWithTheirOwnBreaks) {
    const QString text =
        errorReportText(QStringLiteral("Type detection failed"), location::kConvert, 134);
    EXPECT_EQ(text, QStringLiteral("Type detection failed\r\n"
                                   "in Pellory2021/08/31.Form1.PushButton2_Click at line 134\r\r"
                                   "Please email screenshot of this message to ") +
                        product::kSupportAddress);
}

// An empty description still keeps its CR LF, so the text opens with the line break. Step 7 is
// printed as plain "7".
TEST(ErrorReportText, StepNumberHasNoPaddingAndSupportAddressIsAnExampleDomain) {
    const QString text = errorReportText(QString(), location::kFolderWalker, 7);
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("\r\nin Corbalt2021/08/31.AddFolder.GetSubDirectories2016 at line 7\r\r")));
    EXPECT_TRUE(product::kSupportAddress.endsWith(QStringLiteral(".example")));
}

TEST(DialogErrorReporter, ShowsWarningBoxCaptionedApplicationErrorWithOnlyOk) {
    ScriptedDialogs dialogs;
    // The reporter shows each report through the dialogs it is given; here a script records each
    // box instead of showing it.
    DialogErrorReporter reporter(dialogs);
    reporter.report(QStringLiteral("Disk full"), location::kClearList, 100);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Application Error"));
    EXPECT_EQ(dialogs.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
    // The box text is exactly errorReportText of the same three values, so the dialog adds nothing
    // of its own.
    EXPECT_EQ(dialogs.shown[0].text,
              errorReportText(QStringLiteral("Disk full"), location::kClearList, 100));
}

TEST(GuardedProcedure, ReportsAFailedStepAndCarriesOnWithTheNext) {
    RecordingReporter reporter;
    // Every report from this procedure carries kFormLoad, and each step adds its own number.
    GuardedProcedure g(reporter, location::kFormLoad);
    QStringList ran;
    // step returns true when the callable finishes and false when it throws. The throw is
    // reported, not rethrown, so the next step still runs.
    EXPECT_TRUE(g.step(100, [&] { ran << "100"; }));
    EXPECT_FALSE(g.step(102, [&] {
        ran << "102";
        throw AppError(QStringLiteral("first"));
    }));
    // A standard exception's what() text becomes the description, just as an AppError's message
    // does.
    EXPECT_FALSE(g.step(104, [&] { throw std::runtime_error("second"); }));
    EXPECT_TRUE(g.step(106, [&] { ran << "106"; }));
    EXPECT_EQ(ran, (QStringList{"100", "102", "106"}));
    ASSERT_EQ(reporter.reports.size(), 2);
    EXPECT_EQ(reporter.reports[0].description, QStringLiteral("first"));
    EXPECT_EQ(reporter.reports[0].step, 102);
    EXPECT_EQ(reporter.reports[0].location, location::kFormLoad);
    EXPECT_EQ(reporter.reports[1].description, QStringLiteral("second"));
    EXPECT_EQ(reporter.reports[1].step, 104);
    // failures() counts the steps that threw, here 102 and 104.
    EXPECT_EQ(g.failures(), 2);
}

TEST(GuardedProcedure, AFailedTestRunsTheBranchItGuards) {
    RecordingReporter reporter;
    GuardedProcedure g(reporter, location::kConvert);
    bool branchRan = false;
    // test treats a condition that throws as true, so the branch it guards runs when the condition
    // cannot be worked out.
    if (g.test(104, []() -> bool { throw AppError(QStringLiteral("cannot tell")); })) {
        branchRan = true;
    }
    EXPECT_TRUE(branchRan);
    EXPECT_EQ(reporter.steps(), QList<int>{104});
    // A condition that returns false passes straight through and adds no report.
    EXPECT_FALSE(g.test(106, [] { return false; }));
    EXPECT_EQ(reporter.reports.size(), 1);
}

TEST(GuardedProcedure, DescribesForeignAndUnknownFailures) {
    RecordingReporter reporter;
    GuardedProcedure g(reporter, location::kConvert);
    // A local type with no message text, thrown below to show how such an exception is described.
    struct Foreign {};
    g.step(110, [] { throw 42; });
    g.step(112, [] { throw std::out_of_range("Subscript out of range"); });
    g.step(114, [] { throw std::bad_alloc(); });
    g.step(116, [] { throw std::bad_array_new_length(); });
    g.step(118, [] { throw Foreign(); });
    QStringList descriptions;
    for (const auto& report : reporter.reports)
        descriptions << report.description;
    // Traced: int 42 and Foreign carry no text and become "Unknown error". out_of_range gives its
    // what(). bad_alloc and its subclass bad_array_new_length both become "Out of memory".
    EXPECT_EQ(descriptions, (QStringList{"Unknown error", "Subscript out of range", "Out of memory",
                                         "Out of memory", "Unknown error"}));
}

}  // namespace
}  // namespace slate
