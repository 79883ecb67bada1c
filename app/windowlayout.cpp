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
constexpr int kShortestWindow = 120;

int scaled(int x, double factor) {
    return static_cast<int>(std::lround(x * factor));
}
}  // namespace

void WindowLayout::add(QWidget* control, const QRect& designed, bool list) {
    placed_.append({control, designed, list});
    if (list) {
        listTop_ = designed.top();
        listBottom_ = designed.bottom();
        listHeight_ = designed.height();
    }
}

QSize WindowLayout::smallestSize() const {
    return {scaled(designed_.width(), kNarrowest), std::min(kShortestWindow, designed_.height())};
}

int WindowLayout::listLoss(int height) const {
    const int missing = std::max(0, designed_.height() - height);
    return std::min(missing, std::max(0, listHeight_ - kShortestList));
}

void WindowLayout::apply(const QSize& client) {
    const int loss = listLoss(client.height());
    const int needed = designed_.height() - loss;
    const bool scrolls = client.height() < needed;
    const int barWidth = scrolls ? scroll_->sizeHint().width() : 0;
    const double factor = std::clamp(
        static_cast<double>(client.width() - barWidth) / designed_.width(), kNarrowest, 1.0);
    scroll_->setVisible(scrolls);
    scroll_->setRange(0, scrolls ? needed - client.height() : 0);
    scroll_->setPageStep(client.height());
    scroll_->setGeometry(client.width() - barWidth, 0, barWidth, client.height());
    const int offset = scrolls ? scroll_->value() : 0;
    for (const Placed& p : placed_) {
        const QRect& d = p.designed;
        const int left = scaled(d.left(), factor);
        const int width = scaled(d.left() + d.width(), factor) - left;
        // Only the window's own controls move up; those inside a frame move with it.
        const bool below = p.control->parentWidget() == window_ && d.top() > listBottom_;
        const int top = d.top() - (below ? loss : 0) - offset;
        p.control->setGeometry(left, top, width, d.height() - (p.list ? loss : 0));
    }
    scroll_->raise();
}

void WindowLayout::bringIntoView(const QWidget* control) {
    if (!scroll_->isVisible() || !control || !window_->isAncestorOf(control))
        return;
    const QRect at(control->mapTo(window_, QPoint(0, 0)), control->size());
    const int height = window_->height();
    if (at.top() < 0)
        scroll_->setValue(scroll_->value() + at.top());
    else if (at.bottom() >= height)
        scroll_->setValue(scroll_->value() + std::min(at.bottom() - height + 1, at.top()));
}

}  // namespace slate
