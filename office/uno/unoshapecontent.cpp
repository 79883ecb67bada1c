// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/uno/unoshapecontent.h"

#include <com/sun/star/awt/XBitmap.hpp>
#include <com/sun/star/chart/XChartDataArray.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/drawing/XMasterPageTarget.hpp>
#include <com/sun/star/io/XInputStream.hpp>

#include <QCryptographicHash>
#include <QHash>
#include <QStringList>

#include <cstring>
#include <mutex>
#include <optional>

#include "office/uno/unovalues.h"
#include "verify/picturefingerprint.h"
#include "verify/textmatching.h"

namespace slate::uno_detail {

using css::uno::Reference;
using css::uno::UNO_QUERY;

namespace {

// A page's own background colour; nullopt when it has none and shows its master's.
std::optional<QString> ownBackground(const Reference<css::beans::XPropertySet>& page) {
    Reference<css::beans::XPropertySet> background;
    if (!page.is() || !page->getPropertySetInfo()->hasPropertyByName("Background") ||
        !(page->getPropertyValue("Background") >>= background) || !background.is())
        return std::nullopt;
    css::drawing::FillStyle style = css::drawing::FillStyle_NONE;
    background->getPropertyValue("FillStyle") >>= style;
    if (style == css::drawing::FillStyle_NONE)
        return std::nullopt;
    sal_Int32 colour = 0;
    if (style != css::drawing::FillStyle_SOLID ||
        !(background->getPropertyValue("FillColor") >>= colour))
        return QString();
    return QStringLiteral("#%1").arg(quint32(colour) & 0xffffff, 6, 16, QLatin1Char('0'));
}

// Fingerprints of pictures seen before in this office, by a hash of the bytes they were stored
// as: the same bytes decode to the same pixels. A deck shows one picture many times, and its
// result stores it unchanged; asking the office for every pixel costs a millisecond or more a
// picture, reading the stored bytes a few microseconds.
std::mutex knownMutex;
QHash<QByteArray, QByteArray> knownPrints;
constexpr qsizetype kKnownPrints = 1024;

// A hash of the bytes a picture shape's picture was stored as; empty for a picture the office
// made itself, which it has no stored bytes of.
QByteArray storedHash(const Reference<css::beans::XPropertySet>& shape) {
    Reference<css::io::XInputStream> stream;
    if (!shape->getPropertySetInfo()->hasPropertyByName("GraphicStream") ||
        !(shape->getPropertyValue("GraphicStream") >>= stream) || !stream.is())
        return {};
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    qint64 total = 0;
    css::uno::Sequence<sal_Int8> chunk;
    for (sal_Int32 read; (read = stream->readBytes(chunk, 1 << 16)) > 0; total += read)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(chunk.getConstArray()), read));
    stream->closeInput();
    return total > 0 ? hash.result() : QByteArray();
}

}  // namespace

QString backgroundOf(const Reference<css::uno::XInterface>& page) {
    if (const auto own = ownBackground(Reference<css::beans::XPropertySet>(page, UNO_QUERY)))
        return *own;
    const Reference<css::drawing::XMasterPageTarget> target(page, UNO_QUERY);
    const Reference<css::beans::XPropertySet> master(
        target.is() ? target->getMasterPage() : nullptr, UNO_QUERY);
    return ownBackground(master).value_or(QStringLiteral("#ffffff"));
}

QByteArray fingerprintOf(const Reference<css::beans::XPropertySet>& shape, const char* property) {
    Reference<css::awt::XBitmap> bitmap;
    if (shape.is())
        shape->getPropertyValue(rtl::OUString::createFromAscii(property)) >>= bitmap;
    if (!bitmap.is())
        return {};
    const QByteArray stored =
        std::strcmp(property, "Graphic") == 0 ? storedHash(shape) : QByteArray();
    if (!stored.isEmpty()) {
        std::lock_guard lock(knownMutex);
        if (const auto known = knownPrints.constFind(stored); known != knownPrints.cend())
            return *known;
    }
    // The office hands over every pixel; only the brief fingerprint is kept.
    const css::uno::Sequence<sal_Int8> dib = bitmap->getDIB();
    const QByteArray print = pictureFingerprint(QByteArray::fromRawData(
        reinterpret_cast<const char*>(dib.getConstArray()), dib.getLength()));
    if (!stored.isEmpty()) {
        std::lock_guard lock(knownMutex);
        if (knownPrints.size() >= kKnownPrints)
            knownPrints.clear();
        knownPrints.insert(stored, print);
    }
    return print;
}

QString chartDataOf(const Reference<css::beans::XPropertySet>& shape) {
    Reference<css::chart::XChartDocument> chart;
    if (shape.is())
        shape->getPropertyValue("Model") >>= chart;
    const Reference<css::chart::XChartDataArray> data(chart.is() ? chart->getData() : nullptr,
                                                      UNO_QUERY);
    if (!data.is())
        return {};
    const auto names = [](const css::uno::Sequence<rtl::OUString>& list) {
        QStringList shown;
        for (const rtl::OUString& name : list)
            shown << toQString(name).simplified();
        return shown.join(QStringLiteral(", "));
    };
    QStringList rows;
    for (const css::uno::Sequence<double>& row : data->getData()) {
        QStringList values;
        for (const double value : row)
            values << QString::number(value, 'g', 12);
        rows << values.join(QStringLiteral(", "));
    }
    return keptText(QStringLiteral("rows: %1 | columns: %2 | %3")
                        .arg(names(data->getRowDescriptions()),
                             names(data->getColumnDescriptions()), rows.join(QStringLiteral("; "))),
                    true);
}

}  // namespace slate::uno_detail
