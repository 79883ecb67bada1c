// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "common/platform/fontconfiguration.h"

#include <fontconfig/fontconfig.h>

#include <QHash>
#include <QMutex>

namespace slate {

namespace {

// The families a matched font answers to: a font may carry several (localised) names.
QStringList familiesOf(FcPattern* font) {
    // Each name is copied into a QString here, so the list stays valid after lookUp destroys the
    // matched pattern.
    QStringList families;
    FcChar8* value = nullptr;
    // Indexes the family values from 0 upward until fontconfig stops reporting a match, so a font
    // with three localised names yields three entries.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        families << QString::fromUtf8(reinterpret_cast<const char*>(value));
    return families;
}

class SystemFontConfiguration : public FontConfiguration {
  public:
    SystemFontConfiguration() : config_(FcInitLoadConfigAndFonts()) {}
    ~SystemFontConfiguration() override {
        if (config_)
            FcConfigDestroy(config_);
    }

    FontMatch match(const QString& family) override {
        QMutexLocker lock(&mutex_);
        // The cache is keyed by the case-folded name, so "Arial" and "arial" share one entry; a
        // failed lookup (an empty FontMatch) is cached as well.
        if (const auto known = cache_.constFind(family.toCaseFolded()); known != cache_.cend())
            return *known;
        const FontMatch found = lookUp(family);
        cache_.insert(family.toCaseFolded(), found);
        return found;
    }

  private:
    FontMatch lookUp(const QString& family) const {
        if (!config_)
            return {};
        FcPattern* pattern = FcPatternCreate();
        const QByteArray name = family.toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
        // Configured substitutions come first, then the defaults fill in what the pattern still
        // lacks, and only then is the best font matched.
        FcConfigSubstitute(config_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* font = FcFontMatch(config_, pattern, &result);
        FcPatternDestroy(pattern);
        if (!font)
            return {};
        const QStringList families = familiesOf(font);
        FcPatternDestroy(font);
        FontMatch found;
        // Asking for "Helvetica" when the match only answers to "Liberation Sans" gives installed
        // false and shown "Liberation Sans"; a match with no family gives an empty shown.
        found.installed = families.contains(family, Qt::CaseInsensitive);
        found.shown = found.installed ? family : families.value(0);
        return found;
    }

    FcConfig* config_;
    QMutex mutex_;
    QHash<QString, FontMatch> cache_;
};

}  // namespace

FontConfiguration& systemFontConfiguration() {
    // A function-local static is built once, on the first call, even when threads race to it.
    static SystemFontConfiguration configuration;
    return configuration;
}

}  // namespace slate
