// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

// Standard error as the command line's progress sees it: a terminal it may redraw, or a
// pipe or file that must get whole lines.
namespace slate {

struct StandardErrorTerminal {
    bool isTerminal = false;
    // Whether cursor control sequences may be written: TERM=dumb and NO_COLOR ask for none.
    bool escapes = false;
};

// Decided once, at start: a redirection does not change during the run.
StandardErrorTerminal standardErrorTerminal();

// The terminal's width in columns now (the user may resize it); 0 when unknown.
int standardErrorColumns();

}  // namespace slate
