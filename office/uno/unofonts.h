// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>

#include <com/sun/star/awt/XFontMappingUse.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "verify/fonts/fontreplacements.h"

namespace slate::uno_detail {

namespace css = com::sun::star;

// The office's font tracking, found on its toolkit; empty when the office has none (before
// 7.3, or a toolkit that does not offer it). UNO exceptions pass through to the caller.
css::uno::Reference<css::awt::XFontMappingUse> fontTracker(
    const css::uno::Reference<css::lang::XMultiComponentFactory>& serviceManager,
    const css::uno::Reference<css::uno::XComponentContext>& context);

// The tracking of one office, found once: every file starts and finishes it, and each look-up
// is a round trip that also makes the office a toolkit object.
class FontTrackers {
  public:
    // The tracking of the office behind `context`; a new office (after a restart) is asked
    // again. Empty when it has none; UNO exceptions pass through and leave nothing kept.
    css::uno::Reference<css::awt::XFontMappingUse> of(
        const css::uno::Reference<css::lang::XMultiComponentFactory>& serviceManager,
        const css::uno::Reference<css::uno::XComponentContext>& context);

  private:
    css::uno::Reference<css::uno::XComponentContext> foundIn_;
    css::uno::Reference<css::awt::XFontMappingUse> tracker_;
};

// What the office tracked, in this program's terms.
QList<FontUse> fontUses(const css::uno::Sequence<css::awt::XFontMappingUseItem>& items);

}  // namespace slate::uno_detail
