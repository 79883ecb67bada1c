// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "cli/liveprogress.h"

#include <algorithm>
#include <utility>

#include "cli/displaywidth.h"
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

void LiveProgress::fileEnded(int index) {
    converting_.remove(index);
    done_.insert(index);
    if (total_ > 0 && done_.size() >= total_)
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
    ProgressFigures figures{
        static_cast<int>(done_.size()), total_, clock_.elapsed() / 1000.0, {}, 0};
    // The lowest index still converting started first: files start in list order.
    if (!converting_.isEmpty()) {
        const Converting& longest = converting_.first();
        figures.longestFile = longest.name;
        figures.longestSeconds = (clock_.elapsed() - longest.startedMs) / 1000.0;
    }
    const int columns = columns_ ? columns_() : 0;
    const QString text = progressLineText(figures, columns);
    const int width = displayWidth(text);
    QString shown = backToLine(columns) + text;
    if (escapes_)
        shown += kClearToEnd;
    else if (width < shownWidth_)
        shown += QString(shownWidth_ - width, QLatin1Char(' '));
    terminal_ << shown;
    terminal_.flush();
    shownWidth_ = escapes_ ? width : std::max(shownWidth_, width);
}

void LiveProgress::clear() {
    if (ended_ || midLine_ || shownWidth_ == 0)
        return;
    const int columns = columns_ ? columns_() : 0;
    if (!escapes_)
        terminal_ << QLatin1Char('\r') + QString(shownWidth_, QLatin1Char(' ')) + QLatin1Char('\r');
    else
        terminal_ << backToLine(columns) + kClearToEnd;
    terminal_.flush();
    shownWidth_ = 0;
}

// To where the line on screen begins. A terminal narrowed since the line was drawn has wrapped
// it onto several rows, with the cursor on the last: the rows above go too.
QString LiveProgress::backToLine(int columns) const {
    const int rows =
        escapes_ && columns > 0 && shownWidth_ > 0 ? (shownWidth_ + columns - 1) / columns : 1;
    return rows > 1 ? QStringLiteral("\r\x1b[%1A\x1b[J").arg(rows - 1) : QStringLiteral("\r");
}

}  // namespace slate
