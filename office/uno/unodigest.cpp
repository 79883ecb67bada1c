// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/uno/unodigest.h"

#include <com/sun/star/awt/FontDescriptor.hpp>
#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/XDevice.hpp>
#include <com/sun/star/awt/XToolkit.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/drawing/HomogenMatrix3.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapeDescriptor.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XTable.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "office/uno/unoshapecontent.h"
#include "office/uno/unovalues.h"
#include "verify/textmatching.h"

namespace slate::uno_detail {

using css::uno::Reference;
using css::uno::UNO_QUERY;

namespace {

// The class id of the office's own charts among embedded objects.
const rtl::OUString kChartClassId = "12dcae26-281f-416f-a234-c3086127382e";

// What a shape is, by the last part of its type: a placeholder
// ("com.sun.star.presentation.GraphicObjectShape") counts as the drawing shape of that name.
enum class ShapeKind { Text, Group, Picture, Table, Embedded, Media, Skipped };

ShapeKind kindOf(const QString& type) {
    const QString name = type.section(QLatin1Char('.'), -1);
    if (name == QLatin1String("GroupShape"))
        return ShapeKind::Group;
    if (name == QLatin1String("GraphicObjectShape"))
        return ShapeKind::Picture;
    if (name == QLatin1String("TableShape"))
        return ShapeKind::Table;
    if (name == QLatin1String("OLE2Shape") || name == QLatin1String("ChartShape") ||
        name == QLatin1String("CalcShape"))
        return ShapeKind::Embedded;
    if (name == QLatin1String("MediaShape"))
        return ShapeKind::Media;
    // Header, footer, date and slide number come from the master and change by themselves;
    // the notes page's picture of its slide is no content of its own.
    if (name == QLatin1String("DateTimeShape") || name == QLatin1String("FooterShape") ||
        name == QLatin1String("HeaderShape") || name == QLatin1String("SlideNumberShape") ||
        name == QLatin1String("PageShape"))
        return ShapeKind::Skipped;
    return ShapeKind::Text;
}

// The font families this machine has, read once: they do not change while the program runs.
QSet<QString> installedFonts(const Reference<css::uno::XComponentContext>& context) {
    static std::mutex mutex;
    static std::optional<QSet<QString>> known;
    std::lock_guard lock(mutex);
    if (known)
        return *known;
    QSet<QString> fonts;
    const Reference<css::awt::XToolkit> toolkit(
        context->getServiceManager()->createInstanceWithContext("com.sun.star.awt.Toolkit",
                                                                context),
        UNO_QUERY);
    const Reference<css::awt::XDevice> device =
        toolkit.is() ? toolkit->createScreenCompatibleDevice(1, 1) : nullptr;
    if (!device.is())
        return fonts;  // unknown: no font is named missing, and it is asked again next time
    for (const css::awt::FontDescriptor& font : device->getFontDescriptors())
        fonts.insert(toQString(font.Name).toCaseFolded());
    known = fonts;
    return fonts;
}

// Whether a placeholder is empty, showing only its prompt while editing.
bool isEmptyPlaceholder(const Reference<css::uno::XInterface>& shape) {
    const Reference<css::beans::XPropertySet> properties(shape, UNO_QUERY);
    bool empty = false;
    try {
        return properties.is() &&
               (properties->getPropertyValue("IsEmptyPresentationObject") >>= empty) && empty;
    } catch (const css::beans::UnknownPropertyException&) {
        return false;  // a shape that is no placeholder
    }
}

// Whether a shape of this type is a line, open at its ends: no fill shows.
bool isLine(const QString& type) {
    static const QSet<QString> kLines{
        QStringLiteral("LineShape"),         QStringLiteral("ConnectorShape"),
        QStringLiteral("PolyLineShape"),     QStringLiteral("OpenBezierShape"),
        QStringLiteral("OpenFreeHandShape"), QStringLiteral("MeasureShape")};
    return kLines.contains(type.section(QLatin1Char('.'), -1));
}

// The kind a user would name for a shape of the office's kind, before its content is known.
ShapeDigest::Kind shownKind(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Group:
            return ShapeDigest::Kind::Group;
        case ShapeKind::Picture:
            return ShapeDigest::Kind::Picture;
        case ShapeKind::Table:
            return ShapeDigest::Kind::Table;
        case ShapeKind::Media:
            return ShapeDigest::Kind::Media;
        case ShapeKind::Embedded:
            return ShapeDigest::Kind::Embedded;
        default:
            return ShapeDigest::Kind::Text;
    }
}

class Reader {
  public:
    Reader(QSet<QString>& fonts, const DigestReading& reading) : fonts_(fonts), reading_(reading) {}

