// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "verify/fonts/metricfonts.h"

namespace slate {

// One font the office was asked for while it laid a document out, with the fonts it used, as
// "Family/Style", and how often.
struct FontUse {
    QString asked;
    QStringList used;
    int count = 0;
};

// A font of the deck that the office showed in another one.
struct FontReplacement {
    QString asked;
    QString used;
    bool layoutKept = false;
    std::optional<MetricTwin> twin;  // the font that would keep the layout, when one is known

    bool operator==(const FontReplacement&) const = default;
};

// The replacements among what the office tracked that are the deck's own: not the office's
// interface font lists, not its symbol font under another name, not a font used only for the
// characters the asked one lacks, and, when `deckFamilies` is given, only fonts the deck names.
QList<FontReplacement> deckReplacements(const QList<FontUse>& tracked,
                                        const std::optional<QStringList>& deckFamilies);

// "Gill Sans MT → DejaVu Sans (lines may wrap differently); Calibri → DejaVu Sans (install
// fonts-crosextra-carlito to keep its layout)", for the notes that name replaced fonts.
QString describeReplacements(const QList<FontReplacement>& replacements);

}  // namespace slate
