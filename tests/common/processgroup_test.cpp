// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/platform/processgroup.h"

namespace slate {
namespace {

enum class Child { Exits, Sleeps, Stopped, OddlyNamed };

struct GroupCase {
    const char* name;
    Child child;
    bool runs;
};

class ProcessGroupTest : public ::testing::TestWithParam<GroupCase> {};

// The child leads a process group of its own; the test waits until it is in the state named.
TEST_P(ProcessGroupTest, OnlyAProcessThatHasNotEndedCounts) {
    const GroupCase& c = GetParam();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setpgid(0, 0);
        // A name that reads like the fields after it, "x) Z 1 <its own group>": a parser that
        // stops at the first ')' takes the process for an ended member.
        if (c.child == Child::OddlyNamed) {
            char name[16] = "x) Z 1 ";
            char digits[12];
            int n = 0;
            for (long pid = ::getpid(); pid > 0; pid /= 10)
                digits[n++] = static_cast<char>('0' + pid % 10);
            for (int i = 0; n > 0 && i < 8; ++i)
                name[7 + i] = digits[--n];
            ::prctl(PR_SET_NAME, name);
        }
        if (c.child == Child::Exits)
            ::_exit(0);
        if (c.child == Child::Stopped)
            ::raise(SIGSTOP);
        [[maybe_unused]] ssize_t written = ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    ::setpgid(child, child);
    ::close(ready[1]);
    siginfo_t info{};
    if (c.child == Child::Exits) {
        ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
    } else if (c.child == Child::Stopped) {
        ::waitid(P_PID, static_cast<id_t>(child), &info, WSTOPPED | WNOWAIT);
    } else {
        char byte;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    }
    ::close(ready[0]);

    EXPECT_EQ(processGroupRuns(child), c.runs);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ProcessGroupTest,
    ::testing::Values(GroupCase{"Sleeping", Child::Sleeps, true},
                      GroupCase{"Stopped", Child::Stopped, true},
                      GroupCase{"OddlyNamed", Child::OddlyNamed, true},
                      // Ended, not yet reaped: the group is still there, but nothing in it runs.
                      GroupCase{"EndedNotReaped", Child::Exits, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate
