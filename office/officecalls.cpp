// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/officecalls.h"

namespace slate::officecalls {

namespace {
// Shared by targetUrl and retarget, so retarget finds exactly the property that targetUrl made.
const QString kUrl = QStringLiteral("URL");
}

// "_blank" with search flags 0 asks for a new frame; "Hidden" keeps that frame from being shown.
OfficeRef loadHidden(OfficeBridge& bridge, const OfficeRef& desktop, const QString& url) {
    const PropertyList load{MakePropertyValue(bridge, QStringLiteral("Hidden"), true)};
    return bridge.loadComponentFromURL(desktop, url, QStringLiteral("_blank"), 0, load);
}

// Same properties as the plain overload; only the password-aware load differs.
OfficeRef loadHidden(OfficeBridge& bridge, const OfficeRef& desktop, const QString& url,
                     DocumentPasswords& passwords) {
    const PropertyList load{MakePropertyValue(bridge, QStringLiteral("Hidden"), true)};
    return bridge.loadComponentFromURL(desktop, url, QStringLiteral("_blank"), 0, load, passwords);
}

OfficeRef loadResultToRead(OfficeBridge& bridge, const OfficeRef& serviceManager,
                           const QString& url) {
    // Named, the filter spares the office looking into the file to learn what it is; a file
    // that is not what it was written as is unreadable.
    const PropertyList load{MakePropertyValue(bridge, QStringLiteral("ReadOnly"), true),
                            powerPoint97Filter(bridge)};
    // Loads through the service manager rather than a desktop, so no frame is involved.
    return bridge.loadPresentationToRead(serviceManager, url, load);
}

PropertyValue targetUrl(OfficeBridge& bridge, const QString& url) {
    return MakePropertyValue(bridge, kUrl, url);
}

PropertyValue powerPoint97Filter(OfficeBridge& bridge) {
    return MakePropertyValue(bridge, QStringLiteral("FilterName"), kPowerPoint97Filter);
}

PropertyValue selectionOnly(OfficeBridge& bridge) {
    return MakePropertyValue(bridge, QStringLiteral("SelectionOnly"), true);
}

// Rewrites the value of every property named "URL", leaving the rest as they are. A list with no
// such property is left unchanged, and duplicates are all changed.
void retarget(PropertyList& save, const QString& url) {
    for (PropertyValue& property : save) {
        if (property.name == kUrl)
            property.value = url;
    }
}

// An empty target frame name with flags 0 dispatches on `frame` itself. Success is only
// DispatchResult::succeeded(): a known result whose state is Success.
DispatchResult saveAs(OfficeBridge& bridge, const OfficeRef& dispatchHelper, const OfficeRef& frame,
                      const PropertyList& save) {
    return bridge.executeDispatch(dispatchHelper, frame, QStringLiteral(".uno:SaveAs"), QString(),
                                  0, save);
}

}  // namespace slate::officecalls
