// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "app/screenfit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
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
        // At its show a dialog's frame is not known yet: its owner's is the best guess.
        QMargins frame = frameMarginsOf(window_);
        if (window_->parentWidget() && window_->parentWidget()->window()->isVisible())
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
    QRect client(QPoint(0, 0), wanted.boundedTo(room));
    client.moveCenter(available.center());
    // Pushed in from the right and bottom, then from the left and top, which win.
    client.moveRight(std::min(client.right(), available.right() - frame.right()));
    client.moveBottom(std::min(client.bottom(), available.bottom() - frame.bottom()));
    client.moveLeft(std::max(client.left(), available.left() + frame.left()));
    client.moveTop(std::max(client.top(), available.top() + frame.top()));
    return client;
}

void keepOnScreen(QWidget* window) {
    new ScreenKeeper(window);
}

QMargins frameMarginsOf(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (!known.isNull() || window->testAttribute(Qt::WA_WState_Created))
        return known;
    const int side = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return {side, title + side, side, side};
}

}  // namespace slate
