// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "engine/filefonts.h"

#include <QJsonObject>

#include <optional>
#include <utility>

#include "office/officebridge.h"
#include "verify/fonts/deckfonts.h"

namespace slate {

bool FileFonts::start(OfficeBridge& bridge) {
    try {
        bridge.startFontTracking();
        tracking_ = true;
    } catch (const OfficeError&) {
        tracking_ = false;
    }
    return tracking_;
}

QList<FontReplacement> FileFonts::finish(OfficeBridge& bridge, const QString& source) {
    if (!std::exchange(tracking_, false))
        return {};
    QList<FontUse> tracked;
    try {
        tracked = bridge.finishFontTracking();
    } catch (const OfficeError&) {
        // What the fonts were is not worth a failure of a file whose result is already there.
        return {};
    }
    // Most files have every font they ask for: their deck is not read for nothing.
    if (deckReplacements(tracked, std::nullopt).isEmpty())
        return {};
    std::optional<QStringList> families;
    if (const DeckFonts deck = readDeckFonts(source); deck.problem.isEmpty())
        families = deck.used + deck.declaredOnly;
    return deckReplacements(tracked, families);
}

QList<FontReplacement> layoutChanging(const QList<FontReplacement>& replacements) {
    QList<FontReplacement> changing;
    for (const FontReplacement& r : replacements) {
        if (!r.layoutKept)
            changing << r;
    }
    return changing;
}

QJsonArray fontsToJson(const QList<FontReplacement>& replacements) {
    QJsonArray array;
    for (const FontReplacement& r : replacements) {
        QJsonObject font{{QStringLiteral("asked"), r.asked},
                         {QStringLiteral("used"), r.used},
                         {QStringLiteral("keepsLayout"), r.layoutKept}};
        if (r.twin)
            font.insert(QStringLiteral("package"), r.twin->package);
        array.append(font);
    }
    return array;
}

QList<FontReplacement> fontsFromJson(const QJsonArray& array) {
    QList<FontReplacement> replacements;
    for (const QJsonValue& value : array) {
        const QJsonObject font = value.toObject();
        const QString asked = font.value(QStringLiteral("asked")).toString();
        const QString used = font.value(QStringLiteral("used")).toString();
        if (asked.isEmpty() || used.isEmpty())
            continue;
        // The twin comes from this program's own table rather than from the message.
        replacements.append(
            {asked, used, font.value(QStringLiteral("keepsLayout")).toBool(), metricTwin(asked)});
    }
    return replacements;
}

}  // namespace slate
