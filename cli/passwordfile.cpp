// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "cli/passwordfile.h"

#include <QFile>

#include <cstdio>

#include "common/lines.h"

namespace slate {

QStringList passwordLines(const QByteArray& content) {
    QStringList passwords;
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            passwords << QString::fromUtf8(line);
    }
    return passwords;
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
    const QStringList passwords = passwordLines(file.readAll());
    if (passwords.isEmpty()) {
        *why = standardInput ? QStringLiteral("standard input gave no password")
                             : QStringLiteral("the password file holds no password");
        return std::nullopt;
    }
    return passwords;
}

}  // namespace slate
