// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "verify/fonts/metricfonts.h"

#include <array>

namespace slate {

namespace {

struct Twin {
    const char16_t* original;
    const char16_t* twin;
    const char16_t* package;
};

// The metric-compatible pairs fontconfig itself declares (/etc/fonts/conf.d/
// 30-metric-aliases.conf), as the fonts' own documentation states them, with the Debian 12
// packages that bring the free ones. The Liberation fonts 2.x (fonts-liberation2) and 1.x
// (fonts-liberation) share their metrics; only 1.x has Liberation Sans Narrow.
constexpr std::array kTwins{
    Twin{u"Arial", u"Liberation Sans", u"fonts-liberation2"},
    Twin{u"Helvetica", u"Liberation Sans", u"fonts-liberation2"},
    Twin{u"Arimo", u"Liberation Sans", u"fonts-liberation2"},
    Twin{u"Arial Narrow", u"Liberation Sans Narrow", u"fonts-liberation"},
    Twin{u"Helvetica Narrow", u"Liberation Sans Narrow", u"fonts-liberation"},
    Twin{u"Times New Roman", u"Liberation Serif", u"fonts-liberation2"},
    Twin{u"Times", u"Liberation Serif", u"fonts-liberation2"},
    Twin{u"Tinos", u"Liberation Serif", u"fonts-liberation2"},
    Twin{u"Courier New", u"Liberation Mono", u"fonts-liberation2"},
    Twin{u"Courier", u"Liberation Mono", u"fonts-liberation2"},
    Twin{u"Cousine", u"Liberation Mono", u"fonts-liberation2"},
    Twin{u"Calibri", u"Carlito", u"fonts-crosextra-carlito"},
    Twin{u"Cambria", u"Caladea", u"fonts-crosextra-caladea"},
};

}  // namespace

std::optional<MetricTwin> metricTwin(const QString& family) {
    for (const Twin& t : kTwins) {
        if (family.compare(QString::fromUtf16(t.original), Qt::CaseInsensitive) == 0)
            return MetricTwin{QString::fromUtf16(t.twin), QString::fromUtf16(t.package)};
    }
    return std::nullopt;
}

bool keepsLayout(const QString& asked, const QString& shown) {
    if (asked.compare(shown, Qt::CaseInsensitive) == 0)
        return true;
    const std::optional<MetricTwin> twin = metricTwin(asked);
    return twin && twin->family.compare(shown, Qt::CaseInsensitive) == 0;
}

}  // namespace slate
