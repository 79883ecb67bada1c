// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "cli/passwordfile.h"

#include <QBuffer>
#include <QFile>

#include <cstdio>

#include "common/lines.h"

namespace slate {

// The loop counts every line read, empty ones included. An empty read ends the input and returns
// what was gathered, which may be an empty list.
std::optional<QStringList> passwordLines(QIODevice& in, QString* why) {
    QStringList passwords;
    for (int lines = 0;; ++lines) {
        // Room for the longest password, its "\r\n", and one byte more to tell it is longer.
        QByteArray line = in.readLine(kMaxPasswordBytes + 4);
        if (line.isEmpty())
            return passwords;
        // The bound is checked only once a line past kMaxPasswordLines has been read. A file of
        // exactly kMaxPasswordLines lines passes, and the device is not read beyond that extra
        // line.
        if (lines == kMaxPasswordLines) {
            *why = QStringLiteral("the password file has more than %1 lines; none was used")
                       .arg(kMaxPasswordLines);
            return std::nullopt;
        }
        // Taking off "\n" and then "\r" accepts both LF and CRLF line ends.
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        // A line longer than the read bound comes back cut off and without its "\n", so it ends up
        // longer than kMaxPasswordBytes here. It is refused whole rather than read on in pieces.
        if (line.size() > kMaxPasswordBytes) {
            *why = QStringLiteral(
                       "line %1 of the password file is longer than %2 bytes; none "
                       "was used")
                       .arg(lines + 1)
                       .arg(kMaxPasswordBytes);
            return std::nullopt;
        }
        // Empty lines are left out of the list but still count towards the line bound.
        if (!line.isEmpty())
            passwords << QString::fromUtf8(line);
    }
}

QStringList passwordLines(const QByteArray& content) {
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    QString why;
    // The reason is thrown away: a broken bound yields the same empty list as a text with no
    // passwords.
    return passwordLines(buffer, &why).value_or(QStringList());
}

std::optional<QStringList> readPasswordFile(const QString& path, QString* why) {
    QFile file;
    const bool standardInput = path == QLatin1String("-");
    if (standardInput) {
        file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(commandLinePath(path));
        file.open(QIODevice::ReadOnly);
    }
    if (!file.isOpen()) {
        *why = QStringLiteral("cannot read the password file: ") + file.errorString();
        return std::nullopt;
    }
    const std::optional<QStringList> read = passwordLines(file, why);
    // `why` was already set by passwordLines, so the failure is passed on unchanged.
    if (!read)
        return std::nullopt;
    const QStringList& passwords = *read;
    // Empty lines alone count as no password, and the message names standard input or the file to
    // match what was read.
    if (passwords.isEmpty()) {
        *why = standardInput ? QStringLiteral("standard input gave no password")
                             : QStringLiteral("the password file holds no password");
        return std::nullopt;
    }
    return passwords;
}

}  // namespace slate
