// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace slate {

// What the live progress line says at one moment of a run.
struct ProgressFigures {
    int done = 0;   // files ended, converted or not
    int total = 0;  // files of the run
    double elapsedSeconds = 0;
    QString longestFile;  // the name of the file converting longest; empty when none is
    double longestSeconds = 0;
};

// Files that must end before the time left is guessed: the first ones pay for the offices'
// start and would make the guess far too long.
inline constexpr int kFilesBeforeTimeLeft = 3;

// The line's text, taking at most `columns` - 1 columns of the terminal (wide characters
// count two) so that it never wraps. When short of room the file name is shortened first,
// keeping its end, then left out; then the rate, the time left and the counts, each whole.
// `columns` 0 means no limit.
QString progressLineText(const ProgressFigures& figures, int columns);

}  // namespace slate
