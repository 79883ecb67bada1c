// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "verify/pictures/slidepicturefiles.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <optional>

#include "common/errorpolicy.h"
#include "verify/pictures/slidepictures.h"

namespace slate {

namespace {

// A slide as the office hands it over: a bitmap file of 24 bits a pixel, uncompressed, rows
// from the bottom up. Read here into the comparison's own pixel format, several times faster
// than the general reader; any other file is left to it (nullopt). One cut short is no
// picture (a null image), where the general reader would make up what is missing.
std::optional<QImage> officeBitmap(const QByteArray& bytes) {
    constexpr qsizetype kHeaders = 14 + 40;
    if (bytes.size() < kHeaders || !bytes.startsWith("BM"))
        return std::nullopt;
    const auto at = [&](qsizetype offset) { return bytes.constData() + offset; };
    const quint32 pixelsAt = qFromLittleEndian<quint32>(at(10));
    const qint32 width = qFromLittleEndian<qint32>(at(18));
    const qint32 height = qFromLittleEndian<qint32>(at(22));
    if (qFromLittleEndian<quint32>(at(14)) < 40 || qFromLittleEndian<quint16>(at(26)) != 1 ||
        qFromLittleEndian<quint16>(at(28)) != 24 || qFromLittleEndian<quint32>(at(30)) != 0 ||
        width <= 0 || width > 1 << 15 || height <= 0 || height > 1 << 15)
        return std::nullopt;
    const qint64 stride = (qint64(width) * 3 + 3) / 4 * 4;
    QImage image(width, height, QImage::Format_RGB32);
    if (pixelsAt < kHeaders || pixelsAt + stride * height > bytes.size() || image.isNull())
        return QImage();
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const uchar*>(at(pixelsAt + stride * (height - 1 - y)));
        QRgb* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, from += 3)
            to[x] = qRgb(from[2], from[1], from[0]);
    }
    return image;
}

}  // namespace

QImage readSlidePicture(const QString& file) {
    if (file.isEmpty())
        return {};
    QFile in(file);
    const std::optional<QImage> plain =
        in.open(QIODevice::ReadOnly) ? officeBitmap(in.readAll()) : std::nullopt;
    const QImage picture = plain ? *plain : QImage(file);
    if (picture.isNull())
        throw AppError(QStringLiteral("The office rendered no picture at %1").arg(file));
    return picture;
}

namespace {

SlidePicturePair readFrom(const SlidePictureFiles& sources, const SlidePictureFiles& results) {
    return [&](qsizetype i) {
        return std::pair(readSlidePicture(sources.value(i)), readSlidePicture(results.value(i)));
    };
}

qsizetype slidesOf(const SlidePictureFiles& sources, const SlidePictureFiles& results) {
    return std::max(sources.size(), results.size());
}

}  // namespace

QList<int> slidesToCompareFilesClosely(const SlidePictureFiles& sources,
                                       const SlidePictureFiles& results, const QList<int>& named) {
    return slidesToCompareClosely(slidesOf(sources, results), readFrom(sources, results), named);
}

QList<SlidePictureDifference> comparePictureFiles(const SlidePictureFiles& sources,
                                                  const SlidePictureFiles& results,
                                                  const QString& dir, const QString& name) {
    return comparePictureLists(slidesOf(sources, results), readFrom(sources, results), dir, name);
}

}  // namespace slate
