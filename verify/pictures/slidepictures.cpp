// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "verify/pictures/slidepictures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

#include "common/errorpolicy.h"

namespace slate {

namespace {

// A file-name part that needs no escaping anywhere, and the hash of the whole name so that
// names told apart only by what was replaced keep pictures of their own.
QString pictureStem(const QString& name) {
    // Only the first 60 characters are kept. Each ASCII letter, digit, dot, hyphen or underscore
    // stays as it is, and any other character becomes an underscore, so "Café 1" becomes "Caf__1".
    QString stem;
    for (const QChar c : name.left(60)) {
        const bool plain = c.isLetterOrNumber() && c.unicode() < 0x80;
        stem += plain || c == u'.' || c == u'-' || c == u'_' ? c : QChar(u'_');
    }
    // A hyphen and the first 8 hex digits of the SHA-1 of the whole UTF-8 name are added, so a
    // stem is at most 69 characters long.
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1);
    return stem + u'-' + QString::fromLatin1(hash.toHex().left(8));
}

// Draws on its own image and returns it; a null picture or an empty area comes back unmarked.
QImage marked(const QImage& picture, const QRect& area) {
    QImage copy = picture;
    if (copy.isNull() || area.isEmpty())
        return copy;
    QPainter painter(&copy);
    painter.setPen(QPen(Qt::red, 2));
    // The 2-pixel frame is set 2 pixels outside the area, so the changed pixels stay visible. It
    // is clipped 1 pixel inside the picture, so a change at the border is still framed. An area at
    // (0,0) of 10×10 in a 100×100 picture grows to (-2,-2) 14×14 and is clipped to (1,1) 11×11.
    painter.drawRect(area.adjusted(-2, -2, 2, 2).intersected(copy.rect().adjusted(1, 1, -1, -1)));
    return copy;
}

// Writes PNG whatever suffix the file name has. A failed write becomes an AppError naming the file
// and the folder, shown with native separators.
void save(const QImage& picture, const QString& dir, const QString& fileName) {
    if (!picture.save(dir + u'/' + fileName, "PNG")) {
        throw AppError(QStringLiteral("The picture %1 could not be written in %2.")
                           .arg(fileName, QDir::toNativeSeparators(dir)));
    }
}

}  // namespace

// The result side is checked first, so a difference with neither picture saved reads as no picture
// in the result.
QString SlidePictureDifference::text() const {
    if (resultPicture.isEmpty())
        return QStringLiteral("slide %1: no picture in the result").arg(slide);
    if (sourcePicture.isEmpty())
        return QStringLiteral("slide %1: only in the result").arg(slide);
    // Below 10% one decimal is shown, and from 10% up a whole number: a share of 0.034 reads "3.4%
    // changed", and 0.256 reads "26% changed".
    const double percent = changedShare * 100;
    return QStringLiteral("slide %1: pictures differ (%2% changed)")
        .arg(slide)
        .arg(percent, 0, 'f', percent < 10 ? 1 : 0);
}

QList<int> slidesToCompareClosely(qsizetype count, const SlidePicturePair& pictures,
                                  const QList<int>& named) {
    // Slides in `named` are taken without reading their pictures. The others are read one pair at
    // a time and kept when they differ. The list comes out ascending because the loop walks the
    // slides in order, whatever order `named` has.
    QList<int> slides;
    for (qsizetype i = 0; i < count; ++i) {
        const int slide = int(i + 1);
        if (named.contains(slide)) {
            slides << slide;
            continue;
        }
        const auto [source, result] = pictures(i);
        if (compareSlidePictures(source, result).differs)
            slides << slide;
    }
    return slides;
}

QList<int> slidesNamedIn(const QStringList& differences) {
    // Matches the "slide N:" lines that SlidePictureDifference::text and the digest comparison
    // write. Lines such as "slides 2 and 3 in another order" do not match. A number too large for
    // int converts to 0 and is skipped. Each number is kept once, and the list is sorted.
    static const QRegularExpression slide(QStringLiteral("^slide (\\d+):"));
    QList<int> slides;
    for (const QString& difference : differences) {
        const QRegularExpressionMatch match = slide.match(difference);
        const int number = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (number > 0 && !slides.contains(number))
            slides << number;
    }
    std::sort(slides.begin(), slides.end());
    return slides;
}

QList<SlidePictureDifference> comparePictureLists(qsizetype count, const SlidePicturePair& pictures,
                                                  const QString& dir, const QString& name) {
    QList<SlidePictureDifference> differences;
    const QString stem = pictureStem(name);
    for (qsizetype i = 0; i < count; ++i) {
        auto [a, b] = pictures(i);
        const PictureComparison comparison = compareSlidePictures(a, b);
        if (!comparison.differs)
            continue;
        // Marked and kept as compared: opaque, and the result at the source's size.
        if (!a.isNull())
            a = normalisedPicture(a, a.size());
        // The result is scaled to the source's size, or kept at its own size when the source lacks
        // the slide. This runs after `a` is normalised, and that normalisation keeps `a` at its
        // own size.
        if (!b.isNull())
            b = normalisedPicture(b, a.isNull() ? b.size() : a.size());
        // The folder is made only before the first picture of a differing slide is saved, so a
        // deck whose slides all match leaves no folder behind.
        if (differences.isEmpty() && !QDir().mkpath(dir)) {
            throw AppError(QStringLiteral("The folder %1 for the slides' pictures could not be "
                                          "made.")
                               .arg(QDir::toNativeSeparators(dir)));
        }
        // A side that lacks the slide keeps an empty picture name, which text() reads as that side
        // missing.
        SlidePictureDifference difference{
            int(i + 1), comparison.changedShare, comparison.changedArea, {}, {}};
        // For a stem S and the third slide, the files are "S-slide3-source.png" and
        // "S-slide3-result.png".
        const QString slide = QStringLiteral("%1-slide%2-").arg(stem).arg(i + 1);
        if (!a.isNull()) {
            difference.sourcePicture = slide + QStringLiteral("source.png");
            // One frame serves both pictures, because changedArea is in the source's pixels and
            // the result was brought to that size above.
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
