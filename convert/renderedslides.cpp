// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "convert/renderedslides.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace slate {

namespace {

// Pictures come back in the order the bridge lists their paths. One file that does not load as an
// image throws OfficeError, so a partial list is never returned.
QList<QImage> renderAll(OfficeBridge& bridge, const OfficeRef& document, const QString& folder,
                        const QString& baseName) {
    QList<QImage> pictures;
    for (const QString& path : bridge.renderSlides(document, folder, baseName, kPictureWidth)) {
        QImage picture(path);
        if (picture.isNull())
            throw OfficeError(QStringLiteral("The office rendered no picture at %1").arg(path));
        pictures << picture;
    }
    return pictures;
}

}  // namespace

QList<SlidePictureDifference> comparePictures(OfficeBridge& bridge, const OfficeRef& source,
                                              const OfficeRef& result, const QString& dir,
                                              const QString& name) {
    // The XXXXXX becomes a unique suffix. The folder and every rendered file in it are removed
    // when `rendered` goes out of scope, after the pictures are already held in memory.
    QTemporaryDir rendered(QDir::tempPath() + QStringLiteral("/slatemere-pictures-XXXXXX"));
    if (!rendered.isValid())
        throw AppError(QStringLiteral("No temporary folder for the slides' pictures."));
    // The different base names keep the source's and the result's files apart in the one shared
    // folder.
    const QList<QImage> sources = renderAll(bridge, source, rendered.path(), QStringLiteral("s"));
    const QList<QImage> results = renderAll(bridge, result, rendered.path(), QStringLiteral("r"));
    return comparePictureLists(sources, results, dir, name);
}

}  // namespace slate
