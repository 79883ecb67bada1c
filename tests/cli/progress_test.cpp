// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>

#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli/displaywidth.h"
#include "cli/liveprogress.h"
#include "cli/progressline.h"
#include "common/platform/filesystem.h"
#include "common/programexit.h"
#include "office/officepool.h"
#include "support/fakebridge.h"
#include "support/fakeoffice.h"
#include "support/tempfiles.h"

namespace slate {
namespace {

// Figures to draw, the terminal width, and the exact text expected back as UTF-8.
struct LineCase {
    const char* name;
    ProgressFigures figures;
    int columns;
    const char* expected;
};

class ProgressLineTest : public ::testing::TestWithParam<LineCase> {};

// Besides the exact text, a positive width is checked: the line must stay strictly narrower than
// columns, leaving the last column empty.
TEST_P(ProgressLineTest, SaysWhatIsDoneAndLeftWithinTheWidth) {
    const LineCase& c = GetParam();
    const QString line = progressLineText(c.figures, c.columns);
    EXPECT_EQ(line, QString::fromUtf8(c.expected));
    if (c.columns > 0) {
        EXPECT_LT(displayWidth(line), c.columns);
    }
}

const QString kLongName = QStringLiteral("quarterly-results-for-the-board.odp");

// Traced from the figures: 3 ended in 90 s is 2.0 files/min, and the 7 left at 30 s each give
// "3:30 left". 600 in 600 s and 9400 left give 2:36:40. A stuck 42.7 s shows as "(42 s)", while 1
// s shows nothing. At 50 columns the figures take 36, leaving 13 for "...-board.odp". At 30
// columns, 3 in 6 s would be 30 files/min, but with it the line needs 33, so the rate goes and the
// 8 left at 2 s give "0:16". At 8 columns even "3/11 27%" is not narrower than the width, so the
// line is empty. In the two last cases each wide character counts two columns and each combining
// mark none, so the line ends at 59 and at 60 columns.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressLineTest,
    ::testing::Values(
        LineCase{"NoTimeLeftFromTwoFiles", {2, 10, 60, "c", 1}, 80, "2/10 20%  2.0 files/min  c"},
        LineCase{"HoursLeftAtAFastRate",
                 {600, 10000, 600, "x", 0},
                 80,
                 "600/10000 6%  60 files/min  2:36:40 left  x"},
        LineCase{"AStuckFileSaysForHowLong",
                 {3, 10, 90, "d.odp", 42.7},
                 80,
                 "3/10 30%  2.0 files/min  3:30 left  d.odp (42 s)"},
        LineCase{"NarrowKeepsTheNamesEnd",
                 {3, 10, 90, kLongName, 0},
                 50,
                 "3/10 30%  2.0 files/min  3:30 left  ...-board.odp"},
        LineCase{"NoRoomLeavesTheNameOut",
                 {3, 10, 90, kLongName, 0},
                 40,
                 "3/10 30%  2.0 files/min  3:30 left"},
        LineCase{"NarrowerThanTheFiguresDropsThemWhole", {3, 10, 90, "d.odp", 0}, 12, "3/10 30%"},
        LineCase{"ThirtyColumnsDropTheRateBeforeTheTimeLeft",
                 {3, 11, 6, "d.odp", 6.5},
                 30,
                 "3/11 27%  0:16 left"},
        LineCase{"TooNarrowForTheCounts", {3, 11, 6, "d.odp", 0}, 8, ""},
        LineCase{"WideCharactersTakeTwoColumns",
                 {3, 10, 90, "会議資料-第三四半期の結果.odp", 0},
                 60,
                 "3/10 30%  2.0 files/min  3:30 left  ...第三四半期の結果.odp"},
        LineCase{"CombiningMarksTakeNone",
                 {3, 10, 90, "Re\u0301sume\u0301-final-version.odp", 0},
                 61,
                 "3/10 30%  2.0 files/min  3:30 left  Re\u0301sume\u0301-final-version.odp"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ten short files end while the first still converts; then the terminal is narrowed.
TEST(LiveProgressTest, CountsEndedFilesNamesTheOnesConvertingAndRedrawsAfterANarrowing) {
    // The terminal writes into screen, so the test can read back every byte drawn.
    QString screen;
    QTextStream terminal(&screen);
    int columns = 80;
    // The width comes from a lambda that reads columns, so changing columns later narrows the
    // terminal seen by the next redraw.
    LiveProgress live(terminal, true, [&columns] { return columns; });
    // The text of the line last drawn, without its escape sequences.
    const auto line = [&screen] {
        // Only the text after the last carriage return is kept, with each CSI sequence of digits
        // and a capital letter taken out.
        return screen.mid(screen.lastIndexOf(u'\r') + 1)
            .remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9]*[A-Z]")));
    };
    // File 1 starts first and is still converting when the ten short files start and end after it.
    live.fileStarted(1, 11, QStringLiteral("長い発表.odp"));
    for (int i = 2; i <= 11; ++i) {
        live.fileStarted(i, 11, QStringLiteral("short%1.odp").arg(i));
        live.fileEnded(i);
    }
    // Ten of eleven ended gives 90%, and the name shown is the one file still converting.
    EXPECT_TRUE(line().startsWith(QStringLiteral("10/11 90%"))) << line().toStdString();
    EXPECT_TRUE(line().endsWith(QStringLiteral("長い発表.odp"))) << line().toStdString();
    // Shown later, in list order: counted once.
    live.fileFinished(2);
    EXPECT_TRUE(line().startsWith(QStringLiteral("10/11 90%"))) << line().toStdString();

    // Rows the line takes at 20 columns, rounded up; for example, a 45-column line takes 3.
    const int rows = (displayWidth(line()) + 19) / 20;
    ASSERT_GT(rows, 1);
    columns = 20;
    screen.clear();
    // This redraw is the first at 20 columns, so it must first climb back over the rows the old
    // line wrapped onto.
    live.fileFinished(3);
    // Wrapped onto as many rows as it now takes, the line goes whole, from its first row.
    EXPECT_TRUE(screen.startsWith(QStringLiteral("\r\x1b[%1A\x1b[J").arg(rows - 1)))
        << screen.toStdString();
    EXPECT_LT(displayWidth(line()), 20) << line().toStdString();

    screen.clear();
    // The last converting file ending leaves nothing to show, so the line is only erased.
    live.fileEnded(1);
    EXPECT_EQ(screen, QStringLiteral("\r\x1b[K")) << "the line goes once every file ended";
}

// Whether the child's standard error is a terminal, and the TERM it runs under.
struct StandardErrorCase {
    const char* name;
    bool terminal;
    const char* term;
};

class StandardErrorTest : public ::testing::TestWithParam<StandardErrorCase> {
  protected:
    static constexpr int kColumns = 50;

    // The real command, deciding from its own standard error, in a child whose standard error
    // is a terminal of kColumns or a pipe. What it wrote there, and its exit status.
    QByteArray run(const StandardErrorCase& c, const QStringList& files, int* status) {
        int readEnd = -1;
        int writeEnd = -1;
        // Raw mode keeps the terminal from turning "\n" into "\r\n", and the size gives the child
        // kColumns columns to read.
        if (c.terminal) {
            termios raw{};
            ::cfmakeraw(&raw);  // no "\n" to "\r\n": the bytes as the program wrote them
            winsize size{24, kColumns, 0, 0};
            EXPECT_EQ(::openpty(&readEnd, &writeEnd, nullptr, &raw, &size), 0);
        } else {
            int ends[2];
            EXPECT_EQ(::pipe(ends), 0);
            readEnd = ends[0];
            writeEnd = ends[1];
        }
        // The child runs the real convert path with one fake office, and the parent only reads
        // what it writes.
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(writeEnd, STDERR_FILENO);
            ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
            ::setenv("TERM", c.term, 1);
            ::unsetenv("NO_COLOR");
            // The single bridge fails loading b.odp only, so exactly one of the four files fails.
            std::deque<FakeBridge> bridges(1);
            bridges.front().failAt(QStringLiteral("loadComponentFromURL"),
                                   QStringLiteral("type detection failed"), 0,
                                   QStringLiteral("b.odp"));
            OfficePool pool(testing::fakeOffices(bridges, nullptr), 1);
            ParsedCommandLine parsed = parseCommandLine(QStringList{"convert"} + files);
            QTextStream out(stdout);
            QTextStream err(stderr);
            const int exit = runConvert(parsed.convert, pool, nativeFileSystem(), out, err,
                                        standardErrorProgress(parsed.convert));
            // std::_Exit flushes no streams, so err is flushed by hand first.
            err.flush();
            std::_Exit(exit);
        }
        ::close(writeEnd);
        QByteArray said;
        char buffer[4096];
        // A terminal's reading end says EIO once the child has gone.
        for (ssize_t got; (got = ::read(readEnd, buffer, sizeof buffer)) > 0;)
            said.append(buffer, got);
        ::close(readEnd);
        ::waitpid(child, status, 0);
        return said;
    }
};

// A pipe gets today's lines; a terminal one line redrawn, the failure in full above it, and no
// piece of it wider than the terminal.
TEST_P(StandardErrorTest, ATerminalGetsOneLiveLineAndAPipeTheLinesOfOld) {
    const StandardErrorCase& c = GetParam();
    QTemporaryDir dir;
    QStringList files;
    for (const char* name :
         {"a.odp", "b.odp", "c.odp", "d-named-longer-than-the-terminal-is-wide.odp"})
        files << testing::writeTestFile(dir.filePath(QLatin1String(name)), "deck");
    // The failure message names the full path given on the command line.
    const QByteArray failure =
        "slatemere-converter: " + files.at(1).toUtf8() + ": type detection failed\n";
    int status = 0;
    const QByteArray said = run(c, files, &status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), exitcode::kFailures);

