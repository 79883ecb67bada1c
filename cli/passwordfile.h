// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace slate {

// The passwords of a password file: each line one (UTF-8, its line end taken off), empty lines
// left out.
QStringList passwordLines(const QByteArray& content);

// The passwords in the file at `path` ("-": standard input). Nothing, with the reason in `why`,
// when it cannot be read or holds none; the reason never quotes its content.
std::optional<QStringList> readPasswordFile(const QString& path, QString* why);

}  // namespace slate
