// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/uno/unoslidepictures.h"

#include <com/sun/star/awt/XBitmap.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XExporter.hpp>
#include <com/sun/star/document/XFilter.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/graphic/XGraphicRenderer.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <QFile>
#include <QUrl>

#include <algorithm>

#include "office/uno/unovalues.h"

namespace slate::uno_detail {

using css::uno::Reference;
using css::uno::UNO_QUERY;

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

// How a slide is drawn: `pixelWidth` wide at the page's shape and opaque (a translucent
// picture is drawn twice, on black and on white, to find its alpha; a slide has a page under
// it anyway).
css::uno::Sequence<css::beans::PropertyValue> pictureData(
    const Reference<css::uno::XInterface>& page, int pixelWidth) {
    const css::beans::PropertyValue given[] = {
        property("PixelWidth", css::uno::Any(sal_Int32(pixelWidth))),
        property("PixelHeight", css::uno::Any(pixelHeightOf(page, pixelWidth))),
        property("Translucent", css::uno::Any(false))};
    return css::uno::Sequence<css::beans::PropertyValue>(given, std::size(given));
}

// Takes the slide's pixels as the office drew them, as a plain bitmap file. Encoding them as a
// PNG (which the office does even unpacked, filtering every row) was more than half of what
// drawing a slide cost, for a picture read back once and thrown away.
class PixelCatcher : public cppu::WeakImplHelper1<css::graphic::XGraphicRenderer> {
  public:
    void SAL_CALL render(const Reference<css::graphic::XGraphic>& graphic) override {
        const Reference<css::awt::XBitmap> bitmap(graphic, UNO_QUERY);
        if (bitmap.is())
            bytes_ = bitmap->getDIB();
    }
    const css::uno::Sequence<sal_Int8>& bytes() const { return bytes_; }

  private:
    css::uno::Sequence<sal_Int8> bytes_;
};

// The media type only chooses a pixel format, so the page is drawn as a bitmap for `catcher`.
css::uno::Sequence<css::beans::PropertyValue> exportArguments(
    const Reference<css::graphic::XGraphicRenderer>& catcher,
    const css::uno::Sequence<css::beans::PropertyValue>& data) {
    const css::beans::PropertyValue given[] = {
        property("GraphicRenderer", css::uno::Any(catcher)),
        property("MediaType", css::uno::Any(rtl::OUString("image/png"))),
        property("FilterData", css::uno::Any(data))};
    return css::uno::Sequence<css::beans::PropertyValue>(given, std::size(given));
}

// Writes a picture the office drew, whole, or throws. The office counts a bitmap file's size in
// its header as if each pixel took four bytes; it is set right so that any reader takes it.
void writeFile(const QString& path, css::uno::Sequence<sal_Int8> bytes, int slide) {
    const qint64 size = bytes.getLength();
    if (size >= 6 && size <= 0x7fffffff && bytes[0] == 'B' && bytes[1] == 'M') {
        sal_Int8* header = bytes.getArray();
        for (int i = 0; i < 4; ++i)
            header[2 + i] = static_cast<sal_Int8>((size >> (8 * i)) & 0xff);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.getConstArray()), size) != size ||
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
        const rtl::Reference<PixelCatcher> catcher = new PixelCatcher;
        exporter->setSourceDocument(page);
        if (!filter->filter(exportArguments(catcher.get(), data)) ||
            !catcher->bytes().hasElements()) {
            throw css::uno::RuntimeException(
                toOUString(QStringLiteral("The office could not render slide %1").arg(i + 1)));
        }
        writeFile(folder + u'/' + slidePictureName(drawing.baseName, int(i + 1)), catcher->bytes(),
                  int(i + 1));
        drawn << int(i + 1);
    }
    return drawn;
}

}  // namespace slate::uno_detail