    if (!c.terminal) {
        // Each file gets its own line as it starts, and the failure appears between b.odp and
        // c.odp.
        EXPECT_EQ(said, "Processing: a.odp (1/4)\nProcessing: b.odp (2/4)\n" + failure +
                            "Processing: c.odp (3/4)\nProcessing: "
                            "d-named-longer-than-the-terminal-is-wide.odp (4/4)\n");
        return;
    }
    // TERM=dumb must get no escape sequences at all.
    const bool escapes = qstrcmp(c.term, "dumb") != 0;
    EXPECT_FALSE(said.contains("Processing:"));
    EXPECT_EQ(said.contains('\x1b'), escapes);
    EXPECT_TRUE(said.contains("\r3/4 75%  ")) << said.constData();
    // Cleared before the failure, and for good before the summary.
    EXPECT_TRUE(said.contains((escapes ? "\r\x1b[K" : " \r") + failure)) << said.constData();
    EXPECT_TRUE(said.endsWith(escapes ? "\r\x1b[K" : "\r")) << said.constData();
    QByteArray pieces = said;
    // Erase sequences are dropped and line ends turned into carriage returns, so every piece
    // written between carriage returns is checked on its own.
    pieces.replace("\x1b[K", "").replace('\n', '\r');
    for (const QByteArray& piece : pieces.split('\r')) {
        // Only the failure line may be wider than the terminal; every progress piece, including
        // the one naming the long d file, must fit in fewer than kColumns.
        if (piece + '\n' != failure) {
            EXPECT_LT(piece.size(), kColumns) << piece.constData();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StandardErrorTest,
                         ::testing::Values(StandardErrorCase{"Pipe", false, "xterm"},
                                           StandardErrorCase{"Terminal", true, "xterm"},
                                           StandardErrorCase{"DumbTerminal", true, "dumb"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate
