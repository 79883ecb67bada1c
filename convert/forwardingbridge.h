// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include "convert/officebridge.h"

namespace slate {

// Passes every call on to another bridge, so that a bridge adding something to a few calls
// (timing them, say) overrides only those and calls this base for the rest.
class ForwardingBridge : public OfficeBridge {
  public:
    // Holds only a reference, so `inner` must outlive this bridge; nothing here owns or ends it.
    explicit ForwardingBridge(OfficeBridge& inner) : inner_(inner) {}

  protected:
    OfficeRef doObtainServiceManager(const QString& automationName) override;
    OfficeRef doCreateInstance(OfficeObject& serviceManager, const QString& serviceName) override;
    PropertyValue doBridgeGetStruct(OfficeObject& serviceManager, const QString& typeName) override;
    OfficeRef doLoadComponentFromURL(OfficeObject& desktop, const QString& url,
                                     const QString& targetFrameName, qint16 searchFlags,
                                     const PropertyList& arguments) override;
    OfficeRef doGetCurrentController(OfficeObject& document) override;
    OfficeRef doGetFrame(OfficeObject& controller) override;
    DispatchResult doExecuteDispatch(OfficeObject& dispatchHelper, OfficeObject& frame,
                                     const QString& command, const QString& targetFrameName,
                                     qint16 searchFlags, const PropertyList& arguments) override;
    void doClose(OfficeObject& document, bool deliverOwnership) override;
    bool doHasExportFilter(const QString& filterName) override;
    QStringList doRenderSlides(OfficeObject& document, const QString& folder,
                               const QString& baseName, int pixelWidth,
                               const QList<int>& slides) override;
    // The passwords are taken by non-const reference, so whatever the call records in them reaches
    // the caller.
    OfficeRef doLoadWithPasswords(OfficeObject& desktop, const QString& url,
                                  const QString& targetFrameName, qint16 searchFlags,
                                  const PropertyList& arguments,
                                  DocumentPasswords& passwords) override;
    PresentationDigest doDescribePresentation(OfficeObject& document,
                                              const DigestReading& reading) override;
    void doStartFontTracking() override;
    // Presumably called after doStartFontTracking; the uses it returns are those recorded since
    // that start.
    QList<FontUse> doFinishFontTracking() override;

  private:
    // A reference member cannot be reseated, so this class cannot be copy-assigned, and copies
    // made by construction share one inner bridge.
    OfficeBridge& inner_;
};

}  // namespace slate
