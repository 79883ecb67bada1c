// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

// Slide pictures as pixels, for the pictures' own code and its tests: the rest of the
// program hands over files (slidepicturefiles.h) and needs no graphics library.

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <utility>

#include "verify/pictures/slidepicturefiles.h"

namespace slate {

// How the picture of a result's slide compares with the picture of its source's.
struct PictureComparison {
    // The share of the pixels that really changed (not an edge's blending, not a shift), 0 to 1.
    double changedShare = 0;
    // The most changed pixels in any one square of kPictureBlock by kPictureBlock.
    int densestSquare = 0;
    // The smallest rectangle around the squares where the pictures differ, in the source
    // picture's pixels; empty when they do not.
    QRect changedArea;
    bool differs = false;
};

// The two documents are drawn by different code, so an edge of text or of a shape may land a
// pixel away or blend a little differently. Two pixels look alike when their colours are this
// close as the eye weighs them (brightness most, then the two colour axes; 0 same, 1 black
// against white).
inline constexpr double kPictureColourTolerance = 0.01;
// A pixel that looks alike to one this close in the other picture has only moved.
inline constexpr int kPictureShiftTolerance = 1;
// A part laid out a few pixels away as a whole (a line of text set a little lower) has only
// moved: each tile of kPictureTile pixels square may be read this many pixels away.
inline constexpr int kPictureTile = 16;
inline constexpr int kPictureDrift = 3;
// What is left after the blended edges and shifts is thin; something lost, moved, recoloured
// or reworded is solid, so pictures differ where more than kPictureDenseBlock pixels of a
// square of kPictureBlock by kPictureBlock changed (measured: see README).
inline constexpr int kPictureBlock = 8;
inline constexpr int kPictureDenseBlock = 10;
// The picture as opaque RGB at `size`: a transparent background counts as the white page it
// shows on.
QImage normalisedPicture(const QImage& image, const QSize& size);

// The picture the office drew in `file`; a null image for an empty path (a slide that was not
// drawn). Throws AppError for a file that holds no picture.
QImage readSlidePicture(const QString& file);

// Compares two pictures of one slide at the source's size (the result's picture is scaled to
// it). A missing picture on one side differs entirely.
PictureComparison compareSlidePictures(const QImage& source, const QImage& result);

// The two pictures of the slide at `index` (counted from 0), a null one where its document
// lacks the slide. Read when asked, so that a long deck's pictures are never all in memory.
using SlidePicturePair = std::function<std::pair<QImage, QImage>(qsizetype index)>;

// Of `count` slides, those (numbered from 1, ascending) to draw at kPictureWidth: those whose
// pictures at kPictureSurveyWidth differ, those only one document has, and those in `named`.
QList<int> slidesToCompareClosely(qsizetype count, const SlidePicturePair& pictures,
                                  const QList<int>& named);

// Compares the pictures of a source's slides with those of its result's, slide by slide, and
// keeps in `dir` the two pictures of each slide that differs, named after `name` (the file as
// the page shows it); a re-run with the same name overwrites them. Throws AppError when `dir`
// cannot be written.
QList<SlidePictureDifference> comparePictureLists(qsizetype count, const SlidePicturePair& pictures,
                                                  const QString& dir, const QString& name);

}  // namespace slate
