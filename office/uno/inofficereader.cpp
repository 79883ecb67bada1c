// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/uno/inofficereader.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/loader/XImplementationLoader.hpp>
#include <com/sun/star/registry/XRegistryKey.hpp>

#include <QFileInfo>
#include <QUrl>

#include "office/uno/inoffice/presentationreader.h"
#include "office/uno/unovalues.h"

namespace slate::uno_detail {

using css::uno::Reference;
using css::uno::UNO_QUERY;

namespace {

// The name goes through createFromAscii, so it must be ASCII, as the reader's argument names are.
css::beans::NamedValue argument(const char* name, const css::uno::Any& value) {
    return css::beans::NamedValue(rtl::OUString::createFromAscii(name), value);
}

}  // namespace

Reference<css::task::XJob> InOfficeReader::readerIn(
    const Reference<css::uno::XComponentContext>& context) {
    // For the same context as last time, the cached reader is returned without loading again. That
    // includes a null remembered from a failed try.
    if (context == loadedInto_)
        return reader_;
    // The context is recorded before any attempt, so a failed load is tried again only for a
    // different context.
    loadedInto_ = context;
    reader_.clear();
    // No library, a null context or a missing file gives a null reader, and that null is
    // remembered for this context.
    if (library_.isEmpty() || !context.is() || !QFileInfo(library_).isFile())
        return reader_;
    // A reader that cannot be loaded leaves the reading to the connection; the office dying
    // meanwhile is the caller's to see.
    try {
        const Reference<css::lang::XMultiComponentFactory> manager = context->getServiceManager();
        // This is the office's own shared-library loader. If the office gives none, the reader
        // stays null.
        const Reference<css::loader::XImplementationLoader> loader(
            manager->createInstanceWithContext("com.sun.star.loader.SharedLibrary", context),
            UNO_QUERY);
        if (!loader.is())
            return reader_;
        // activate() gets the implementation name, an empty prefix, the library's fully encoded
        // file URL and no registry key. Its result is queried for a factory, and the factory's
        // instance is queried for XJob.
        const Reference<css::lang::XSingleComponentFactory> factory(
            loader->activate(rtl::OUString::createFromAscii(kReaderImplementation), rtl::OUString(),
                             toOUString(QUrl::fromLocalFile(library_).toString(QUrl::FullyEncoded)),
                             Reference<css::registry::XRegistryKey>()),
            UNO_QUERY);
        if (factory.is())
            reader_.set(factory->createInstanceWithContext(context), UNO_QUERY);
    } catch (const css::lang::DisposedException&) {
        // A disposed office passes up to the caller. Every other UNO exception leaves the reader
        // null, so reading falls back to the connection.
        throw;
    } catch (const css::uno::Exception&) {
    }
    return reader_;
}

std::optional<PresentationDigest> InOfficeReader::describe(
    const Reference<css::uno::XInterface>& document,
    const Reference<css::uno::XComponentContext>& context, const DigestReading& reading) {
    const Reference<css::task::XJob> reader = readerIn(context);
    if (!reader.is())
        return std::nullopt;
    // Only the document and fonts are given, with no picture width, so the reader takes its digest
    // branch and answers with bytes.
    const css::beans::NamedValue given[] = {argument(kReaderDocument, css::uno::Any(document)),
                                            argument(kReaderFonts, css::uno::Any(reading.fonts))};
    const css::uno::Sequence<css::beans::NamedValue> arguments(given, std::size(given));
    css::uno::Sequence<sal_Int8> bytes;
    // An answer that is not a byte sequence gives nullopt, the same as having no reader.
    if (!(reader->execute(arguments) >>= bytes))
        return std::nullopt;
    return digestFromBytes(
        QByteArray(reinterpret_cast<const char*>(bytes.getConstArray()), bytes.getLength()));
}

std::optional<QList<int>> InOfficeReader::draw(
    const Reference<css::uno::XInterface>& document,
    const Reference<css::uno::XComponentContext>& context, const SlideDrawing& drawing) {
    const Reference<css::task::XJob> reader = readerIn(context);
    if (!reader.is())
        return std::nullopt;
    const css::uno::Sequence<sal_Int32> slides(drawing.slides.constData(), drawing.slides.size());
    // The reader draws only when the width is above 0. With a width of 0 it answers with digest
    // bytes instead. Those do not extract into a sal_Int32 sequence, so draw() gives nullopt.
    const css::beans::NamedValue given[] = {
        argument(kReaderDocument, css::uno::Any(document)),
        argument(kReaderPictureFolder, css::uno::Any(toOUString(drawing.folderUrl))),
        argument(kReaderPictureName, css::uno::Any(toOUString(drawing.baseName))),
        argument(kReaderPictureWidth, css::uno::Any(sal_Int32(drawing.pixelWidth))),
        argument(kReaderPictureSlides, css::uno::Any(slides))};
    css::uno::Sequence<sal_Int32> drawn;
    if (!(reader->execute(css::uno::Sequence<css::beans::NamedValue>(given, std::size(given))) >>=
          drawn))
        return std::nullopt;
    // The numbers of the slides the reader reports as drawn.
    return QList<int>(drawn.begin(), drawn.end());
}

}  // namespace slate::uno_detail
