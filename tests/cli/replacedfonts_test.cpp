// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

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
    R"(<?xml version="1.0"?><office:document )"
    R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
    R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
    R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
    R"(xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"><office:styles>)"
    R"(<style:default-style><style:text-properties fo:font-family="'Gill Sans MT'"/>)"
    R"(</style:default-style><style:style style:name="c"><style:text-properties )"
    R"(fo:font-family="Calibri"/></style:style><style:style style:name="a"><style:text-properties )"
    R"(fo:font-family="Arial"/></style:style></office:styles><office:body><draw:frame )"
    R"(draw:style-name="c"/><draw:frame draw:style-name="a"/></office:body></office:document>)";

FontUse use(const char* asked, const char* used) {
    return {QString::fromUtf8(asked), {QString::fromUtf8(used)}, 3};
}

// The deck's own, then what the office tracks that is not: its interface font list, its
// symbol font, a default style's font, a font the deck never names.
const QList<FontUse> kTracked{
    use("Gill Sans MT", "DejaVu Sans/Book"), use("Calibri", "DejaVu Sans/Book"),
    use("Arial", "Liberation Sans/Regular"), use("Segoe UI;Tahoma;Sans Serif", "DejaVu Sans"),
    use("StarSymbol", "OpenSymbol/Regular"), use("Times New Roman", "Liberation Serif/Regular"),
    use("Never Named", "DejaVu Sans/Book")};

const char kNote[] =
    "a.fodp: note: fonts replaced: Gill Sans MT \u2192 DejaVu Sans (lines may wrap "
    "differently); Calibri \u2192 DejaVu Sans (install fonts-crosextra-carlito to keep its "
    "layout)\n";
const char kReport[] =
    R"([{"asked":"Gill Sans MT","keepsLayout":false,"used":"DejaVu Sans"},{"asked":"Calibri",)"
    R"("keepsLayout":false,"package":"fonts-crosextra-carlito","used":"DejaVu Sans"},{"asked":)"
    R"("Arial","keepsLayout":true,"package":"fonts-liberation2","used":"Liberation Sans"}])";

// One file through the command line with the fake office: its replaced fonts in the note, the
// summary count and the report, and never in the exit status.
struct FontsCase {
    const char* name;
    const char* option;
    QByteArray deck;     // the source's content
    const char* note;    // the note line on standard error; empty: none
    bool counted;        // the summary says "(1 with replaced fonts)"
    const char* report;  // in the report line's "fonts", as compact JSON
};
void PrintTo(const FontsCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplacedFontsTest : public ::testing::TestWithParam<FontsCase> {};

TEST_P(ReplacedFontsTest, ReachTheNoteTheSummaryAndTheReport) {
    const FontsCase& c = GetParam();
    QTemporaryDir dir;
    const QString source = testing::writeTestFile(dir.filePath(QStringLiteral("a.fodp")), c.deck);
    const QString report = dir.filePath(QStringLiteral("report.jsonl"));
    std::deque<FakeBridge> bridges(1);
    bridges.front().fontUses.insert(QStringLiteral("a.fodp"), kTracked);
    // Read back with --verify, the source says which fonts this machine lacks.
    PresentationDigest lacking = FakeBridge::oneSlide();
    lacking.missingFonts = {QStringLiteral("Gill Sans MT")};
    bridges.front().decks.insert(QStringLiteral("a.fodp"), lacking);
    const ParsedCommandLine parsed = parseCommandLine(
        {QStringLiteral("convert"), QStringLiteral("--report"), report, c.option, source});
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    OfficePool pool(testing::fakeOffices(bridges, nullptr), 1);

    EXPECT_EQ(runConvert(parsed.convert, pool, nativeFileSystem(), out, err), exitcode::kConverted);

    EXPECT_EQ(errText.count(QStringLiteral("note: ")), *c.note ? 1 : 0) << errText.toStdString();
    EXPECT_TRUE(errText.contains(QString::fromUtf8(c.note))) << errText.toStdString();
    EXPECT_EQ(outText.contains(QStringLiteral(" (1 with replaced fonts)\n")), c.counted)
        << outText.toStdString();
    QFile lines(report);
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    const QJsonArray fonts =
        QJsonDocument::fromJson(lines.readAll()).object().value(QStringLiteral("fonts")).toArray();
    EXPECT_TRUE(QJsonDocument(fonts).toJson(QJsonDocument::Compact).contains(c.report));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacedFontsTest,
    ::testing::Values(
        FontsCase{"OnlyTheDecksOwnAreNamed", "--no-service", kDeck, kNote, true, kReport},
        // Its fonts' note takes the place of the one on fonts this machine lacks.
        FontsCase{"UnderVerify", "--verify", kDeck, kNote, true, kReport},
        FontsCase{"QuietKeepsTheNoteOutButNotTheReport", "-q", kDeck, "", false, kReport},
        // A deck that cannot be read is taken at the office's word, but for the office's own fonts.
        FontsCase{"AnUnreadableDeck", "--no-service", "not a deck",
                  "keep its layout); Never Named \u2192 DejaVu Sans (lines may wrap differently)\n",
                  true, R"({"asked":"Never Named","keepsLayout":false,"used":"DejaVu Sans"}])"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate
