// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "engine/runreport.h"

namespace slate {
namespace {

// Parses one report line as JSON and fails the test, showing at most the first 200 bytes of the
// line, if it does not parse; the object returned then is empty, so later key checks fail as well.
QJsonObject parsed(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.left(200).toStdString();
    return document.object();
}

TEST(RunReportTest, OneObjectPerLineWithTheCauseOnlyWhereThereIsOne) {
    // The entry has an empty cause and 1.23456 seconds, and the host is passed in beside it.
    const QByteArray converted = RunReport::line({QStringLiteral("/a/b.odp"),
                                                  QStringLiteral("/a/b.ppt"),
                                                  FileReport::Status::Converted,
                                                  {},
                                                  1.23456},
                                                 QStringLiteral("node1"));
    // One trailing newline and no other: the whole object sits on one line.
    ASSERT_TRUE(converted.endsWith('\n'));
    EXPECT_EQ(converted.count('\n'), 1);
    const QJsonObject c = parsed(converted);
    EXPECT_EQ(c.value(QLatin1String("status")).toString(), QStringLiteral("converted"));
    // An exact comparison: 1.23456 kept to three decimals is 1.235.
    EXPECT_EQ(c.value(QLatin1String("seconds")).toDouble(), 1.235);
    EXPECT_EQ(c.value(QLatin1String("host")).toString(), QStringLiteral("node1"));
    EXPECT_FALSE(c.contains(QLatin1String("cause")));

    // A failed entry with no source, no target and zero seconds still carries the cause it was
    // given.
    const QJsonObject f = parsed(RunReport::line(
        {{}, {}, FileReport::Status::Failed, QStringLiteral("The office could not open it."), 0},
        QStringLiteral("n")));
    EXPECT_EQ(f.value(QLatin1String("status")).toString(), QStringLiteral("failed"));
    EXPECT_EQ(f.value(QLatin1String("cause")).toString(),
              QStringLiteral("The office could not open it."));
    // The names of the two statuses that no line above writes.
    EXPECT_EQ(statusName(FileReport::Status::UpToDate), QStringLiteral("up-to-date"));
    EXPECT_EQ(statusName(FileReport::Status::Skipped), QStringLiteral("skipped"));
}

TEST(RunReportTest, AppendsAndAKilledWriterLeavesOnlyWholeLines) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The first block creates the file; the child and the resumed report below append to it.
    const QString path = dir.filePath(QStringLiteral("report.jsonl"));
    {
        RunReport earlier;
        ASSERT_TRUE(earlier.open(path, nullptr));
        ASSERT_TRUE(
            earlier.write({QStringLiteral("first"), {}, FileReport::Status::Converted, {}}));
        // On disk as soon as the file ends, not when a buffer fills or the run ends.
        QFile reader(path);
        ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
        // Read while `earlier` is still open, so the line cannot have reached the disk by being
        // closed.
        EXPECT_TRUE(reader.readAll().endsWith("}\n"));
    }
    // Lines longer than a small write buffer, written as fast as they can be.
    const QString longName = QStringLiteral("/deep/") + QString(3000, QLatin1Char('n'));
    // The child writes without end and only leaves by the parent's kill, or by `_exit(3)` if it
    // cannot open the file, which the signal check below then catches.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RunReport report;
        if (!report.open(path, nullptr))
            _exit(3);
        for (int i = 0;; ++i)
            report.write({longName + QString::number(i),
                          {},
                          FileReport::Status::Failed,
                          QStringLiteral("cause"),
                          0.5});
    }
    QElapsedTimer clock;
    clock.start();
    // Polls each millisecond until the file passes 4 << 20 = 4,194,304 bytes or ten seconds go by,
    // so the kill lands in the middle of steady writing.
    while (QFile(path).size() < (4 << 20) && clock.elapsed() < 10000)
        QThread::msleep(1);
    // SIGKILL cannot be caught, so nothing in the child gets to finish a line or flush on its way
    // out.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    // Every line is whole but perhaps the last: the system may stop a write that the kill
    // lands in where it crosses a page.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> killed = file.readAll().split('\n');
    file.close();
    // What follows the last newline is dropped: empty if the file ends on a whole line, else the
    // cut tail.
    killed.removeLast();
    // The count includes the first run's line; more than ten shows the child wrote for a while
    // before it died.
    ASSERT_GT(killed.size(), 10);
    for (const QByteArray& line : killed)
        EXPECT_TRUE(parsed(line).contains(QLatin1String("status")));

