// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <deque>

#include <gtest/gtest.h>

#include "cli/cli.h"
#include "common/platform/filesystem.h"
#include "common/programexit.h"
#include "support/fakebridge.h"
#include "support/fakeoffice.h"
#include "support/tempfiles.h"

namespace slate {
namespace {

// A flat presentation whose styles ask for Gill Sans MT, Calibri and Arial.
const char kDeck[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\"><office:styles>"
    "<style:default-style><style:text-properties fo:font-family=\"'Gill Sans MT'\"/>"
    "</style:default-style><style:style style:name=\"c\"><style:text-properties "
    "fo:font-family=\"Calibri\"/></style:style><style:style style:name=\"a\">"
    "<style:text-properties fo:font-family=\"Arial\"/></style:style></office:styles>"
    "<office:body><draw:frame draw:style-name=\"c\"/><draw:frame draw:style-name=\"a\"/>"
    "</office:body></office:document>";

FontUse use(const char* asked, QStringList used) {
    return {QString::fromUtf8(asked), std::move(used), 3};
}

const FontUse kGill = use("Gill Sans MT", {"DejaVu Sans/Book"});
const FontUse kCalibri = use("Calibri", {"DejaVu Sans/Book"});
const FontUse kArial = use("Arial", {"Liberation Sans/Regular"});
// What the office tracks that is not the deck's own.
const QList<FontUse> kOfficesOwn{use("Segoe UI;Tahoma;DejaVu Sans;Sans Serif", {"DejaVu Sans"}),
                                 use("StarSymbol", {"OpenSymbol/Regular"}),
                                 use("Times New Roman", {"Liberation Serif/Regular"})};

const char kBoth[] =
    "a.fodp: note: fonts replaced: Gill Sans MT \u2192 DejaVu Sans (lines may wrap "
    "differently); Calibri \u2192 DejaVu Sans (install fonts-crosextra-carlito to keep its "
    "layout)\n";
const char kBothJson[] =
    R"([{"asked":"Gill Sans MT","keepsLayout":false,"used":"DejaVu Sans"},)"
    R"({"asked":"Calibri","keepsLayout":false,"package":"fonts-crosextra-carlito",)"
    R"("used":"DejaVu Sans"},)"
    R"({"asked":"Arial","keepsLayout":true,"package":"fonts-liberation2",)"
    R"("used":"Liberation Sans"}])";

// One file through the command line with the fake office: its replaced fonts in the note, the
// summary and the report.
struct FontsCase {
    const char* name;
    QStringList options;
    QByteArray deck;         // the source's content
    QList<FontUse> tracked;  // what the office tracks while it converts the source
    bool saveFails;
    int status;
    const char* note;     // the note line on standard error; empty: none
    const char* summary;  // part of the summary on standard output; empty: no summary
    const char* fonts;    // the report line's "fonts", as compact JSON; empty: none
};
void PrintTo(const FontsCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplacedFontsTest : public ::testing::TestWithParam<FontsCase> {};

TEST_P(ReplacedFontsTest, ReachTheNoteTheSummaryAndTheReport) {
    const FontsCase& c = GetParam();
    QTemporaryDir dir;
    const QString source = testing::writeTestFile(dir.filePath(QStringLiteral("a.fodp")), c.deck);
    const QString reportPath = dir.filePath(QStringLiteral("report.jsonl"));
    std::deque<FakeBridge> bridges(1);
    bridges.front().fontUses.insert(QStringLiteral("a.fodp"), c.tracked);
    // Read back with --verify, the source says which fonts this machine lacks.
    PresentationDigest lacking = FakeBridge::oneSlide();
    lacking.missingFonts = {QStringLiteral("Gill Sans MT")};
    bridges.front().decks.insert(QStringLiteral("a.fodp"), lacking);
    if (c.saveFails)
        bridges.front().failAt(QStringLiteral("executeDispatch"), QStringLiteral("disk full"));
    const ParsedCommandLine parsed = parseCommandLine(
        QStringList{QStringLiteral("convert"), QStringLiteral("--report"), reportPath} << c.options
                                                                                       << source);
    ASSERT_EQ(parsed.kind, ParsedCommandLine::Kind::Convert) << parsed.error.toStdString();
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    OfficePool pool(testing::fakeOffices(bridges, nullptr), 1);

    EXPECT_EQ(runConvert(parsed.convert, pool, nativeFileSystem(), out, err), c.status);

    const QString note = QString::fromUtf8(c.note);
    const QString notePrefix = QStringLiteral("a.fodp: note: fonts replaced");
    EXPECT_EQ(errText.count(notePrefix), note.isEmpty() ? 0 : 1) << errText.toStdString();
    EXPECT_TRUE(errText.contains(note)) << errText.toStdString();
    EXPECT_FALSE(errText.contains(QStringLiteral("not on this machine"))) << errText.toStdString();
    if (*c.summary) {
        EXPECT_TRUE(outText.contains(QString::fromUtf8(c.summary))) << outText.toStdString();
    }
    EXPECT_EQ(outText.contains(QStringLiteral("with replaced fonts")),
              QByteArray(c.summary).contains("with replaced fonts"))
        << outText.toStdString();
    QFile report(reportPath);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QJsonObject line = QJsonDocument::fromJson(report.readLine()).object();
    const QJsonArray fonts = line.value(QStringLiteral("fonts")).toArray();
    EXPECT_EQ(fonts.isEmpty() ? QByteArray() : QJsonDocument(fonts).toJson(QJsonDocument::Compact),
              QByteArray(c.fonts));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacedFontsTest,
    ::testing::Values(
        FontsCase{"OnlyTheDecksOwnAreNamed",
                  {},
                  kDeck,
                  QList<FontUse>{kGill, kCalibri, kArial} + kOfficesOwn +
                      QList<FontUse>{use("Never Named", {"DejaVu Sans/Book"})},
                  false,
                  exitcode::kConverted,
                  kBoth,
                  "(1 with replaced fonts)",
                  kBothJson},
        FontsCase{"AKeptLayoutIsReportedButNotNoted",
                  {},
                  kDeck,
                  {kArial},
                  false,
                  exitcode::kConverted,
                  "",
                  "Converted 1 of 1 files in",
                  R"([{"asked":"Arial","keepsLayout":true,"package":"fonts-liberation2",)"
                  R"("used":"Liberation Sans"}])"},
        // A deck that cannot be read is taken at the office's word.
        FontsCase{"AnUnreadableDeckNamesWhatTheOfficeReplaced",
                  {},
                  "not a deck",
                  {use("Never Named", {"DejaVu Sans/Book"})},
                  false,
                  exitcode::kConverted,
                  "a.fodp: note: fonts replaced: Never Named \u2192 DejaVu Sans (lines may wrap "
                  "differently)\n",
                  "(1 with replaced fonts)",
                  R"([{"asked":"Never Named","keepsLayout":false,"used":"DejaVu Sans"}])"},
        FontsCase{"UnderVerifyTheOnlyFontNote",
                  {"--verify"},
                  kDeck,
                  {kGill, kCalibri, kArial},
                  false,
                  exitcode::kConverted,
                  kBoth,
                  "(1 with replaced fonts)",
                  kBothJson},
        FontsCase{"QuietKeepsTheNoteOutButNotTheReport",
                  {"-q"},
                  kDeck,
                  {kGill, kCalibri, kArial},
                  false,
                  exitcode::kConverted,
                  "",
                  "",
                  kBothJson},
        FontsCase{"AFailedFileNamesNoFont",
                  {},
                  kDeck,
                  {kGill},
                  true,
                  exitcode::kFailures,
                  "",
                  "Converted 0 of 1 files in",
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate
