// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "verify/fonts/fontsurvey.h"

#include <QHash>

#include <algorithm>

#include "common/platform/fontconfiguration.h"
#include "verify/fonts/deckfonts.h"

namespace slate {

namespace {

// The office's own symbol font, under its old name too: it ships with the office and stands in
// for it, whatever the system's configuration says.
bool isOfficeSymbolFont(const QString& family) {
    return family.compare(QLatin1String("OpenSymbol"), Qt::CaseInsensitive) == 0 ||
           family.compare(QLatin1String("StarSymbol"), Qt::CaseInsensitive) == 0;
}

}  // namespace

FontSurvey surveyFonts(const QStringList& decks, FontConfiguration& fonts,
                       const std::function<void(const QString&, const QString&)>& damaged) {
    FontSurvey survey;
    QHash<QString, MissingFont> missing;
    // Looks each family up on this machine. Installed fonts and the office symbol font are not
    // recorded.
    const auto note = [&](const QString& family, bool used) {
        if (isOfficeSymbolFont(family))
            return;
        const FontMatch match = fonts.match(family);
        if (match.installed)
            return;
        // Keyed by the case-folded family, so "Calibri" and "CALIBRI" from different decks merge,
        // keeping the first spelling and lookup seen.
        MissingFont& font = missing[family.toCaseFolded()];
        if (font.family.isEmpty()) {
            font.family = family;
            font.shown = match.shown;
            font.layoutKept = keepsLayout(family, match.shown);
            font.twin = metricTwin(family);
        }
        // readDeckFonts keeps used and declaredOnly apart, so one deck raises at most one of the
        // two counts for a family.
        ++(used ? font.decks : font.declaredOnly);
    };
    for (const QString& deck : decks) {
        const DeckFonts read = readDeckFonts(deck);
        if (!read.problem.isEmpty()) {
            // A damaged deck is counted and reported, then skipped, and the survey carries on.
            ++survey.damaged;
            damaged(deck, read.problem);
            continue;
        }
        ++survey.decks;
        for (const QString& family : read.used)
            note(family, true);
        for (const QString& family : read.declaredOnly)
            note(family, false);
    }
    survey.missing = missing.values();
    std::sort(survey.missing.begin(), survey.missing.end(),
              [](const MissingFont& a, const MissingFont& b) {
                  // Fonts whose layout may change sort before all others. Among equals, fonts
                  // asked for by more decks come first, then names in case-insensitive order.
                  if (a.mayChangeLayout() != b.mayChangeLayout())
                      return a.mayChangeLayout();
                  if (a.decks != b.decks)
                      return a.decks > b.decks;
                  return a.family.compare(b.family, Qt::CaseInsensitive) < 0;
              });
    return survey;
}

}  // namespace slate
