// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>

#include "common/platform/filesystem.h"
#include "runfixture.h"
#include "verify/picturefingerprint.h"
#include "verify/pictures/picturepage.h"
#include "verify/pictures/slidepictures.h"
#include "verify/presentationdigest.h"
#include "verify/textmatching.h"

namespace slate::testing {
namespace {

// A shape at (x, y), 1000 by 200 master units, holding `count` texts from `first`.
ShapeDigest placedAt(ShapeDigest::Kind kind, qint32 x, qint32 y, qint32 first = 0,
                     qint32 count = 0) {
    // Every shape gets the same 1000 by 200 size, so the cases below that shift or resize a shape
    // measure from one known baseline; firstText and textCount select a run of the slide's texts,
    // so first 1 and count 1 means the shape holds texts[1].
    ShapeDigest shape;
    shape.kind = kind;
    shape.x = x;
    shape.y = y;
    shape.width = 1000;
    shape.height = 200;
    shape.firstText = first;
    shape.textCount = count;
    return shape;
}

using Kind = ShapeDigest::Kind;

// Three slides: a title, a picture slide with notes, a table slide.
PresentationDigest deck() {
    // Each call builds a new digest by value, so a test can take one call as the source and change
    // another as the result without the two sharing anything.
    PresentationDigest d;
    d.slides.resize(3);
    // The second text ends in kFieldMark, which the comparison shows as "[field]";
    // FieldShownAsText and TextAroundAFieldChanged rely on it to check that a field's shown value
    // matches while changed words around it do not.
    d.slides[0].texts = {QStringLiteral("Annual report"), QStringLiteral("Page ") + kFieldMark};
    // The two text shapes sit 1900 units apart and point at texts 0 and 1, which is what
    // ShapesInAnotherOrderAreTheSameShapes rearranges.
    d.slides[0].shapes = {placedAt(Kind::Text, 100, 100, 0, 1),
                          placedAt(Kind::Text, 100, 2000, 1, 1)};
    d.slides[1].texts = {QStringLiteral("Q3 results")};
    d.slides[1].looks = {QStringLiteral("Liberation Sans 18pt #000000")};
    // The count of three matches the three fingerprints pushed below, each 192 bytes (the size
    // FingerprintTest asserts for a real fingerprint) and filled with one shade, so no two of them
    // are alike.
    d.slides[1].pictures = 3;
    for (const char shade : {20, 120, 220})
        d.slides[1].pictureFingerprints << QByteArray(192, shade);
    d.slides[1].notes = QStringLiteral("Mention the dip");
    d.slides[1].drawings = 1;
    // Order is text, drawing, group, drawing; the last drawing shares the group's position and is
    // tied to it by the group index set below.
    d.slides[1].shapes = {placedAt(Kind::Text, 100, 100, 0, 1), placedAt(Kind::Drawing, 100, 800),
                          placedAt(Kind::Group, 2000, 800), placedAt(Kind::Drawing, 2000, 800)};
    // Only the first drawing is filled; the other keeps its default, which the expected messages
    // report as "unfilled".
    d.slides[1].shapes[1].fill = 0x729fcf;
    // The value 2 is the index of the group shape in this list, so
    // GroupMovedWithItsShapesNamedOnce can move the group and its member together.
    d.slides[1].shapes[3].group = 2;
    d.slides[2].tables = 1;
    d.slides[2].charts = 1;
    d.slides[2].chartData = {QStringLiteral("rows: North, South | columns: Q3 | 12; 7")};
    // A table whose cells repeat a figure.
    d.slides[2].objects = 1;
    // The repeated "12" lets RepeatedTextKeptOnce show that texts are counted as a multiset:
    // removing one of two equal texts is still reported as missing.
    d.slides[2].texts = {QStringLiteral("North"), QStringLiteral("12"), QStringLiteral("12")};
    // Cell texts carry their row and column, and two cells hold the same figure 4; the table
    // shape's first 3 and count 3 select exactly these three entries.
    d.slides[2].texts << QStringLiteral("row 1, column 1: East")
                      << QStringLiteral("row 1, column 2: 4")
                      << QStringLiteral("row 2, column 1: 4");
    d.slides[2].shapes = {placedAt(Kind::Table, 100, 100, 3, 3)};
    return d;
}

// One comparison case: result changes a copy of deck() and differences lists, in order, exactly
// what compareDigests must report.
struct Case {
    const char* name;
    std::function<void(PresentationDigest&)> result;
    QStringList differences;  // empty: the same
};

class CompareTest : public ::testing::TestWithParam<Case> {};

TEST_P(CompareTest, NamesEachDifferenceSlideBySlide) {
    // The source is a second, untouched deck(), so a case that changes nothing must give no
    // difference at all.
    PresentationDigest result = deck();
    GetParam().result(result);
    const Verdict verdict = compareDigests(deck(), result);
    EXPECT_EQ(verdict.differences, GetParam().differences);
    // Lines show the first five and how many more.
    const qsizetype shown = std::min<qsizetype>(GetParam().differences.size(), 5);
    EXPECT_EQ(verdict.summary(),
              GetParam().differences.mid(0, shown).join(QStringLiteral("; ")) +
                  (shown < GetParam().differences.size() ? QStringLiteral("; and 1 more") : ""));
    // The kind follows the list alone: Same when it is empty, Differs otherwise.
    EXPECT_EQ(verdict.kind,
              GetParam().differences.isEmpty() ? Verdict::Kind::Same : Verdict::Kind::Differs);
}

INSTANTIATE_TEST_SUITE_P(
    Defects, CompareTest,
    ::testing::Values(
        Case{"Faithful", [](PresentationDigest&) {}, {}},
        Case{"ShapesInAnotherOrderAreTheSameShapes",
             [](PresentationDigest& d) {
                 d.slides[0].texts.swapItemsAt(0, 1);
                 d.slides[0].shapes.swapItemsAt(0, 1);
                 // Tracing it: after both swaps the shape at y 2000 points at texts[1], now
                 // "Annual report"; swapping firstText back points it at texts[0], "Page [field]",
                 // and the shape at y 100 at "Annual report", so each text stays in its original
                 // place and only list order changed.
                 std::swap(d.slides[0].shapes[0].firstText, d.slides[0].shapes[1].firstText);
             },
             {}},
        Case{"TextsOfTwoShapesSwapped",
             [](PresentationDigest& d) { d.slides[0].texts.swapItemsAt(0, 1); },
             {"slide 1: the texts of two shapes swapped: \"Annual report\" and \"Page [field]\""}},
        Case{"TableCellsSwapped",
             [](PresentationDigest& d) {
                 // The cells at row 1, columns 1 and 2 exchange East and 4, which must be reported
                 // as one swap, not as two changed texts.
                 d.slides[2].texts[3] = QStringLiteral("row 1, column 1: 4");
                 d.slides[2].texts[4] = QStringLiteral("row 1, column 2: East");
             },
             {"slide 3: the texts of a table's cells row 1, column 1 and row 1, column 2 swapped"}},
        Case{"TableCellChanged",
             [](PresentationDigest& d) {
                 // A single cell taking a new value is reported as a plain text change with its
                 // row and column.
                 d.slides[2].texts[4] = QStringLiteral("row 1, column 2: 5");
             },
             {"slide 3: text \"row 1, column 2: 4\" became \"row 1, column 2: 5\""}},
        Case{"ShapesMovedAndResizedByRoundingOnlyAndATextFrameGrown",
             [](PresentationDigest& d) {
                 for (ShapeDigest& shape : d.slides[1].shapes) {
                     // A shift of 4 and a narrowing of 20 master units on every shape of slide 2
                     // must pass as rounding; the next case shows that 400 down or 100 wider is
                     // reported.
                     shape.x += 4;
                     shape.width -= 20;
                 }
                 // Only this text shape's height grows, by 300, and that must not count as a
                 // difference, unlike moving the same shape in the next case.
                 d.slides[0].shapes[0].height += 300;
             },
             {}},
        Case{"ShapeMovedResizedAndRefilled",
             [](PresentationDigest& d) {
                 d.slides[0].shapes[0].y += 400;
                 d.slides[1].shapes[1].width += 100;
                 // Both refills are reported with the old value, one as a colour and one as
                 // unfilled, since only shapes[1] had a fill in deck().
                 d.slides[1].shapes[1].fill = 0xff0000;
                 d.slides[1].shapes[3].fill = 0xffffff;
             },
             {"slide 1: text \"Annual report\" moved on the slide",
              "slide 2: a drawing shape resized",
              "slide 2: a drawing shape filled #ff0000, was #729fcf",
              "slide 2: a drawing shape filled #ffffff, was unfilled"}},
        Case{"GroupMovedWithItsShapesNamedOnce",
             [](PresentationDigest& d) {
                 d.slides[1].shapes[2].x += 500;
                 // The group and its member move by the same 500 units, and only the group is
                 // named.
                 d.slides[1].shapes[3].x += 500;
             },
             {"slide 2: a group moved on the slide"}},
        Case{"ShapeMovedOffTheSlideNamedOnce",
             [](PresentationDigest& d) {
                 d.slides[1].shapes[1].x = 9000;
                 d.slides[1].shapes[1].offSlide = true;
                 // The flag on the shape and the count on the slide are both set, yet one message
                 // is expected.
                 d.slides[1].offSlide = 1;
             },
             {"slide 2: a shape moved off the slide"}},
        Case{"FieldShownAsText",
             [](PresentationDigest& d) { d.slides[0].texts[1] = QStringLiteral("Page 12"); },
             {}},
        Case{"TextAroundAFieldChanged",
             [](PresentationDigest& d) { d.slides[0].texts[1] = QStringLiteral("Slide 12"); },
             {"slide 1: text \"Page [field]\" became \"Slide 12\""}},
        Case{"SlidesInAnotherOrder",
             [](PresentationDigest& d) { d.slides.swapItemsAt(1, 2); },
             {"slides 2 and 3 in another order"}},
        Case{"ShapeDeletedAndAnotherMovedOffTheSlide",
             [](PresentationDigest& d) {
                 d.slides[1].drawings = 0;
                 // Here no shape is flagged; the slide's count alone is expected to produce the
                 // off-slide message.
                 d.slides[2].offSlide = 1;
             },
             {"slide 2: 1 of 1 drawing shape missing", "slide 3: a shape moved off the slide"}},
        Case{"FontNamedAsItsMetricEqual",
             [](PresentationDigest& d) {
                 // Arial is the metric-equal of Liberation Sans, so this rename is expected to
                 // pass unreported.
                 d.slides[1].looks[0] = QStringLiteral("Arial 18pt #000000");
             },
             {}},
        Case{"FontChanged",
             [](PresentationDigest& d) {
                 // The expected message names the source's look as Arial, not Liberation Sans, so
                 // the comparison reports the source font under its metric-equal name.
                 d.slides[1].looks[0] = QStringLiteral("DejaVu Serif 18pt #000000");
             },
             {"slide 2: text \"Q3 results\" looks otherwise: DejaVu Serif 18pt #000000, was "
              "Arial 18pt #000000"}},
        Case{"TextColouredLikeTheBackground",
             [](PresentationDigest& d) {
                 d.slides[1].background = QStringLiteral("#ffffff");
                 // The look holds two runs joined by " / ", the second in white on the now white
                 // background, which is reported as coloured like the background.
                 d.slides[1].looks[0] = QStringLiteral("Arial 18pt #000000 / Arial 18pt #ffffff");
             },
             {"slide 2: text \"Q3 results\" coloured like the background"}},
        Case{"NoSlides",
             [](PresentationDigest& d) { d.slides.clear(); },
             {"3 slides, result has 0"}},
        Case{"SlidesOfAnotherDeck",
             [](PresentationDigest& d) {
                 d.slides.resize(1);
                 // A single empty slide yields three separate messages: the count, the missing
                 // source slides as a range, and the unmatched result slide.
                 d.slides[0] = SlideDigest{};
             },
             {"3 slides, result has 1", "slides 1-3 missing", "result slide 1 not in the source"}},
        Case{"TextMissing",
             [](PresentationDigest& d) { d.slides[1].texts.clear(); },
             {"slide 2: text \"Q3 results\" missing"}},
        Case{"RepeatedTextKeptOnce",
             [](PresentationDigest& d) { d.slides[2].texts.removeOne(QStringLiteral("12")); },
             {"slide 3: text \"12\" missing"}},
        Case{"EmbeddedDocumentAndDrawingBecamePictures",
             [](PresentationDigest& d) {
                 d.slides[2].objects = 0;
                 d.slides[1].drawings = 0;
                 // Slide 2 loses its drawing and gains a picture (3 to 4), and slide 3 loses its
                 // object and gains one, so each pair is reported as one conversion into a
                 // picture.
                 d.slides[1].pictures = 4;
                 d.slides[2].pictures = 1;
             },
             {"slide 2: a drawing shape became a picture; it looks the same but cannot be edited",
              "slide 3: the embedded document became a picture; its content is lost"}},
        Case{"ChartBecamePicture",
             [](PresentationDigest& d) {
                 d.slides[2].charts = 0;
                 // Unlike the cases above, a chart turning into a picture is reported as two
                 // separate differences: an extra picture and a missing chart.
                 d.slides[2].pictures = 1;
             },
             {"slide 3: 0 pictures, result has 1", "slide 3: 1 of 1 chart missing"}},
        Case{"PictureReencodedAndPicturesInAnotherOrder",
             [](PresentationDigest& d) {
                 // move(0, 2) turns the shades 20, 120, 220 into 120, 220, 20, and the next line
                 // changes one byte of the first from 120 to 130; neither the new order nor that
                 // small change may count.
                 d.slides[1].pictureFingerprints.move(0, 2);
                 d.slides[1].pictureFingerprints[0][5] = char(130);
             },
             {}},
        Case{"PictureMissingIsNotAlsoReplaced",
             [](PresentationDigest& d) {
                 d.slides[1].pictures = 2;
                 // Dropping one count and one fingerprint together must read as one missing
                 // picture, not also as the others being replaced.
                 d.slides[1].pictureFingerprints.removeAt(1);
             },
             {"slide 2: 1 of 3 pictures missing"}},
        Case{"EveryDifferenceKept",
             [](PresentationDigest& d) {
                 for (SlideDigest& s : d.slides) {
                     s.hidden = true;
                     // Every slide gains both changes, giving six messages in slide order; none
                     // are merged, and the summary shows five plus one more.
                     s.media = 1;
                 }
             },
             {"slide 1: hidden, shown in the source", "slide 1: 0 media objects, result has 1",
              "slide 2: hidden, shown in the source", "slide 2: 0 media objects, result has 1",
              "slide 3: hidden, shown in the source", "slide 3: 0 media objects, result has 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompareNotes, MissingFontsAreANoteNotADifference) {
    PresentationDigest source = deck();
    // Only the source lists a missing font; the verdict must stay Same and carry the font name in
    // its note.
    source.missingFonts = {QStringLiteral("Futura")};
    const Verdict verdict = compareDigests(source, deck());
    EXPECT_EQ(verdict.kind, Verdict::Kind::Same);
    EXPECT_TRUE(verdict.note.contains(QStringLiteral("Futura")));
}

// A picture as the office hands its pixels over: a bitmap with its file header.
QByteArray bitmapOf(const QImage& picture) {
    // Saving to an in-memory buffer as BMP yields the whole file, header included, which
    // pictureFingerprint must parse.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    picture.save(&bytes, "BMP");
    return bytes.data();
}

QImage photo(QColor disc) {
    // The disc is centred at (120, 80), the middle of the picture, so mirroring leaves it in place
    // and only the diagonal gradient tells the Flipped copy apart.
    QImage picture(240, 160, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 240, 160);
    gradient.setColorAt(0, QColor(70, 130, 180));
    gradient.setColorAt(1, QColor(240, 230, 140));
    painter.fillRect(picture.rect(), gradient);
    painter.setBrush(disc);
    painter.drawEllipse(QPoint(120, 80), 50, 50);
    return picture;
}

struct PictureCase {
    const char* name;
    // Made as the test runs, not as the tests are listed: Qt's image scaling uses threads of
    // its own, which a thread-checked listing would report.
    std::function<QImage()> picture;  // compared with photo(Qt::white)
    // Whether the picture must be taken as the same one as photo(Qt::white).
    bool same;
};

class FingerprintTest : public ::testing::TestWithParam<PictureCase> {};

// A picture saved again in another encoding or depth is the same; another is not.
TEST_P(FingerprintTest, KnowsAPictureByItsPixels) {
    const QByteArray original = pictureFingerprint(bitmapOf(photo(Qt::white)));
    const QByteArray other = pictureFingerprint(bitmapOf(GetParam().picture()));
    // Both fingerprints must be 192 bytes before samePicture is asked; the deck's made-up
    // fingerprints use the same size.
    ASSERT_EQ(original.size(), 192);
    ASSERT_EQ(other.size(), 192);
    EXPECT_EQ(samePicture(original, other), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FingerprintTest,
    ::testing::Values(
        PictureCase{"TrueColour",
                    [] { return photo(Qt::white).convertToFormat(QImage::Format_RGB888); }, true},
        PictureCase{"Palette",
                    [] { return photo(Qt::white).convertToFormat(QImage::Format_Indexed8); }, true},
        PictureCase{"Halved", [] { return photo(Qt::white).scaled(120, 80); }, true},
        PictureCase{"Flipped", [] { return photo(Qt::white).mirrored(true, false); }, false},
        PictureCase{"OtherDisc", [] { return photo(Qt::darkRed); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fingerprint, BytesThatAreNoBitmapGiveNone) {
    const QByteArray bitmap = bitmapOf(photo(Qt::white));
    // Each input must give an empty fingerprint: a bare two-byte start, a bitmap cut in half, and
    // 200 bytes of 0xff.
    for (const QByteArray& bad :
         {QByteArray("BM"), bitmap.left(bitmap.size() / 2), QByteArray(200, '\xff')})
        EXPECT_TRUE(pictureFingerprint(bad).isEmpty()) << bad.size();
}

struct KeptCase {
    const char* name;
    QString source;
    QString result;
    // Passed as the second argument to keptText or keptLook.
    bool verbatim;  // within the slide's first texts
    // When true the case goes through keptLook instead of keptText.
    bool look;
    bool same;
};

class KeptTextTest : public ::testing::TestWithParam<KeptCase> {};

// A text kept in brief stays as comparable as one kept whole, and bounded.
TEST_P(KeptTextTest, ComparesAsTheWholeText) {
    const KeptCase& c = GetParam();
    // Source and result go through the same function with the same flag, so only the kept forms
    // are compared.
    const auto kept = [&](const QString& text) {
        return c.look ? keptLook(text, c.verbatim) : keptText(text, c.verbatim);
    };
    const QString source = kept(c.source);
    EXPECT_EQ(sameTexts({source}, {kept(c.result)}), c.same);
    // The length bound is checked only for texts without a field mark, which are exempt.
    if (!c.source.contains(kFieldMark))
        EXPECT_LE(source.size(), kVerbatimLength);
}

// 3000 repeated letters, so LongChangedAtTheEnd differs only in its final character.
const QString kLong = QString(3000, QLatin1Char('a'));

INSTANTIATE_TEST_SUITE_P(
    Texts, KeptTextTest,
    ::testing::Values(
        KeptCase{"LongChangedAtTheEnd", kLong, kLong + QLatin1Char('b'), true, false, false},
        KeptCase{"BeyondTheFirstTextsChanged", QStringLiteral("North 12"),
                 QStringLiteral("North 13"), false, false, false},
        KeptCase{"FieldShownAsTextBeyondTheFirstTexts", QStringLiteral("Page ") + kFieldMark,
                 QStringLiteral("Page 4"), false, false, true},
        KeptCase{"LookWithTheOfficesFontNamedAlike", QStringLiteral("Liberation Sans 18pt #000000"),
                 QStringLiteral("Arial 18pt #000000"), false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// What the reader inside the office hands over: bytes from another version, or cut short,
// are refused, so that the file is read over the connection instead.
TEST(DigestBytes, RoundTripAndRefuseWhatIsNoDigest) {
    PresentationDigest source = deck();
    // These fields are set beyond what deck() sets, so the round trip also covers hidden slides,
    // off-slide counts, a second chart line, a background and missing fonts.
    source.slides[2].hidden = true;
    source.slides[2].offSlide = 2;
    source.slides[2].chartData << QStringLiteral("rows: | columns: | 1");
    source.slides[2].background = QStringLiteral("#ffffff");
    source.missingFonts = {QStringLiteral("Futura")};
    const QByteArray bytes = digestToBytes(source);
    EXPECT_EQ(digestFromBytes(bytes), source);
    QByteArray otherVersion = bytes;
    // One byte, byte 3, is changed by one so the copy must be refused.
    otherVersion[3] = char(otherVersion[3] + 1);
    PresentationDigest unknownKind = source;
    // A kind value the writer still encodes but the reader must refuse.
    unknownKind.slides[0].shapes[0].kind = ShapeDigest::Kind(9);
    // Refused inputs: nothing at all, one byte short, one trailing zero byte too many, the altered
    // byte, and the unknown kind.
    for (const QByteArray& bad :
         {QByteArray(), bytes.left(bytes.size() - 1), bytes + QByteArray(1, '\0'), otherVersion,
          digestToBytes(unknownKind)})
        EXPECT_FALSE(digestFromBytes(bad).has_value()) << bad.size();
}

// One file through the engine with the fake office: how it ends, and what was asked of the
// office to get there.
struct EngineCase {
    const char* name;
    bool onlyVerify;
    bool resultThere;  // a result exists before the run
    // Sets rules on the fake office before the run.
    std::function<void(FakeBridge&)> office;
    FileOutcome::End end;
    Verdict::Kind verdict;
    QString says;  // in the cause or the differences
    // Slides also compared as pictures, the source's first slide with a box the result lacks.
    bool pictures = false;
};

// The office gives no document for that file.
std::function<void(FakeBridge&)> noDocumentFor(const char* name) {
    // Both load calls get a rule, so the named file yields an empty document however it is opened.
    return [name](FakeBridge& b) {
        for (const char* load : {"loadComponentFromURL", "loadPresentationToRead"})
            b.addRule({FakeBridge::Action::EmptyDocument,
                       QLatin1String(load),
                       0,
                       QLatin1String(name),
                       {}});
    };
}

class VerifyRunTest : public RunFixture, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(VerifyRunTest, EndsAsTheResultDeserves) {
    const EngineCase& c = GetParam();
    // A short wait lets OfficeHangsWhileReading end quickly with "did not answer".
    bridge.setHangTimeout(std::chrono::milliseconds(50));
    c.office(bridge);
    const QString source = addSource(QStringLiteral("a.odp"));
    const QString result = dir.filePath(QStringLiteral("a.ppt"));
    // The fake office's own content stands as the earlier result, for the cases that only verify.
    if (c.resultThere)
        writeTestFile(result, bridge.content);
    BatchRun run(jobs, view, bridge, dialogs, reporter, nativeFileSystem());
    run.verify.enabled = true;
    const QString pictures = dir.filePath(QStringLiteral("pictures"));
    if (c.pictures) {
        // The source URL's first slide gets a box the result lacks, which is what makes the
        // picture cases report "slide 1: pictures differ".
        bridge.slideBoxes[url(source)] = {{QRect(40, 40, 200, 150)}};
        run.verify.picturesDir = pictures;
        run.verify.picturePage = std::make_shared<PicturePage>();
    }
    // Only the source itself is to be verified rather than converted.
    if (c.onlyVerify)
        run.verify.onlyVerify = [&](const QString& s) { return s == source; };
    QList<FileOutcome> outcomes;
    run.onFileFinished = [&](int, const FileOutcome& o) { outcomes << o; };
    const RunSummary summary = run.start();

    // One source file gives exactly one outcome.
    ASSERT_EQ(outcomes.size(), 1);
    const FileOutcome& o = outcomes.first();
    EXPECT_EQ(o.end(), c.end) << o.cause.toStdString();
    EXPECT_EQ(o.verdict.kind, c.verdict);
    EXPECT_TRUE((o.cause + o.verdict.summary()).contains(c.says))
        << (o.cause + o.verdict.summary()).toStdString();
    // Only a Differs end counts toward the run's differ total.
    EXPECT_EQ(summary.differ, c.end == FileOutcome::End::Differs ? 1 : 0);
    if (c.pictures) {
        ASSERT_TRUE(run.verify.picturePage->write(pictures));
        // Two PNG files are expected in the pictures folder for this one-slide difference.
        EXPECT_EQ(QDir(pictures).entryList({QStringLiteral("*.png")}).size(), 2);
        // Replaced fonts are named above the file's slides.
        EXPECT_EQ(run.verify.picturePage->html().contains(
                      QStringLiteral("<p>Fonts replaced: Calibri \u2192 DejaVu Sans")),
                  !bridge.fontUses.isEmpty());
    }
    // The result is never removed, and the source is opened only when there is a result.
    EXPECT_EQ(QFile::exists(result), c.resultThere || !c.onlyVerify);
    // Converting makes exactly one dispatch to the office; verifying alone makes none.
    EXPECT_EQ(bridge.count(QStringLiteral("executeDispatch")), c.onlyVerify ? 0 : 1);
    const QStringList loads = urlsOf(QStringLiteral("loadComponentFromURL"));
    EXPECT_EQ(loads.contains(url(source)), c.resultThere || !c.onlyVerify);
    // Every document opened was closed again; the result was opened only to be read.
    int opened = 0;
    // A load counts as opened only when it returned a document, so the empty documents from
    // noDocumentFor need no Close.
    for (const FakeBridge::Call& call : bridge.calls()) {
        opened += (call.name == QLatin1String("loadComponentFromURL") ||
                   call.name == QLatin1String("loadPresentationToRead")) &&
                  !call.result.isEmpty();
    }
    EXPECT_EQ(bridge.count(QStringLiteral("Close")), opened);
    // Every logged call naming the result, other than the dispatch that writes it, must be a
    // read-only loadPresentationToRead.
    for (const QString& line : bridge.log().filter(QStringLiteral("a.ppt"))) {
        if (!line.contains(QStringLiteral("executeDispatch")))
            EXPECT_TRUE(line.contains(QStringLiteral("loadPresentationToRead")) &&
                        line.contains(QStringLiteral("ReadOnly=true")))
                << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, VerifyRunTest,
    ::testing::Values(
        EngineCase{"ConvertedAndSame",
                   false,
                   false,
                   [](FakeBridge&) {},
                   FileOutcome::End::Converted,
                   Verdict::Kind::Same,
                   {}},
        EngineCase{"ResultUnreadable", false, false, noDocumentFor("a.ppt"),
                   FileOutcome::End::Differs, Verdict::Kind::Unreadable, "cannot open"},
        EngineCase{"OfficeHangsWhileReading", false, false,
                   [](FakeBridge& b) { b.hangAt(QStringLiteral("describePresentation"), 2); },
                   FileOutcome::End::Failed, Verdict::Kind::NotChecked, "did not answer"},
        EngineCase{"SourceCannotBeOpened", true, true, noDocumentFor("a.odp"),
                   FileOutcome::End::Failed, Verdict::Kind::NotChecked, "could not open"},
        EngineCase{"PicturesDiffer", false, false, [](FakeBridge&) {}, FileOutcome::End::Differs,
                   Verdict::Kind::Differs, "slide 1: pictures differ", true},
        EngineCase{"PicturesDifferWithReplacedFonts", false, false,
                   [](FakeBridge& b) {
                       // Calibri is recorded as replaced by DejaVu Sans for the source, which must
                       // add the "Fonts replaced" line to the picture page.
                       b.fontUses.insert(
                           QStringLiteral("a.odp"),
                           {{QStringLiteral("Calibri"), {QStringLiteral("DejaVu Sans")}, 1}});
                   },
                   FileOutcome::End::Differs, Verdict::Kind::Differs, "slide 1: pictures differ",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate::testing
