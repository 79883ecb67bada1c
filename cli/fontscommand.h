// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QTextStream>

#include "cli/cliargs.h"

namespace slate {

class FileSystem;
class FontConfiguration;

// The fonts command: lists the fonts the decks ask for that this machine lacks, read from the
// decks themselves. The exit status: 0 when no deck's text would change its layout, 1 when
// some would or a deck or folder could not be read, 2 when nothing was found to read.
int runFontsCommand(const ConvertArguments& arguments, FileSystem& fs, FontConfiguration& fonts,
                    QTextStream& out, QTextStream& err);

}  // namespace slate
