// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/artwork.h"

namespace slate {
namespace {

// Parameterised by the device pixel ratio the cursor is loaded at; it is instantiated below for 1
// and 2.
class CursorScale : public ::testing::TestWithParam<int> {};

// At twice the scale the pointer has twice the pixels, each repeated, never blurred, and its
// hotspot stays on the same spot of the picture.
TEST_P(CursorScale, CursorFileKeepsItsHotspotAndItsEdgesWhenLoaded) {
    const int ratio = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("HAND-M.CUR"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The hotspot (11, 2) is given in picture pixels and must come back unchanged at every ratio.
    file.write(artwork::encodeIconFile({artwork::handPointer()}, true, QPoint(11, 2)));
    file.close();
    QCursor cursor;
    ASSERT_TRUE(artwork::loadCursorFile(path, &cursor, ratio));
    EXPECT_EQ(cursor.hotSpot(), QPoint(11, 2));
    // The pixmap is 32x32 times the ratio (64x64 at ratio 2), while its device pixel ratio keeps
    // the logical size at 32x32.
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32) * ratio);
    EXPECT_EQ(cursor.pixmap().devicePixelRatio(), ratio);
    const QImage drawn = artwork::handPointer().convertToFormat(QImage::Format_ARGB32);
    const QImage shown = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    int blurred = 0;
    // Each shown pixel must equal the drawn pixel at its coordinates divided by the ratio: at
    // ratio 2, shown (5, 7) maps to drawn (2, 3), so every source pixel fills a 2x2 block with no
    // blending.
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            blurred += shown.pixel(x, y) != drawn.pixel(x / ratio, y / ratio) ? 1 : 0;
    }
    EXPECT_EQ(blurred, 0);
    // A file that does not exist fails to load; this call uses the default ratio.
    EXPECT_FALSE(artwork::loadCursorFile(dir.filePath(QStringLiteral("missing.cur")), &cursor));
}

INSTANTIATE_TEST_SUITE_P(Artwork, CursorScale, ::testing::Values(1, 2));

// The images come smallest first, and only the 32x32 one lacks alpha.
TEST(Artwork, ProgramIconHasFourSizesTheSmallestWithoutAlpha) {
    const QList<QImage> images = artwork::programIconImages();
    ASSERT_EQ(images.size(), 4);
    EXPECT_EQ(images[0].size(), QSize(32, 32));
    EXPECT_FALSE(images[0].hasAlphaChannel());
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(images[i].hasAlphaChannel());
    EXPECT_EQ(images[3].size(), QSize(256, 256));

    // Reads the encoded file back with Qt's own image reader to check that it lists all four
    // sizes, in order.
    QByteArray data = artwork::encodeIconFile(images);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.imageCount(), 4);
    QList<QSize> sizes;
    // do-while reads the first image before jumping, so the first image is read even when
    // jumpToNextImage then fails.
    do {
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        sizes << image.size();
    } while (reader.jumpToNextImage());
    EXPECT_EQ(sizes, (QList<QSize>{{32, 32}, {48, 48}, {128, 128}, {256, 256}}));
}

// One opaque pixel on a transparent field: both its colour and the field's zero alpha must survive
// encoding and decoding.
TEST(Artwork, IconFilePixelsSurviveTheRoundTrip) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(3, 4, qRgba(10, 20, 30, 255));
    QByteArray data = artwork::encodeIconFile({image});
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const QImage back = QImageReader(&buffer).read().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(back.pixel(3, 4), qRgba(10, 20, 30, 255));
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
}

}  // namespace
}  // namespace slate
