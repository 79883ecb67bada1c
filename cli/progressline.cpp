// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "cli/progressline.h"

#include <QStringList>

#include <cmath>

#include "cli/displaywidth.h"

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
// Below this many columns a shortened name says too little to be worth showing.
constexpr int kShortestName = 8;

// The file converting longest, with how long once it is stuck, its name shortened from the
// front to `room` columns; empty when even a shortened name says too little.
QString longestField(const ProgressFigures& f, int room) {
    // A file stuck for a while says how long it has been at it.
    const QString took = f.longestSeconds >= 5
                             ? QStringLiteral(" (%1 s)").arg(static_cast<qint64>(f.longestSeconds))
                             : QString();
    QString name = f.longestFile;
    const int nameRoom = room - displayWidth(took);
    if (room >= 0 && displayWidth(name) > nameRoom) {
        name = nameRoom >= kShortestName ? kCut + rightByWidth(name, nameRoom - kCut.size())
                                         : QString();
    }
    return name.isEmpty() ? QString() : name + took;
}

}  // namespace

QString progressLineText(const ProgressFigures& f, int columns) {
    const int percent = f.total > 0 ? f.done * 100 / f.total : 0;
    const QString counts = QStringLiteral("%1/%2 %3%").arg(f.done).arg(f.total).arg(percent);
    QString rate;
    if (f.done > 0 && f.elapsedSeconds > 0)
        rate = filesPerMinute(f);
    QString left;
    if (f.done >= kFilesBeforeTimeLeft && f.done < f.total && f.elapsedSeconds > 0)
        left = clockTime((f.total - f.done) * f.elapsedSeconds / f.done) + QStringLiteral(" left");
    // The last column would move the cursor to the next line on some terminals.
    const int room = columns > 0 ? columns - 1 : -1;
    const auto join = [](const QStringList& fields) {
        QStringList shown = fields;
        shown.removeAll(QString());
        return shown.join(kGap);
    };
    // Whole fields go when the line is short of room, the rate first, then the time left,
    // then the counts themselves: a field cut in the middle would say something else.
    for (const QStringList& fields : {QStringList{counts, rate, left}, QStringList{counts, left},
                                      QStringList{counts}, QStringList{}}) {
        const QString figures = join(fields);
        const int used = displayWidth(figures);
        if (room >= 0 && used > room)
            continue;
        if (f.longestFile.isEmpty() || figures.isEmpty())
            return figures;
        const int gap = static_cast<int>(kGap.size());
        const QString longest = longestField(f, room < 0 ? -1 : room - used - gap);
        return longest.isEmpty() ? figures : figures + kGap + longest;
    }
    return {};
}

}  // namespace slate
