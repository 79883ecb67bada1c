// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "common/programexit.h"
#include "engine/renderedslides.h"
#include "support/fakebridge.h"
#include "support/tempfiles.h"
#include "verify/pictures/picturepage.h"
#include "verify/pictures/slidepictures.h"

namespace slate {
namespace {

// How a test slide is drawn.
struct Drawn {
    int scale = 1;
    bool withPicture = true;
    int outlineOffset = 0;
    QColor pictureColour{200, 120, 40};
    // A word of body text, each letter drawn in strokes two pixels wide: 'I' a bar, 'o' a ring,
    // '-' a dash.
    QString word = QStringLiteral("IoIIo");
    // Where everything lands, and whether its edges are blended as a renderer smooths them.
    QPointF offset{};
    bool antialiased = false;
    int boxX = 60;
};

// A slide as the office draws one at `scale` times 960 by 540: a title bar, an outlined box, a
// picture and a word of body text.
QImage slide(const Drawn& d = {}) {
    QImage image(960 * d.scale, 540 * d.scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, d.antialiased);
    painter.scale(d.scale, d.scale);
    painter.translate(d.offset);
    painter.fillRect(QRectF(60, 30, 840, 90), QColor(114, 159, 207));
    painter.setPen(QPen(QColor(52, 101, 164), 2));
    painter.drawRect(QRectF(d.boxX, 180, 300 + d.outlineOffset, 240));
    if (d.withPicture)
        painter.fillRect(QRectF(540, 180, 300, 240), d.pictureColour);
    painter.setPen(QPen(Qt::black, 2));
    for (qsizetype i = 0; i < d.word.size(); ++i) {
        const QRectF letter(90 + 14 * i, 450, 10, 14);
        if (d.word[i] == u'I')
            painter.fillRect(QRectF(letter.x() + 4, letter.y(), 2, 14), Qt::black);
        else if (d.word[i] == u'-')
            painter.fillRect(QRectF(letter.x(), letter.y() + 6, 10, 2), Qt::black);
        else
            painter.drawRect(letter.adjusted(1, 1, -1, -1));
    }
    return image;
}

// Edges blended a little differently: scattered pixels off by up to 40 in each channel.
QImage withNoise(QImage image) {
    QRandomGenerator random(7);
    for (int i = 0; i < 2000; ++i) {
        const int x = random.bounded(image.width());
        const int y = random.bounded(image.height());
        const QColor c = image.pixelColor(x, y);
        const int d = random.bounded(-40, 41);
        image.setPixelColor(x, y,
                            QColor(qBound(0, c.red() + d, 255), qBound(0, c.green() + d, 255),
                                   qBound(0, c.blue() + d, 255)));
    }
    return image;
}

struct PictureCase {
    const char* name;
    std::function<QImage()> result;
    bool differs;
    QRect within;  // where the changed area must lie when they differ
};

class CompareSlidePicturesTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(CompareSlidePicturesTest, FlagsOnlyWhatWasLostOrMoved) {
    const PictureComparison c = compareSlidePictures(slide(), GetParam().result());
    EXPECT_EQ(c.differs, GetParam().differs) << "densest square " << c.densestSquare;
    EXPECT_EQ(c.changedArea.isEmpty(), !GetParam().differs);
    if (GetParam().differs)
        EXPECT_TRUE(GetParam().within.contains(c.changedArea)) << c.changedArea.x();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareSlidePicturesTest,
    ::testing::Values(
        PictureCase{"Identical", [] { return slide(); }, false, {}},
        PictureCase{"BlendingNoise", [] { return withNoise(slide()); }, false, {}},
        PictureCase{"OutlineAFewPixelsOff", [] { return slide({.outlineOffset = 3}); }, false, {}},
        PictureCase{"TwiceTheSize", [] { return slide({.scale = 2}); }, false, {}},
        PictureCase{"EdgesBlended",
                    [] {
                        return slide({.offset = {0.5, 0.5}, .antialiased = true});
                    },
                    false,
                    {}},
        PictureCase{"ShiftedOnePixel",
                    [] {
                        return slide({.offset = {1, 1}});
                    },
                    false,
                    {}},
        PictureCase{"PictureRemoved", [] { return slide({.withPicture = false}); }, true,
                    QRect(530, 170, 320, 260)},
        PictureCase{"PictureRecoloured",
                    [] { return slide({.pictureColour = QColor(40, 120, 200)}); }, true,
                    QRect(530, 170, 320, 260)},
        PictureCase{"WordChanged", [] { return slide({.word = QStringLiteral("I-I-o")}); }, true,
                    QRect(80, 440, 90, 34)},
        PictureCase{"BoxMoved", [] { return slide({.boxX = 90}); }, true, QRect(50, 170, 350, 260)},
        PictureCase{"NoPicture", [] { return QImage(); }, true, QRect(0, 0, 960, 540)}),
    [](const auto& info) { return std::string(info.param.name); });

// A thin line added at either edge is too sparse to make a slide differ, but every pixel of it
// counts in the share changed: rows alike but for their first or last pixel are still read.
TEST(CompareSlidePicturesTest, CountsChangesInTheFirstAndLastColumns) {
    for (const int column : {0, 959}) {
        QImage result = slide();
        for (int y = 200; y < 300; ++y)
            result.setPixelColor(column, y, Qt::black);
        const PictureComparison c = compareSlidePictures(slide(), result);
        EXPECT_FALSE(c.differs) << column;
        EXPECT_DOUBLE_EQ(c.changedShare, 100.0 / (960 * 540)) << column;
    }
}

// The office's bitmaps are read by a reader of their own; whatever it does not take is left
// to the general one, and a file that holds no picture is an error.
TEST(ReadSlidePictureTest, ReadsTheOfficesBitmapsAndLeavesTheRestToTheGeneralReader) {
    QTemporaryDir dir;
    QImage image(5, 3, QImage::Format_RGB32);  // 15 bytes a row at 24 bits: padded
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgb(40 * x, 80 * y, 7 * x + y));
    }
    for (const char* format : {"BMP", "PNG"}) {
        const QString path = dir.filePath(QString::fromLatin1(format));
        ASSERT_TRUE(image.save(path, format));
        EXPECT_EQ(readSlidePicture(path), image) << format;
    }
    EXPECT_TRUE(readSlidePicture(QString()).isNull());
    QFile bitmap(dir.filePath(QStringLiteral("BMP")));
    ASSERT_TRUE(bitmap.open(QIODevice::ReadOnly));
    const QString cut = testing::writeTestFile(dir.filePath(QStringLiteral("cut.bmp")),
                                               bitmap.readAll().chopped(10));
    EXPECT_THROW(readSlidePicture(cut), AppError);
}

