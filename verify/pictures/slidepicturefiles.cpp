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

// A plain bitmap file as the office writes a slide: 24 or 32 bits a pixel, uncompressed, rows
// from the bottom up (or, with a negative height, from the top down). Read here row by row
// into the comparison's own pixel format, several times faster than the general reader; any
// other file is left to it (nullopt). One cut short is no picture (a null image): the general
// reader would fill in what is missing.
std::optional<QImage> plainBitmap(const QByteArray& bytes) {
    constexpr qsizetype kFileHeader = 14, kInfoHeader = 40;
    if (bytes.size() < kFileHeader + kInfoHeader || !bytes.startsWith("BM"))
        return std::nullopt;
    const auto at = [&](qsizetype offset) { return bytes.constData() + offset; };
    const quint32 pixelsAt = qFromLittleEndian<quint32>(at(10));
    const quint32 infoSize = qFromLittleEndian<quint32>(at(14));
    const qint32 width = qFromLittleEndian<qint32>(at(18));
    const qint32 height = qFromLittleEndian<qint32>(at(22));
    const quint16 planes = qFromLittleEndian<quint16>(at(26));
    const quint16 bits = qFromLittleEndian<quint16>(at(28));
    const quint32 compression = qFromLittleEndian<quint32>(at(30));
    const qint64 rows = height < 0 ? -qint64(height) : height;
    if (infoSize < kInfoHeader || planes != 1 || (bits != 24 && bits != 32) || compression != 0 ||
        width <= 0 || width > 1 << 15 || rows == 0 || rows > 1 << 15)
        return std::nullopt;
    const qint64 stride = (qint64(width) * bits / 8 + 3) / 4 * 4;
    if (pixelsAt < kFileHeader + infoSize || pixelsAt + stride * rows > bytes.size())
        return QImage();
    QImage image(width, int(rows), QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    const int step = bits / 8;
    for (int y = 0; y < rows; ++y) {
        const uchar* from =
            reinterpret_cast<const uchar*>(at(pixelsAt + stride * (height < 0 ? y : rows - 1 - y)));
        QRgb* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, from += step)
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
        in.open(QIODevice::ReadOnly) ? plainBitmap(in.readAll()) : std::nullopt;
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
