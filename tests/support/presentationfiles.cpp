// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "support/presentationfiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include "office/fileurl.h"

namespace slate::testing {

namespace {

// The head of a flat presentation up to the first page. It defines the page layout PM1 that the
// master page "Default" uses and every page names, and the "hidden" drawing-page style that
// slideXml puts on hidden slides. "%STYLES%" is replaced, unescaped, by SlideContent::styles
// inside the automatic styles.
const char kHeader[] =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:dr3d="urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:automatic-styles>
  <style:page-layout style:name="PM1">
   <style:page-layout-properties fo:page-width="28cm" fo:page-height="15.75cm"
    style:print-orientation="landscape"/>
  </style:page-layout>
  <style:style style:name="hidden" style:family="drawing-page">
   <style:drawing-page-properties presentation:visibility="hidden"/>
  </style:style>
%STYLES%
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Default" style:page-layout-name="PM1"/>
 </office:master-styles>
 <office:body>
  <office:presentation>
)";

// Closes the elements that kHeader leaves open, after the last page.
const char kFooter[] = R"(  </office:presentation>
 </office:body>
</office:document>
)";

// A picture of one red pixel.
const char kPicture[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg"
    "==";

// A small PNG with a gradient and a disc, base64 as a flat document embeds it.
QString pictureData() {
    // Draws a gradient from the top left to the bottom right corner with a white disc of radius 50
    // at the centre, then encodes it as PNG in memory. A new image is drawn on each call.
    QImage picture(240, 160, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 240, 160);
    gradient.setColorAt(0, QColor(70, 130, 180));
    gradient.setColorAt(1, QColor(240, 230, 140));
    painter.fillRect(picture.rect(), gradient);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPoint(120, 80), 50, 50);
    painter.end();
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    // Base64 output is plain ASCII, so decoding it as Latin-1 keeps it unchanged.
    return QString::fromLatin1(png.data().toBase64());
}

// Builds one draw:page for slide `index`, which must lie within slideTexts. The per-slide lists
// may be shorter, because value() gives false, 0 or an empty string past their end.
QString slideXml(const SlideContent& deck, int index) {
    const int number = index + 1;
    const QString& text = deck.slideTexts.at(index);
    const bool withShape = deck.withShape;
    // The second arg() fills %2 with the escaped text and %3 with the hidden style attribute in
    // one pass, so a text holding "%3" is left as it is. Slide index 2 is named "page3".
    QString xml =
        QStringLiteral(
            "   <draw:page draw:name=\"page%1\" draw:master-page-name=\"Default\"%3>\n"
            "    <draw:frame svg:x=\"2cm\" svg:y=\"2cm\" svg:width=\"24cm\" svg:height=\"3cm\">"
            "<draw:text-box><text:p>%2</text:p></draw:text-box></draw:frame>\n")
            .arg(number)
            .arg(text.toHtmlEscaped(), deck.hidden.value(index)
                                           ? QStringLiteral(" draw:style-name=\"hidden\"")
                                           : QString());
    if (withShape) {
        xml += QStringLiteral(
            "    <draw:rect svg:x=\"2cm\" svg:y=\"7cm\" svg:width=\"8cm\" svg:height=\"5cm\"/>\n");
    }
    // Each picture is 3cm wide and sits 4cm to the right of the one before: three pictures land at
    // x = 12, 16 and 20cm.
    for (int i = 0; i < deck.pictures.value(index); ++i) {
        xml += QStringLiteral(
                   "    <draw:frame svg:x=\"%1cm\" svg:y=\"7cm\" svg:width=\"3cm\" "
                   "svg:height=\"3cm\"><draw:image><office:binary-data>%2"
                   "</office:binary-data></draw:image></draw:frame>\n")
                   .arg(12 + 4 * i)
                   .arg(QLatin1String(kPicture));
    }
    if (deck.withPicture) {
        xml += QStringLiteral(
                   "    <draw:frame svg:x=\"14cm\" svg:y=\"7cm\" svg:width=\"9cm\" "
                   "svg:height=\"6cm\"><draw:image><office:binary-data>%1"
                   "</office:binary-data></draw:image></draw:frame>\n")
                   .arg(pictureData());
    }
    // The entry is copied first because replace() changes its string in place. An entry without
    // the marker passes through unchanged.
    xml += QString(deck.more.value(index)).replace(QStringLiteral("%PICTURE%"), pictureData());
    // Notes come last in a page.
    if (!deck.notes.value(index).isEmpty()) {
        xml += QStringLiteral(
                   "    <presentation:notes><draw:frame presentation:class=\"notes\" "
                   "svg:x=\"2cm\" svg:y=\"14cm\" svg:width=\"17cm\" "
                   "svg:height=\"10cm\"><draw:text-box><text:p>%1</text:p>"
                   "</draw:text-box></draw:frame></presentation:notes>\n")
                   .arg(deck.notes.value(index).toHtmlEscaped());
    }
    return xml + QStringLiteral("   </draw:page>\n");
}

}  // namespace

