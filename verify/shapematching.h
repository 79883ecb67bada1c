// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QStringList>

#include "verify/presentationdigest.h"

// How the shapes of a slide are matched one to one with its result's, by kind and place, so that
// what happened is named on its shape.
namespace slate {

// What the shapes tell beyond the slide's lists of texts, pictures and counts.
struct ShapeChanges {
    // Texts that changed shapes, table cells that swapped, a shape moved on the slide or
    // resized, a new fill colour; each without its slide.
    QStringList differences;
    // The texts (indexes in each slide's texts) the swaps above account for: not missing, not
    // added.
    QList<qsizetype> sourceTexts;
    QList<qsizetype> resultTexts;
};

// Pairs each shape of `s` with one of `r`: first those alike in kind, place and content, then
// those of one kind in one place (what changed in them is named), then those of one kind and
// content elsewhere (moved), nearest first. Shapes left over are named by the slide's lists.
ShapeChanges compareShapes(const SlideDigest& s, const SlideDigest& r);

}  // namespace slate
