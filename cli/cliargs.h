// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "engine/convertarguments.h"

namespace slate {

// What `slatemere-converter service ...` was asked to do.
struct ServiceArguments {
    enum class Action { Serve, Status, Stop };
    Action action = Action::Serve;
    // How many offices to keep warm: a number, or kAutoJobs; unset: kDefaultJobs.
    std::optional<int> jobs;
    // Ends after this long without a run.
    int idleExitSeconds = 600;
    // As for convert: runs asking for other values are run by the convert command itself.
    int timeoutSeconds = 0;
    int restartAfter = 200;
};

struct ParsedCommandLine {
    enum class Kind { Convert, Service, Fonts, Help, Version, UsageError };
    Kind kind = Kind::UsageError;
    // Convert and verify; for fonts only the paths and the extension.
    ConvertArguments convert;
    ServiceArguments service;
    QString error;  // for UsageError
};

// The arguments after the program name as text; an argument that is not valid UTF-8 is shown
// with its stray bytes as "\xHH" and is also listed in `undecodable`.
QStringList decodeArguments(int argc, char** argv, QStringList* undecodable);

// Parses the arguments after the program name.
ParsedCommandLine parseCommandLine(const QStringList& arguments);

QString commandLineHelp(const QString& programName);

// A start without a command opens the window with the files and folders named. Each argument
// must then be a path or one of Qt's own options (with its value): the usage error for the
// first that is neither, a mistyped command or option; empty when the window may start.
// `exists` tells whether a path names something.
QString windowArgumentsError(const QStringList& arguments,
                             const std::function<bool(const QString&)>& exists);

}  // namespace slate
