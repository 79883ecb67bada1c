// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

// How two pictures of one slide compare, pixel by pixel, as a person would see them.

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "verify/pictures/slidepictures.h"

namespace slate {

namespace {

// A picture as brightness and the two colour axes of the YIQ space, which weigh a difference
// roughly as the eye does. Worked out only where asked: most pixels of two pictures of a slide
// are the same and are never looked at more closely.
class Plane {
  public:
    struct Pixel {
        float y, i, q;
    };

    explicit Plane(const QImage& image)
        : image_(image),
          bits_(image_.constBits()),
          stride_(image_.bytesPerLine()),
          width_(image.width()),
          height_(image.height()) {}
    const QRgb* row(int y) const { return reinterpret_cast<const QRgb*>(bits_ + stride_ * y); }
    QRgb rgb(const QPoint& p) const { return row(p.y())[p.x()]; }
    int width() const { return width_; }
    int height() const { return height_; }
    Pixel at(const QPoint& p) const {
        const QRgb c = rgb(p);
        const float r = qRed(c), g = qGreen(c), b = qBlue(c);
        return {0.29889531f * r + 0.58662247f * g + 0.11448223f * b,
                0.59597799f * r - 0.27417610f * g - 0.32180189f * b,
                0.21147017f * r - 0.52261711f * g + 0.31114694f * b};
    }
    QPoint clamped(const QPoint& p) const {
        return {std::clamp(p.x(), 0, width_ - 1), std::clamp(p.y(), 0, height_ - 1)};
    }

  private:
    QImage image_;
    const uchar* bits_;
    qsizetype stride_;
    int width_;
    int height_;
};

// 0 for the same colour, 1 for black against white.
float distance(const Plane::Pixel& a, const Plane::Pixel& b) {
    const float y = a.y - b.y, i = a.i - b.i, q = a.q - b.q;
    return (0.5053f * y * y + 0.299f * i * i + 0.1957f * q * q) / 35215.0f;
}

bool alike(const Plane::Pixel& a, const Plane::Pixel& b) {
    return distance(a, b) <= float(kPictureColourTolerance);
}

// Calls `visit(q)` for each pixel q within `k` of `p` but itself, inside the picture.
template <class Visit>
void around(const Plane& plane, const QPoint& p, int k, const Visit& visit) {
    for (int y = std::max(0, p.y() - k); y <= std::min(plane.height() - 1, p.y() + k); ++y) {
        for (int x = std::max(0, p.x() - k); x <= std::min(plane.width() - 1, p.x() + k); ++x) {
            if (x != p.x() || y != p.y())
                visit(QPoint(x, y));
        }
    }
}

// Whether `plane` has a pixel alike to `colour` within the shift tolerance of `p`.
bool foundAround(const Plane& plane, const QPoint& p, const Plane::Pixel& colour) {
    bool found = alike(plane.at(p), colour);
    around(plane, p, kPictureShiftTolerance,
           [&](const QPoint& q) { found = found || alike(plane.at(q), colour); });
    return found;
}

// How many neighbours of `p` are exactly as bright as it.
int equalNeighbours(const Plane& plane, const QPoint& p) {
    int equal = 0;
    const float own = plane.at(p).y;
    around(plane, p, 1, [&](const QPoint& q) { equal += plane.at(q).y == own ? 1 : 0; });
    return equal;
}

// Whether `p` in `plane` blends the edge of a shape or a glyph: it lies between a darker and a
// brighter neighbour, few neighbours share its brightness, and the darker or the brighter side
// is flat colour in both pictures (`other` read `shift` away).
bool blendedEdge(const Plane& plane, const Plane& other, const QPoint& p, const QPoint& shift) {
    if (equalNeighbours(plane, p) > 2)
        return false;
    const float own = plane.at(p).y;
    float darkest = 0, brightest = 0;
    QPoint dark, bright;
    around(plane, p, 1, [&](const QPoint& q) {
        const float d = plane.at(q).y - own;
        if (d < darkest)
            darkest = d, dark = q;
        if (d > brightest)
            brightest = d, bright = q;
    });
    if (darkest == 0 || brightest == 0)
        return false;
    const auto flat = [&](const QPoint& q) {
        return equalNeighbours(plane, q) >= 3 &&
               equalNeighbours(other, other.clamped(q + shift)) >= 3;
    };
    return flat(dark) || flat(bright);
}

// Whether the pixel at `p` changed in a way a person would see, the result read `shift` away.
bool changedAt(const Plane& a, const Plane& b, const QPoint& p, const QPoint& shift) {
    const QPoint q = b.clamped(p + shift);
    if (a.rgb(p) == b.rgb(q) || alike(a.at(p), b.at(q)))
        return false;
    if (foundAround(b, q, a.at(p)) && foundAround(a, p, b.at(q)))
        return false;
    return !blendedEdge(a, b, p, shift) && !blendedEdge(b, a, q, -shift);
}

// Which pixels changed, one byte each, row by row.
class ChangeMask {
  public:
    ChangeMask(int width, int height) : width_(width), bits_(std::size_t(width) * height, 0) {}
    std::uint8_t& at(const QPoint& p) { return bits_[std::size_t(p.y()) * width_ + p.x()]; }
    void clear(int y, int left, int width) { std::fill_n(&at({left, y}), width, 0); }

    int count(const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                n += at({x, y});
        }
        return n;
    }

