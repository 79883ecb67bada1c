// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "cli/liveprogress.h"

#include <algorithm>
#include <utility>

#include "cli/progressline.h"

namespace slate {

namespace {
const QString kClearToEnd = QStringLiteral("\x1b[K");
// Often enough for the clock and the stuck file's seconds, seldom enough to cost nothing.
constexpr int kRedrawMs = 1000;
}  // namespace

LiveProgress::LiveProgress(QTextStream& terminal, bool escapes, std::function<int()> columns)
    : terminal_(terminal), escapes_(escapes), columns_(std::move(columns)) {
    clock_.start();
    tick_.setInterval(kRedrawMs);
    QObject::connect(&tick_, &QTimer::timeout, &tick_, [this] { draw(); });
}

void LiveProgress::fileStarted(int index, int count, const QString& name) {
    total_ = count;
    converting_.insert(index, {name, clock_.elapsed()});
    if (!tick_.isActive() && !ended_)
        tick_.start();
    draw();
}

void LiveProgress::fileFinished(int index) {
    converting_.remove(index);
    ++done_;
    if (done_ >= total_)
        end();
    else
        draw();
}

void LiveProgress::end() {
    clear();
    ended_ = true;
    tick_.stop();
}

qint64 LiveProgress::writeData(const char* data, qint64 size) {
    clear();
    const QByteArray bytes(data, static_cast<qsizetype>(size));
    terminal_ << QString::fromUtf8(bytes);
    terminal_.flush();
    midLine_ = !bytes.endsWith('\n');
    draw();
    return size;
}

void LiveProgress::draw() {
    if (ended_ || midLine_ || total_ == 0)
        return;
    ProgressFigures figures{done_, total_, clock_.elapsed() / 1000.0, {}, 0};
    // The lowest index still converting started first: files start in list order.
    if (!converting_.isEmpty()) {
        const Converting& longest = converting_.first();
        figures.longestFile = longest.name;
        figures.longestSeconds = (clock_.elapsed() - longest.startedMs) / 1000.0;
    }
    const QString text = progressLineText(figures, columns_ ? columns_() : 0);
    QString shown = QLatin1Char('\r') + text;
    if (escapes_)
        shown += kClearToEnd;
    else if (text.size() < shownLength_)
        shown += QString(shownLength_ - text.size(), QLatin1Char(' '));
    terminal_ << shown;
    terminal_.flush();
    shownLength_ = std::max(shownLength_, text.size());
}

void LiveProgress::clear() {
    if (ended_ || midLine_ || shownLength_ == 0)
        return;
    terminal_ << (escapes_ ? QLatin1Char('\r') + kClearToEnd
                           : QLatin1Char('\r') + QString(shownLength_, QLatin1Char(' ')) +
                                 QLatin1Char('\r'));
    terminal_.flush();
    shownLength_ = 0;
}

}  // namespace slate
