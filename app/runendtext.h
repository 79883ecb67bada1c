// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace slate {

struct RunSummary;

// The box that ends the window's run: "Done.", and how many files failed or differ from their
// source when any did, so a user who saw no mark need not look row by row.
QString runEndText(const RunSummary& summary);

}  // namespace slate
