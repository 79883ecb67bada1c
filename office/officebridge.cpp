// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/officebridge.h"

namespace slate {

namespace {
// Turns an empty reference into an OfficeError that names the call, for example "Object variable
// not set (getFrame on no object)", so the do* members always receive a live object by plain
// reference and never see an empty one.
OfficeObject& require(const OfficeRef& object, const char* call) {
    if (!object) {
        throw OfficeError(
            QStringLiteral("Object variable not set (%1 on no object)").arg(QLatin1String(call)));
    }
    return *object;
}
}  // namespace

// Has no object to act on yet, so it is passed on unchecked.
OfficeRef OfficeBridge::obtainServiceManager(const QString& automationName) {
    return doObtainServiceManager(automationName);
}

OfficeRef OfficeBridge::createInstance(const OfficeRef& serviceManager,
                                       const QString& serviceName) {
    return doCreateInstance(require(serviceManager, "createInstance"), serviceName);
}

PropertyValue OfficeBridge::bridgeGetStruct(const OfficeRef& serviceManager,
                                            const QString& typeName) {
    return doBridgeGetStruct(require(serviceManager, "Bridge_GetStruct"), typeName);
}

OfficeRef OfficeBridge::loadComponentFromURL(const OfficeRef& desktop, const QString& url,
                                             const QString& targetFrameName, qint16 searchFlags,
                                             const PropertyList& arguments) {
    return doLoadComponentFromURL(require(desktop, "loadComponentFromURL"), url, targetFrameName,
                                  searchFlags, arguments);
}

OfficeRef OfficeBridge::loadComponentFromURL(const OfficeRef& desktop, const QString& url,
                                             const QString& targetFrameName, qint16 searchFlags,
                                             const PropertyList& arguments,
                                             DocumentPasswords& passwords) {
    // Goes through doLoadWithPasswords rather than doLoadComponentFromURL, so the same public name
    // reaches a bridge's password handling when it has one.
    return doLoadWithPasswords(require(desktop, "loadComponentFromURL"), url, targetFrameName,
                               searchFlags, arguments, passwords);
}

OfficeRef OfficeBridge::loadPresentationToRead(const OfficeRef& serviceManager, const QString& url,
                                               const PropertyList& arguments) {
    return doLoadPresentationToRead(require(serviceManager, "loadPresentationToRead"), url,
                                    arguments);
}

// The default leaves `passwords` untouched and loads as without them, so `asked` stays false and
// lockedOut() is false even when the office returns no document.
OfficeRef OfficeBridge::doLoadWithPasswords(OfficeObject& desktop, const QString& url,
                                            const QString& targetFrameName, qint16 searchFlags,
                                            const PropertyList& arguments, DocumentPasswords&) {
    return doLoadComponentFromURL(desktop, url, targetFrameName, searchFlags, arguments);
}

OfficeRef OfficeBridge::getCurrentController(const OfficeRef& document) {
    return doGetCurrentController(require(document, "getCurrentController"));
}

OfficeRef OfficeBridge::getFrame(const OfficeRef& controller) {
    return doGetFrame(require(controller, "getFrame"));
}

DispatchResult OfficeBridge::executeDispatch(const OfficeRef& dispatchHelper,
                                             const OfficeRef& frame, const QString& command,
                                             const QString& targetFrameName, qint16 searchFlags,
                                             const PropertyList& arguments) {
    // Binding the helper to a local first makes it checked before the frame, whatever order the
    // compiler evaluates arguments in; both failures carry the same call name.
    OfficeObject& helper = require(dispatchHelper, "executeDispatch");
    return doExecuteDispatch(helper, require(frame, "executeDispatch"), command, targetFrameName,
                             searchFlags, arguments);
}

// The message names "Close", the office's own method, rather than this member's name.
void OfficeBridge::close(const OfficeRef& document, bool deliverOwnership) {
    doClose(require(document, "Close"), deliverOwnership);
}

// Acts on no object, so there is nothing to check; any failure comes from the implementation.
bool OfficeBridge::hasExportFilter(const QString& filterName) {
    return doHasExportFilter(filterName);
}

PresentationDigest OfficeBridge::describePresentation(const OfficeRef& document,
                                                      const DigestReading& reading) {
    return doDescribePresentation(require(document, "describePresentation"), reading);
}

QStringList OfficeBridge::renderSlides(const OfficeRef& document, const QString& folder,
                                       const QString& baseName, int pixelWidth,
                                       const QList<int>& slides) {
    return doRenderSlides(require(document, "renderSlides"), folder, baseName, pixelWidth, slides);
}

// Defaults for a bridge that cannot track fonts: starting does nothing and finishing yields an
// empty list, never an error.
void OfficeBridge::doStartFontTracking() {}

QList<FontUse> OfficeBridge::doFinishFontTracking() {
    return {};
}

void OfficeBridge::startFontTracking() {
    doStartFontTracking();
}

QList<FontUse> OfficeBridge::finishFontTracking() {
    return doFinishFontTracking();
}

// Each call obtains its own service manager, asks it for a blank PropertyValue struct and only
// then fills in the name and value. So every property costs office calls, and an unreachable
// office throws here. An empty service manager from the bridge is caught by require inside
// bridgeGetStruct.
PropertyValue MakePropertyValue(OfficeBridge& bridge, const QString& name, const QVariant& value) {
    const OfficeRef serviceManager = bridge.obtainServiceManager(kServiceManagerName);
    PropertyValue property = bridge.bridgeGetStruct(serviceManager, kPropertyValueType);
    property.name = name;
    property.value = value;
    return property;
}

}  // namespace slate