// The fake office draws each slide's boxes; the result lost a box on slide 2 and its slide 3.
TEST(ComparePicturesTest, KeepsMarkedPicturesOfDifferingSlidesAndOverwritesThemOnARerun) {
    FakeBridge bridge;
    const QList<QRect> box{QRect(50, 50, 100, 100)};
    bridge.slideBoxes[QStringLiteral("file:///s.odp")] = {box, box, {}};
    bridge.slideBoxes[QStringLiteral("file:///r.ppt")] = {box, {}};
    const OfficeRef desktop = bridge.createInstance(bridge.obtainServiceManager(), kDesktopService);
    const auto load = [&](const char* url) {
        return bridge.loadComponentFromURL(desktop, QString::fromLatin1(url), {}, 0, {});
    };
    QTemporaryDir dir;
    const QString mine = testing::writeTestFile(dir.filePath(QStringLiteral("notes.txt")), "mine");
    const QString name = QStringLiteral("Q3 \"final\" \u00e9t\u00e9.odp");

    for (int run = 0; run < 2; ++run) {
        const QList<SlidePictureDifference> differences =
            comparePictures(bridge, load("file:///s.odp"), load("file:///r.ppt"), dir.path(), name);

        ASSERT_EQ(differences.size(), 2);
        EXPECT_EQ(differences[0].text(), QStringLiteral("slide 2: pictures differ (8.3% changed)"));
        EXPECT_EQ(differences[1].text(), QStringLiteral("slide 3: no picture in the result"));
        EXPECT_TRUE(differences[1].resultPicture.isEmpty());
        const QImage marked(dir.filePath(differences[0].resultPicture));
        ASSERT_FALSE(marked.isNull());
        EXPECT_EQ(marked.pixelColor(differences[0].changedArea.topLeft() - QPoint(2, 2)),
                  QColor(Qt::red));
        EXPECT_FALSE(differences[0].sourcePicture.contains(u' '));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);  // three pictures and mine
    EXPECT_TRUE(QFile::exists(mine));
}

