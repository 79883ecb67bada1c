// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "cli/displaywidth.h"

#include <QList>

#include <algorithm>
#include <array>
#include <utility>

namespace slate {

namespace {

// The blocks that terminals draw two columns wide (East Asian Wide and Fullwidth).
constexpr std::array<std::pair<char32_t, char32_t>, 17> kWide{{
    {0x1100, 0x115F},    // Hangul leading consonants
    {0x231A, 0x231B},    // watch, hourglass
    {0x2E80, 0x303E},    // CJK radicals, punctuation
    {0x3041, 0x33FF},    // kana, CJK symbols
    {0x3400, 0x4DBF},    // CJK extension A
    {0x4E00, 0x9FFF},    // CJK unified ideographs
    {0xA000, 0xA4CF},    // Yi
    {0xA960, 0xA97F},    // Hangul extended A
    {0xAC00, 0xD7A3},    // Hangul syllables
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFE30, 0xFE4F},    // CJK compatibility forms
    {0xFF00, 0xFF60},    // full-width forms
    {0xFFE0, 0xFFE6},    // full-width signs
    {0x1F300, 0x1F64F},  // pictographs, emoticons
    {0x1F900, 0x1F9FF},  // supplemental pictographs
    {0x20000, 0x2FFFD},  // CJK extensions B and later
    {0x30000, 0x3FFFD},  // CJK extension G and later
}};

int widthOf(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
        case QChar::Other_Control:
            return 0;
        default:
            break;
    }
    const bool wide = std::any_of(kWide.begin(), kWide.end(), [c](const auto& block) {
        return c >= block.first && c <= block.second;
    });
    return wide ? 2 : 1;
}

// The code point that starts at `at`, and where the next one starts.
char32_t codePointAt(const QString& text, qsizetype& at) {
    const QChar c = text.at(at++);
    if (c.isHighSurrogate() && at < text.size() && text.at(at).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(at++));
    return c.unicode();
}

}  // namespace

int displayWidth(const QString& text) {
    int width = 0;
    for (qsizetype at = 0; at < text.size();)
        width += widthOf(codePointAt(text, at));
    return width;
}

QString rightByWidth(const QString& text, int columns) {
    // Where each code point starts, and its width.
    QList<std::pair<qsizetype, int>> points;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype start = at;
        points.append({start, widthOf(codePointAt(text, at))});
    }
    int width = 0;
    qsizetype first = points.size();
    while (first > 0 && width + points.at(first - 1).second <= columns)
        width += points.at(--first).second;
    // A combining mark kept without its letter would draw on the cut.
    while (first < points.size() && points.at(first).second == 0)
        ++first;
    return first < points.size() ? text.mid(points.at(first).first) : QString();
}

}  // namespace slate
