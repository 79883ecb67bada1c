// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include "common/platform/localsocket.h"

// Whether a process on the other end of a local connection meets the files this process meets,
// with the same rights, so that this one may open and write files in its name.
namespace slate {

// Why the process that connected `connection` would not: another user or group, other
// supplementary groups, another mount namespace or root folder. Empty when it would. A peer
// that cannot be looked at counts as differing.
QString peerDifference(const LocalConnection& connection);

// This process's file-creation mask, read without changing it.
unsigned currentUmask();

}  // namespace slate
