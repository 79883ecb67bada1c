// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

namespace slate {

// Whether a process of the process group `group` still runs. One that has ended but is not
// reaped yet does not count: it runs no code and writes nothing, and the remains of an orphan
// wait for the system's init, which may take seconds to reap them. When /proc cannot tell,
// any process left in the group counts.
bool processGroupRuns(long group);

}  // namespace slate
