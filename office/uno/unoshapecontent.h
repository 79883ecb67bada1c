// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XInterface.hpp>

#include <QByteArray>
#include <QString>

// What a page shows beyond its text, for the digest: its pictures' pixels, its charts' data,
// its background.
namespace slate::uno_detail {

namespace css = com::sun::star;

// The fingerprint of the picture in the shape's `property` (a graphic or a bitmap); empty
// when the office gives no pixels for it.
QByteArray fingerprintOf(const css::uno::Reference<css::beans::XPropertySet>& shape,
                         const char* property);

// A chart shape's data table as one line: its row and column names and its numbers; empty
// when it holds none.
QString chartDataOf(const css::uno::Reference<css::beans::XPropertySet>& shape);

// The colour a slide shows behind its shapes, "#ffffff": its own background, else its
// master's, white where neither has one; empty for a gradient, hatch or picture.
QString backgroundOf(const css::uno::Reference<css::uno::XInterface>& page);

}  // namespace slate::uno_detail
