// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScopeGuard>

#include <iostream>

#include "convert/fileurl.h"
#include "convert/picturepage.h"
#include "convert/slidepictures.h"
#include "officefixture.h"

namespace slate::testing {
namespace {

class PicturesTest : public OfficeSuite {
  protected:
    OfficeRef open(const QString& file) {
        const OfficeRef document = bridge().loadComponentFromURL(
            desktop(), fileUrlFromPath(file), QStringLiteral("_blank"), 0,
            {MakePropertyValue(bridge(), QStringLiteral("Hidden"), true),
             MakePropertyValue(bridge(), QStringLiteral("ReadOnly"), true)});
        if (!document)
            throw OfficeError(QStringLiteral("no document from %1").arg(file));
        return document;
    }

    struct Measured {
        int densestSquare = 0;  // of any slide
        qint64 renderMs = 0;    // both documents rendered, nothing else
        qint64 picturesMs = 0;  // comparePictures as a whole
    };

    // The slides whose pictures differ between `source` and `result`, both opened as the run
    // has them.
    QList<SlidePictureDifference> compare(const QString& source, const QString& result,
                                          Measured* measured = nullptr) {
        const OfficeRef a = open(source);
        const OfficeRef b = open(result);
        const auto closeBoth = qScopeGuard([&] {
            bridge().close(a, true);
            bridge().close(b, true);
        });
        QElapsedTimer timer;
        if (measured) {
            const QString all = path(QStringLiteral("all"));
            QDir().mkpath(all);
            timer.start();
            const QStringList as =
                bridge().renderSlides(a, all, QStringLiteral("a"), kPictureWidth);
            const QStringList bs =
                bridge().renderSlides(b, all, QStringLiteral("b"), kPictureWidth);
            measured->renderMs = timer.elapsed();
            for (qsizetype i = 0; i < std::min(as.size(), bs.size()); ++i) {
                const PictureComparison c = compareSlidePictures(QImage(as[i]), QImage(bs[i]));
                measured->densestSquare = std::max(measured->densestSquare, c.densestSquare);
            }
        }
        timer.start();
        const auto differences = comparePictures(bridge(), a, b, path(QStringLiteral("page")),
                                                 QFileInfo(source).fileName());
        if (measured)
            measured->picturesMs = timer.elapsed();
        return differences;
    }

    QString converted(const QString& source) {
        const QString ppt = path(QFileInfo(source).fileName() + QStringLiteral(".ppt"));
        EXPECT_TRUE(saveThroughOffice(bridge(), source, ppt, kPowerPoint97).succeeded());
        return ppt;
    }
};

QStringList slidesOf(const QList<SlidePictureDifference>& differences) {
    QStringList texts;
    for (const SlidePictureDifference& d : differences)
        texts << d.text();
    return texts;
}

TEST_F(PicturesTest, FaithfulResultsOfSamplesAndTestDecksRaiseNoAlarm) {
    QStringList sources;
    for (const QString& name : QDir(QStringLiteral(SLATE_SAMPLES_DIR)).entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(SLATE_SAMPLES_DIR "/") + name, path(name)));
        sources << path(name);
    }
    SlideContent deck = SlideContent::numbered(3, true);
    deck.withPicture = true;
    makeOdp(bridge(), path(QStringLiteral("picture deck.odp")), deck);
    sources << path(QStringLiteral("picture deck.odp"));
    // Decks of one's own, e.g. the benchmark's, can be added for a wider check.
    const QString more = qEnvironmentVariable("SLATE_PICTURE_DECKS");
    for (const QString& name : more.isEmpty()
                                   ? QStringList()
                                   : QDir(more).entryList({QStringLiteral("*.odp")}, QDir::Files))
        sources << QDir(more).filePath(name);

    int largest = 0;
    for (const QString& source : sources) {
        QElapsedTimer timer;
        timer.start();
        const QString ppt = converted(source);
        const qint64 convertMs = timer.elapsed();
        Measured m;
        EXPECT_EQ(slidesOf(compare(source, ppt, &m)), QStringList{}) << source.toStdString();
        std::cout << "[ pictures ] " << QFileInfo(source).fileName().toStdString()
                  << ": densest changed square " << m.densestSquare << ", convert " << convertMs
                  << " ms, render " << m.renderMs << " ms, render and compare " << m.picturesMs
                  << " ms\n";
        largest = std::max(largest, m.densestSquare);
    }
    std::cout << "[ pictures ] densest changed square of a faithful slide: " << largest << " of "
              << kPictureBlock * kPictureBlock << " pixels\n";
}

// A result made from a changed deck stands for a conversion that lost or altered something.
struct Planted {
    const char* name;
    SlideContent source;
    SlideContent result;
    QList<int> differingSlides;
};

SlideContent withPicture(SlideContent deck) {
    deck.withPicture = true;
    return deck;
}

class PlantedChangeTest : public PicturesTest, public ::testing::WithParamInterface<Planted> {};

TEST_P(PlantedChangeTest, NamesTheSlidesThatDifferAndKeepsTheirPictures) {
    const Planted& planted = GetParam();
    makeOdp(bridge(), path(QStringLiteral("source.odp")), planted.source);
    makeOdp(bridge(), path(QStringLiteral("changed.odp")), planted.result);
    const QString ppt = converted(path(QStringLiteral("changed.odp")));

    const QList<SlidePictureDifference> differences =
        compare(path(QStringLiteral("source.odp")), ppt);

    QList<int> slides;
    for (const SlidePictureDifference& d : differences) {
        slides << d.slide;
        std::cout << "[ pictures ] " << d.text().toStdString() << " area " << d.changedArea.x()
                  << "," << d.changedArea.y() << " " << d.changedArea.width() << "x"
                  << d.changedArea.height() << "\n";
        for (const QString& picture : {d.sourcePicture, d.resultPicture}) {
            if (!picture.isEmpty())
                EXPECT_FALSE(QImage(path(QStringLiteral("page/")) + picture).isNull())
                    << picture.toStdString();
        }
    }
    PicturePage page;
    page.add(QStringLiteral("source.odp"), differences);
    EXPECT_TRUE(page.write(path(QStringLiteral("page"))));
    EXPECT_EQ(slides, planted.differingSlides) << slidesOf(differences).join(u'|').toStdString();
}

// A changed word in small type stays below the rasterising noise at this size; the text
// comparison reads it exactly.
INSTANTIATE_TEST_SUITE_P(
    Changes, PlantedChangeTest,
    ::testing::Values(
        Planted{"PictureRemoved",
                withPicture(SlideContent::numbered(2, true)),
                SlideContent::numbered(2, true),
                {1, 2}},
        Planted{"ShapeDeleted", SlideContent::numbered(2, true), SlideContent::numbered(2), {1, 2}},
        Planted{"SlideMissing", SlideContent::numbered(3), SlideContent::numbered(2), {3}},
        Planted{"OtherDeck",
                withPicture(SlideContent::numbered(2, true)),
                SlideContent{{QStringLiteral("Agenda"), QStringLiteral("Slide 2")}},
                {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate::testing
