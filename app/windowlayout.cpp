// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "app/windowlayout.h"

#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace slate {

namespace {
// The list keeps its header and about three rows, in pixels at the designed scale.
constexpr int kShortestList = 72;
// smallestSize caps each side of the designed size at this, so a window designed at 400 by 300 may
// shrink to 120 by 120 and scroll the rest.
constexpr int kSmallestWindow = 120;

// Rounds to the nearest pixel: a left edge of 55 at factor 0.8 lands at 44.
int scaled(int x, double factor) {
    return static_cast<int>(std::lround(x * factor));
}

// Scrolls `bar` by what `from`..`to` (along it) sticks out of 0..`length`.
void scrollToShow(QScrollBar* bar, int from, int to, int length) {
    // A hidden bar means nothing scrolls along that direction.
    if (!bar->isVisible())
        return;
    // Before the start it scrolls back by the overshoot; past the end it scrolls forward, but
    // never by more than `from`, so the start stays in view: from 10 to 50 in a length of 30
    // scrolls by min(20, 10) = 10.
    if (from < 0)
        bar->setValue(bar->value() + from);
    else if (to > length)
        bar->setValue(bar->value() + std::min(to - length, from));
}
}  // namespace

void WindowLayout::add(QWidget* control, const QRect& designed, bool list) {
    placed_.append({control, designed, list});
    // Only one list is tracked; a later list replaces the bottom and height of an earlier one.
    if (list) {
        listBottom_ = designed.bottom();
        listHeight_ = designed.height();
    }
}

QSize WindowLayout::smallestSize() const {
    return designed_.boundedTo(QSize(kSmallestWindow, kSmallestWindow));
}

// The list gives up what the height lacks, but keeps kShortestList: designed height 300, height
// 250 and a list of 150 give min(50, 78) = 50.
int WindowLayout::listLoss(int height) const {
    const int missing = std::max(0, designed_.height() - height);
    return std::min(missing, std::max(0, listHeight_ - kShortestList));
}

void WindowLayout::apply(const QSize& client) {
    const int narrowest = scaled(designed_.width(), kNarrowest);
    // Each bar takes room from the other's direction: settled in two rounds.
    bool down = false;
    bool across = false;
    for (int round = 0; round < 2; ++round) {
        const int width = client.width() - (down ? down_->sizeHint().width() : 0);
        const int height = client.height() - (across ? across_->sizeHint().height() : 0);
        across = width < narrowest;
        down = height < designed_.height() - listLoss(height);
    }
    const int width = client.width() - (down ? down_->sizeHint().width() : 0);
    const int height = client.height() - (across ? across_->sizeHint().height() : 0);
    const int loss = listLoss(height);
    // Widths between kNarrowest and the designed width scale the controls; anything narrower stays
    // at kNarrowest and scrolls.
    const double factor =
        std::clamp(static_cast<double>(width) / designed_.width(), kNarrowest, 1.0);
    down_->setVisible(down);
    // The range is exactly what does not fit after the list has shrunk; the page step is the
    // visible part.
    down_->setRange(0, down ? designed_.height() - loss - height : 0);
    down_->setPageStep(height);
    down_->setGeometry(width, 0, client.width() - width, height);
    across_->setVisible(across);
    across_->setRange(0, across ? narrowest - width : 0);
    across_->setPageStep(width);
    across_->setGeometry(0, height, width, client.height() - height);
    // Controls are offset only along a visible bar, so a bar hidden after shrinking leaves no
    // stale scroll.
    placeControls(loss, factor, QPoint(across ? across_->value() : 0, down ? down_->value() : 0));
}

void WindowLayout::placeControls(int loss, double factor, QPoint offset) {
    for (const Placed& p : placed_) {
        const QRect& d = p.designed;
        // Only the window's own controls move and scroll; those in a frame go with it.
        const bool own = p.control->parentWidget() == window_;
        const int left = scaled(d.left(), factor);
        const int width = scaled(d.left() + d.width(), factor) - left;
        // Own controls below the list move up by what the list lost; a control in a frame keeps
        // its designed top relative to that frame.
        const int top = own ? d.top() - (d.top() > listBottom_ ? loss : 0) - offset.y() : d.top();
        p.control->setGeometry(left - (own ? offset.x() : 0), top, width,
                               d.height() - (p.list ? loss : 0));
    }
    // Raised after placing so scrolled controls never cover the bars.
    down_->raise();
    across_->raise();
}

void WindowLayout::bringIntoView(const QWidget* control) {
    if (!control || !window_->isAncestorOf(control))
        return;
    // The control's rectangle in the window's coordinates, compared with the client area left by
    // the visible bars.
    const QRect at(control->mapTo(window_, QPoint(0, 0)), control->size());
    const int width = window_->width() - (down_->isVisible() ? down_->width() : 0);
    const int height = window_->height() - (across_->isVisible() ? across_->height() : 0);
    scrollToShow(down_, at.top(), at.bottom() + 1, height);
    scrollToShow(across_, at.left(), at.right() + 1, width);
}

}  // namespace slate
