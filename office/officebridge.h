// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "common/errorpolicy.h"
#include "verify/fonts/fontreplacements.h"
#include "verify/presentationdigest.h"

namespace slate {

// Any failure of an office call or of the connection to the office.
class OfficeError : public AppError {
  public:
    using AppError::AppError;
};

// The office ended under the call (killed, crashed): its connection is gone.
class OfficeGoneError : public OfficeError {
  public:
    using OfficeError::OfficeError;
};

// The office could not be started or reached at all.
class OfficeUnavailableError : public OfficeError {
  public:
    using OfficeError::OfficeError;
};

// An office object held by the caller (service manager, desktop, document, controller, frame,
// dispatch helper). What stands behind it is the bridge's; dropping the last reference
// releases it. An empty reference stands for "no object".
class OfficeObject {
  public:
    virtual ~OfficeObject() = default;
};
using OfficeRef = std::shared_ptr<OfficeObject>;

// A com.sun.star.beans.PropertyValue as made by Bridge_GetStruct; its members are set by name.
struct PropertyValue {
    QString name;
    QVariant value;
};
using PropertyList = QList<PropertyValue>;

// The passwords a load may give a document that asks for one while it opens, and what came of
// it. The office is never left waiting for a person: once these are used up it is told no.
struct DocumentPasswords {
    QStringList toTry;   // given in order, one each time the document asks
    bool asked = false;  // the document asked for a password
    int given = 0;       // how many of toTry it was given

    // Protected, and none of the passwords (if any) opened it.
    bool lockedOut(const OfficeRef& document) const { return asked && !document; }
};

// The office's DispatchResultState values.
enum class DispatchState { Failure = 0, Success = 1, DontKnow = 2 };

// What the office said about a dispatch; `known` is false when it gave no result event.
struct DispatchResult {
    bool known = false;
    DispatchState state = DispatchState::DontKnow;
    bool succeeded() const { return known && state == DispatchState::Success; }
};

inline const QString kServiceManagerName = QStringLiteral("com.sun.star.ServiceManager");
inline const QString kDesktopService = QStringLiteral("com.sun.star.frame.Desktop");
inline const QString kDispatchHelperService = QStringLiteral("com.sun.star.frame.DispatchHelper");
inline const QString kPropertyValueType = QStringLiteral("com.sun.star.beans.PropertyValue");

// Every call a bridge carries out, stated once: X(result, name, parameters, arguments). The
// interface below, the forwarding bridge and every implementation declare theirs from these
// lists, so a new call is one line here and one definition in each bridge.
#define SLATE_OFFICE_CALLS(X)                                                                     \
    X(OfficeRef, doObtainServiceManager, (const QString& automationName), (automationName))       \
    X(OfficeRef, doCreateInstance, (OfficeObject & serviceManager, const QString& serviceName),   \
      (serviceManager, serviceName))                                                              \
    X(PropertyValue, doBridgeGetStruct, (OfficeObject & serviceManager, const QString& typeName), \
      (serviceManager, typeName))                                                                 \
    X(OfficeRef, doLoadComponentFromURL,                                                          \
      (OfficeObject & desktop, const QString& url, const QString& targetFrameName,                \
       qint16 searchFlags, const PropertyList& arguments),                                        \
      (desktop, url, targetFrameName, searchFlags, arguments))                                    \
    X(OfficeRef, doLoadPresentationToRead,                                                        \
      (OfficeObject & serviceManager, const QString& url, const PropertyList& arguments),         \
      (serviceManager, url, arguments))                                                           \
    X(OfficeRef, doGetCurrentController, (OfficeObject & document), (document))                   \
    X(OfficeRef, doGetFrame, (OfficeObject & controller), (controller))                           \
    X(DispatchResult, doExecuteDispatch,                                                          \
      (OfficeObject & dispatchHelper, OfficeObject & frame, const QString& command,               \
       const QString& targetFrameName, qint16 searchFlags, const PropertyList& arguments),        \
      (dispatchHelper, frame, command, targetFrameName, searchFlags, arguments))                  \
    X(void, doClose, (OfficeObject & document, bool deliverOwnership),                            \
      (document, deliverOwnership))                                                               \
    X(bool, doHasExportFilter, (const QString& filterName), (filterName))                         \
    X(QStringList, doRenderSlides,                                                                \
      (OfficeObject & document, const QString& folder, const QString& baseName, int pixelWidth,   \
       const QList<int>& slides),                                                                 \
      (document, folder, baseName, pixelWidth, slides))                                           \
    X(PresentationDigest, doDescribePresentation,                                                 \
      (OfficeObject & document, const DigestReading& reading), (document, reading))

// The calls a bridge may leave to the interface's own answer.
#define SLATE_OFFICE_OPTIONAL_CALLS(X)                                                   \
    X(OfficeRef, doLoadWithPasswords,                                                    \
      (OfficeObject & desktop, const QString& url, const QString& targetFrameName,       \
       qint16 searchFlags, const PropertyList& arguments, DocumentPasswords& passwords), \
      (desktop, url, targetFrameName, searchFlags, arguments, passwords))                \
    X(void, doStartFontTracking, (), ())                                                 \
    X(QList<FontUse>, doFinishFontTracking, (), ())

// In a bridge's class: an override of every call.
#define SLATE_OFFICE_CALL_OVERRIDE(result, name, parameters, arguments) \
    result name parameters override;
#define SLATE_OVERRIDE_OFFICE_CALLS                \
    SLATE_OFFICE_CALLS(SLATE_OFFICE_CALL_OVERRIDE) \
    SLATE_OFFICE_OPTIONAL_CALLS(SLATE_OFFICE_CALL_OVERRIDE)

// The calls this program makes on the office, with their arguments in order. Public
// members check that the object they act on exists, as a late-bound call on no object
// would fail; implementations provide the do* members.
class OfficeBridge {
  public:
    virtual ~OfficeBridge() = default;

