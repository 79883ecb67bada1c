// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScopeGuard>

#include <iostream>

#include "engine/renderedslides.h"
#include "officefixture.h"
#include "verify/pictures/slidepictures.h"

namespace slate::testing {
namespace {

class PicturesTest : public OfficeSuite {
  protected:
    // Opens the source and the converted result as the run has them (the result of `converted`
    // where given, to plant a change), and closes both after `use`.
    template <class Use>
    void withBoth(const QString& source, const Use& use, const QString& converted = {}) {
        const QString from = converted.isEmpty() ? source : converted;
        const QString ppt = path(QFileInfo(from).fileName() + QStringLiteral(".ppt"));
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(saveThroughOffice(bridge(), from, ppt, kPowerPoint97).succeeded());
        convertMs_ = timer.elapsed();
        const OfficeRef a = openForReading(bridge(), source);
        const OfficeRef b = openForReading(bridge(), ppt);
        const auto closeBoth = qScopeGuard([&] {
            bridge().close(a, true);
            bridge().close(b, true);
        });
        use(a, b);
    }

    qint64 convertMs_ = 0;  // the last conversion's load, save and close
};

// What the planted rows change on the second slide: a word of its body text, the colour of
// that word, where its box stands (cm from the left).
struct Look {
    const char* word = "up";
    const char* colour = "#000000";
    int boxX = 14;
};

SlideContent lookDeck(const Look& look) {
    SlideContent d{{QStringLiteral("Opening"), QStringLiteral("Q3 results")}};
    d.pictures = {0, 1};
    d.more = {QString(),
              QStringLiteral("<draw:frame svg:x=\"2cm\" svg:y=\"12cm\" svg:width=\"12cm\" "
                             "svg:height=\"2cm\"><draw:text-box><text:p>Sales are <text:span "
                             "text:style-name=\"T1\">%1</text:span> this year</text:p>"
                             "</draw:text-box></draw:frame><draw:rect svg:x=\"%2cm\" "
                             "svg:y=\"8cm\" svg:width=\"3cm\" svg:height=\"2cm\"/>")
                  .arg(QLatin1String(look.word))
                  .arg(look.boxX)};
    d.styles = QStringLiteral(
                   "<style:style style:name=\"T1\" style:family=\"text\">"
                   "<style:text-properties fo:color=\"%1\"/></style:style>")
                   .arg(QLatin1String(look.colour));
    return d;
}

// Slide 2 of the result lost what a person sees; slide 1 stays quiet. Also the figures behind
// the threshold: how dense a planted change is.
TEST_F(PicturesTest, PlantedChangesAreFlaggedOnTheirSlideOnly) {
    const struct {
        const char* name;
        Look look;
    } table[] = {
        {"word", {.word = "down"}}, {"colour", {.colour = "#c9211e"}}, {"moved", {.boxX = 16}}};
    const QString source = path(QStringLiteral("look.odp"));
    makeOdp(bridge(), source, lookDeck({}));
    for (const auto& row : table) {
        const QString planted = path(QStringLiteral("%1.odp").arg(QLatin1String(row.name)));
        makeOdp(bridge(), planted, lookDeck(row.look));
        withBoth(
            source,
            [&](const OfficeRef& a, const OfficeRef& b) {
                const QString base = QLatin1String(row.name);
                const QStringList as =
                    bridge().renderSlides(a, dir_.path(), base + u'a', kPictureWidth);
                const QStringList bs =
                    bridge().renderSlides(b, dir_.path(), base + u'b', kPictureWidth);
                ASSERT_EQ(as.size(), 2) << row.name;
                ASSERT_EQ(bs.size(), 2) << row.name;
                const PictureComparison same = compareSlidePictures(QImage(as[0]), QImage(bs[0]));
                const PictureComparison changed =
                    compareSlidePictures(QImage(as[1]), QImage(bs[1]));
                EXPECT_FALSE(same.differs) << row.name << ": " << same.densestSquare;
                EXPECT_TRUE(changed.differs) << row.name << ": " << changed.densestSquare;
                // As a run compares them, with no slide named by the digest: the small survey
                // must see the change for the legible pictures to be drawn.
                const QList<SlidePictureDifference> found =
                    comparePictures(bridge(), a, b, dir_.path() + u'/' + base, base);
                ASSERT_EQ(found.size(), 1) << row.name;
                EXPECT_EQ(found[0].slide, 2) << row.name;
                std::cout << "[ pictures ] planted " << row.name << ": densest changed square "
                          << changed.densestSquare << " of " << kPictureBlock * kPictureBlock
                          << "\n";
            },
            planted);
    }
}

// Also the figures behind the threshold and the cost; SLATE_PICTURE_DECKS names a folder of
// more decks to try (the benchmark's, say).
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
    const QString more = qEnvironmentVariable("SLATE_PICTURE_DECKS");
    if (!more.isEmpty()) {
        for (const QString& name :
             QDir(more).entryList({QStringLiteral("*.odp"), QStringLiteral("*.fodp")}, QDir::Files))
            sources << QDir(more).filePath(name);
    }

    for (const QString& source : sources) {
        const std::string file = QFileInfo(source).fileName().toStdString();
        withBoth(source, [&](const OfficeRef& a, const OfficeRef& b) {
            QElapsedTimer timer;
            timer.start();
            const QStringList as =
                bridge().renderSlides(a, dir_.path(), QStringLiteral("a"), kPictureWidth);
            const QStringList bs =
                bridge().renderSlides(b, dir_.path(), QStringLiteral("b"), kPictureWidth);
            ASSERT_EQ(as.size(), bs.size()) << file;
            const qint64 renderMs = timer.elapsed();
            int densest = 0;
            for (qsizetype i = 0; i < as.size(); ++i) {
                const PictureComparison c = compareSlidePictures(QImage(as[i]), QImage(bs[i]));
                EXPECT_FALSE(c.differs) << file << " slide " << i + 1;
                densest = std::max(densest, c.densestSquare);
            }
            EXPECT_TRUE(comparePictures(bridge(), a, b, dir_.path() + QStringLiteral("/page"),
                                        QString::fromStdString(file))
                            .isEmpty())
                << file;
            std::cout << "[ pictures ] " << file << ": converted in " << convertMs_ << " ms; "
                      << as.size() << " slides rendered in " << renderMs << " ms and compared in "
                      << timer.elapsed() - renderMs << " ms, densest changed square " << densest
                      << " of " << kPictureBlock * kPictureBlock << "\n";
        });
    }
}

}  // namespace
}  // namespace slate::testing
