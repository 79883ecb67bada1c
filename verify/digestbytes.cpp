// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QDataStream>
#include <QIODevice>

#include "verify/presentationdigest.h"

namespace slate {

namespace {

// Changes whenever the layout below does: the reader and the program come from one build, but
// an older reader may still sit in an office's process.
constexpr quint32 kDigestFormat = 0x534c4406;

}  // namespace

// In the digest's own namespace, where QList's streaming finds them.
static QDataStream& operator<<(QDataStream& out, const ShapeDigest& shape) {
    // Writes the kind as one byte and every other field with its own QDataStream operator, in the
    // exact order operator>> below reads them back; adding or moving a field means changing both
    // and kDigestFormat.
    return out << quint8(shape.kind) << shape.x << shape.y << shape.width << shape.height
               << shape.offSlide << shape.group << shape.firstText << shape.textCount
               << shape.picture << shape.chart << shape.fill;
}

static QDataStream& operator>>(QDataStream& in, ShapeDigest& shape) {
    quint8 kind = 0;
    in >> kind >> shape.x >> shape.y >> shape.width >> shape.height >> shape.offSlide >>
        shape.group >> shape.firstText >> shape.textCount >> shape.picture >> shape.chart >>
        shape.fill;
    // A kind byte past the last enumerator marks the stream corrupt. The value is still stored,
    // but the failed status makes digestFromBytes discard the whole digest.
    if (kind > quint8(ShapeDigest::Kind::Group))
        in.setStatus(QDataStream::ReadCorruptData);
    shape.kind = ShapeDigest::Kind(kind);
    return in;
}

QByteArray digestToBytes(const PresentationDigest& digest) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The slide count goes first, as qint32, so the reader knows how many slide records follow.
    out << kDigestFormat << qint32(digest.slides.size());
    for (const SlideDigest& slide : digest.slides) {
        out << slide.hidden << slide.texts << slide.looks << qint32(slide.pictures)
            << qint32(slide.tables) << qint32(slide.charts) << qint32(slide.objects)
            << qint32(slide.media) << qint32(slide.drawings) << qint32(slide.offSlide)
            << slide.notes << slide.pictureFingerprints << slide.chartData << slide.background
            << slide.shapes;
    }
    out << digest.missingFonts;
    return bytes;
}

std::optional<PresentationDigest> digestFromBytes(const QByteArray& bytes) {
    QDataStream in(bytes);
    quint32 format = 0;
    qint32 slides = 0;
    in >> format >> slides;
    // A wrong format tag, a negative count or a header cut short rejects the bytes before any
    // slide is read.
    if (format != kDigestFormat || slides < 0 || in.status() != QDataStream::Ok)
        return std::nullopt;
    PresentationDigest digest;
    // The loop stops at the first failed read, and the final status check then rejects the digest,
    // so a count larger than the records present yields nothing.
    for (qint32 i = 0; i < slides && in.status() == QDataStream::Ok; ++i) {
        SlideDigest slide;
        // The counts were written as qint32, so they are read into qint32 locals and then assigned
        // to the fields.
        qint32 pictures = 0, tables = 0, charts = 0, objects = 0, media = 0, shapes = 0,
               offSlide = 0;
        in >> slide.hidden >> slide.texts >> slide.looks >> pictures >> tables >> charts >>
            objects >> media >> shapes >> offSlide >> slide.notes >> slide.pictureFingerprints >>
            slide.chartData >> slide.background >> slide.shapes;
        // The sixth count in each record is the one written from slide.drawings.
        slide.drawings = shapes;
        slide.offSlide = offSlide;
        slide.pictures = pictures;
        slide.tables = tables;
        slide.charts = charts;
        slide.objects = objects;
        slide.media = media;
        digest.slides << slide;
    }
    in >> digest.missingFonts;
    // Bytes left over after the font list reject the digest just as a short read does.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return digest;
}

}  // namespace slate
