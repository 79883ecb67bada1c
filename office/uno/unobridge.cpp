// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/uno/unobridge.h"

#include <algorithm>

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <rtl/ref.hxx>

#include "office/fileurl.h"
#include "office/uno/inofficereader.h"
#include "office/uno/loadinteraction.h"
#include "office/uno/officesession.h"
#include "office/uno/unodigest.h"
#include "office/uno/unofonts.h"
#include "office/uno/unoslidepictures.h"
#include "office/uno/unovalues.h"

namespace slate {

using namespace uno_detail;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// Every other method reaches the UNO reference behind an OfficeObject through this downcast. An
// object made by another kind of bridge is refused with an OfficeError rather than used.
UnoObject& unoObject(OfficeObject& object) {
    auto* uno = dynamic_cast<UnoObject*>(&object);
    if (!uno)
        throw OfficeError(QStringLiteral("The object does not come from this office connection"));
    return *uno;
}

// The interface behind a late-bound call; a missing one is the "no such method" failure.
template <class Interface>
Reference<Interface> require(OfficeObject& object, const char* call) {
    // UNO_QUERY leaves the reference empty when the object lacks the interface. The call's name,
    // such as "getFrame", then goes into the message.
    Reference<Interface> found(unoObject(object).object(), UNO_QUERY);
    if (!found.is()) {
        throw OfficeError(
            QStringLiteral("The office object does not support %1").arg(QLatin1String(call)));
    }
    return found;
}

// The service that doHasExportFilter asks, by filter name, for each filter's properties.
const QString kFilterFactory = QStringLiteral("com.sun.star.document.FilterFactory");
// The filter flag that says the filter can write documents.
constexpr sal_Int32 kExportFlag = 0x2;

// A null UNO reference becomes a null OfficeRef, so callers test one pointer for "no object". The
// context travels only where it is passed. The service manager gets it so that doCreateInstance
// and doLoadPresentationToRead can create services in the same context. Controllers, frames and
// documents loaded through the desktop get an empty one.
OfficeRef wrap(const Reference<css::uno::XInterface>& object,
               const Reference<css::uno::XComponentContext>& context = {}) {
    if (!object.is())
        return nullptr;
    return std::make_shared<UnoObject>(object, context);
}

// Closes a model whose load failed; it holds nothing worth a second error.
void closeQuietly(const Reference<css::frame::XLoadable>& model) {
    // close(true) hands ownership over. Any UNO exception from it is dropped, so the caller's
    // plain return after a failed load stands.
    try {
        Reference<css::util::XCloseable>(model, UNO_QUERY_THROW)->close(true);
    } catch (const css::uno::Exception&) {
    }
}

}  // namespace

// The in-office reader gets its library only when connectUrl is empty, that is when this program
// starts the office itself. Otherwise it gets empty text.
UnoBridge::UnoBridge(OfficeOptions options)
    : session_(std::make_unique<OfficeSession>(options)),
      // Nothing of this program's is loaded into an office it did not start.
      reader_(std::make_unique<InOfficeReader>(options.connectUrl.isEmpty() ? options.readerLibrary
                                                                            : QString())),
      fontTrackers_(std::make_unique<FontTrackers>()) {}

UnoBridge::~UnoBridge() = default;

void UnoBridge::shutdown() {
    session_->shutdown();
}

void UnoBridge::restart() {
    session_->restart();
}

void UnoBridge::endForGood() {
    session_->endForGood();
}

qint64 UnoBridge::officeProcessId() const {
    return session_->officeProcessId();
}

bool UnoBridge::readsInOffice() const {
    return reader_->loaded();
}

// Only the service manager's name is accepted. root() may start the office and connect first, and
// it throws OfficeUnavailableError when it cannot.
OfficeRef UnoBridge::doObtainServiceManager(const QString& automationName) {
    if (automationName != kServiceManagerName) {
        throw OfficeUnavailableError(
            QStringLiteral("Cannot create the automation object \"%1\"").arg(automationName));
    }
    const OfficeSession::Root root = session_->root();
    return wrap(root.serviceManager, root.context);
}

OfficeRef UnoBridge::doCreateInstance(OfficeObject& serviceManager, const QString& serviceName) {
    OfficeRef created;
    // require and the factory call run inside call, so their failures also leave as OfficeError
    // under the call deadline.
    session_->call([&] {
        const auto factory =
            require<css::lang::XMultiComponentFactory>(serviceManager, "createInstance");
        const Reference<css::uno::XComponentContext>& context = unoObject(serviceManager).context();
        created =
            wrap(factory->createInstanceWithContext(toOUString(serviceName), context), context);
    });
    // A service name the office does not know gives a null reference rather than an exception. It
    // is turned into an error here, outside the deadline.
    if (!created) {
        throw OfficeError(
            QStringLiteral("The office cannot create the service \"%1\"").arg(serviceName));
    }
    return created;
}

