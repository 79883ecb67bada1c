// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/uno/Reference.hxx>

#include <QByteArray>
#include <QString>

// What a shape shows beyond its text, for the digest: its picture's pixels, its chart's data.
namespace slate::uno_detail {

namespace css = com::sun::star;

// The fingerprint of the picture in the shape's `property` (a graphic or a bitmap); empty
// when the office gives no pixels for it.
QByteArray fingerprintOf(const css::uno::Reference<css::beans::XPropertySet>& shape,
                         const char* property);

// A chart shape's data table as one line: its row and column names and its numbers; empty
// when it holds none.
QString chartDataOf(const css::uno::Reference<css::beans::XPropertySet>& shape);

}  // namespace slate::uno_detail
