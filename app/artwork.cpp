// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "app/artwork.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace slate::artwork {

namespace {
// Colours shared by the drawings below: kInk for outlines, kSlate for the icon's tablet and the
// drag pointer's lines, kPaper for sheet fills, and kAccent for arrows and bars.
const QColor kInk(30, 30, 30);
const QColor kSlate(62, 84, 110);
const QColor kPaper(250, 250, 250);
const QColor kAccent(222, 120, 40);

// A square canvas filled transparent, so whatever a drawing leaves untouched stays see-through.
// ARGB32 gives every result an alpha channel, which encodeDib later stores at 32 bits.
QImage blank(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Writes v as two little-endian bytes, the byte order that icon and cursor files use; appendLe32
// does the same with four bytes.
void appendLe16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void appendLe32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// One DIB entry: header with doubled height, bottom-up pixels, then the AND mask.
QByteArray encodeDib(const QImage& source) {
    // Alpha is tested on the source, before the conversion. After converting to ARGB32 every image
    // would report an alpha channel, so testing first lets a Format_RGB32 image keep its 24-bit
    // encoding.
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    const int bpp = alpha ? 32 : 24;
    // Each pixel row is padded to a multiple of four bytes. A 48-pixel row at 24 bits is (1152 +
    // 31) / 32 = 36 words, which is 144 bytes; at 32 bits it is 192 bytes.
    const int rowBytes = ((w * bpp + 31) / 32) * 4;
    // The AND mask holds one bit per pixel and is also padded to four bytes: 48 pixels need 6
    // bytes and take 8.
    const int maskRowBytes = ((w + 31) / 32) * 4;
    QByteArray out;
    // A 40-byte BITMAPINFOHEADER: size, width, then the height counted twice because the colour
    // rows and the mask rows follow one another. After that come one plane, the bit depth, no
    // compression, the image size, and four zero fields for resolution and palette.
    appendLe32(out, 40);
    appendLe32(out, static_cast<quint32>(w));
    appendLe32(out, static_cast<quint32>(h * 2));
    appendLe16(out, 1);
    appendLe16(out, static_cast<quint16>(bpp));
    appendLe32(out, 0);
    // For 48x48 at 24 bits this is (144 + 8) * 48 = 7296 bytes.
    appendLe32(out, static_cast<quint32>((rowBytes + maskRowBytes) * h));
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, 0);
    // Rows go out bottom-up, with the last image row first, as bitmap data is stored.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            // Bytes are written blue, green, red, with alpha only at 32 bits; the zero-filled row
            // leaves the padding bytes at zero.
            const int o = x * (bpp / 8);
            row[o] = static_cast<char>(qBlue(p));
            row[o + 1] = static_cast<char>(qGreen(p));
            row[o + 2] = static_cast<char>(qRed(p));
            if (alpha)
                row[o + 3] = static_cast<char>(qAlpha(p));
        }
        out.append(row);
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskRowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            // A set mask bit marks a transparent pixel, and alpha below 128 counts as transparent.
            // Bits fill each byte from its high end, so x = 10 sets 0x20 in byte 1.
            if (qAlpha(image.pixel(x, y)) < 128)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}
}  // namespace

