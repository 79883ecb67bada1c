// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

// How the main window stands on the screen: inside its free area, smaller where that is
// small, and fitted again once the window manager has framed it.

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "app/mainwindow.h"
#include "app/screenfit.h"

namespace slate {

namespace {
// How long after the first show the window manager's framing and placing is awaited.
constexpr int kPlacingMs = 3000;
}  // namespace

void MainWindow::fitInto(const QRect& available) {
    available_ = available;
    setGeometry(fittedClientRect(layout_.designedSize(), frameMarginsOf(this), available));
    fitted_ = geometry();
    // A hidden window hears of its new size only when shown; its controls stand right at once.
    layout_.apply(size());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    layout_.apply(event->size());
    QWidget::resizeEvent(event);
}

// The window manager's frame is known only once it has framed and placed the shown window,
// a moment later: a window that then reaches out of the area is fitted again, frame and all.
void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (fittedAfterShow_)
        return;
    fittedAfterShow_ = true;
    placing_ = QDeadlineTimer(kPlacingMs);
    QTimer::singleShot(0, this, [this] { fitFramed(); });
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (fittedAfterShow_ && !placing_.hasExpired())
        fitFramed();
}

// Only where the window still stands as fitted: a window moved since is where it was put.
void MainWindow::fitFramed() {
    if (geometry() == fitted_ && !available_.contains(frameGeometry()))
        fitInto(available_);
}

void MainWindow::wheelEvent(QWheelEvent* event) {
    if (scroll_->isVisible())
        QCoreApplication::sendEvent(scroll_, event);
    else
        QWidget::wheelEvent(event);
}

}  // namespace slate