// Every slide is drawn small; only the slide whose small pictures differ (2) and the slide
// the digest named (3) are drawn again at the legible size, and only slide 2 differs there.
TEST(ComparePicturesTest, DrawsAtTheLegibleSizeOnlyTheSlidesWithAReason) {
    FakeBridge bridge;
    const QList<QRect> box{QRect(50, 50, 100, 100)};
    bridge.slideBoxes[QStringLiteral("file:///s.odp")] = {box, box, box, box};
    bridge.slideBoxes[QStringLiteral("file:///r.ppt")] = {box, {}, box, box};
    QStringList drawn;
    bridge.onCall = [&](const FakeBridge::Call& call) {
        if (call.name == QLatin1String("renderSlides"))
            drawn << call.args.value(2) + u':' + call.args.value(3);
    };
    const OfficeRef desktop = bridge.createInstance(bridge.obtainServiceManager(), kDesktopService);
    const auto load = [&](const char* url) {
        return bridge.loadComponentFromURL(desktop, QString::fromLatin1(url), {}, 0, {});
    };
    QTemporaryDir dir;

    const QList<SlidePictureDifference> differences = comparePictures(
        bridge, load("file:///s.odp"), load("file:///r.ppt"), dir.path(), "s.odp", {3});

    ASSERT_EQ(differences.size(), 1);
    EXPECT_EQ(differences[0].slide, 2);
    const QString survey = QString::number(kPictureSurveyWidth) + u':';
    const QString legible = QString::number(kPictureWidth) + QStringLiteral(":2,3");
    EXPECT_EQ(drawn, QStringList({survey, survey, legible, legible}));
}

TEST(SlidesNamedInTest, TakesTheSlideNumbersThatBeginDifferences) {
    EXPECT_EQ(slidesNamedIn({QStringLiteral("slide 12: text \"a\" missing"),
                             QStringLiteral("3 slides, result has 2"),
                             QStringLiteral("slide 4: 1 of 2 pictures missing"),
                             QStringLiteral("slide 12: a shape moved"),
                             QStringLiteral("slides 2 and 3 in another order")}),
              QList<int>({4, 12}));
}

// A signal ends the program while the office draws the source's slides: the exit hooks leave
// none of them behind in the shared temporary folder.
TEST(ComparePicturesTest, ThePicturesDrawnSoFarGoWithTheProgram) {
    FakeBridge bridge;
    bridge.slideBoxes[QStringLiteral("file:///s.odp")] = {{QRect(50, 50, 100, 100)}};
    QString drawnInto;
    bool leftAfterTheHooks = true;
    bridge.onCall = [&](const FakeBridge::Call& call) {
        if (call.name != QLatin1String("renderSlides") || !drawnInto.isEmpty())
            return;
        drawnInto = call.args.value(0);
        std::thread([] { program::runExitHooks(); }).join();
        leftAfterTheHooks = QFileInfo::exists(drawnInto);
    };
    const OfficeRef desktop = bridge.createInstance(bridge.obtainServiceManager(), kDesktopService);
    const OfficeRef source =
        bridge.loadComponentFromURL(desktop, QStringLiteral("file:///s.odp"), {}, 0, {});
    QTemporaryDir dir;
    try {
        comparePictures(bridge, source, source, dir.path(), QStringLiteral("s.odp"));
    } catch (const std::exception&) {
        // The folder went under the office's feet: the program is ending anyway.
    }
    EXPECT_TRUE(drawnInto.contains(QLatin1String("slatemere-pictures-")));
    EXPECT_FALSE(leftAfterTheHooks) << drawnInto.toStdString();
}

