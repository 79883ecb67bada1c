// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QScrollBar;
class QWidget;

namespace slate {

// The window's controls at their designed places, and how they give way where the screen
// leaves less room: the list gives up height first (down to a few rows), the controls narrow
// in proportion (down to kNarrowest of their width), and what is still missing scrolls.
// At the designed size every control stands exactly where it was designed.
class WindowLayout {
  public:
    static constexpr double kNarrowest = 0.8;

    WindowLayout(QWidget* window, QScrollBar* down, QScrollBar* across)
        : window_(window), down_(down), across_(across) {}

    // A control at its designed place in its container; `list` gives up height first.
    void add(QWidget* control, const QRect& designed, bool list = false);
    void setDesignedSize(const QSize& size) { designed_ = size; }
    QSize designedSize() const { return designed_; }
    // The smallest window: a few lines high and wide (it scrolls).
    QSize smallestSize() const;

    // Places every control for a window of `client` size.
    void apply(const QSize& client);
    // Scrolls, where the window scrolls, so `control` is wholly in view.
    void bringIntoView(const QWidget* control);

  private:
    struct Placed {
        QWidget* control;
        QRect designed;
        bool list;
    };
    int listLoss(int height) const;
    void placeControls(int loss, double factor, QPoint offset);

    QWidget* window_;
    QScrollBar* down_;
    QScrollBar* across_;
    QSize designed_;
    QList<Placed> placed_;
    int listBottom_ = 0;
    int listHeight_ = 0;
};

}  // namespace slate