    // The next run ends a cut line before it appends, and cuts nothing.
    ASSERT_TRUE(file.open(QIODevice::Append));
    // A fragment with no newline, as a writer killed partway through a line leaves.
    file.write("{\"source\":\"cut");
    file.close();
    {
        RunReport resumed;
        ASSERT_TRUE(resumed.open(path, nullptr));
        ASSERT_TRUE(resumed.write({QStringLiteral("last"), {}, FileReport::Status::UpToDate, {}}));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeLast();
    ASSERT_GT(lines.size(), 10);
    // The first run's line is still the first line: appending rewrote nothing.
    EXPECT_EQ(parsed(lines.first()).value(QLatin1String("source")).toString(),
              QStringLiteral("first"));
    // The killed writer may have left a cut line of its own, which the one planted here joins.
    EXPECT_TRUE(lines.at(lines.size() - 2).endsWith("{\"source\":\"cut"))
        << lines.at(lines.size() - 2).right(200).toStdString();
    // Only that joined line may fail to parse; every other one must.
    lines.removeAt(lines.size() - 2);
    for (const QByteArray& line : lines)
        EXPECT_TRUE(parsed(line).contains(QLatin1String("status")));
    EXPECT_EQ(parsed(lines.last()).value(QLatin1String("source")).toString(),
              QStringLiteral("last"));
}

struct StandardOutputCase {
    const char* name;
    bool pipe;  // else a file
};
// Lets gtest print a case by its name.
void PrintTo(const StandardOutputCase& c, std::ostream* os) {
    *os << c.name;
}

class StandardOutputReportTest : public ::testing::TestWithParam<StandardOutputCase> {};

// "--report -": every finished line is out of the process at once, whatever kills it.
TEST_P(StandardOutputReportTest, AKilledRunLeavesEveryFinishedLine) {
    // In the File case the child's standard output goes to this file, in the Pipe case to the
    // pipe; both exist before the fork so the child inherits them.
    QTemporaryFile written;
    ASSERT_TRUE(written.open());
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(GetParam().pipe ? ends[1] : written.handle(), STDOUT_FILENO);
        RunReport report;
        // "-" sends the report to standard output, which the child has just pointed at the pipe or
        // the file.
        report.open(QStringLiteral("-"), nullptr);
        // Three lines, then the child kills itself, so whatever stayed in a buffer of its own is
        // lost.
        for (int i = 0; i < 3; ++i)
            report.write({QString::number(i), {}, FileReport::Status::Converted, {}});
        ::raise(SIGKILL);
    }
    ::close(ends[1]);
    QByteArray got;
    char buffer[4096];
    // Reads until end of file, which comes once the child dies, since the parent already closed
    // its own write end.
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, n);
    ::close(ends[0]);
    waitpid(child, nullptr, 0);
    // In the File case nothing came through the pipe, and the lines are read back from the start
    // of the shared file.
    if (!GetParam().pipe && written.seek(0))
        got = written.readAll();

    // All three finished lines got out before the kill.
    EXPECT_EQ(got.count('\n'), 3) << got.data();
}

INSTANTIATE_TEST_SUITE_P(Cases, StandardOutputReportTest,
                         ::testing::Values(StandardOutputCase{"Pipe", true},
                                           StandardOutputCase{"File", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate
