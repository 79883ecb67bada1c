// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "app/runendtext.h"

#include "engine/batchrun.h"

namespace slate {

// Picks one of four messages from the failed and differ counts, so the box says only what went
// wrong.
QString runEndText(const RunSummary& summary) {
    if (summary.failed == 0 && summary.differ == 0)
        return runtext::kDone;
    // The count shown is the failed files when any failed, otherwise the differing ones; with 2
    // failed of 5 attempted this reads "2 of 5 files".
    const QString files =
        QStringLiteral("%1 of %2 %3")
            .arg(summary.failed > 0 ? summary.failed : summary.differ)
            .arg(summary.attempted)
            .arg(summary.attempted == 1 ? QStringLiteral("file") : QStringLiteral("files"));
    const QString differ = summary.differ == 1 ? QStringLiteral("differs from its source")
                                               : QStringLiteral("differ from their source");
    if (summary.failed == 0)
        return QStringLiteral("Done. %1 %2.").arg(files, differ);
    if (summary.differ == 0)
        return QStringLiteral("Done. %1 failed.").arg(files);
    // With 2 of 5 failed and 1 differing this gives "Done. 2 of 5 files failed and 1 differs from
    // its source."
    return QStringLiteral("Done. %1 failed and %2 %3.").arg(files).arg(summary.differ).arg(differ);
}

}  // namespace slate
