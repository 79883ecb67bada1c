// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace slate {

// Slides are rendered this many pixels wide: body text legible, so a changed word shows.
inline constexpr int kPictureWidth = 960;
// Drawing every slide of both documents that wide costs several times their conversion, so
// every slide is first drawn this wide (18-point text about 7 pixels high) and compared by the
// same rule; only a slide that differs there, or that the digest names, is drawn again at
// kPictureWidth. A solid change (a word, a colour, a place) fills a square more densely at
// this size, not less; what a survey misses by its coarseness the digest names (see README).
inline constexpr int kPictureSurveyWidth = 320;

// The slides that differences such as "slide 4: text ... missing" name, ascending.
QList<int> slidesNamedIn(const QStringList& differences);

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

// The pictures of one document's slides as the office drew them: a file per slide, in the
// document's order; an empty path stands for a slide that was not drawn.
using SlidePictureFiles = QStringList;

// As slidesToCompareClosely() on the pictures in these files. Throws AppError for a file that
// holds no picture.
QList<int> slidesToCompareFilesClosely(const SlidePictureFiles& sources,
                                       const SlidePictureFiles& results, const QList<int>& named);

// As comparePictureLists() on the pictures in these files. Throws AppError for a file that
// holds no picture, or when `dir` cannot be written.
QList<SlidePictureDifference> comparePictureFiles(const SlidePictureFiles& sources,
                                                  const SlidePictureFiles& results,
                                                  const QString& dir, const QString& name);

}  // namespace slate
