// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace slate {

// What a password file may hold: each protected file is tried with every line, and a file
// such as /dev/zero must not fill the memory.
inline constexpr int kMaxPasswordLines = 1000;
inline constexpr int kMaxPasswordBytes = 1024;

// The passwords read from `in`: each line one (UTF-8, its line end taken off), empty lines
// left out. Nothing, with the reason in `why`, once more than kMaxPasswordLines lines or a
// line longer than kMaxPasswordBytes would be read; nothing past the bound is read.
std::optional<QStringList> passwordLines(QIODevice& in, QString* why);
// The same for text in memory; no passwords where it breaks a bound.
QStringList passwordLines(const QByteArray& content);

// The passwords in the file at `path` ("-": standard input). Nothing, with the reason in `why`,
// when it cannot be read, holds none or breaks a bound; the reason never quotes its content.
std::optional<QStringList> readPasswordFile(const QString& path, QString* why);

}  // namespace slate
