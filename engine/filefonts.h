// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

#include <future>

#include "verify/fonts/deckfonts.h"
#include "verify/fonts/fontreplacements.h"

namespace slate {

class OfficeBridge;

// The fonts of one file that the office showed in others, tracked from before its load to
// after its save (and its pictures). The office tracks its whole process, which lays out one
// file at a time here, so what it lists is that file's.
class FileFonts {
  public:
    // False when the office would not track: the file then names no replaced font, and its
    // conversion goes on, as a lost office fails the next step anyway. `source` is read for
    // the families its styles ask for while the office loads and saves it, not after.
    bool start(OfficeBridge& bridge, const QString& source);
    // The deck's own replacements among what was tracked; nothing when tracking never began
    // or the office could not finish it. A deck that cannot be read is taken at the office's
    // word.
    QList<FontReplacement> finish(OfficeBridge& bridge);

  private:
    bool tracking_ = false;
    std::future<DeckFonts> deck_;
};

// The replacements that may move a line break: those a person would want to hear of.
QList<FontReplacement> layoutChanging(const QList<FontReplacement>& replacements);

// For the report and the service: one object per replacement with asked, used, keepsLayout
// and, when a metric-compatible font is known, the package that brings it.
QJsonArray fontsToJson(const QList<FontReplacement>& replacements);
// The same read back; what is not such an object is left out.
QList<FontReplacement> fontsFromJson(const QJsonArray& array);

}  // namespace slate
