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
#include "convert/picturepage.h"
#include "convert/slidepictures.h"
#include "support/fakebridge.h"
#include "support/tempfiles.h"

namespace slate {
namespace {

// A slide as the office draws one at `scale` times 320 by 180: a title bar, an outlined box
// and a picture.
QImage slide(int scale = 1, bool withPicture = true, int outlineOffset = 0) {
    // The image is 320*scale by 180*scale in RGB32, on a white background.
    QImage image(320 * scale, 180 * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Scaling the painter lets every shape below use 320 by 180 coordinates at any scale, so
    // slide(2) is slide() at twice the size.
    painter.scale(scale, scale);
    painter.fillRect(20, 10, 280, 30, QColor(114, 159, 207));
    painter.setPen(QColor(52, 101, 164));
    // outlineOffset widens only the outlined box, moving its right edge by that many pixels.
    painter.drawRect(20, 60, 100 + outlineOffset, 80);
    // The picture is the filled 100 by 80 block at (180, 60). Leaving it out is the loss the
    // comparison must catch.
    if (withPicture)
        painter.fillRect(180, 60, 100, 80, QColor(200, 120, 40));
    return image;
}

// Edges blended a little differently: scattered pixels off by up to 40 in each channel.
QImage withNoise(QImage image) {
    // A fixed seed changes the same 2000 pixels on every run, so the noise case cannot pass on one
    // run and fail on the next.
    QRandomGenerator random(7);
    for (int i = 0; i < 2000; ++i) {
        const int x = random.bounded(image.width());
        const int y = random.bounded(image.height());
        const QColor c = image.pixelColor(x, y);
        // One offset d in -40..40 is added to all three channels and clamped to 0..255, so pure
        // white pixels can only stay or darken.
        const int d = random.bounded(-40, 41);
        image.setPixelColor(x, y,
                            QColor(qBound(0, c.red() + d, 255), qBound(0, c.green() + d, 255),
                                   qBound(0, c.blue() + d, 255)));
    }
    return image;
}

// One result to compare with slide(): how it is made, whether the comparison must flag it, and the
// box its changed area must fit inside.
struct PictureCase {
    const char* name;
    std::function<QImage()> result;
    bool differs;
    QRect within;  // where the changed area must lie when they differ
};

class CompareSlidePicturesTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(CompareSlidePicturesTest, FlagsOnlyWhatWasLostOrMoved) {
    // The reference is always slide() at scale 1, and result() builds the case's image afresh on
    // each call.
    const PictureComparison c = compareSlidePictures(slide(), GetParam().result());
    EXPECT_EQ(c.differs, GetParam().differs) << "densest square " << c.densestSquare;
    // A changed area is reported exactly when the pictures differ; otherwise it is empty.
    EXPECT_EQ(c.changedArea.isEmpty(), !GetParam().differs);
    if (GetParam().differs)
        EXPECT_TRUE(GetParam().within.contains(c.changedArea)) << c.changedArea.x();
}

// PictureRemoved's bound, 172..288 by 52..148, is the picture's 180..280 by 60..140 grown by 8
// pixels on each side. An empty result must be flagged, with its change allowed anywhere on the
// slide.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareSlidePicturesTest,
    ::testing::Values(
        PictureCase{"Identical", [] { return slide(); }, false, {}},
        PictureCase{"BlendingNoise", [] { return withNoise(slide()); }, false, {}},
        PictureCase{"OutlineAFewPixelsOff", [] { return slide(1, true, 3); }, false, {}},
        PictureCase{"TwiceTheSize", [] { return slide(2); }, false, {}},
        PictureCase{"PictureRemoved", [] { return slide(1, false); }, true,
                    QRect(172, 52, 116, 96)},
        PictureCase{"NoPicture", [] { return QImage(); }, true, QRect(0, 0, 320, 180)}),
    [](const auto& info) { return std::string(info.param.name); });

// The fake office draws each slide's boxes; the result lost a box on slide 2 and its slide 3.
TEST(ComparePicturesTest, KeepsMarkedPicturesOfDifferingSlidesAndOverwritesThemOnARerun) {
    FakeBridge bridge;
    const QList<QRect> box{QRect(50, 50, 100, 100)};
    // The source has three slides, with a box on the first two. The result has two, its second
    // empty. So slide 2 differs and slide 3 has no counterpart.
    bridge.slideBoxes[QStringLiteral("file:///s.odp")] = {box, box, {}};
    bridge.slideBoxes[QStringLiteral("file:///r.ppt")] = {box, {}};
    // Documents are obtained through the same calls the program makes: a desktop from the service
    // manager, then a component loaded from each URL.
    const OfficeRef desktop = bridge.createInstance(bridge.obtainServiceManager(), kDesktopService);
    const auto load = [&](const char* url) {
        return bridge.loadComponentFromURL(desktop, QString::fromLatin1(url), {}, 0, {});
    };
    QTemporaryDir dir;
    // A file of the user's own in the output folder, which must outlive both runs.
    const QString mine = testing::writeTestFile(dir.filePath(QStringLiteral("notes.txt")), "mine");
    // The name holds spaces, quotes and non-ASCII letters. The picture file names built from it
    // must not carry the spaces, as checked below.
    const QString name = QStringLiteral("Q3 \"final\" \u00e9t\u00e9.odp");

    // Both runs write into the same folder, and the second must replace the first run's pictures
    // rather than add new ones.
    for (int run = 0; run < 2; ++run) {
        const QList<SlidePictureDifference> differences =
            comparePictures(bridge, load("file:///s.odp"), load("file:///r.ppt"), dir.path(), name);

        ASSERT_EQ(differences.size(), 2);
        EXPECT_EQ(differences[0].text(), QStringLiteral("slide 2: pictures differ (8.3% changed)"));
        EXPECT_EQ(differences[1].text(), QStringLiteral("slide 3: no picture in the result"));
        // A slide missing from the result has no result picture to point to.
        EXPECT_TRUE(differences[1].resultPicture.isEmpty());
        const QImage marked(dir.filePath(differences[0].resultPicture));
        ASSERT_FALSE(marked.isNull());
        // The pixel two up and two to the left of the changed area's corner is red: the kept
        // result picture is marked just outside the change.
        EXPECT_EQ(marked.pixelColor(differences[0].changedArea.topLeft() - QPoint(2, 2)),
                  QColor(Qt::red));
        EXPECT_FALSE(differences[0].sourcePicture.contains(u' '));
    }
    // The same count after two runs shows the rerun overwrote its pictures rather than adding
    // more.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);  // three pictures and mine
    EXPECT_TRUE(QFile::exists(mine));
}

// A signal ends the program while the office draws the source's slides: the exit hooks leave
// none of them behind in the shared temporary folder.
TEST(ComparePicturesTest, ThePicturesDrawnSoFarGoWithTheProgram) {
    FakeBridge bridge;
    bridge.slideBoxes[QStringLiteral("file:///s.odp")] = {{QRect(50, 50, 100, 100)}};
    QString drawnInto;
    bool leftAfterTheHooks = true;
    // The hook acts only on the first renderSlides call. Its first argument is the folder the
    // slides are being drawn into.
    bridge.onCall = [&](const FakeBridge::Call& call) {
        if (call.name != QLatin1String("renderSlides") || !drawnInto.isEmpty())
            return;
        drawnInto = call.args.value(0);
        // The exit hooks run on their own thread while renderSlides is still under way. The thread
        // is joined before the folder is checked.
        std::thread([] { program::runExitHooks(); }).join();
        leftAfterTheHooks = QFileInfo::exists(drawnInto);
    };
    const OfficeRef desktop = bridge.createInstance(bridge.obtainServiceManager(), kDesktopService);
    const OfficeRef source =
        bridge.loadComponentFromURL(desktop, QStringLiteral("file:///s.odp"), {}, 0, {});
    QTemporaryDir dir;
    // comparePictures may throw once its folder is gone; only what is left on disk matters here.
    try {
        comparePictures(bridge, source, source, dir.path(), QStringLiteral("s.odp"));
    } catch (const std::exception&) {
        // The folder went under the office's feet: the program is ending anyway.
    }
    // The drawing folder is one of the program's own, known by its name prefix, not the output
    // folder passed in.
    EXPECT_TRUE(drawnInto.contains(QLatin1String("slatemere-pictures-")));
    EXPECT_FALSE(leftAfterTheHooks) << drawnInto.toStdString();
}

TEST(PicturePageTest, ShowsEachDifferingFileWithEscapedNamesAndLinksBesideThePage) {
    PicturePage page;
    // A file added with no differences is counted as compared but gets no section on the page.
    page.add(QStringLiteral("b.odp"), {});
    page.add(QStringLiteral("a <b> & \"c\".odp"),
             {{4, 0.12, QRect(1, 2, 3, 4), QStringLiteral("a 1%.png"), QStringLiteral("r.png")}});
    QTemporaryDir dir;
    ASSERT_TRUE(page.write(dir.path()));

    QFile file(dir.filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>a &lt;b&gt; &amp; &quot;c&quot;.odp</h2>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h3>slide 4: pictures differ (12% changed)</h3>")));
    // The picture's file name is percent-encoded in the link: a space becomes %20 and % becomes
    // %25.
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"a%201%25.png\"")));
    // Two files were compared, and only a.odp had differences. b.odp is counted but never named.
    EXPECT_TRUE(
        html.contains(QStringLiteral("Files compared: 2. With slides whose pictures differ: 1.")));
    EXPECT_FALSE(html.contains(QStringLiteral("b.odp")));
    // The page refers only to files beside it and to nothing on the web.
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
    // given does not exist until an entry of c.present creates something inside it.
    const QString given = tmp.filePath(QStringLiteral("check"));
    for (const QString& name : c.present) {
        QDir().mkpath(QFileInfo(given + u'/' + name).absolutePath());
        // A name ending in '/' stands for a folder alone. Every other name becomes a file holding
        // a marker text, checked after the page is written.
        if (!name.endsWith(u'/')) {
            QFile file(given + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own");
        }
    }
    QString why;
    // For Missing and Empty the folder given is used as it is; otherwise a numbered subfolder is
    // expected. why is printed when the path does not match.
    const QString folder = picturesFolderOf(given, &why);
    EXPECT_EQ(folder, QDir::cleanPath(given + u'/' + QLatin1String(c.used))) << why.toStdString();
    PicturePage page;
    // Writing the page into the chosen folder must leave every file of the user's unchanged, as
    // the loop below checks.
    ASSERT_TRUE(page.write(folder));
    for (const QString& name : c.present) {
        QFile file(given + u'/' + name);
        EXPECT_TRUE(name.endsWith(u'/') ||
                    (file.open(QIODevice::ReadOnly) && file.readAll() == "the user's own"))
            << name.toStdString();
    }
}

// In EarlierRuns, pictures-1 and pictures-2 already exist, so the run takes pictures-3. A hidden
// file alone is enough to make a folder count as not empty.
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
