// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>

#include "office/officebridge.h"
#include "verify/pictures/slidepicturefiles.h"

namespace slate {

// Renders the slides of both open documents small and, where slidesToCompareClosely() finds
// reason (`named`: the slides the digest found changed), at the legible size, and compares
// those as comparePictureLists() does, keeping the pictures of the slides that differ in
// `dir`. Throws OfficeError when the office cannot render, AppError when `dir` cannot be
// written.
QList<SlidePictureDifference> comparePictures(OfficeBridge& bridge, const OfficeRef& source,
                                              const OfficeRef& result, const QString& dir,
                                              const QString& name, const QList<int>& named = {});

}  // namespace slate
