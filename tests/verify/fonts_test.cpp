// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <iostream>

#include "cli/fontscommand.h"
#include "common/platform/filesystem.h"
#include "common/platform/fontconfiguration.h"
#include "verify/fonts/deckfonts.h"
#include "verify/fonts/fontreplacements.h"
#include "verify/fonts/fontsurvey.h"

namespace slate {
namespace {

// A zip as an office writes one: each member deflated, the directory at the end.
QByteArray zipOf(const QList<std::pair<QString, QByteArray>>& members) {
    // Local headers and data go into `zip` and central directory entries into `directory`, which
    // is appended after every member. `le` appends `value` little-endian in `bytes` bytes, the way
    // every ZIP field is stored.
    QByteArray zip, directory;
    const auto le = [](QByteArray& to, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            to.append(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    for (const auto& [name, data] : members) {
        QByteArray packed(static_cast<qsizetype>(compressBound(data.size())) + 64, '\0');
        z_stream z{};
        // A negative window size gives raw deflate with no zlib header or trailer, the form a ZIP
        // member with method 8 holds. The compressBound buffer plus margin is large enough for one
        // deflate(Z_FINISH) to end the stream, so total_out is the whole compressed size.
        deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = static_cast<uInt>(packed.size());
        deflate(&z, Z_FINISH);
        packed.resize(static_cast<qsizetype>(z.total_out));
        deflateEnd(&z);
        // The CRC is taken over the uncompressed bytes, as ZIP requires.
        const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(data.constData()),
                                  static_cast<uInt>(data.size()));
        const QByteArray n = name.toUtf8();
        // Writes one header in ZIP field order: the signature; for a central entry, the version
        // made by; then version needed 20, no flags, method 8, a zero time and date, the CRC,
        // compressed and uncompressed sizes, the name length and no extra field. A central entry
        // then adds empty comment, disk and attribute fields and the offset of its local header.
        const auto header = [&](QByteArray& to, bool central) {
            le(to, central ? 0x02014b50 : 0x04034b50, 4);
            if (central)
                le(to, 20, 2);
            le(to, 20, 2), le(to, 0, 2), le(to, 8, 2), le(to, 0, 4), le(to, crc, 4);
            le(to, packed.size(), 4), le(to, data.size(), 4), le(to, n.size(), 2), le(to, 0, 2);
            if (central)
                le(to, 0, 2), le(to, 0, 2), le(to, 0, 2), le(to, 0, 4), le(to, zip.size(), 4);
            to.append(n);
        };
        // The central entry is written first, while zip.size() is still the offset where this
        // member's local header is about to begin. Swapping these two lines would record the
        // offset just past that header.
        header(directory, true);
        header(zip, false);
        zip.append(packed);
    }
    const quint32 start = zip.size();
    zip.append(directory);
    // End of central directory record: zero disk numbers, the member count twice (this disk and in
    // all), the directory's size and offset, and no comment.
    le(zip, 0x06054b50, 4), le(zip, 0, 4), le(zip, members.size(), 2);
    le(zip, members.size(), 2), le(zip, directory.size(), 4), le(zip, start, 4), le(zip, 0, 2);
    return zip;
}

// %1 is filled with "styles" or "content" to name the root element, which the closing tag in each
// part must match.
const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-%1 "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">";

// Bullets drawn in a font of their own: not a font the text asks for.
const QString kBullets = QStringLiteral(
    "<text:list-style><text:list-level-style-bullet><style:text-properties "
    "fo:font-family=\"'Bullet Only'\"/></text:list-level-style-bullet></text:list-style>");

// A deck whose font list declares `declared`, whose default style asks for the first of
// `used` and whose shapes use a named style for each other one; "Unused" is a named style no
// shape uses, whose font must never count.
QByteArray deck(const QStringList& declared, const QStringList& used) {
    QString faces, styles, shapes;
    // Each declared family becomes a font face whose name and quoted family are the same string.
    for (const QString& family : declared) {
        faces += QStringLiteral("<style:font-face style:name=\"%1\" svg:font-family=\"'%1'\"/>")
                     .arg(family.toHtmlEscaped());
    }
    // used[0] goes into the default style together with the bullet list style; each used[i] for i
    // > 0 gets a style "s<i>" and one frame that names it. For deck({"Calibri"}, {"DejaVu Sans",
    // "Calibri"}), the default style asks for DejaVu Sans and style s1, used by one frame, asks
    // for Calibri.
    for (qsizetype i = 0; i < used.size(); ++i) {
        const QString props = QStringLiteral("<style:text-properties style:font-name=\"%1\"/>")
                                  .arg(used.at(i).toHtmlEscaped());
        styles += i == 0 ? QStringLiteral("<style:default-style>%1%2</style:default-style>")
                               .arg(props, kBullets)
                         : QStringLiteral("<style:style style:name=\"s%1\">%2</style:style>")
                               .arg(i)
                               .arg(props);
        if (i > 0)
            shapes += QStringLiteral("<draw:frame draw:style-name=\"s%1\"/>").arg(i);
    }
    styles += QStringLiteral(
        "<style:style style:name=\"Unused\"><style:text-properties "
        "fo:font-family=\"'Never Shown'\"/></style:style>");
    const QString head = QString::fromLatin1(kHead);
    const QByteArray styleXml =
        (head.arg(QStringLiteral("styles")) +
         QStringLiteral("<office:font-face-decls>%1</office:font-face-decls>"
                        "<office:styles>%2</office:styles>"
                        "</office:document-styles>")
             .arg(faces, styles))
            .toUtf8();
    const QByteArray content =
        (head.arg(QStringLiteral("content")) + QStringLiteral("<office:body>%1</office:body>"
                                                              "</office:document-content>")
                                                   .arg(shapes))
            .toUtf8();
    return zipOf({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.presentation"},
                  {QStringLiteral("styles.xml"), styleXml},
                  {QStringLiteral("content.xml"), content}});
}

// A machine that has the fonts it is told of and shows `fallback`, or a font's twin, instead.
class FakeFonts : public FontConfiguration {
  public:
    FakeFonts(QSet<QString> installed, QHash<QString, QString> aliases = {})
        : installed_(std::move(installed)), aliases_(std::move(aliases)) {}
    // An installed family shows as itself; any other shows as its alias where one is given, and
    // otherwise as DejaVu Sans.
    FontMatch match(const QString& family) override {
        if (installed_.contains(family))
            return {true, family};
        return {false, aliases_.value(family, QStringLiteral("DejaVu Sans"))};
    }

  private:
    QSet<QString> installed_;
    QHash<QString, QString> aliases_;
};

struct SurveyRow {
    const char* name;
    QStringList declared;
    QStringList used;
    QHash<QString, QString> aliases;  // on a machine with a metric twin
    // family: decks asking, decks only declaring, layout kept, package named
    QList<std::tuple<QString, int, int, bool, QString>> missing;
};

class FontSurveyTest : public testing::TestWithParam<SurveyRow> {};

TEST_P(FontSurveyTest, NamesEachMissingFontWithWhatKeepsItsLayout) {
    const SurveyRow& row = GetParam();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("deck.odp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(deck(row.declared, row.used));
    file.close();
    // Only DejaVu Sans and Liberation Sans are installed, so any other family a row asks for is
    // missing.
    FakeFonts fonts({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")},
                    row.aliases);
    QStringList damaged;
    const FontSurvey survey =
        surveyFonts({file.fileName()}, fonts,
                    [&](const QString& deck, const QString& why) { damaged << deck + why; });
    EXPECT_TRUE(damaged.isEmpty()) << damaged.join(u'\n').toStdString();
    QList<std::tuple<QString, int, int, bool, QString>> seen;
    // Each missing font is flattened into the row's tuple form; a font without a twin gives an
    // empty package.
    for (const MissingFont& f : survey.missing) {
        seen.append({f.family, f.decks, f.declaredOnly, f.layoutKept,
                     f.twin ? f.twin->package : QString()});
    }
    EXPECT_EQ(seen, row.missing);
}

const QString kCarlito = QStringLiteral("fonts-crosextra-carlito");

// Bullet Only and Never Shown appear in no expected row, so the survey must pass over bullet fonts
// and styles that no shape uses. In DeclaredButNeverAskedFor, Gill Sans MT is only in the font
// list, giving 0 decks asking and 1 only declaring it. In ArialShownInLiberationSans, Arial is
// asked for without being declared at all.
INSTANTIATE_TEST_SUITE_P(
    Decks, FontSurveyTest,
    testing::Values(
        SurveyRow{"InstalledFontIsNotMissing", {"DejaVu Sans"}, {"DejaVu Sans"}, {}, {}},
        SurveyRow{"CalibriWithoutItsTwinMayWrap",
                  {"Calibri"},
                  {"DejaVu Sans", "Calibri"},
                  {},
                  {{"Calibri", 1, 0, false, kCarlito}}},
        SurveyRow{"CalibriShownInCarlitoKeepsItsLayout",
                  {"Calibri"},
                  {"Calibri"},
                  {{"Calibri", "Carlito"}},
                  {{"Calibri", 1, 0, true, kCarlito}}},
        SurveyRow{"ArialShownInLiberationSansKeepsItsLayout",
                  {},
                  {"Arial"},
                  {{"Arial", "Liberation Sans"}},
                  {{"Arial", 1, 0, true, "fonts-liberation2"}}},
        SurveyRow{"MadeUpFontHasNoPackage",
                  {"Zyxw Sans \xc3\xa9"},
                  {"Zyxw Sans \xc3\xa9"},
                  {},
                  {{"Zyxw Sans \xc3\xa9", 1, 0, false, {}}}},
        SurveyRow{"DeclaredButNeverAskedFor",
                  {"Gill Sans MT", "DejaVu Sans"},
                  {"DejaVu Sans"},
                  {},
                  {{"Gill Sans MT", 0, 1, false, {}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeckFontsTest, ReadsHundredsOfFontsAndRefusesDamagedDecks) {
    QTemporaryDir dir;
    QStringList many;
    // Declares and uses 500 families: Font 0 through the default style and Font 1 to Font 499
    // through styles s1 to s499. All 500 must therefore be read as used.
    for (int i = 0; i < 500; ++i)
        many << QStringLiteral("Font %1").arg(i);
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The QFile closes as the lambda returns, so the bytes are on disk before readDeckFonts
        // opens the path.
        return file.fileName();
    };
    const DeckFonts big = readDeckFonts(write(QStringLiteral("big.odp"), deck(many, many)));
    EXPECT_TRUE(big.problem.isEmpty()) << big.problem.toStdString();
    EXPECT_EQ(big.used.size(), 500);
    const QByteArray whole = deck({QStringLiteral("A")}, {QStringLiteral("A")});
    // Each of these must give a problem: bytes that are not a zip, an empty file, a zip cut in
    // half so that its central directory at the end is lost, and an unclosed flat XML document.
    for (const auto& [name, bytes] :
         {std::pair{QStringLiteral("text.odp"), QByteArray("just some words")},
          std::pair{QStringLiteral("empty.odp"), QByteArray()},
          std::pair{QStringLiteral("cut.odp"), whole.left(whole.size() / 2)},
          std::pair{QStringLiteral("flat.fodp"), QByteArray("<?xml version=\"1.0\"?><a><b>")}}) {
        EXPECT_FALSE(readDeckFonts(write(name, bytes)).problem.isEmpty()) << name.toStdString();
    }
}

// The command on this machine's own fonts: a made-up font is named, the office's own font is
// not, a damaged deck is named and the others still read.
TEST(FontsCommandTest, ListsMissingFontsOfAFolderWithoutAnOffice) {
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QString madeUp = QStringLiteral("Slatemere Imaginary Grotesk");
    // Both decks use the made-up font, which gives "2 decks"; a.odp also asks for DejaVu Sans,
    // which must not be listed.
    write(QStringLiteral("a.odp"), deck({madeUp}, {QStringLiteral("DejaVu Sans"), madeUp}));
    write(QStringLiteral("b.odp"), deck({}, {madeUp, QStringLiteral("Calibri")}));
    write(QStringLiteral("broken.odp"), "not a deck");
    ConvertArguments arguments;
    arguments.paths = {dir.path()};
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    // Runs on the real file system and this machine's own font configuration, so the Calibri
    // expectation below depends on whether Carlito is installed.
    const int status = runFontsCommand(arguments, nativeFileSystem(), systemFontConfiguration(),
                                       outStream, errStream);
    outStream.flush(), errStream.flush();
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(out.contains(madeUp + QStringLiteral(": 2 decks; shown as "))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("DejaVu Sans:"))) << out.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("broken.odp: cannot be read"))) << err.toStdString();
    // broken.odp is reported on the error stream and left out of the count, so only the two good
    // decks are read.
    EXPECT_TRUE(out.contains(QStringLiteral("Read 2 decks: "))) << out.toStdString();
    if (systemFontConfiguration().match(QStringLiteral("Carlito")).installed) {
        EXPECT_TRUE(out.contains(QStringLiteral("Calibri: 1 deck; shown as Carlito, which keeps")))
            << out.toStdString();
    } else {
        EXPECT_TRUE(out.contains(QStringLiteral("install fonts-crosextra-carlito")))
            << out.toStdString();
        std::cout << "Carlito is not installed here: the row with it was not tried\n";
    }
}

}  // namespace
}  // namespace slate

namespace slate {
namespace {

struct TrackedRow {
    const char* name;
    QList<FontUse> tracked;
    std::optional<QStringList> deck;
    QList<FontReplacement> expected;
};

class FontTrackingTest : public testing::TestWithParam<TrackedRow> {};

TEST_P(FontTrackingTest, KeepsOnlyTheDecksOwnReplacements) {
    // With a deck list, only families the deck names are kept, compared without regard to case in
    // the last row: "gill sans mt" keeps Gill Sans MT and drops Times New Roman.
    EXPECT_EQ(deckReplacements(GetParam().tracked, GetParam().deck), GetParam().expected);
}

const MetricTwin kCarlitoTwin{QStringLiteral("Carlito"), QStringLiteral("fonts-crosextra-carlito")};
// Gill Sans MT shown only in DejaVu Sans/Book; no row that expects it gives it a twin.
const FontUse kGill{QStringLiteral("Gill Sans MT"), {QStringLiteral("DejaVu Sans/Book")}, 12};

// In the first row, Calibri has two records, one shown in DejaVu Sans and one in Carlito, and
// comes out once: shown as DejaVu Sans, layout not kept, with its Carlito twin. DejaVu Sans shown
// as itself is no replacement. In the third row, a semicolon list of families, StarSymbol shown as
// OpenSymbol, and Noto Serif shown in its own face with DejaVu Sans as a second face all yield
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Office, FontTrackingTest,
    testing::Values(TrackedRow{"ReplacedFontsWithAndWithoutATwin",
                               {kGill,
                                {"Calibri", {"DejaVu Sans/Book"}, 3},
                                {"Calibri", {"Carlito/Regular"}, 1},
                                {"DejaVu Sans", {"DejaVu Sans/Book"}, 40}},
                               std::nullopt,
                               {{"Gill Sans MT", "DejaVu Sans", false, std::nullopt},
                                {"Calibri", "DejaVu Sans", false, kCarlitoTwin}}},
                    TrackedRow{"TwinInstalledKeepsTheLayout",
                               {{"Calibri", {"Carlito/Regular"}, 5}},
                               std::nullopt,
                               {{"Calibri", "Carlito", true, kCarlitoTwin}}},
                    TrackedRow{"InterfaceListsSymbolAliasesAndGlyphFallbacksLeftOut",
                               {{"Segoe UI;Tahoma;DejaVu Sans;Sans Serif", {"DejaVu Sans/Book"}, 9},
                                {"StarSymbol", {"OpenSymbol/Regular"}, 2},
                                {"Noto Serif", {"Noto Serif/Regular", "DejaVu Sans/Book"}, 7}},
                               std::nullopt,
                               {}},
                    TrackedRow{"OfficeDefaultsTheDeckNeverNamesLeftOut",
                               {kGill, {"Times New Roman", {"Liberation Serif/Regular"}, 1}},
                               QStringList{"gill sans mt"},
                               {{"Gill Sans MT", "DejaVu Sans", false, std::nullopt}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate
