// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "cli/progressline.h"

#include <QStringList>

#include <cmath>

namespace slate {

namespace {

// "0:42", "12:05", "1:02:09".
QString clockTime(double seconds) {
    const qint64 whole = static_cast<qint64>(std::ceil(seconds));
    const qint64 h = whole / 3600;
    const qint64 m = whole / 60 % 60;
    const qint64 s = whole % 60;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return h > 0 ? QStringLiteral("%1:%2:%3").arg(h).arg(two(m), two(s))
                 : QStringLiteral("%1:%2").arg(m).arg(two(s));
}

QString filesPerMinute(const ProgressFigures& f) {
    const double rate = f.done * 60.0 / f.elapsedSeconds;
    return QStringLiteral("%1 files/min").arg(QString::number(rate, 'f', rate < 10 ? 1 : 0));
}

const QString kGap = QStringLiteral("  ");
const QString kCut = QStringLiteral("...");
// Below this many characters a shortened name says too little to be worth showing.
constexpr int kShortestName = 8;

}  // namespace

QString progressLineText(const ProgressFigures& f, int columns) {
    QStringList parts;
    const int percent = f.total > 0 ? f.done * 100 / f.total : 0;
    parts << QStringLiteral("%1/%2 %3%").arg(f.done).arg(f.total).arg(percent);
    if (f.done > 0 && f.elapsedSeconds > 0)
        parts << filesPerMinute(f);
    if (f.done >= kFilesBeforeTimeLeft && f.done < f.total && f.elapsedSeconds > 0)
        parts << clockTime((f.total - f.done) * f.elapsedSeconds / f.done) +
                     QStringLiteral(" left");
    QString line = parts.join(kGap);
    if (f.longestFile.isEmpty())
        return columns > 0 ? line.left(columns - 1) : line;

    // A file stuck for a while says how long it has been at it.
    const QString took = f.longestSeconds >= 5
                             ? QStringLiteral(" (%1 s)").arg(static_cast<qint64>(f.longestSeconds))
                             : QString();
    const int room = columns > 0
                         ? columns - 1 - static_cast<int>(line.size() + kGap.size() + took.size())
                         : static_cast<int>(f.longestFile.size());
    QString name = f.longestFile;
    if (name.size() > room)
        name = room >= kShortestName ? kCut + name.right(room - kCut.size()) : QString();
    if (!name.isEmpty())
        line += kGap + name + took;
    return columns > 0 ? line.left(columns - 1) : line;
}

}  // namespace slate