TEST(PicturePageTest, ShowsEachDifferingFileWithEscapedNamesAndLinksBesideThePage) {
    PicturePage page;
    page.add(QStringLiteral("b.odp"), {});
    page.add(QStringLiteral("a <b> & \"c\".odp"),
             {{4, 0.12, QRect(1, 2, 3, 4), QStringLiteral("a 1%.png"), QStringLiteral("r.png")}});
    page.add(QStringLiteral("z.odp"), {{1, 0.02, {}, QStringLiteral("s"), QStringLiteral("r")},
                                       {2, 0.5, {}, QStringLiteral("s"), QStringLiteral("r")}});
    QTemporaryDir dir;
    ASSERT_TRUE(page.write(dir.path()));

    QFile file(dir.filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>a &lt;b&gt; &amp; &quot;c&quot;.odp</h2>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h3>slide 4: pictures differ (12% changed)</h3>")));
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"a%201%25.png\"")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("Files compared: 3. With slides whose pictures differ: 2.")));
    EXPECT_FALSE(html.contains(QStringLiteral("b.odp")));
    // The largest changes first, across files and within one.
    const auto at = [&](const char* text) { return html.indexOf(QLatin1String(text)); };
    EXPECT_LT(at("slide 2: pictures differ (50%"), at("slide 1: pictures differ (2.0%"));
    EXPECT_LT(at("slide 1: pictures differ (2.0%"), at("slide 4: pictures differ (12%"));
    EXPECT_FALSE(html.contains(QStringLiteral("http")));
}

struct PicturesFolderCase {
    const char* name;
    QStringList present;  // what the folder holds before the run; empty: no folder
    const char* used;     // where the run writes, inside the folder given
};

class PicturesFolderTest : public ::testing::TestWithParam<PicturesFolderCase> {};

TEST_P(PicturesFolderTest, WritesOnlyWhereNothingOfTheUsersIs) {
    const PicturesFolderCase& c = GetParam();
    QTemporaryDir tmp;
    const QString given = tmp.filePath(QStringLiteral("check"));
    for (const QString& name : c.present) {
        QDir().mkpath(QFileInfo(given + u'/' + name).absolutePath());
        if (!name.endsWith(u'/')) {
            QFile file(given + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own");
        }
    }
    QString why;
    const QString folder = picturesFolderOf(given, &why);
    EXPECT_EQ(folder, QDir::cleanPath(given + u'/' + QLatin1String(c.used))) << why.toStdString();
    PicturePage page;
    ASSERT_TRUE(page.write(folder));
    for (const QString& name : c.present) {
        QFile file(given + u'/' + name);
        EXPECT_TRUE(name.endsWith(u'/') ||
                    (file.open(QIODevice::ReadOnly) && file.readAll() == "the user's own"))
            << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PicturesFolderTest,
    ::testing::Values(
        PicturesFolderCase{"Missing", {}, "."},
        PicturesFolderCase{"Empty", {QStringLiteral("./")}, "."},
        PicturesFolderCase{"UsersPage", {QStringLiteral("index.html")}, "pictures-1"},
        PicturesFolderCase{"EarlierRuns",
                           {QStringLiteral("index.html"), QStringLiteral("pictures-1/index.html"),
                            QStringLiteral("pictures-2/")},
                           "pictures-3"},
        PicturesFolderCase{"HiddenFileOnly", {QStringLiteral(".notes")}, "pictures-1"}),
    [](const ::testing::TestParamInfo<PicturesFolderCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace slate
