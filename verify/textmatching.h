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
// Texts a slide keeps word for word, and how long each may be: beyond them a digest keeps a
// text's start and a hash of the whole, so a deck of thousands of shapes is read in bounded
// memory and still compared text by text.
inline constexpr int kVerbatimTexts = 200;
inline constexpr int kVerbatimLength = 2000;
// `text` as a digest keeps it: whole while `verbatim` and no longer than kVerbatimLength, else
// its start and a hash of all of it. A text with fields always stays whole: a field matches any
// value, which a hash cannot.
QString keptText(const QString& text, bool verbatim);
// A look as a digest keeps it, its fonts first named as a PowerPoint 97 file names them, so
// that a hashed look still matches its result's.
QString keptLook(const QString& look, bool verbatim);
// A text as a message shows it: quoted, a field as "[field]", cut short after 40 characters.
QString shownText(const QString& text);
// The looks in a stable order.
QStringList sortedLooks(QStringList looks);

}  // namespace slate
