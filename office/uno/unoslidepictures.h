// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QList>
#include <QString>

namespace slate::uno_detail {

namespace css = com::sun::star;

// Which slides of a presentation to draw, how wide, and where.
struct SlideDrawing {
    QString folderUrl;  // an existing folder, as an encoded file URL
    QString baseName;   // the pictures are named after their slides: slidePictureName()
    int pixelWidth = 0;
    QList<int> slides;  // numbered from 1; empty: every slide
};

// The file a slide's picture is written to: baseName-1.bmp, -2.bmp, ...
inline QString slidePictureName(const QString& baseName, int slide) {
    return QStringLiteral("%1-%2.bmp").arg(baseName).arg(slide);
}

// Draws the slides `drawing` asks for through the office's graphic export, as opaque bitmaps
// that keep the slide's shape; the numbers of the slides drawn (a slide the document lacks is
// left out). The same code runs over the connection and inside the office. Throws a UNO
// exception when the office cannot draw a slide.
QList<int> drawSlides(const css::uno::Reference<css::uno::XInterface>& document,
                      const css::uno::Reference<css::uno::XComponentContext>& context,
                      const SlideDrawing& drawing);

}  // namespace slate::uno_detail
