// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include "verify/presentationdigest.h"

// How texts and their looks are matched between a source and its result.
namespace slate {

// The texts of `from` that `other` lacks, counting repeats, in `from`'s order; `rest` gets
// those of `other` that `from` lacks. A text with fields (kFieldMark) matches a text that
// shows any value in their place.
void unmatched(const QStringList& from, const QStringList& other, QStringList& missing,
               QStringList& rest);
// Whether the two lists hold the same texts, in any order.
bool sameTexts(const QStringList& a, const QStringList& b);
// The digest with each look's fonts named as a PowerPoint 97 file names them.
PresentationDigest withSameFontNames(PresentationDigest digest);
// The looks in a stable order.
QStringList sortedLooks(QStringList looks);

}  // namespace slate