QImage handPointer(int size) {
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The hand is drawn in a 32-unit grid scaled to size, so a size of 64 draws the same shape
    // twice as large.
    p.scale(size / 32.0, size / 32.0);
    QPainterPath hand;
    // Index finger up, the other fingers folded into the palm.
    hand.moveTo(11, 1.5);
    hand.cubicTo(12.8, 1.5, 14, 2.6, 14, 4.5);
    hand.lineTo(14, 12);
    hand.cubicTo(16, 11, 18, 11.5, 18.5, 13);
    hand.cubicTo(20.5, 12.2, 22.3, 13, 22.8, 14.6);
    hand.cubicTo(25, 14, 27, 15.2, 27, 17.5);
    hand.lineTo(27, 23);
    hand.cubicTo(27, 27, 24.5, 30, 20.5, 30);
    hand.lineTo(14.5, 30);
    hand.cubicTo(11.5, 30, 10, 28.5, 8.5, 26.5);
    hand.lineTo(3.5, 19.5);
    hand.cubicTo(2.4, 18, 3.5, 16.2, 5.2, 16.6);
    hand.cubicTo(6.2, 16.8, 7, 17.8, 8, 19);
    hand.lineTo(8, 4.5);
    hand.cubicTo(8, 2.6, 9.2, 1.5, 11, 1.5);
    hand.closeSubpath();
    // A 1.4-unit outline with white filling; the three thinner lines that follow, dropping from
    // the knuckle points at 14, 18.5 and 22.8, mark the folded fingers.
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.setPen(QPen(kInk, 1.0));
    p.drawLine(QPointF(14, 12), QPointF(14, 19));
    p.drawLine(QPointF(18.5, 13), QPointF(18.5, 19));
    p.drawLine(QPointF(22.8, 14.6), QPointF(22.8, 19.5));
    return image;
}

QPoint handHotspot(int size) {
    // The top of the fingertip, (11, 1.5) in the 32-unit grid, scaled with integer division: size
    // 32 gives (11, 2) and size 48 gives (16, 3).
    return {size * 11 / 32, size * 2 / 32};
}

QImage dragPointer(int size) {
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kPaper);
    // In the same 32-unit grid: a sheet with three text lines, an upward arrow with its tip at
    // (16, 1) and a downward one with its tip at (16, 31).
    p.drawRect(QRectF(9.5, 9.5, 13, 13));
    p.setPen(QPen(kSlate, 1.2));
    for (double y : {13.0, 16.0, 19.0})
        p.drawLine(QPointF(12, y), QPointF(20, y));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPolygon(QPolygonF({QPointF(16, 1), QPointF(21.5, 7.5), QPointF(10.5, 7.5)}));
    p.drawPolygon(QPolygonF({QPointF(16, 31), QPointF(21.5, 24.5), QPointF(10.5, 24.5)}));
    return image;
}

void drawProgramIcon(QPainter& p, double size) {
    // save and restore bracket the scaling, brushes and render hint, so the caller's painter comes
    // back as it was. The drawing itself uses a 64-unit grid.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    // A slate tablet with a stack of slides and an arrow into a second stack.
    p.setPen(Qt::NoPen);
    p.setBrush(kSlate);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 14, 18, 14));
    p.drawRect(QRectF(37, 36, 18, 14));
    p.setBrush(QColor(200, 210, 222));
    p.drawRect(QRectF(12, 18, 12, 2.5));
    p.drawRect(QRectF(40, 40, 12, 2.5));
    p.setBrush(kAccent);
    p.drawRect(QRectF(12, 22.5, 8, 2.5));
    p.drawRect(QRectF(40, 44.5, 8, 2.5));
    QPainterPath arrow;
    arrow.moveTo(22, 34);
    arrow.lineTo(30, 34);
    arrow.lineTo(30, 30);
    arrow.lineTo(37, 37);
    arrow.lineTo(30, 44);
    arrow.lineTo(30, 40);
    arrow.lineTo(22, 40);
    arrow.closeSubpath();
    p.drawPath(arrow);
    p.restore();
}

QImage programIconImage(int size) {
    QImage image = blank(size);
    QPainter p(&image);
    // Passing the image's size as the unit count makes the drawing fill the whole canvas.
    drawProgramIcon(p, size);
    return image;
}