    // The shapes of a page (or of the group at `group` in the slide's shapes) into `slide`.
    void readShapes(const Reference<css::container::XIndexAccess>& shapes, SlideDigest& slide,
                    qint32 group = -1) {
        if (!shapes.is())
            return;
        const sal_Int32 count = shapes->getCount();
        for (sal_Int32 i = 0; i < count; ++i) {
            const Reference<css::drawing::XShapeDescriptor> shape(shapes->getByIndex(i), UNO_QUERY);
            if (shape.is())
                readShape(shape, slide, group);
        }
    }

  private:
    void readShape(const Reference<css::drawing::XShapeDescriptor>& shape, SlideDigest& slide,
                   qint32 group) {
        // The one call that names a shape's type; its interface is marked old, not replaced.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const QString type = toQString(shape->getShapeType());
#pragma GCC diagnostic pop
        const ShapeKind kind = kindOf(type);
        if (kind == ShapeKind::Skipped)
            return;
        ShapeDigest record = placed(shape, type);
        record.group = group;
        if (kind != ShapeKind::Group && record.offSlide)
            ++slide.offSlide;
        // An empty placeholder only shows its prompt while editing. Asked before its text:
        // reading any shape's text sets up an editing engine for it.
        if (kind != ShapeKind::Group &&
            type.startsWith(QLatin1String("com.sun.star.presentation.")) &&
            isEmptyPlaceholder(shape))
            return;
        record.kind = shownKind(kind);
        record.firstText = qint32(slide.texts.size());
        const qsizetype pictures = slide.pictureFingerprints.size();
        const qsizetype charts = slide.chartData.size();
        if (kind == ShapeKind::Group) {
            slide.shapes << record;
            readShapes(Reference<css::container::XIndexAccess>(shape, UNO_QUERY), slide,
                       qint32(slide.shapes.size() - 1));
            return;
        }
        // A connector is drawn anew between the shapes it joins: where it runs tells nothing
        // of its own, so it is counted but not placed.
        if (!readContent(shape, kind, type, slide, record) ||
            type.endsWith(QLatin1String(".ConnectorShape")))
            return;
        record.textCount = qint32(slide.texts.size()) - record.firstText;
        if (slide.pictureFingerprints.size() > pictures)
            record.picture = qint32(pictures);
        if (slide.chartData.size() > charts) {
            record.chart = qint32(charts);
            record.kind = ShapeDigest::Kind::Chart;
        }
        slide.shapes << record;
    }

    // What a shape other than a group holds, into `slide`; its kind and fill into `record`.
    // False for a shape that shows nothing: a placeholder without text.
    bool readContent(const Reference<css::drawing::XShapeDescriptor>& shape, ShapeKind kind,
                     const QString& type, SlideDigest& slide, ShapeDigest& record) {
        switch (kind) {
            case ShapeKind::Picture:
                ++slide.pictures;
                slide.pictureFingerprints << fingerprintOf(
                    Reference<css::beans::XPropertySet>(shape, UNO_QUERY), "Graphic");
                addText(Reference<css::text::XTextRange>(shape, UNO_QUERY), slide.texts,
                        &slide.looks);
                return true;
            case ShapeKind::Table:
                ++slide.tables;
                readTable(shape, slide);
                return true;
            case ShapeKind::Embedded:
                readEmbedded(Reference<css::beans::XPropertySet>(shape, UNO_QUERY), slide);
                return true;
            case ShapeKind::Media:
                ++slide.media;
                return true;
            default:
                return readDrawing(shape, type, slide, record);
        }
    }

    // A chart, with its data, or another embedded document.
    static void readEmbedded(const Reference<css::beans::XPropertySet>& properties,
                             SlideDigest& slide) {
        rtl::OUString classId;
        if (properties.is())
            properties->getPropertyValue("CLSID") >>= classId;
        if (!classId.equalsIgnoreAsciiCase(kChartClassId)) {
            ++slide.objects;
            return;
        }
        ++slide.charts;
        slide.chartData << chartDataOf(properties);
    }

    // A text shape or a drawing shape; one with neither text nor a picture counts as a shape,
    // and only when it is not a placeholder, which is empty until someone types in it.
    bool readDrawing(const Reference<css::drawing::XShapeDescriptor>& shape, const QString& type,
                     SlideDigest& slide, ShapeDigest& record) {
        const css::drawing::FillStyle fill = fillOf(shape, record);
        // A line keeps a fill it never shows, and a PowerPoint 97 file drops it.
        if (isLine(type))
            record.fill = ShapeDigest::kNoFill;
        const bool picture = fill == css::drawing::FillStyle_BITMAP;
        if (picture) {
            ++slide.pictures;
            slide.pictureFingerprints << fingerprintOf(
                Reference<css::beans::XPropertySet>(shape, UNO_QUERY), "FillBitmap");
        }
        const bool text =
            addText(Reference<css::text::XTextRange>(shape, UNO_QUERY), slide.texts, &slide.looks);
        record.kind = picture ? ShapeDigest::Kind::Picture
                      : text  ? ShapeDigest::Kind::Text
                              : ShapeDigest::Kind::Drawing;
        if (!picture && !text && type.startsWith(QLatin1String("com.sun.star.drawing.")))
            ++slide.drawings;
        return picture || text || type.startsWith(QLatin1String("com.sun.star.drawing."));
    }

    // A shape's bounds in master units, and whether it lies wholly outside the slide, where no
    // one sees it in a show.
    ShapeDigest placed(const Reference<css::drawing::XShapeDescriptor>& descriptor,
                       const QString& type) const {
        ShapeDigest record;
        const Reference<css::drawing::XShape> shape(descriptor, UNO_QUERY);
        if (!shape.is())
            return record;
        const css::awt::Point at = positionOf(shape, type);
        const css::awt::Size size = shape->getSize();
        record.x = toMasterUnits(at.X);
        record.y = toMasterUnits(at.Y);
        record.width = toMasterUnits(size.Width);
        record.height = toMasterUnits(size.Height);
        record.offSlide = pageWidth_ > 0 && pageHeight_ > 0 &&
                          (at.X >= pageWidth_ || at.Y >= pageHeight_ || at.X + size.Width <= 0 ||
                           at.Y + size.Height <= 0);
        return record;
    }

    // Where a shape starts. A custom shape (every drawing shape read from a PowerPoint 97
    // file) works out its whole outline to answer getPosition, a quarter of a millisecond
    // each; its transformation says the same for one that is not turned or slanted.
    static css::awt::Point positionOf(const Reference<css::drawing::XShape>& shape,
                                      const QString& type) {
        const Reference<css::beans::XPropertySet> properties(shape, UNO_QUERY);
        css::drawing::HomogenMatrix3 matrix;
        if (properties.is() && type.endsWith(QLatin1String(".CustomShape")) &&
            (properties->getPropertyValue("Transformation") >>= matrix) &&
            matrix.Line1.Column2 == 0 && matrix.Line2.Column1 == 0 && matrix.Line1.Column1 > 0 &&
            matrix.Line2.Column2 > 0) {
            return css::awt::Point(sal_Int32(std::lround(matrix.Line1.Column3)),
                                   sal_Int32(std::lround(matrix.Line2.Column3)));
        }
        return shape->getPosition();
    }

