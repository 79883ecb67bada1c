// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "common/platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace slate {

StandardErrorTerminal standardErrorTerminal() {
    StandardErrorTerminal terminal;
    terminal.isTerminal = ::isatty(STDERR_FILENO) == 1;
    const char* term = std::getenv("TERM");
    const char* noColor = std::getenv("NO_COLOR");
    // NO_COLOR counts when set to anything but the empty string.
    terminal.escapes =
        terminal.isTerminal && !(term && std::strcmp(term, "dumb") == 0) && !(noColor && *noColor);
    return terminal;
}

int standardErrorColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

}  // namespace slate
