// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

namespace slate {

// The fonts a presentation declares, read from its own styles without an office.
struct DeckFonts {
    // Families the deck's text can be shown in: those of the default styles, of every style a
    // shape, paragraph or text span names, and of the styles those inherit from.
    QStringList used;
    // Families declared in the deck's font list that no style in use asks for.
    QStringList declaredOnly;
    // Why the deck could not be read; empty when it was.
    QString problem;
};

// Reads an OpenDocument presentation, packed (.odp) or flat XML (.fodp).
DeckFonts readDeckFonts(const QString& path);

// The first family of a font-family value such as "'Gill Sans MT', Arial", without quotes.
QString firstFamily(const QString& value);

}  // namespace slate