    // How a shape is filled, its colour into `record` when it is one. A picture frame that
    // carries text comes back from a PowerPoint 97 file as a shape whose fill is the picture:
    // the same picture to a reader.
    static css::drawing::FillStyle fillOf(const Reference<css::drawing::XShapeDescriptor>& shape,
                                          ShapeDigest& record) {
        const Reference<css::beans::XMultiPropertySet> properties(shape, UNO_QUERY);
        css::drawing::FillStyle fill = css::drawing::FillStyle_NONE;
        if (!properties.is() || !properties->getPropertySetInfo()->hasPropertyByName("FillStyle"))
            return fill;
        static const rtl::OUString kNames[] = {"FillColor", "FillStyle"};
        const css::uno::Sequence<css::uno::Any> values =
            properties->getPropertyValues(css::uno::Sequence<rtl::OUString>(kNames, 2));
        sal_Int32 colour = 0;
        if (values.getLength() != 2 || !(values[1] >>= fill))
            return css::drawing::FillStyle_NONE;
        if (fill == css::drawing::FillStyle_SOLID && (values[0] >>= colour))
            record.fill = colour & 0xffffff;
        else if (fill != css::drawing::FillStyle_NONE)
            record.fill = ShapeDigest::kOtherFill;
        return fill;
    }

    void readTable(const Reference<css::drawing::XShapeDescriptor>& shape, SlideDigest& slide) {
        const Reference<css::beans::XPropertySet> properties(shape, UNO_QUERY);
        Reference<css::table::XTable> table;
        if (properties.is())
            properties->getPropertyValue("Model") >>= table;
        if (!table.is())
            return;
        const sal_Int32 rows = table->getRowCount();
        const sal_Int32 columns = table->getColumnCount();
        for (sal_Int32 row = 0; row < rows; ++row) {
            for (sal_Int32 column = 0; column < columns; ++column) {
                // In place: two cells that swap texts differ.
                addText(Reference<css::text::XTextRange>(table->getCellByPosition(column, row),
                                                         UNO_QUERY),
                        slide.texts, &slide.looks,
                        QStringLiteral("row %1, column %2: ").arg(row + 1).arg(column + 1));
            }
        }
    }

  public:
    // The size of the slide about to be read, in the shapes' units.
    void setPage(sal_Int32 width, sal_Int32 height) {
        pageWidth_ = width;
        pageHeight_ = height;
    }

    // The text of one shape or cell, run by run, with a mark for each field whose value
    // changes by itself: they are known by their kind, never by what they show. `prefix`
    // goes before it. False for a shape without text.
    // Its look goes to `looks`, where given.
    bool addText(const Reference<css::text::XTextRange>& text, QStringList& texts,
                 QStringList* looks = nullptr, const QString& prefix = {}) {
        const Reference<css::container::XEnumerationAccess> paragraphsAccess(text, UNO_QUERY);
        if (!paragraphsAccess.is() || text->getString().isEmpty())
            return false;
        runLooks_.clear();
        QString all;
        const Reference<css::container::XEnumeration> paragraphs =
            paragraphsAccess->createEnumeration();
        while (paragraphs->hasMoreElements()) {
            const Reference<css::container::XEnumerationAccess> portionsAccess(
                paragraphs->nextElement(), UNO_QUERY);
            if (!portionsAccess.is())
                continue;
            const Reference<css::container::XEnumeration> portions =
                portionsAccess->createEnumeration();
            while (portions->hasMoreElements())
                addPortion(portions->nextElement(), all);
            all += QLatin1Char('\n');
        }
        const QString normalized = normalizedText(all);
        if (normalized.isEmpty())
            return false;
        const bool verbatim = texts.size() < kVerbatimTexts;
        texts << keptText(prefix + normalized, verbatim);
        if (looks)
            *looks << keptLook(runLooks_.join(QStringLiteral(" / ")), verbatim);
        return true;
    }