    // A new reference to the office's service manager; throws when the office cannot be
    // reached (OfficeUnavailableError).
    OfficeRef obtainServiceManager(const QString& automationName = kServiceManagerName);
    OfficeRef createInstance(const OfficeRef& serviceManager, const QString& serviceName);
    PropertyValue bridgeGetStruct(const OfficeRef& serviceManager, const QString& typeName);
    // May return an empty reference when the office gives no document.
    OfficeRef loadComponentFromURL(const OfficeRef& desktop, const QString& url,
                                   const QString& targetFrameName, qint16 searchFlags,
                                   const PropertyList& arguments);
    // The same for a document that may ask for a password while it opens.
    OfficeRef loadComponentFromURL(const OfficeRef& desktop, const QString& url,
                                   const QString& targetFrameName, qint16 searchFlags,
                                   const PropertyList& arguments, DocumentPasswords& passwords);
    // Opens a presentation with no window and no view: to be read, not shown or saved.
    // An empty reference when the office cannot open it.
    OfficeRef loadPresentationToRead(const OfficeRef& serviceManager, const QString& url,
                                     const PropertyList& arguments);
    OfficeRef getCurrentController(const OfficeRef& document);
    OfficeRef getFrame(const OfficeRef& controller);
    DispatchResult executeDispatch(const OfficeRef& dispatchHelper, const OfficeRef& frame,
                                   const QString& command, const QString& targetFrameName,
                                   qint16 searchFlags, const PropertyList& arguments);
    // "Close" on the document.
    void close(const OfficeRef& document, bool deliverOwnership);

    // Whether the office can save through the named export filter: an office installed
    // without its presentation module still answers, but lacks the filters this program
    // needs. Throws OfficeError when the office cannot be asked.
    bool hasExportFilter(const QString& filterName);

    // What an open presentation holds, slide by slide, for comparing a result with its source.
    PresentationDigest describePresentation(const OfficeRef& document,
                                            const DigestReading& reading = {});
    // Renders the `slides` of `document` (numbered from 1; empty: every slide), in order, as
    // opaque pictures `pixelWidth` wide (the height keeps the slide's shape) into the existing
    // `folder`, one file each, named after `baseName` and their slides; returns the paths
    // written. A slide the document does not have is left out.
    QStringList renderSlides(const OfficeRef& document, const QString& folder,
                             const QString& baseName, int pixelWidth,
                             const QList<int>& slides = {});

    // Which fonts the office was asked for and which it used, from startFontTracking() to
    // finishFontTracking(), over everything the whole office process lays out meanwhile. An
    // office that cannot tell gives an empty list; only a lost office throws.
    void startFontTracking();
    QList<FontUse> finishFontTracking();

  protected:
#define SLATE_DECLARE_PURE_CALL(result, name, parameters, arguments) \
    virtual result name parameters = 0;
#define SLATE_DECLARE_CALL(result, name, parameters, arguments) virtual result name parameters;
    SLATE_OFFICE_CALLS(SLATE_DECLARE_PURE_CALL)
    // A bridge that cannot answer a password request loads as without passwords; one that
    // cannot track fonts tracks nothing.
    SLATE_OFFICE_OPTIONAL_CALLS(SLATE_DECLARE_CALL)
#undef SLATE_DECLARE_PURE_CALL
#undef SLATE_DECLARE_CALL

  private:
    // It passes each call on as it came, the objects it acts on already checked.
    friend class ForwardingBridge;
};

// A new property value from a service manager of its own, with its two members set.
PropertyValue MakePropertyValue(OfficeBridge& bridge, const QString& name, const QVariant& value);

}  // namespace slate
