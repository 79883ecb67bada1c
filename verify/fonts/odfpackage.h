// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace slate {

// Reads one member of an OpenDocument package (a zip file) piece by piece, so that a member
// of any size is read in bounded memory. `take` gets the uncompressed bytes in order and may
// return false to stop. False, with `why`, when the file is no package, lacks the member, or
// the member is damaged.
bool readPackageMember(const QString& packagePath, const QString& member,
                       const std::function<bool(const QByteArray&)>& take, QString* why);

}  // namespace slate