  private:
    void addPortion(const css::uno::Any& element, QString& all) {
        const Reference<css::text::XTextRange> portion(element, UNO_QUERY);
        const Reference<css::beans::XMultiPropertySet> properties(element, UNO_QUERY);
        if (!portion.is())
            return;
        const QString shown = toQString(portion->getString());
        if (properties.is()) {
            static const rtl::OUString kNames[] = {
                "TextPortionType", "CharFontName",  "CharHeight", "CharWeight",
                "CharPosture",     "CharUnderline", "CharColor"};
            const css::uno::Sequence<rtl::OUString> names(kNames, std::size(kNames));
            const css::uno::Sequence<css::uno::Any> values = properties->getPropertyValues(names);
            rtl::OUString portionType;
            rtl::OUString font;
            if (values.getLength() == names.getLength()) {
                values[0] >>= portionType;
                values[1] >>= font;
            }
            if (portionType == "TextField" && changesByItself(properties)) {
                all += kFieldMark;
                return;
            }
            if (reading_.fonts)
                addFont(font);
            if (!shown.trimmed().isEmpty() && values.getLength() == names.getLength())
                addLook(lookOf(values));
        }
        all += shown;
    }

    // How a run of text looks: "Liberation Sans 18pt bold italic underlined #c9211e". Sizes in
    // whole points and automatic colour as black, as a PowerPoint 97 file holds them.
    static QString lookOf(const css::uno::Sequence<css::uno::Any>& values) {
        rtl::OUString font;
        float height = 0;
        float weight = 0;
        css::awt::FontSlant slant = css::awt::FontSlant_NONE;
        sal_Int16 underline = 0;
        sal_Int32 colour = -1;
        values[1] >>= font;
        values[2] >>= height;
        values[3] >>= weight;
        values[4] >>= slant;
        values[5] >>= underline;
        values[6] >>= colour;
        QString look = toQString(font).section(QLatin1Char(';'), 0, 0).trimmed() +
                       QStringLiteral(" %1pt").arg(qRound(height));
        if (weight > 100)
            look += QStringLiteral(" bold");
        if (slant != css::awt::FontSlant_NONE)
            look += QStringLiteral(" italic");
        if (underline != 0)
            look += QStringLiteral(" underlined");
        const quint32 rgb = colour < 0 ? 0 : quint32(colour) & 0xffffff;
        return look + QStringLiteral(" #%1").arg(rgb, 6, 16, QLatin1Char('0'));
    }

    // Runs that look alike in a row count once.
    void addLook(const QString& look) {
        if (runLooks_.isEmpty() || runLooks_.constLast() != look)
            runLooks_ << look;
    }

    // Whether a run's field shows a value of its own making: a date, a time, a slide number or
    // name, the page count, the file's name, a header or footer from the master.
    static bool changesByItself(const Reference<css::beans::XMultiPropertySet>& portion) {
        const Reference<css::beans::XPropertySet> properties(portion, UNO_QUERY);
        Reference<css::lang::XServiceInfo> field;
        if (properties.is())
            properties->getPropertyValue("TextField") >>= field;
        if (!field.is())
            return false;
        static const QSet<QString> kinds{
            QStringLiteral("DateTime"),   QStringLiteral("Date"),
            QStringLiteral("Time"),       QStringLiteral("ExtendedTime"),
            QStringLiteral("PageNumber"), QStringLiteral("PageCount"),
            QStringLiteral("PageName"),   QStringLiteral("FileName"),
            QStringLiteral("Header"),     QStringLiteral("Footer")};
        const css::uno::Sequence<rtl::OUString> services = field->getSupportedServiceNames();
        return std::any_of(services.begin(), services.end(), [](const rtl::OUString& service) {
            return kinds.contains(toQString(service).section(QLatin1Char('.'), -1));
        });
    }

