// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "verify/pictures/slidepicturefiles.h"

#include "common/errorpolicy.h"
#include "verify/pictures/slidepictures.h"

namespace slate {

namespace {

QList<QImage> loaded(const SlidePictureFiles& files) {
    QList<QImage> pictures(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files[i].isEmpty())
            continue;
        pictures[i] = QImage(files[i]);
        if (pictures[i].isNull())
            throw AppError(QStringLiteral("The office rendered no picture at %1").arg(files[i]));
    }
    return pictures;
}

}  // namespace

QList<int> slidesToCompareFilesClosely(const SlidePictureFiles& sources,
                                       const SlidePictureFiles& results, const QList<int>& named) {
    return slidesToCompareClosely(loaded(sources), loaded(results), named);
}

QList<SlidePictureDifference> comparePictureFiles(const SlidePictureFiles& sources,
                                                  const SlidePictureFiles& results,
                                                  const QString& dir, const QString& name) {
    return comparePictureLists(loaded(sources), loaded(results), dir, name);
}

}  // namespace slate
