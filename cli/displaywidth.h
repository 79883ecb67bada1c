// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace slate {

// The columns a terminal gives `text`: two for each wide or full-width character (the CJK
// scripts, Hangul, most emoji), none for combining marks, joiners and controls, one for the
// rest. Independent of the locale, so a run under LANG=C measures as one under UTF-8.
int displayWidth(const QString& text);

// The longest end of `text` that takes at most `columns` columns, never splitting a
// character from its combining marks.
QString rightByWidth(const QString& text, int columns);

}  // namespace slate
