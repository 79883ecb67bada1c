// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "engine/filefonts.h"

#include <QJsonObject>

#include <optional>
#include <utility>

#include "office/officebridge.h"
#include "verify/fonts/deckfonts.h"

namespace slate {

bool FileFonts::start(OfficeBridge& bridge, const QString& source) {
    try {
        bridge.startFontTracking();
        tracking_ = true;
    } catch (const OfficeError&) {
        tracking_ = false;
    }
    // Read beside the office, which is then busy with the file: read after the save, the
    // deck would hold up the next file of this office.
    if (tracking_)
        deck_ = std::async(std::launch::async | std::launch::deferred, readDeckFonts, source);
    return tracking_;
}

QList<FontReplacement> FileFonts::finish(OfficeBridge& bridge) {
    std::future<DeckFonts> deck = std::move(deck_);
    if (!std::exchange(tracking_, false))
        return {};
    QList<FontUse> tracked;
    try {
        tracked = bridge.finishFontTracking();
    } catch (const OfficeError&) {
        // What the fonts were is not worth a failure of a file whose result is already there.
        return {};
    }
    if (deckReplacements(tracked, std::nullopt).isEmpty())
        return {};
    std::optional<QStringList> families;
    if (const DeckFonts read = deck.get(); read.problem.isEmpty())
        families = read.used + read.declaredOnly;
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