PropertyValue UnoBridge::doBridgeGetStruct(OfficeObject& serviceManager, const QString& typeName) {
    // Called only for its check: an object from elsewhere throws before the type name is looked
    // at. PropertyValue is the one structure offered, returned default-constructed.
    unoObject(serviceManager);
    if (typeName != kPropertyValueType)
        throw OfficeError(QStringLiteral("The office has no structure type \"%1\"").arg(typeName));
    return PropertyValue{};
}

OfficeRef UnoBridge::doLoadComponentFromURL(OfficeObject& desktop, const QString& url,
                                            const QString& targetFrameName, qint16 searchFlags,
                                            const PropertyList& arguments) {
    // An empty set of passwords, so the handler has none to try.
    DocumentPasswords none;
    return doLoadWithPasswords(desktop, url, targetFrameName, searchFlags, arguments, none);
}

OfficeRef UnoBridge::doLoadWithPasswords(OfficeObject& desktop, const QString& url,
                                         const QString& targetFrameName, qint16 searchFlags,
                                         const PropertyList& arguments,
                                         DocumentPasswords& passwords) {
    // The handler goes after the caller's arguments. With two arguments the sequence grows to
    // three, and the handler sits at index 2.
    auto properties = toPropertySequence(arguments);
    // Every load answers the office's questions itself: a headless office asked for a
    // password by no handler fails the load without saying why.
    const rtl::Reference<LoadInteraction> interaction(new LoadInteraction(passwords.toTry));
    const sal_Int32 count = properties.getLength();
    properties.realloc(count + 1);
    properties.getArray()[count] = css::beans::PropertyValue(
        "InteractionHandler", 0,
        css::uno::Any(Reference<css::task::XInteractionHandler>(interaction.get())),
        css::beans::PropertyState_DIRECT_VALUE);
    OfficeRef document;
    session_->call([&] {
        const auto loader = require<css::frame::XComponentLoader>(desktop, "loadComponentFromURL");
        document = wrap(loader->loadComponentFromURL(toOUString(url), toOUString(targetFrameName),
                                                     searchFlags, properties));
    });
    // The handler's outcome goes back into passwords only when the load returned. A failing call
    // throws past this line.
    interaction->tell(passwords);
    return document;
}

OfficeRef UnoBridge::doLoadPresentationToRead(OfficeObject& serviceManager, const QString& url,
                                              const PropertyList& arguments) {
    auto properties = toPropertySequence(arguments);
    // Asked for a password, the load is told no: a result is read as it was written.
    const rtl::Reference<LoadInteraction> interaction(new LoadInteraction({}));
    const css::beans::PropertyValue added[] = {
        css::beans::PropertyValue("URL", 0, css::uno::Any(toOUString(url)),
                                  css::beans::PropertyState_DIRECT_VALUE),
        css::beans::PropertyValue(
            "InteractionHandler", 0,
            css::uno::Any(Reference<css::task::XInteractionHandler>(interaction.get())),
            css::beans::PropertyState_DIRECT_VALUE)};
    const sal_Int32 count = properties.getLength();
    // Both URL and the handler are appended. With one caller argument the sequence grows to three.
    properties.realloc(count + sal_Int32(std::size(added)));
    std::copy(std::begin(added), std::end(added), properties.getArray() + count);
    OfficeRef document;
    session_->call([&] {
        const auto factory =
            require<css::lang::XMultiComponentFactory>(serviceManager, "loadPresentationToRead");
        const Reference<css::uno::XComponentContext>& context = unoObject(serviceManager).context();
        // A model loaded by itself gets no frame, controller or view: a third less to build.
        const Reference<css::frame::XLoadable> model(
            factory->createInstanceWithContext("com.sun.star.presentation.PresentationDocument",
                                               context),
            UNO_QUERY);
        if (!model.is())
            throw OfficeError(QStringLiteral("The office cannot make a presentation"));
        // A file the office cannot read throws (an import filter may throw anything), where a
        // load through the desktop gives no document; a lost connection goes on.
        try {
            // Only DisposedException is passed on, so the session sees the lost connection. Any
            // other exception closes the half-loaded model and leaves document null, the same
            // result a failed desktop load gives.
            model->load(properties);
        } catch (const css::lang::DisposedException&) {
            throw;
        } catch (const css::uno::Exception&) {
            closeQuietly(model);
            return;
        }
        document = wrap(model, context);
    });
    return document;
}

OfficeRef UnoBridge::doGetCurrentController(OfficeObject& document) {
    OfficeRef controller;
    session_->call([&] {
        // The document's own controller, wrapped without a context, is null when the office
        // returns none.
        controller = wrap(
            require<css::frame::XModel>(document, "getCurrentController")->getCurrentController());
    });
    return controller;
}

OfficeRef UnoBridge::doGetFrame(OfficeObject& controller) {
    OfficeRef frame;
    session_->call([&] {
        // The frame comes back null when the controller has none. The caller gets nullptr, not an
        // error.
        frame = wrap(require<css::frame::XController>(controller, "getFrame")->getFrame());
    });
    return frame;
}

