// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/uno/XInterface.hpp>

#include "verify/presentationdigest.h"

namespace slate::uno_detail {

namespace css = com::sun::star;

// Reads an open presentation slide by slide; UNO exceptions pass through to the caller.
// `context` is the office's, for the list of installed fonts.
PresentationDigest describeDocument(const css::uno::Reference<css::uno::XInterface>& document,
                                    const css::uno::Reference<css::uno::XComponentContext>& context,
                                    const DigestReading& reading);

}  // namespace slate::uno_detail
