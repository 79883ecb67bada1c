// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace slate {

// What this machine shows for a font family a document asks for.
struct FontMatch {
    // The family itself is installed: the text is shown in it.
    bool installed = false;
    // The family that is shown: the asked one when installed, otherwise the one the system's
    // font configuration substitutes (empty when it knows of none).
    QString shown;
};

// The system's font configuration, behind an interface so that tests can name the fonts a
// machine has.
class FontConfiguration {
  public:
    virtual ~FontConfiguration() = default;
    virtual FontMatch match(const QString& family) = 0;
};

// This machine's configuration (fontconfig), loaded once; lookups are cached.
FontConfiguration& systemFontConfiguration();

}  // namespace slate