DispatchResult UnoBridge::doExecuteDispatch(OfficeObject& dispatchHelper, OfficeObject& frame,
                                            const QString& command, const QString& targetFrameName,
                                            qint16 searchFlags, const PropertyList& arguments) {
    // The properties are converted before call, so conversion happens outside the deadline.
    const auto properties = toPropertySequence(arguments);
    DispatchResult result;
    session_->call([&] {
        const auto helper = require<css::frame::XDispatchHelper>(dispatchHelper, "executeDispatch");
        const auto provider = require<css::frame::XDispatchProvider>(frame, "executeDispatch");
        // Both interfaces are checked before dispatching. A frame without XDispatchProvider fails
        // by name without reaching the helper.
        result = toDispatchResult(helper->executeDispatch(
            provider, toOUString(command), toOUString(targetFrameName), searchFlags, properties));
    });
    return result;
}

void UnoBridge::doClose(OfficeObject& document, bool deliverOwnership) {
    // The deliverOwnership flag is passed straight to XCloseable::close.
    session_->call(
        [&] { require<css::util::XCloseable>(document, "Close")->close(deliverOwnership); });
}

bool UnoBridge::doHasExportFilter(const QString& filterName) {
    // The root is fetched before call, so starting or connecting to the office does not count
    // against the call deadline.
    const OfficeSession::Root root = session_->root();
    bool found = false;
    session_->call([&] {
        const Reference<css::container::XNameAccess> filters(
            root.serviceManager->createInstanceWithContext(toOUString(kFilterFactory),
                                                           root.context),
            UNO_QUERY);
        if (!filters.is())
            throw OfficeError(QStringLiteral("The office has no filter factory"));
        const rtl::OUString name = toOUString(filterName);
        // A filter name the office lacks is a plain false, not an error.
        if (!filters->hasByName(name))
            return;
        css::uno::Sequence<css::beans::PropertyValue> properties;
        filters->getByName(name) >>= properties;
        // An existing filter counts as able to export unless an integer "Flags" says otherwise.
        // Flags 0x3 has bit 0x2 set and gives true. Flags 0x1 gives false. A filter without Flags
        // stays true.
        found = true;
        for (const css::beans::PropertyValue& property : properties) {
            sal_Int32 flags = 0;
            if (property.Name == "Flags" && (property.Value >>= flags))
                found = (flags & kExportFlag) != 0;
        }
    });
    return found;
}

PresentationDigest UnoBridge::doDescribePresentation(OfficeObject& document,
                                                     const DigestReading& reading) {
    const OfficeSession::Root root = session_->root();
    PresentationDigest digest;
    session_->call([&] {
        const Reference<css::uno::XInterface>& object = unoObject(document).object();
        // The in-office reader is asked first. When it returns no value, the digest is built by
        // describeDocument over the connection instead.
        if (std::optional<PresentationDigest> read =
                reader_->describe(object, root.context, reading))
            digest = std::move(*read);
        else
            digest = describeDocument(object, root.context, reading);
    });
    return digest;
}

QStringList UnoBridge::doRenderSlides(OfficeObject& document, const QString& folder,
                                      const QString& baseName, int pixelWidth,
                                      const QList<int>& slides) {
    // Checked before root() and outside call. A document that is not a drawing or presentation
    // fails at once with the "no such method" message.
    require<css::drawing::XDrawPagesSupplier>(document, "renderSlides");
    const OfficeSession::Root root = session_->root();
    // The folder goes in as a file URL with '/' separators. The caller's plain path is kept for
    // the returned names.
    const SlideDrawing drawing{fileUrlFromPath(folder, QLatin1Char('/')), baseName, pixelWidth,
                               slides};
    QList<int> drawn;
    session_->call([&] {
        const Reference<css::uno::XInterface>& object = unoObject(document).object();
        // As with the digest, the in-office reader draws first. An empty result falls back to
        // drawSlides over the connection.
        if (std::optional<QList<int>> inOffice = reader_->draw(object, root.context, drawing))
            drawn = std::move(*inOffice);
        else
            drawn = drawSlides(object, root.context, drawing);
    });
    QStringList written;
    // Paths are made only for slides reported as drawn. Asking for slides 1 and 3 with only 1
    // drawn gives one path.
    for (const int slide : drawn)
        written << folder + u'/' + slidePictureName(baseName, slide);
    return written;
}

void UnoBridge::doStartFontTracking() {
    const OfficeSession::Root root = session_->root();
    session_->call([&] {
        // A null tracker means no tracking is started, and no error is raised.
        if (const auto tracker = fontTrackers_->of(root.serviceManager, root.context); tracker.is())
            tracker->startTrackingFontMappingUse();
    });
}

QList<FontUse> UnoBridge::doFinishFontTracking() {
    const OfficeSession::Root root = session_->root();
    QList<FontUse> uses;
    session_->call([&] {
        // With no tracker, uses stays empty, matching an office that tracked nothing.
        if (const auto tracker = fontTrackers_->of(root.serviceManager, root.context); tracker.is())
            uses = fontUses(tracker->finishTrackingFontMappingUse());
    });
    return uses;
}

}  // namespace slate
