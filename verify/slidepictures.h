// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace slate {

// How the picture of a result's slide compares with the picture of its source's.
struct PictureComparison {
    // The share of the pixels that changed, 0 to 1.
    double changedShare = 0;
    // The most changed pixels in any one square of kPictureBlock by kPictureBlock.
    int densestSquare = 0;
    // The smallest rectangle around the squares where the pictures differ, in the source
    // picture's pixels; empty when they do not.
    QRect changedArea;
    bool differs = false;
};

// The two documents are drawn by different code, so an edge of text or of a shape may land a
// pixel away or blend a little differently: a pixel counts as changed only when no pixel this
// close in the other picture has every channel this close to it.
inline constexpr int kPictureShiftTolerance = 1;
inline constexpr int kPictureChannelTolerance = 48;
// What is left of that is thin: outlines a few pixels off, the rasterising of small text.
// Something lost or moved is solid, so pictures differ where more than this many pixels of
// a square of kPictureBlock by kPictureBlock changed (measured: see README).
inline constexpr int kPictureBlock = 8;
inline constexpr int kPictureDenseBlock = 32;
// Slides are rendered this many pixels wide: enough to see a missing word, small to be quick.
inline constexpr int kPictureWidth = 320;

// Compares two pictures of one slide at the source's size (the result's picture is scaled to
// it). A missing picture on one side differs entirely.
PictureComparison compareSlidePictures(const QImage& source, const QImage& result);

// One slide whose pictures differ, with the pictures kept for the page.
struct SlidePictureDifference {
    int slide = 0;  // counted from 1
    double changedShare = 0;
    QRect changedArea;
    // File names in the page's folder, the changed area marked on both; empty for a slide
    // that only the other document has.
    QString sourcePicture;
    QString resultPicture;
    // "slide 4: pictures differ (12% changed)"
    QString text() const;
};

// Compares the pictures of a source's slides with those of its result's, slide by slide, and
// keeps in `dir` the two pictures of each slide that differs, named after `name` (the file as
// the page shows it); a re-run with the same name overwrites them. Throws AppError when `dir`
// cannot be written.
QList<SlidePictureDifference> comparePictureLists(const QList<QImage>& sources,
                                                  const QList<QImage>& results, const QString& dir,
                                                  const QString& name);

}  // namespace slate
