// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/officewarmup.h"

#include "common/paths.h"
#include "common/savefolder.h"
#include "office/fileurl.h"
#include "office/officebridge.h"
#include "office/officecalls.h"

namespace slate {

namespace {

// Saves the document through the dispatcher, as the run does, and closes it.
void saveAndClose(OfficeBridge& bridge, const OfficeRef& helper, const OfficeRef& document,
                  PropertyList save) {
    // A null document from the load stops the warm-up before any save is tried.
    if (!document)
        throw OfficeError(QStringLiteral("The office gave no document to warm up with."));
    const OfficeRef frame = bridge.getFrame(bridge.getCurrentController(document));
    // Saves through the dispatch helper on the document's frame, the same way the run saves.
    const DispatchResult saved = officecalls::saveAs(bridge, helper, frame, save);
    // The document is closed before the result is checked, so a failed save still leaves no
    // document open.
    bridge.close(document, true);
    // An unknown result is not counted as failure; only a known, unsuccessful save throws.
    if (saved.known && !saved.succeeded())
        throw OfficeError(QStringLiteral("The office could not save its warm-up document."));
}

}  // namespace

void warmOffice(OfficeBridge& bridge, FileSystem& files, const QString& folder) {
    // An empty path means no scratch folder could be made under `folder`, and the warm-up throws.
    const SaveFolder scratch(files, folder);
    if (scratch.path().isEmpty())
        throw OfficeError(
            QStringLiteral("No folder to warm the office up in under %1.").arg(quotedName(folder)));
    const QString presentation = scratch.path() + QStringLiteral("/warm.odp");
    const QString result = scratch.path() + QStringLiteral("/warm.ppt");
    const OfficeRef manager = bridge.obtainServiceManager();
    const OfficeRef desktop = bridge.createInstance(manager, kDesktopService);
    const OfficeRef helper = bridge.createInstance(manager, kDispatchHelperService);
    // The first pass makes a new presentation from the factory URL and saves it as warm.odp with
    // the impress8 filter.
    saveAndClose(
        bridge, helper,
        officecalls::loadHidden(bridge, desktop, QStringLiteral("private:factory/simpress")),
        {officecalls::targetUrl(bridge, fileUrlFromPath(presentation, QLatin1Char('/'))),
         MakePropertyValue(bridge, QStringLiteral("FilterName"), QStringLiteral("impress8"))});
    // The second pass loads warm.odp back and saves it as warm.ppt with the PowerPoint 97 filter
    // and the selection-only property. This exercises both import and export.
    saveAndClose(
        bridge, helper,
        officecalls::loadHidden(bridge, desktop, fileUrlFromPath(presentation, QLatin1Char('/'))),
        {officecalls::targetUrl(bridge, fileUrlFromPath(result, QLatin1Char('/'))),
         officecalls::powerPoint97Filter(bridge), officecalls::selectionOnly(bridge)});
}

}  // namespace slate
