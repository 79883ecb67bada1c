// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "office/fileurl.h"
#include "office/officecalls.h"
#include "officefixture.h"
#include "support/powerpointfile.h"

// Password-protected decks through the command line and a real office of its own.
namespace slate::testing {
namespace {

// Contains a space and a non-ASCII letter, so the password goes through UTF-8 both in the password
// file and in the office.
const QString kRight = QStringLiteral("s3cret \u00e4");

// One row of the table. converts decides the expected exit code, 0 or 1, and whether a result file
// must exist.
struct PasswordCase {
    const char* name;
    QString deck;           // "protected.odp", or "damaged.odp" that is no presentation
    QStringList passwords;  // the password file's lines; none: no --password-file
    bool fromStandardInput;
    bool allowUnprotected;
    // When true, the run must exit 0 with a readable result. When false, it must exit 1 with
    // status "failed", the row's cause, and no result file.
    bool converts;
    QString cause;  // the report's cause when it fails; %1 stands for the source
};

class PasswordTest : public OfficeSuite, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordTest, ProtectedDecksFailByNameOrConvertWithTheirPassword) {
    const PasswordCase& c = GetParam();
    const QString source = path(c.deck);
    // Written by hand instead of through the office, so the office cannot open it as a
    // presentation.
    if (c.deck == QLatin1String("damaged.odp")) {
        QFile damaged(source);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("PK\x03\x04 no presentation");
    } else {
        // The protected deck is saved with kRight as its password.
        makeOdp(bridge(), source, SlideContent{{QStringLiteral("Locked")}}, kRight);
    }
    QStringList arguments{QStringLiteral("convert"), QStringLiteral("--report"),
                          path(QStringLiteral("report.jsonl"))};
    // The password file is always written with a trailing newline; an empty list gives the single
    // line "\n". It is passed to the program only when the list is nonempty.
    const QByteArray lines = c.passwords.join(QLatin1Char('\n')).toUtf8() + '\n';
    QFile file(path(QStringLiteral("passwords")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size());
    file.close();
    // With no passwords, no --password-file is given, so the file just written goes unused.
    if (!c.passwords.isEmpty()) {
        // "-" makes the program read the lines from standard input, which are written once the
        // process has started.
        arguments << QStringLiteral("--password-file")
                  << (c.fromStandardInput ? QStringLiteral("-")
                                          : path(QStringLiteral("passwords")));
    }
    if (c.allowUnprotected)
        arguments << QStringLiteral("--allow-unprotected");
    arguments << source;

    QTemporaryDir cache;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each run gets its own empty cache folder instead of the one in the system environment.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(
        qEnvironmentVariable("SLATE_TEST_BIN_DIR") + QStringLiteral("/slatemere-converter"),
        arguments);
    ASSERT_TRUE(process.waitForStarted(10000));
    if (c.fromStandardInput)
        process.write(lines);
    // Closing standard input in every case gives a reader end of input instead of leaving it
    // waiting.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(120000));
    // Never a wait for a person: the office start and one load, not a call's time limit.
    EXPECT_LT(clock.elapsed(), 30000);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), c.converts ? 0 : 1) << err.toStdString();

    QFile reportFile(path(QStringLiteral("report.jsonl")));
    ASSERT_TRUE(reportFile.open(QIODevice::ReadOnly));
    const QByteArray line = reportFile.readAll();
    // The whole report is parsed as one JSON object, since a single source gives a single line.
    const QJsonObject fields = QJsonDocument::fromJson(line).object();
    // No password may appear in standard error or in the report.
    for (const QString& password : c.passwords)
        EXPECT_FALSE(err.contains(password) || line.contains(password.toUtf8())) << line.data();
    const QString result = path(c.deck).replace(QStringLiteral(".odp"), QStringLiteral(".ppt"));
    if (!c.converts) {
        EXPECT_EQ(fields.value("status").toString(), QStringLiteral("failed"));
        // Where the cause holds %1, it is filled with the source path, as in the damaged row.
        EXPECT_EQ(fields.value("cause").toString(),
                  c.cause.contains("%1") ? c.cause.arg(source) : c.cause);
        EXPECT_FALSE(QFile::exists(result));
        return;
    }
    const auto contents = readPowerPoint97(result);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->slideTexts, QStringList{QStringLiteral("Locked")});
    // The office's PowerPoint 97 export writes no password: the result opens without one.
    DocumentPasswords none;
    const OfficeRef reopened =
        officecalls::loadHidden(bridge(), desktop(), fileUrlFromPath(result), none);
    EXPECT_TRUE(reopened);
    EXPECT_FALSE(none.asked);
    // Closed only if it opened, so a failed load does not add a second error.
    if (reopened)
        bridge().close(reopened, true);
}

// Why protected files are not converted without --allow-unprotected: asked for a password, the
// PowerPoint 97 export still writes a file that opens without one.
TEST_F(OfficeSuite, ThePowerPoint97ExportWritesNoPassword) {
    // The flat presentation is written directly, then saved as PowerPoint 97 with kRight passed as
    // a password.
    const QString flat = path(QStringLiteral("deck.fodp"));
    const QString ppt = path(QStringLiteral("deck.ppt"));
    ASSERT_TRUE(writeFlatPresentation(flat, SlideContent{}));
    ASSERT_TRUE(saveThroughOffice(bridge(), flat, ppt, kPowerPoint97, kRight).succeeded());
    DocumentPasswords none;
    const OfficeRef reopened =
        officecalls::loadHidden(bridge(), desktop(), fileUrlFromPath(ppt), none);
    EXPECT_TRUE(reopened);
    EXPECT_FALSE(none.asked);
    if (reopened)
        bridge().close(reopened, true);
}

// The count 3 matches the three wrong passwords in the NoneOpensIt row.
const QString kNoneOfThree =
    QStringLiteral("password-protected (none of the 3 passwords opened it)");

INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordTest,
    ::testing::Values(
        PasswordCase{"NoPassword", "protected.odp", {}, false, true, false, "password-protected"},
        // The cause of the load stands, without --allow-unprotected too.
        PasswordCase{
            "NoPasswordNorFlag", "protected.odp", {}, false, false, false, "password-protected"},
        PasswordCase{"WrongPasswordNoFlag",
                     "protected.odp",
                     {"wrong"},
                     false,
                     false,
                     false,
                     "password-protected (the password did not open it)"},
        PasswordCase{"TheRightOne", "protected.odp", {kRight}, false, true, true, {}},
        PasswordCase{"WrongThenRight", "protected.odp", {"wrong", kRight}, false, true, true, {}},
        PasswordCase{"ThirdOfAListOnStandardInput",
                     "protected.odp",
                     {"one", "two", kRight, "four"},
                     true,
                     true,
                     true,
                     {}},
        PasswordCase{"NoneOpensIt",
                     "protected.odp",
                     {"wrong-1", "wrong-2", "wrong-3"},
                     false,
                     true,
                     false,
                     kNoneOfThree},
        PasswordCase{"OpenedButNotAllowedUnprotected",
                     "protected.odp",
                     {kRight},
                     false,
                     false,
                     false,
                     "password-protected (its result could not keep the password)"},
        PasswordCase{"DamagedKeepsItsOwnCause",
                     "damaged.odp",
                     {kRight},
                     false,
                     true,
                     false,
                     "The office could not open \"%1\"; the file may be damaged or not a "
                     "presentation."}),
    [](const ::testing::TestParamInfo<PasswordCase>& info) {
        // The row's name becomes the test name.
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace slate::testing
