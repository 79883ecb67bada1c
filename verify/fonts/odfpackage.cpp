// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "verify/fonts/odfpackage.h"

#include <zlib.h>

#include <QFile>

#include <algorithm>

namespace slate {

namespace {

constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr int kEndRecordSize = 22;
// The longest zip comment, which bounds how far before the end of the file the end record can sit.
constexpr int kLongestComment = 0xffff;
constexpr qint64 kChunk = 64 * 1024;

// Zip fields are little-endian: the bytes 0x34, 0x12 read as 0x1234.
quint16 u16(const QByteArray& b, qsizetype at) {
    return static_cast<quint16>(static_cast<quint8>(b[at]) | static_cast<quint8>(b[at + 1]) << 8);
}
quint32 u32(const QByteArray& b, qsizetype at) {
    return static_cast<quint32>(u16(b, at)) | static_cast<quint32>(u16(b, at + 2)) << 16;
}

struct Member {
    quint16 method = 0;
    quint32 compressedSize = 0;
    quint32 localHeader = 0;
};

// The central directory's entry for `name`, found from the end record.
bool findMember(QFile& file, const QString& name, Member* found, QString* why) {
    // Reads the last 22 + 65535 bytes, or the whole file when it is smaller, since the end record
    // can be followed by at most one full comment.
    const qint64 tail = std::min<qint64>(file.size(), kEndRecordSize + kLongestComment);
    file.seek(file.size() - tail);
    const QByteArray end = file.read(tail);
    qsizetype at = end.size() - kEndRecordSize;
    // Scans backwards from the last place where a whole end record fits, so the match nearest the
    // end wins.
    while (at >= 0 && u32(end, at) != kEndOfDirectory)
        --at;
    if (at < 0) {
        *why = QStringLiteral("it is not an OpenDocument file (no zip directory)");
        return false;
    }
    // The central directory's size and offset sit at bytes 12 and 16 of the end record.
    const quint32 size = u32(end, at + 12);
    const quint32 offset = u32(end, at + 16);
    if (!file.seek(offset) || size > file.size()) {
        *why = QStringLiteral("its zip directory is damaged");
        return false;
    }
    const QByteArray directory = file.read(size);
    const QByteArray wanted = name.toUtf8();
    // Each entry has 46 fixed bytes, then its name, extra field and comment. The walk stops at a
    // short tail or at bytes that are not an entry signature.
    for (qsizetype p = 0; p + 46 <= directory.size() && u32(directory, p) == kDirectoryEntry;) {
        const quint16 nameLength = u16(directory, p + 28);
        const qsizetype next =
            p + 46 + nameLength + u16(directory, p + 30) + u16(directory, p + 32);
        if (directory.mid(p + 46, nameLength) == wanted) {
            *found = {u16(directory, p + 10), u32(directory, p + 20), u32(directory, p + 42)};
            return true;
        }
        p = next;
    }
    *why = QStringLiteral("it has no %1").arg(name);
    return false;
}

// Inflates (or copies) the member's data into `take`, a chunk at a time.
bool streamMember(QFile& file, const Member& m, const std::function<bool(const QByteArray&)>& take,
                  QString* why) {
    const auto damaged = [why] {
        *why = QStringLiteral("it is damaged (a member cannot be unpacked)");
        return false;
    };
    if (!file.seek(m.localHeader))
        return damaged();
    const QByteArray header = file.read(30);
    if (header.size() < 30 || u32(header, 0) != kLocalHeader)
        return damaged();
    // The data starts after the 30-byte local header and that header's own name and extra lengths,
    // which can differ from the directory's.
    file.seek(m.localHeader + 30 + u16(header, 26) + u16(header, 28));
    qint64 left = m.compressedSize;
    if (m.method == 0) {
        while (left > 0) {
            const QByteArray chunk = file.read(std::min(left, kChunk));
            if (chunk.isEmpty())
                return damaged();
            left -= chunk.size();
            // A false return from take ends reading early and still counts as success.
            if (!take(chunk))
                return true;
        }
        return true;
    }
    if (m.method != 8)
        return damaged();
    z_stream z{};
    // Negative window bits select raw deflate, since zip members carry no zlib header.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return damaged();
    QByteArray out(kChunk, Qt::Uninitialized);
    int status = Z_OK;
    bool wanted = true;
    while (status != Z_STREAM_END && wanted) {
        QByteArray in = file.read(std::min(left, kChunk));
        left -= in.size();
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            status = inflate(&z, Z_NO_FLUSH);
            // Hard errors leave the inner loop. Z_BUF_ERROR only means that no progress was
            // possible with the current buffers.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                break;
            const qsizetype made = out.size() - z.avail_out;
            if (made > 0 && !take(out.left(made)))
                wanted = false;
        } while (wanted && z.avail_out == 0 && status == Z_OK);
        // Z_BUF_ERROR is fatal only once all of the compressed data has been read.
        if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && left > 0))
            break;
        // An empty read before the end of the stream means the data was cut short.
        if (in.isEmpty() && status != Z_STREAM_END)
            break;
    }
    inflateEnd(&z);
    // A stop asked for by the callback counts as success, just as a complete stream does.
    return (status == Z_STREAM_END || !wanted) ? true : damaged();
}

}  // namespace

bool readPackageMember(const QString& packagePath, const QString& member,
                       const std::function<bool(const QByteArray&)>& take, QString* why) {
    QFile file(packagePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return false;
    }
    Member found;
    // Nothing is streamed unless the member is found.
    return findMember(file, member, &found, why) && streamMember(file, found, take, why);
}

}  // namespace slate
