// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "verify/slidepictures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/errorpolicy.h"

namespace slate {

namespace {

// Opaque RGB at `size`: a transparent background counts as the white page it shows on.
QImage normalised(const QImage& image, const QSize& size) {
    const QImage sized = image.size() == size
                             ? image
                             : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage flat(size, QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, sized);
    return flat;
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= kPictureChannelTolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= kPictureChannelTolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= kPictureChannelTolerance;
}

// Whether `image` has a pixel near `colour` within the shift tolerance of (x, y).
bool foundAround(const QImage& image, int x, int y, QRgb colour) {
    const int k = kPictureShiftTolerance;
    for (int yy = std::max(0, y - k); yy <= std::min(image.height() - 1, y + k); ++yy) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(yy));
        for (int xx = std::max(0, x - k); xx <= std::min(image.width() - 1, x + k); ++xx) {
            if (near(line[xx], colour))
                return true;
        }
    }
    return false;
}

// A file-name part that needs no escaping anywhere, and the hash of the whole name so that
// names told apart only by what was replaced keep pictures of their own.
QString pictureStem(const QString& name) {
    QString stem;
    for (const QChar c : name.left(60)) {
        const bool plain = c.isLetterOrNumber() && c.unicode() < 0x80;
        stem += plain || c == u'.' || c == u'-' || c == u'_' ? c : QChar(u'_');
    }
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1);
    return stem + u'-' + QString::fromLatin1(hash.toHex().left(8));
}

QImage marked(const QImage& picture, const QRect& area) {
    QImage copy = picture;
    if (copy.isNull() || area.isEmpty())
        return copy;
    QPainter painter(&copy);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawRect(area.adjusted(-2, -2, 2, 2).intersected(copy.rect().adjusted(1, 1, -1, -1)));
    return copy;
}

void save(const QImage& picture, const QString& dir, const QString& fileName) {
    if (!picture.save(dir + u'/' + fileName, "PNG")) {
        throw AppError(QStringLiteral("The picture %1 could not be written in %2.")
                           .arg(fileName, QDir::toNativeSeparators(dir)));
    }
}

}  // namespace

PictureComparison compareSlidePictures(const QImage& source, const QImage& result) {
    PictureComparison comparison;
    if (source.isNull() || result.isNull()) {
        comparison.differs = source.isNull() != result.isNull();
        comparison.changedShare = comparison.differs ? 1 : 0;
        comparison.changedArea =
            comparison.differs ? (source.isNull() ? result : source).rect() : QRect();
        return comparison;
    }
    // The result is scaled to the source's size so that one pair of coordinates indexes both
    // pictures in the loop below.
    const QImage a = normalised(source, source.size());
    const QImage b = normalised(result, source.size());
    const int width = a.width();
    const int height = a.height();
    // Changed pixels counted up to and including each pixel (a summed-area table), so every
    // square's count takes four look-ups.
    std::vector<int> sums(std::size_t(width + 1) * (height + 1), 0);
    const auto sum = [&](int x, int y) -> int& { return sums[std::size_t(y) * (width + 1) + x]; };
    qint64 changed = 0;
    for (int y = 0; y < height; ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        int row = 0;
        for (int x = 0; x < width; ++x) {
            const bool same = near(lineA[x], lineB[x]) ||
                              (foundAround(b, x, y, lineA[x]) && foundAround(a, x, y, lineB[x]));
            row += same ? 0 : 1;
            sum(x + 1, y + 1) = sum(x + 1, y) + row;
        }
        changed += row;
    }
    comparison.changedShare = double(changed) / (qint64(width) * height);
    const int n = std::min({kPictureBlock, width, height});
    const int dense = kPictureDenseBlock * n * n / (kPictureBlock * kPictureBlock);
    for (int y = 0; y + n <= height; ++y) {
        for (int x = 0; x + n <= width; ++x) {
            const int square = sum(x + n, y + n) - sum(x, y + n) - sum(x + n, y) + sum(x, y);
            comparison.densestSquare = std::max(comparison.densestSquare, square);
            if (square > dense)
                comparison.changedArea |= QRect(x, y, n, n);
        }
    }
    comparison.differs = !comparison.changedArea.isEmpty();
    return comparison;
}

QString SlidePictureDifference::text() const {
    if (resultPicture.isEmpty())
        return QStringLiteral("slide %1: no picture in the result").arg(slide);
    if (sourcePicture.isEmpty())
        return QStringLiteral("slide %1: only in the result").arg(slide);
    const double percent = changedShare * 100;
    return QStringLiteral("slide %1: pictures differ (%2% changed)")
        .arg(slide)
        .arg(percent, 0, 'f', percent < 10 ? 1 : 0);
}

QList<SlidePictureDifference> comparePictureLists(const QList<QImage>& sources,
                                                  const QList<QImage>& results, const QString& dir,
                                                  const QString& name) {
    QList<SlidePictureDifference> differences;
    const QString stem = pictureStem(name);
    for (qsizetype i = 0; i < std::max(sources.size(), results.size()); ++i) {
        QImage a = i < sources.size() ? sources[i] : QImage();
        QImage b = i < results.size() ? results[i] : QImage();
        const PictureComparison comparison = compareSlidePictures(a, b);
        if (!comparison.differs)
            continue;
        // Marked and kept as compared: opaque, and the result at the source's size.
        if (!a.isNull())
            a = normalised(a, a.size());
        if (!b.isNull())
            b = normalised(b, a.isNull() ? b.size() : a.size());
        if (differences.isEmpty() && !QDir().mkpath(dir)) {
            throw AppError(QStringLiteral("The folder %1 for the slides' pictures could not be "
                                          "made.")
                               .arg(QDir::toNativeSeparators(dir)));
        }
        SlidePictureDifference difference{
            int(i + 1), comparison.changedShare, comparison.changedArea, {}, {}};
        const QString slide = QStringLiteral("%1-slide%2-").arg(stem).arg(i + 1);
        if (!a.isNull()) {
            difference.sourcePicture = slide + QStringLiteral("source.png");
            save(marked(a, comparison.changedArea), dir, difference.sourcePicture);
        }
        if (!b.isNull()) {
            difference.resultPicture = slide + QStringLiteral("result.png");
            save(marked(b, comparison.changedArea), dir, difference.resultPicture);
        }
        differences << difference;
    }
    return differences;
}

}  // namespace slate
