// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "verify/picturefingerprint.h"

#include <QtEndian>

#include <array>
#include <cstdlib>
#include <optional>

namespace slate {

namespace {

constexpr int kGrid = 8;
// Pixels read per cell and direction: enough to average out noise, few enough that a large
// photo costs no more than a small one.
constexpr int kSamples = 12;
// Colour steps (of 255) a re-encoded picture may drift by, on average over every cell.
constexpr int kMeanTolerance = 10;

// The header of a bitmap, what is needed to find any pixel's colour.
struct Layout {
    const uchar* data = nullptr;
    qsizetype size = 0;
    qsizetype pixels = 0;  // where the rows start
    qsizetype palette = 0;
    int paletteSize = 0;
    int width = 0;
    int height = 0;
    int bits = 0;
    bool topDown = false;
    qsizetype stride = 0;
};

std::optional<Layout> layoutOf(const QByteArray& bytes) {
    Layout l;
    l.data = reinterpret_cast<const uchar*>(bytes.constData());
    l.size = bytes.size();
    const qsizetype info = bytes.startsWith("BM") ? 14 : 0;
    if (l.size < info + 40)
        return std::nullopt;
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(l.data + at); };
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(l.data + at); };
    const quint32 headerSize = u32(info);
    const qint32 height = qint32(u32(info + 8));
    l.width = qint32(u32(info + 4));
    l.topDown = height < 0;
    l.height = height < 0 ? -height : height;
    l.bits = u16(info + 14);
    const quint32 compression = u32(info + 16);
    // Uncompressed, or 32-bit pixels with masks, which the office writes in the usual order.
    if (headerSize < 40 || headerSize > 1024 || l.width <= 0 || l.height <= 0 ||
        l.width > 1 << 16 || l.height > 1 << 16 ||
        !(compression == 0 || (compression == 3 && l.bits == 32)))
        return std::nullopt;
    if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 24 && l.bits != 32)
        return std::nullopt;
    const quint32 used = u32(info + 32);
    l.paletteSize = l.bits <= 8 ? (used ? int(std::min<quint32>(used, 256)) : 1 << l.bits) : 0;
    l.palette = info + headerSize + (compression == 3 && headerSize == 40 ? 12 : 0);
    l.pixels = info ? qsizetype(u32(10)) : l.palette + 4 * l.paletteSize;
    l.stride = ((qsizetype(l.width) * l.bits + 31) / 32) * 4;
    if (l.palette + 4 * l.paletteSize > l.size || l.pixels + l.stride * l.height > l.size)
        return std::nullopt;
    return l;
}

// The colour at (x, y), y counted from the top, as 0xRRGGBB.
quint32 pixelAt(const Layout& l, int x, int y) {
    const qsizetype row = l.pixels + l.stride * (l.topDown ? y : l.height - 1 - y);
    const uchar* at = l.data + row;
    if (l.bits >= 24) {
        const uchar* p = at + qsizetype(x) * (l.bits / 8);
        return quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
    }
    const int bit = x * l.bits;
    const int index = (at[bit / 8] >> (8 - l.bits - bit % 8)) & ((1 << l.bits) - 1);
    if (index >= l.paletteSize)
        return 0;
    const uchar* p = l.data + l.palette + 4 * index;
    return quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}

}  // namespace

QByteArray pictureFingerprint(const QByteArray& bitmap) {
    const std::optional<Layout> layout = layoutOf(bitmap);
    if (!layout)
        return {};
    QByteArray print;
    print.reserve(kGrid * kGrid * 3);
    for (int cy = 0; cy < kGrid; ++cy) {
        for (int cx = 0; cx < kGrid; ++cx) {
            std::array<int, 3> sum{};
            for (int sy = 0; sy < kSamples; ++sy) {
                const int y =
                    int((qint64(cy) * kSamples + sy) * layout->height / (kGrid * kSamples));
                for (int sx = 0; sx < kSamples; ++sx) {
                    const int x =
                        int((qint64(cx) * kSamples + sx) * layout->width / (kGrid * kSamples));
                    const quint32 rgb = pixelAt(*layout, x, y);
                    sum[0] += int(rgb >> 16);
                    sum[1] += int(rgb >> 8 & 0xff);
                    sum[2] += int(rgb & 0xff);
                }
            }
            for (const int channel : sum)
                print += char(channel / (kSamples * kSamples));
        }
    }
    return print;
}

bool samePicture(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    if (a.isEmpty())
        return true;
    qint64 drift = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        drift += std::abs(int(uchar(a[i])) - int(uchar(b[i])));
    return drift <= qint64(kMeanTolerance) * a.size();
}

}  // namespace slate
