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

// What the office tracked, in this program's terms.
QList<FontUse> fontUses(const css::uno::Sequence<css::awt::XFontMappingUseItem>& items);

}  // namespace slate::uno_detail