QList<QImage> programIconImages() {
    QList<QImage> images;
    for (int size : {32, 48, 128, 256}) {
        QImage image = programIconImage(size);
        // The smallest image is the classic 24-bit one.
        if (size == 32) {
            // Painted over white into Format_RGB32, the 32-pixel image has no alpha channel.
            // encodeIconFile therefore stores it at 24 bits and writes 24 in its directory entry.
            QImage flat(size, size, QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter f(&flat);
            f.drawImage(0, 0, image);
            // Painting is finished before flat is copied into the list.
            f.end();
            images.append(flat);
        } else {
            images.append(image);
        }
    }
    return images;
}

QIcon programIcon() {
    // QIcon chooses among the added pixmaps by size; the four from programIconImages plus 16, 24
    // and 64 give seven sizes.
    QIcon icon;
    for (const QImage& image : programIconImages())
        icon.addPixmap(QPixmap::fromImage(image));
    // Title bars and panels at twice the scale want these drawn, not scaled.
    for (const int size : {16, 24, 64})
        icon.addPixmap(QPixmap::fromImage(programIconImage(size)));
    return icon;
}

QPixmap crispPixmap(const QImage& image, qreal ratio) {
    // The ratio is rounded to a whole factor of at least 1: 1.5 gives 2, 1.25 gives 1 and 0.4
    // gives 1. FastTransformation repeats pixels without blending them.
    const int factor = std::max(1, static_cast<int>(std::lround(ratio)));
    QPixmap pixmap = QPixmap::fromImage(
        image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // With this device pixel ratio, the enlarged pixmap takes up the original image's logical
    // size.
    pixmap.setDevicePixelRatio(factor);
    return pixmap;
}

QByteArray encodeIconFile(const QList<QImage>& images, bool cursor, QPoint hotspot) {
    QByteArray header;
    // A six-byte header: a reserved zero, type 1 for an icon or 2 for a cursor, then the image
    // count.
    appendLe16(header, 0);
    appendLe16(header, cursor ? 2 : 1);
    appendLe16(header, static_cast<quint16>(images.size()));
    QList<QByteArray> bodies;
    for (const QImage& image : images)
        bodies.append(encodeDib(image));
    // The bodies follow the header and one 16-byte entry per image. With 4 images the first body
    // starts at 6 + 64 = 70, and each later body starts right after the one before it.
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    QByteArray directory;
    for (int i = 0; i < images.size(); ++i) {
        const QImage& image = images.at(i);
        // The width and height bytes hold 0 for 256 pixels or more, since the format reads 0 as
        // 256.
        directory.append(static_cast<char>(image.width() >= 256 ? 0 : image.width()));
        directory.append(static_cast<char>(image.height() >= 256 ? 0 : image.height()));
        // The colour count and the reserved byte, both zero.
        directory.append('\0');
        directory.append('\0');
        // In a cursor these two 16-bit fields hold the hotspot, and every image gets the same one.
        // In an icon they hold the plane count and the bit depth, matching the depth encodeDib
        // chose.
        if (cursor) {
            appendLe16(directory, static_cast<quint16>(hotspot.x()));
            appendLe16(directory, static_cast<quint16>(hotspot.y()));
        } else {
            appendLe16(directory, 1);
            appendLe16(directory, image.hasAlphaChannel() ? 32 : 24);
        }
        appendLe32(directory, static_cast<quint32>(bodies.at(i).size()));
        appendLe32(directory, offset);
        offset += static_cast<quint32>(bodies.at(i).size());
    }
    QByteArray out = header + directory;
    for (const QByteArray& body : bodies)
        out.append(body);
    return out;
}

bool loadCursorFile(const QString& path, QCursor* cursor, qreal ratio) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    // 22 bytes is the six-byte header plus one 16-byte directory entry, the least that the hotspot
    // read below needs.
    if (data.size() < 22)
        return false;
    QBuffer buffer;
    // The bytes already read reach QImageReader through a buffer, so one read of the file serves
    // both the picture and the hotspot.
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    // Qt ignores the hotspot of a cursor file; take it from the first directory entry.
    QPoint hotspot(image.width() / 2, image.height() / 2);
    // Type 2 at byte 2 marks a cursor. Its first directory entry starts at byte 6, so the
    // hotspot's x and y lie at bytes 10 and 12. Any other file keeps the centre, e.g. (16, 16) for
    // a 32-pixel image.
    if (qFromLittleEndian<quint16>(data.constData() + 2) == 2) {
        hotspot = QPoint(qFromLittleEndian<quint16>(data.constData() + 10),
                         qFromLittleEndian<quint16>(data.constData() + 12));
    }
    *cursor = QCursor(crispPixmap(image, ratio), hotspot.x(), hotspot.y());
    return true;
}

}  // namespace slate::artwork
