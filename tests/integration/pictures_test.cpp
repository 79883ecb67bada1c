// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScopeGuard>

#include <iostream>

#include "convert/renderedslides.h"
#include "officefixture.h"

namespace slate::testing {
namespace {

class PicturesTest : public OfficeSuite {
  protected:
    // Opens the source and the converted result as the run has them, and closes both after
    // `use`.
    template <class Use>
    void withBoth(const QString& source, const Use& use) {
        const QString ppt = path(QFileInfo(source).fileName() + QStringLiteral(".ppt"));
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(saveThroughOffice(bridge(), source, ppt, kPowerPoint97).succeeded());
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
        for (const QString& name : QDir(more).entryList({QStringLiteral("*.odp")}, QDir::Files))
            sources << QDir(more).filePath(name);
    }

    for (const QString& source : sources) {
        const std::string file = QFileInfo(source).fileName().toStdString();
        withBoth(source, [&](const OfficeRef& a, const OfficeRef& b) {
            QElapsedTimer timer;
            timer.start();
            const QStringList as = bridge().renderSlides(a, dir_.path(), QStringLiteral("a"), 320);
            const QStringList bs = bridge().renderSlides(b, dir_.path(), QStringLiteral("b"), 320);
            ASSERT_EQ(as.size(), bs.size()) << file;
            int densest = 0;
            for (qsizetype i = 0; i < as.size(); ++i) {
                const PictureComparison c = compareSlidePictures(QImage(as[i]), QImage(bs[i]));
                EXPECT_FALSE(c.differs) << file << " slide " << i + 1;
                densest = std::max(densest, c.densestSquare);
            }
            std::cout << "[ pictures ] " << file << ": converted in " << convertMs_ << " ms; "
                      << as.size() << " slides rendered and compared in " << timer.elapsed()
                      << " ms, densest changed square " << densest << " of 64\n";
        });
    }
}

}  // namespace
}  // namespace slate::testing
