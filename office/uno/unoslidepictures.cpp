// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/uno/unoslidepictures.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XExporter.hpp>
#include <com/sun/star/document/XFilter.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/io/SequenceOutputStream.hpp>
#include <com/sun/star/io/XSequenceOutputStream.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>

#include <QFile>
#include <QUrl>

#include <algorithm>

#include "office/uno/unovalues.h"

namespace slate::uno_detail {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

css::beans::PropertyValue property(const char* name, const css::uno::Any& value) {
    css::beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// The page's height in pixels at `pixelWidth`: a size of another shape shows only part of it.
sal_Int32 pixelHeightOf(const Reference<css::uno::XInterface>& page, int pixelWidth) {
    const Reference<css::beans::XPropertySet> size(page, UNO_QUERY);
    sal_Int32 width = 0;
    sal_Int32 height = 0;
    if (size.is()) {
        size->getPropertyValue("Width") >>= width;
        size->getPropertyValue("Height") >>= height;
    }
    if (width <= 0 || height <= 0)
        return pixelWidth * 3 / 4;
    return std::max<sal_Int32>(
        1, static_cast<sal_Int32>((static_cast<qint64>(pixelWidth) * height + width / 2) / width));
}

// How a slide is drawn: `pixelWidth` wide at the page's shape, opaque (a translucent picture
// is drawn twice, on black and on white, to find its alpha; a slide has a page under it
// anyway), and not compressed (the picture lives only until it is compared).
css::uno::Sequence<css::beans::PropertyValue> pictureData(
    const Reference<css::uno::XInterface>& page, int pixelWidth) {
    const css::beans::PropertyValue given[] = {
        property("PixelWidth", css::uno::Any(sal_Int32(pixelWidth))),
        property("PixelHeight", css::uno::Any(pixelHeightOf(page, pixelWidth))),
        property("Translucent", css::uno::Any(false)),
        property("Compression", css::uno::Any(sal_Int32(0)))};
    return css::uno::Sequence<css::beans::PropertyValue>(given, std::size(given));
}

// Drawn into memory: the office would write a file of its own through a temporary copy and
// flush it to the disk, a third of the time a slide takes, for a picture that lives a moment.
css::uno::Sequence<css::beans::PropertyValue> exportArguments(
    const Reference<css::io::XOutputStream>& stream,
    const css::uno::Sequence<css::beans::PropertyValue>& data) {
    const css::beans::PropertyValue given[] = {
        property("OutputStream", css::uno::Any(stream)),
        property("MediaType", css::uno::Any(rtl::OUString("image/png"))),
        property("FilterData", css::uno::Any(data))};
    return css::uno::Sequence<css::beans::PropertyValue>(given, std::size(given));
}

// Writes a picture the office drew, whole, or throws.
void writeFile(const QString& path, const css::uno::Sequence<sal_Int8>& bytes, int slide) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.getConstArray()), bytes.getLength()) !=
            bytes.getLength() ||
        !file.flush()) {
        throw css::uno::RuntimeException(
            toOUString(QStringLiteral("The picture of slide %1 could not be written: %2")
                           .arg(slide)
                           .arg(file.errorString())));
    }
}

}  // namespace

QList<int> drawSlides(const Reference<css::uno::XInterface>& document,
                      const Reference<css::uno::XComponentContext>& context,
                      const SlideDrawing& drawing) {
    const Reference<css::drawing::XDrawPagesSupplier> supplier(document, UNO_QUERY);
    const Reference<css::document::XExporter> exporter(
        context->getServiceManager()->createInstanceWithContext(
            "com.sun.star.drawing.GraphicExportFilter", context),
        UNO_QUERY);
    const Reference<css::document::XFilter> filter(exporter, UNO_QUERY);
    if (!supplier.is() || !exporter.is() || !filter.is())
        throw css::uno::RuntimeException("The office cannot render slides as pictures");
    const Reference<css::container::XIndexAccess> pages(supplier->getDrawPages(), UNO_QUERY);
    const sal_Int32 count = pages.is() ? pages->getCount() : 0;
    const QString folder = QUrl(drawing.folderUrl).toLocalFile();
    QList<int> drawn;
    // Every slide of a presentation has the same size: asked once.
    css::uno::Sequence<css::beans::PropertyValue> data;
    for (sal_Int32 i = 0; i < count; ++i) {
        if (!drawing.slides.isEmpty() && !drawing.slides.contains(int(i + 1)))
            continue;
        const Reference<css::lang::XComponent> page(pages->getByIndex(i), UNO_QUERY);
        if (!data.hasElements())
            data = pictureData(page, drawing.pixelWidth);
        const Reference<css::io::XSequenceOutputStream> picture =
            css::io::SequenceOutputStream::create(context);
        exporter->setSourceDocument(page);
        if (!filter->filter(exportArguments(
                Reference<css::io::XOutputStream>(picture, UNO_QUERY_THROW), data))) {
            throw css::uno::RuntimeException(
                toOUString(QStringLiteral("The office could not render slide %1").arg(i + 1)));
        }
        writeFile(folder + u'/' + slidePictureName(drawing.baseName, int(i + 1)),
                  picture->getWrittenBytes(), int(i + 1));
        drawn << int(i + 1);
    }
    return drawn;
}

}  // namespace slate::uno_detail
