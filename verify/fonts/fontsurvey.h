// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "verify/fonts/metricfonts.h"

namespace slate {

class FontConfiguration;

// One font that decks ask for and this machine does not have.
struct MissingFont {
    QString family;
    int decks = 0;         // decks whose text asks for it
    int declaredOnly = 0;  // decks that declare it and ask for it nowhere
    QString shown;         // what this machine shows instead
    bool layoutKept = false;
    std::optional<MetricTwin> twin;

    // Text asked in it may be laid out differently here.
    bool mayChangeLayout() const { return decks > 0 && !layoutKept; }
};

struct FontSurvey {
    int decks = 0;    // decks read
    int damaged = 0;  // decks that could not be read
    // Those whose layout may change first, then by how many decks ask for them, then by name.
    QList<MissingFont> missing;
};

// Reads the fonts of every deck and looks each up on this machine. A deck that cannot be read
// is passed to `damaged` with the reason, and the survey goes on.
FontSurvey surveyFonts(const QStringList& decks, FontConfiguration& fonts,
                       const std::function<void(const QString&, const QString&)>& damaged);

}  // namespace slate
