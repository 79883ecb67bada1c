// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace slate {

class FileSystem;
class OfficeBridge;

// Has a started office make a presentation, read it back and save it as PowerPoint 97, in a
// private folder under `folder` that goes with it: the first file a user sends then finds the
// office's import and export already loaded. Throws OfficeError when the office fails at it.
void warmOffice(OfficeBridge& bridge, FileSystem& files, const QString& folder);

}  // namespace slate