  private:
    int width_;
    std::vector<std::uint8_t> bits_;
};

// The changes within `tile` when the result is read `shift` away, counted up to `enough`.
int changesWithin(const Plane& a, const Plane& b, const QRect& tile, const QPoint& shift,
                  int enough, ChangeMask* mask = nullptr) {
    int n = 0;
    for (int y = tile.top(); y <= tile.bottom() && n < enough; ++y) {
        // Most rows of two pictures of one slide are the same, byte for byte.
        if (shift.isNull() && std::equal(a.row(y) + tile.left(), a.row(y) + tile.right() + 1,
                                         b.row(y) + tile.left())) {
            if (mask)
                mask->clear(y, tile.left(), tile.width());
            continue;
        }
        for (int x = tile.left(); x <= tile.right(); ++x) {
            const bool changed = changedAt(a, b, {x, y}, shift);
            n += changed ? 1 : 0;
            if (mask)
                mask->at({x, y}) = changed ? 1 : 0;
        }
    }
    return n;
}

// A part of a slide laid out a few pixels away as a whole (a line of text set a little lower)
// has only moved: where a tile's changes vanish with the result read up to kPictureDrift pixels
// away, the tile keeps the fewest changes any such reading leaves.
void forgiveDrift(const Plane& a, const Plane& b, const QRect& tile, ChangeMask& mask) {
    int fewest = mask.count(tile);
    QPoint best;
    // Nearest readings first; a tile left with a stray pixel or two needs no better one.
    for (int reach = 1; reach <= kPictureDrift && fewest > 2; ++reach) {
        for (int dy = -reach; dy <= reach && fewest > 2; ++dy) {
            for (int dx = -reach; dx <= reach && fewest > 2; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != reach)
                    continue;
                const int n = changesWithin(a, b, tile, {dx, dy}, fewest);
                if (n < fewest)
                    fewest = n, best = QPoint(dx, dy);
            }
        }
    }
    if (!best.isNull())
        changesWithin(a, b, tile, best, tile.width() * tile.height() + 1, &mask);
}

// Changed pixels counted up to and including each pixel, so that every square's count takes
// four look-ups.
class SummedChanges {
  public:
    SummedChanges(ChangeMask& mask, int width, int height)
        : width_(width), height_(height), sums_(std::size_t(width + 1) * (height + 1), 0) {
        for (int y = 0; y < height; ++y) {
            int row = 0;
            for (int x = 0; x < width; ++x) {
                row += mask.at({x, y});
                sum(x + 1, y + 1) = sum(x + 1, y) + row;
            }
        }
    }
    int total() { return sum(width_, height_); }
    // Calls `visit(square, count)` for every square of n by n pixels.
    template <class Visit>
    void eachSquare(int n, const Visit& visit) {
        for (int y = 0; y + n <= height_; ++y) {
            for (int x = 0; x + n <= width_; ++x)
                visit(QRect(x, y, n, n),
                      sum(x + n, y + n) - sum(x, y + n) - sum(x + n, y) + sum(x, y));
        }
    }

  private:
    int& sum(int x, int y) { return sums_[std::size_t(y) * (width_ + 1) + x]; }
    int width_;
    int height_;
    std::vector<int> sums_;
};

// The changes that remain once every tile with a dense square was given its chance to have
// only drifted.
ChangeMask changesBetween(const Plane& a, const Plane& b, int dense) {
    const int width = a.width(), height = a.height();
    ChangeMask mask(width, height);
    changesWithin(a, b, QRect(0, 0, width, height), {}, width * height + 1, &mask);
    const int n = std::min({kPictureBlock, width, height});
    const int columns = (width + kPictureTile - 1) / kPictureTile;
    std::vector<bool> retry(std::size_t(columns) * ((height + kPictureTile - 1) / kPictureTile));
    SummedChanges(mask, width, height).eachSquare(n, [&](const QRect& square, int count) {
        if (count <= dense)
            return;
        for (int ty = square.top() / kPictureTile; ty <= square.bottom() / kPictureTile; ++ty) {
            for (int tx = square.left() / kPictureTile; tx <= square.right() / kPictureTile; ++tx)
                retry[std::size_t(ty) * columns + tx] = true;
        }
    });
    for (std::size_t i = 0; i < retry.size(); ++i) {
        const QPoint corner(int(i % columns) * kPictureTile, int(i / columns) * kPictureTile);
        if (retry[i])
            forgiveDrift(
                a, b, QRect(corner, QSize(kPictureTile, kPictureTile)) & QRect(0, 0, width, height),
                mask);
    }
    return mask;
}

}  // namespace

QImage normalisedPicture(const QImage& image, const QSize& size) {
    // The office draws slides opaque: nothing to flatten, no copy.
    if (image.size() == size && image.format() == QImage::Format_RGB32)
        return image;
    const QImage sized = image.size() == size
                             ? image
                             : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage flat(size, QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, sized);
    return flat;
}

PictureComparison compareSlidePictures(const QImage& source, const QImage& result) {
    PictureComparison comparison;
    if (source.isNull() || result.isNull()) {
        comparison.differs = source.isNull() != result.isNull();
        comparison.changedShare = comparison.differs ? 1 : 0;
        comparison.changedArea =
            comparison.differs ? (source.isNull() ? result : source).rect() : QRect();
        return comparison;
    }
    const Plane a(normalisedPicture(source, source.size()));
    const Plane b(normalisedPicture(result, source.size()));
    const int n = std::min({kPictureBlock, a.width(), a.height()});
    const int dense = kPictureDenseBlock * n * n / (kPictureBlock * kPictureBlock);
    ChangeMask mask = changesBetween(a, b, dense);
    SummedChanges changes(mask, a.width(), a.height());
    comparison.changedShare = double(changes.total()) / (qint64(a.width()) * a.height());
    changes.eachSquare(n, [&](const QRect& square, int count) {
        comparison.densestSquare = std::max(comparison.densestSquare, count);
        if (count > dense)
            comparison.changedArea |= square;
    });
    comparison.differs = !comparison.changedArea.isEmpty();
    return comparison;
}

}  // namespace slate
