// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace slate {

// Why the window cannot open with these arguments in this environment: no graphical session
// to show it in (over SSH, in a cluster job), said with how to use the command line instead.
// Empty when it can open. Without this Qt would abort the program with a core dump.
QString missingDisplayMessage(const QStringList& arguments, const QProcessEnvironment& env,
                              const QString& program);

}  // namespace slate
