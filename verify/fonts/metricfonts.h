// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <optional>

namespace slate {

// A free font drawn to the same widths as a common proprietary one: text shown in it breaks
// its lines exactly where the original would.
struct MetricTwin {
    QString family;
    QString package;  // the Debian package that brings it

    bool operator==(const MetricTwin&) const = default;
};

// The metric-compatible twin of `family`, when one is known.
std::optional<MetricTwin> metricTwin(const QString& family);

// Whether text asked in `asked` and shown in `shown` keeps every line break: the same family,
// or its metric-compatible twin.
bool keepsLayout(const QString& asked, const QString& shown);

}  // namespace slate
