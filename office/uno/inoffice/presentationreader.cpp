// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

// A component the office loads into its own process to read a presentation there. Read over
// the connection, every shape, text and property is a round trip (about a hundred per slide);
// read here, the whole digest is one call, and verifying a result costs little more than
// loading it.

#include <uno/lbnames.h>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <cppuhelper/factory.hxx>
#include <cppuhelper/implbase1.hxx>

#include <cstring>

#include "office/uno/inoffice/presentationreader.h"
#include "office/uno/unodigest.h"
#include "office/uno/unoslidepictures.h"
#include "office/uno/unovalues.h"

namespace {

namespace css = com::sun::star;
using css::uno::Reference;

class PresentationReader : public cppu::WeakImplHelper1<css::task::XJob> {
  public:
    explicit PresentationReader(Reference<css::uno::XComponentContext> context)
        : context_(std::move(context)) {}

    // Arguments: the open document, and how closely to read it; the answer is the digest's
    // bytes. Or, with a picture width, which of its slides to draw where; the answer is the
    // numbers of the slides drawn.
    css::uno::Any SAL_CALL
    execute(const css::uno::Sequence<css::beans::NamedValue>& arguments) override {
        Reference<css::uno::XInterface> document;
        slate::DigestReading reading;
        slate::uno_detail::SlideDrawing drawing;
        for (const css::beans::NamedValue& argument : arguments) {
            if (argument.Name == slate::kReaderDocument)
                argument.Value >>= document;
            else if (argument.Name == slate::kReaderFonts)
                argument.Value >>= reading.fonts;
            else
                takeDrawing(argument, drawing);
        }
        // Anything but a UNO exception must not leave: it would end the office.
        try {
            if (drawing.pixelWidth > 0)
                return drawn(document, drawing);
            const QByteArray bytes = slate::digestToBytes(
                slate::uno_detail::describeDocument(document, context_, reading));
            return css::uno::Any(css::uno::Sequence<sal_Int8>(
                reinterpret_cast<const sal_Int8*>(bytes.constData()), bytes.size()));
        } catch (const css::uno::Exception&) {
            throw;
        } catch (const std::exception& e) {
            throw css::uno::RuntimeException(rtl::OUString::createFromAscii(e.what()));
        }
    }

  private:
    static void takeDrawing(const css::beans::NamedValue& argument,
                            slate::uno_detail::SlideDrawing& drawing) {
        rtl::OUString text;
        css::uno::Sequence<sal_Int32> slides;
        if (argument.Name == slate::kReaderPictureFolder && (argument.Value >>= text))
            drawing.folderUrl = slate::uno_detail::toQString(text);
        else if (argument.Name == slate::kReaderPictureName && (argument.Value >>= text))
            drawing.baseName = slate::uno_detail::toQString(text);
        else if (argument.Name == slate::kReaderPictureWidth)
            argument.Value >>= drawing.pixelWidth;
        else if (argument.Name == slate::kReaderPictureSlides && (argument.Value >>= slides))
            drawing.slides = QList<int>(slides.begin(), slides.end());
    }

    css::uno::Any drawn(const Reference<css::uno::XInterface>& document,
                        const slate::uno_detail::SlideDrawing& drawing) {
        const QList<int> slides = slate::uno_detail::drawSlides(document, context_, drawing);
        return css::uno::Any(css::uno::Sequence<sal_Int32>(slides.constData(), slides.size()));
    }

    Reference<css::uno::XComponentContext> context_;
};

Reference<css::uno::XInterface> SAL_CALL
create(const Reference<css::uno::XComponentContext>& context) {
    return static_cast<cppu::OWeakObject*>(new PresentationReader(context));
}

}  // namespace

extern "C" {

SAL_DLLPUBLIC_EXPORT void SAL_CALL component_getImplementationEnvironment(const char** environment,
                                                                          uno_Environment**) {
    *environment = CPPU_CURRENT_LANGUAGE_BINDING_NAME;
}

SAL_DLLPUBLIC_EXPORT void* SAL_CALL component_getFactory(const char* implementation, void*, void*) {
    if (std::strcmp(implementation, slate::kReaderImplementation) != 0)
        return nullptr;
    const rtl::OUString name = rtl::OUString::createFromAscii(slate::kReaderImplementation);
    const css::uno::Sequence<rtl::OUString> services(&name, 1);
    const Reference<css::lang::XSingleComponentFactory> factory =
        cppu::createSingleComponentFactory(create, name, services);
    factory->acquire();  // the loader takes over this reference
    return factory.get();
}

}  // extern "C"
