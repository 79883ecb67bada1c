// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "app/screenfit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace slate {

namespace {

// Fits its window to the screen on every show; a child of the window, so it goes with it.
class ScreenKeeper : public QObject {
  public:
    explicit ScreenKeeper(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show)
            fit();
        return QObject::eventFilter(watched, event);
    }

  private:
    void fit() {
        const QScreen* screen =
            window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        // Before its first show a dialog's frame is not known yet: its owner's is the best guess.
        QMargins frame = frameMarginsOf(window_);
        if (frame.isNull() && window_->parentWidget())
            frame = frameMarginsOf(window_->parentWidget()->window());
        const QRect at = fittedClientRect(window_->size(), frame, screen->availableGeometry());
        window_->setMinimumSize(window_->minimumSize().boundedTo(at.size()));
        window_->setGeometry(at);
    }

    QWidget* window_;
};

}  // namespace

QRect fittedClientRect(const QSize& wanted, const QMargins& frame, const QRect& available) {
    const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                     std::max(1, available.height() - frame.top() - frame.bottom()));
    const QSize size = wanted.boundedTo(room);
    const QSize outer = size.grownBy(frame);
    QPoint topLeft = available.center() - QPoint(outer.width() / 2, outer.height() / 2);
    topLeft.setX(std::max(topLeft.x(), available.left()));
    topLeft.setY(std::max(topLeft.y(), available.top()));
    return {topLeft + QPoint(frame.left(), frame.top()), size};
}

void keepOnScreen(QWidget* window) {
    new ScreenKeeper(window);
}

QMargins frameMarginsOf(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

}  // namespace slate
