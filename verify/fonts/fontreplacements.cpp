// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "verify/fonts/fontreplacements.h"

#include <algorithm>

namespace slate {

namespace {

QString familyOf(const QString& used) {
    return used.section(QLatin1Char('/'), 0, 0).trimmed();
}

bool sameFamily(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// What the office tracks besides the deck's fonts: its interface's font lists ("Segoe
// UI;Tahoma;…") and its own symbol font, which stands in for its old name.
bool isOfficesOwn(const FontUse& use) {
    return use.asked.contains(QLatin1Char(';')) || use.asked.isEmpty() ||
           sameFamily(use.asked, QStringLiteral("StarSymbol")) ||
           sameFamily(use.asked, QStringLiteral("OpenSymbol"));
}

}  // namespace

QList<FontReplacement> deckReplacements(const QList<FontUse>& tracked,
                                        const std::optional<QStringList>& deckFamilies) {
    QList<FontReplacement> found;
    for (const FontUse& use : tracked) {
        if (isOfficesOwn(use) || use.used.isEmpty())
            continue;
        if (deckFamilies && !deckFamilies->contains(use.asked, Qt::CaseInsensitive))
            continue;
        // The asked font among those used: the others drew only characters it lacks.
        bool shownInItself = false;
        for (const QString& used : use.used)
            shownInItself = shownInItself || sameFamily(familyOf(used), use.asked);
        const QString used = familyOf(use.used.first());
        const bool known = std::any_of(found.cbegin(), found.cend(), [&](const auto& r) {
            return sameFamily(r.asked, use.asked);
        });
        if (shownInItself || known)
            continue;
        found.append({use.asked, used, keepsLayout(use.asked, used), metricTwin(use.asked)});
    }
    return found;
}

QString describeReplacements(const QList<FontReplacement>& replacements) {
    QStringList parts;
    for (const FontReplacement& r : replacements) {
        QString why;
        if (r.layoutKept)
            why = QStringLiteral("same widths, the layout is kept");
        else if (r.twin)
            why = QStringLiteral("install %1 to keep its layout").arg(r.twin->package);
        else
            why = QStringLiteral("lines may wrap differently");
        parts << QStringLiteral("%1 \u2192 %2 (%3)").arg(r.asked, r.used, why);
    }
    return parts.join(QStringLiteral("; "));
}

}  // namespace slate
