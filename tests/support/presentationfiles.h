// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include "office/officebridge.h"

// Source presentations for tests that drive a real office.
namespace slate::testing {

struct SlideContent {
    // One slide per entry, each showing its text in a text frame.
    QStringList slideTexts{QStringLiteral("Slide 1")};
    // Adds a rectangle to every slide.
    bool withShape = false;
    // By slide, where given: hidden, with so many pictures, with these speaker notes.
    QList<bool> hidden{};
    QList<int> pictures{};
    QStringList notes{};
    // Adds an embedded picture to every slide.
    bool withPicture = false;
    // By slide, where given: more of the page as a flat document writes it, after the rest
    // (a <presentation:notes> here stands for the notes given above). "%PICTURE%" stands for
    // the picture that withPicture adds, as base64.
    QStringList more{};
    // More automatic styles, as a flat document writes them, for the shapes above.
    QString styles{};

    // Slides reading "Slide 1" to "Slide n".
    static SlideContent numbered(int slides, bool withShape = false);
};

// Writes the deck as a flat-XML OpenDocument presentation (.fodp), which the office opens like
// an .odp. False, with `why` set, when the file cannot be written.
bool writeFlatPresentation(const QString& path, const SlideContent& deck, QString* why = nullptr);

// Opens `sourcePath` hidden and stores it at `targetPath` through `filterName` with
// ".uno:SaveAs", in the call order the program's run uses (service manager, desktop, load,
// dispatch helper, controller, frame, the three save properties, dispatch, close). Paths are
// native; the URLs are encoded. Throws OfficeError when a call fails or no document loads.
// With a password the result is saved protected by it, where the filter can.
DispatchResult saveThroughOffice(OfficeBridge& bridge, const QString& sourcePath,
                                 const QString& targetPath, const QString& filterName,
                                 const QString& password = {});

// Writes a real .odp at `targetPath`: the deck as a flat presentation beside it, converted with
// the "impress8" filter, then removed. Throws OfficeError when the office does not save it.
// With a password the .odp is protected by it.
void makeOdp(OfficeBridge& bridge, const QString& targetPath, const SlideContent& deck,
             const QString& password = {});

}  // namespace slate::testing
