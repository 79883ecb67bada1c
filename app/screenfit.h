// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace slate {

// Where a window of client size `wanted` (with a frame of `frame` around it) stands inside
// `available`: no larger than the area leaves room for, centred on it, and its frame's top
// left never above or left of the area's, so its title bar can always be reached.
QRect fittedClientRect(const QSize& wanted, const QMargins& frame, const QRect& available);

// Keeps a top-level window, a dialog most of all, inside the available area of its screen
// each time it is shown: it shrinks to fit (its minimum size too) and moves in.
void keepOnScreen(QWidget* window);

// The frame the window system puts around `window`. Before it is first shown that is not
// known yet: then the style's title bar and frame stand for it, so a window fitted before
// showing does not cover the whole area (a window manager would take it for a full-screen one
// and leave its title bar off).
QMargins frameMarginsOf(const QWidget* window);

}  // namespace slate