// A default SlideContent already holds "Slide 1", so the list is cleared first; without that,
// numbered(2) would give three slides. With 0 or fewer slides the deck has no pages.
SlideContent SlideContent::numbered(int slides, bool withShape) {
    SlideContent deck;
    deck.slideTexts.clear();
    for (int i = 1; i <= slides; ++i)
        deck.slideTexts << QStringLiteral("Slide %1").arg(i);
    deck.withShape = withShape;
    return deck;
}

bool writeFlatPresentation(const QString& path, const SlideContent& deck, QString* why) {
    QString xml = QString::fromUtf8(kHeader).replace(QStringLiteral("%STYLES%"), deck.styles);
    for (int i = 0; i < deck.slideTexts.size(); ++i)
        xml += slideXml(deck, i);
    xml += QString::fromUtf8(kFooter);
    // QSaveFile writes to a temporary file and replaces `path` only on commit(), so a failed write
    // leaves no partial file. The checks short-circuit, so commit() is not tried after a failed
    // open or write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0 || !file.commit()) {
        if (why)
            *why = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

DispatchResult saveThroughOffice(OfficeBridge& bridge, const QString& sourcePath,
                                 const QString& targetPath, const QString& filterName,
                                 const QString& password) {
    const OfficeRef serviceManager = bridge.obtainServiceManager();
    const OfficeRef desktop = bridge.createInstance(serviceManager, kDesktopService);
    const OfficeRef document =
        bridge.loadComponentFromURL(desktop, fileUrlFromPath(sourcePath), QStringLiteral("_blank"),
                                    0, {MakePropertyValue(bridge, QStringLiteral("Hidden"), true)});
    // A load can give no object without throwing; this turns that case into an OfficeError.
    if (!document)
        throw OfficeError(QStringLiteral("The office loaded no document from %1").arg(sourcePath));
    const OfficeRef helper = bridge.createInstance(serviceManager, kDispatchHelperService);
    const OfficeRef controller = bridge.getCurrentController(document);
    const OfficeRef frame = bridge.getFrame(bridge.getCurrentController(document));
    PropertyList save{MakePropertyValue(bridge, QStringLiteral("URL"), fileUrlFromPath(targetPath)),
                      MakePropertyValue(bridge, QStringLiteral("FilterName"), filterName),
                      MakePropertyValue(bridge, QStringLiteral("SelectionOnly"), true)};
    // The Password property is added only for a non-empty password, so an empty one saves without
    // protection.
    if (!password.isEmpty())
        save << MakePropertyValue(bridge, QStringLiteral("Password"), password);
    const DispatchResult result =
        bridge.executeDispatch(helper, frame, QStringLiteral(".uno:SaveAs"), QString(), 0, save);
    // The document is closed once the dispatch returns, whatever its result; judging the result is
    // left to the caller.
    bridge.close(document, true);
    return result;
}

void makeOdp(OfficeBridge& bridge, const QString& targetPath, const SlideContent& deck,
             const QString& password) {
    // The flat source sits beside the target: "/tmp/a.odp" is made from "/tmp/a.odp.source.fodp".
    const QString flat = targetPath + QStringLiteral(".source.fodp");
    QString why;
    if (!writeFlatPresentation(flat, deck, &why))
        throw OfficeError(why);
    DispatchResult result;
    try {
        result = saveThroughOffice(bridge, flat, targetPath, QStringLiteral("impress8"), password);
    } catch (...) {
        // The flat source is removed on this path too, then the office's own error is rethrown.
        QFile::remove(flat);
        throw;
    }
    QFile::remove(flat);
    // A dispatch may report success without writing anything, so the target file's existence is
    // checked as well.
    if (!result.succeeded() || !QFileInfo(targetPath).isFile())
        throw OfficeError(QStringLiteral("The office did not save %1").arg(targetPath));
}

}  // namespace slate::testing