    // A font name may list fallbacks after the one asked for.
    void addFont(const rtl::OUString& font) {
        const QString family = toQString(font).section(QLatin1Char(';'), 0, 0).trimmed();
        if (!family.isEmpty())
            fonts_.insert(family);
    }

    QSet<QString>& fonts_;
    const DigestReading reading_;
    QStringList runLooks_;  // of the text being read
    sal_Int32 pageWidth_ = 0;
    sal_Int32 pageHeight_ = 0;
};

// The speaker notes: the text of the notes page's notes placeholder. A page without one (the
// notes written in a plain text box) gives the text of its shapes, but none that holds only
// fields: that is its slide number, which comes back from a PowerPoint 97 file in another
// shape.
QString notesOf(const Reference<css::uno::XInterface>& page, Reader& reader) {
    const Reference<css::presentation::XPresentationPage> presentationPage(page, UNO_QUERY);
    if (!presentationPage.is())
        return {};
    const Reference<css::container::XIndexAccess> shapes(presentationPage->getNotesPage(),
                                                         UNO_QUERY);
    if (!shapes.is())
        return {};
    QStringList placeholder;
    SlideDigest all;
    const sal_Int32 count = shapes->getCount();
    for (sal_Int32 i = 0; i < count; ++i) {
        const Reference<css::drawing::XShapeDescriptor> shape(shapes->getByIndex(i), UNO_QUERY);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (shape.is() && shape->getShapeType() == "com.sun.star.presentation.NotesShape" &&
            !isEmptyPlaceholder(shape))
            reader.addText(Reference<css::text::XTextRange>(shape, UNO_QUERY), placeholder);
#pragma GCC diagnostic pop
    }
    if (placeholder.isEmpty()) {
        reader.readShapes(shapes, all);
        placeholder = all.texts;
        placeholder.removeIf([](const QString& text) {
            return QString(text).remove(kFieldMark).trimmed().isEmpty();
        });
    }
    return keptText(normalizedText(placeholder.join(QLatin1Char(' '))), true);
}

}  // namespace

PresentationDigest describeDocument(const Reference<css::uno::XInterface>& document,
                                    const Reference<css::uno::XComponentContext>& context,
                                    const DigestReading& reading) {
    const Reference<css::drawing::XDrawPagesSupplier> supplier(document, UNO_QUERY);
    if (!supplier.is())
        throw css::uno::RuntimeException("The document is not a presentation");
    const Reference<css::container::XIndexAccess> pages(supplier->getDrawPages(), UNO_QUERY);
    PresentationDigest digest;
    QSet<QString> fonts;
    Reader reader(fonts, reading);
    const sal_Int32 count = pages->getCount();
    for (sal_Int32 i = 0; i < count; ++i) {
        const Reference<css::uno::XInterface> page(pages->getByIndex(i), UNO_QUERY);
        SlideDigest slide;
        const Reference<css::beans::XPropertySet> properties(page, UNO_QUERY);
        bool visible = true;
        sal_Int32 width = 0;
        sal_Int32 height = 0;
        if (properties.is()) {
            properties->getPropertyValue("Visible") >>= visible;
            properties->getPropertyValue("Width") >>= width;
            properties->getPropertyValue("Height") >>= height;
        }
        reader.setPage(width, height);
        slide.hidden = !visible;
        reader.readShapes(Reference<css::container::XIndexAccess>(page, UNO_QUERY), slide);
        slide.notes = notesOf(page, reader);
        slide.background = backgroundOf(page);
        digest.slides << slide;
    }
    if (context.is() && !fonts.isEmpty()) {
        const QSet<QString> installed = installedFonts(context);
        for (const QString& font : fonts) {
            if (!installed.isEmpty() && !installed.contains(font.toCaseFolded()))
                digest.missingFonts << font;
        }
        digest.missingFonts.sort(Qt::CaseInsensitive);
    }
    return digest;
}

}  // namespace slate::uno_detail
