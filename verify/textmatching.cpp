// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "verify/textmatching.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace slate {

// Whether `other` reads as `text` with whatever value in place of each of its fields.
static bool matchesWithFields(const QString& text, const QString& other) {
    if (!text.contains(kFieldMark))
        return false;
    QStringList parts = text.split(kFieldMark);
    for (QString& part : parts)
        part = QRegularExpression::escape(part);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(parts.join(".*?")),
                                     QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(other).hasMatch();
}

// The texts of `from` that `other` lacks, counting repeats, in `from`'s order; `rest` gets
// those of `other` that `from` lacks. A text with fields takes what is left that matches it.
void unmatched(const QStringList& from, const QStringList& other, QStringList& missing,
               QStringList& rest) {
    rest = other;
    QStringList unsure;
    for (const QString& text : from) {
        if (!rest.removeOne(text))
            unsure << text;
    }
    for (const QString& text : unsure) {
        const auto found = std::find_if(rest.begin(), rest.end(), [&](const QString& r) {
            return matchesWithFields(text, r) || matchesWithFields(r, text);
        });
        if (found == rest.end())
            missing << text;
        else
            rest.erase(found);
    }
}

bool sameTexts(const QStringList& a, const QStringList& b) {
    QStringList missing;
    QStringList added;
    unmatched(a, b, missing, added);
    return missing.isEmpty() && added.isEmpty();
}

// A PowerPoint 97 file names the office's fonts by the fonts they are drawn to match, letter
// for letter: the same text on the page.
static QString withSameFontName(const QString& look) {
    static const std::pair<QLatin1String, QLatin1String> kAlike[] = {
        {QLatin1String("Liberation Sans Narrow "), QLatin1String("Arial Narrow ")},
        {QLatin1String("Liberation Sans "), QLatin1String("Arial ")},
        {QLatin1String("Liberation Serif "), QLatin1String("Times New Roman ")},
        {QLatin1String("Liberation Mono "), QLatin1String("Courier New ")},
        {QLatin1String("Carlito "), QLatin1String("Calibri ")},
        {QLatin1String("Caladea "), QLatin1String("Cambria ")}};
    QStringList runs = look.split(QStringLiteral(" / "));
    for (QString& run : runs) {
        for (const auto& [office, alike] : kAlike) {
            if (run.startsWith(office)) {
                run = alike + run.mid(office.size());
                break;
            }
        }
    }
    return runs.join(QStringLiteral(" / "));
}

PresentationDigest withSameFontNames(PresentationDigest digest) {
    for (SlideDigest& slide : digest.slides) {
        for (QString& look : slide.looks)
            look = withSameFontName(look);
    }
    return digest;
}

QString keptText(const QString& text, bool verbatim) {
    if ((verbatim && text.size() <= kVerbatimLength) || text.contains(kFieldMark))
        return text;
    // Long enough to be recognised in a message.
    constexpr int kStart = 60;
    const QByteArray hash = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    return text.left(kStart) + QChar(0x2026) + QLatin1Char('#') +
           QString::fromLatin1(hash.toHex().left(16));
}

QString keptLook(const QString& look, bool verbatim) {
    return keptText(withSameFontName(look), verbatim);
}

QString shownText(const QString& text) {
    // Long enough to recognise a text, short enough for one line.
    constexpr int kShownTextLength = 40;
    const QString plain = QString(text).replace(kFieldMark, QStringLiteral("[field]"));
    const QString shown =
        plain.size() > kShownTextLength ? plain.left(kShownTextLength - 1) + QChar(0x2026) : plain;
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// The looks of a slide's texts whatever the order of its shapes.
QStringList sortedLooks(QStringList looks) {
    looks.sort();
    return looks;
}

}  // namespace slate
