// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/uno/unofonts.h"

#include <com/sun/star/lang/XMultiComponentFactory.hpp>

#include "office/uno/unovalues.h"

namespace slate::uno_detail {

using css::uno::Reference;
using css::uno::UNO_QUERY;

// Creating the toolkit is the round trip. UNO_QUERY gives an empty reference, not an exception,
// when the toolkit lacks XFontMappingUse.
Reference<css::awt::XFontMappingUse> fontTracker(
    const Reference<css::lang::XMultiComponentFactory>& serviceManager,
    const Reference<css::uno::XComponentContext>& context) {
    return Reference<css::awt::XFontMappingUse>(
        serviceManager->createInstanceWithContext(
            toOUString(QStringLiteral("com.sun.star.awt.Toolkit")), context),
        UNO_QUERY);
}

Reference<css::awt::XFontMappingUse> FontTrackers::of(
    const Reference<css::lang::XMultiComponentFactory>& serviceManager,
    const Reference<css::uno::XComponentContext>& context) {
    // An empty result is kept too, so an office without tracking is not asked again for the same
    // context.
    if (context != foundIn_) {
        // Cleared before the look-up: if fontTracker throws, foundIn_ stays empty, so the next
        // call asks again instead of handing back an earlier office's tracker.
        foundIn_.clear();
        tracker_ = fontTracker(serviceManager, context);
        foundIn_ = context;
    }
    return tracker_;
}

QList<FontUse> fontUses(const css::uno::Sequence<css::awt::XFontMappingUseItem>& items) {
    QList<FontUse> uses;
    uses.reserve(items.getLength());
    for (const css::awt::XFontMappingUseItem& item : items) {
        FontUse use;
        // The office names an asked font with a style as "Family/Style"; decks ask by family.
        use.asked = toQString(item.originalFont).section(QLatin1Char('/'), 0, 0).trimmed();
        // The used fonts keep the office's order. A name without '/' is kept whole by section().
        for (const rtl::OUString& used : item.usedFonts)
            use.used << toQString(used);
        use.count = item.count;
        uses << use;
    }
    return uses;
}

}  // namespace slate::uno_detail
