// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "verify/shapematching.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "verify/picturefingerprint.h"
#include "verify/textmatching.h"

namespace slate {

namespace {

using Kind = ShapeDigest::Kind;
using Pairs = QList<std::pair<qsizetype, qsizetype>>;

QStringList textsOf(const SlideDigest& slide, const ShapeDigest& shape) {
    if (shape.firstText < 0 || shape.textCount <= 0)
        return {};
    return slide.texts.mid(shape.firstText, shape.textCount);
}

bool sameTextsInOrder(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i) && !sameTexts({a.at(i)}, {b.at(i)}))
            return false;
    }
    return true;
}

// How far apart, in master units, two shapes may stand and still stand in one place: the
// export rounds each corner on its own, and a line's ends or a rotated shape's corners go
// through its own sums.
constexpr qint32 kPositionTolerance = 4;

bool near(qint32 a, qint32 b) {
    return std::abs(qint64(a) - b) <= kPositionTolerance;
}

// A size may differ by a fiftieth too: a table's height is the sum of its rows', each rounded.
bool nearSize(qint32 a, qint32 b) {
    return std::abs(qint64(a) - b) <= std::max<qint64>(kPositionTolerance, std::max(a, b) / 50);
}

bool samePosition(const ShapeDigest& a, const ShapeDigest& b) {
    return near(a.x, b.x) && near(a.y, b.y);
}

// A text's frame grows with its text, so only where it starts tells its place.
bool samePlace(const ShapeDigest& a, const ShapeDigest& b) {
    return samePosition(a, b) &&
           (a.kind == Kind::Text || (nearSize(a.width, b.width) && nearSize(a.height, b.height)));
}

qint64 distance(const ShapeDigest& a, const ShapeDigest& b) {
    return std::abs(qint64(a.x) - b.x) + std::abs(qint64(a.y) - b.y) +
           std::abs(qint64(a.width) - b.width) + std::abs(qint64(a.height) - b.height);
}

// The pieces of two slides being matched, and which shapes have found their partner.
struct Matching {
    const SlideDigest& s;
    const SlideDigest& r;
    std::vector<bool> sourceTaken;
    std::vector<bool> resultTaken;

    Matching(const SlideDigest& source, const SlideDigest& result)
        : s(source),
          r(result),
          sourceTaken(source.shapes.size(), false),
          resultTaken(result.shapes.size(), false) {}

    bool sameContent(qsizetype i, qsizetype j) const {
        const ShapeDigest& a = s.shapes.at(i);
        const ShapeDigest& b = r.shapes.at(j);
        return sameTextsInOrder(textsOf(s, a), textsOf(r, b)) &&
               samePicture(s.pictureFingerprints.value(a.picture),
                           r.pictureFingerprints.value(b.picture)) &&
               s.chartData.value(a.chart) == r.chartData.value(b.chart);
    }

    // Shapes that stand at the same index alike, as in most faithful results: found without
    // searching, so a slide of thousands of shapes is matched in one pass.
    Pairs pairInOrder() {
        Pairs pairs;
        const qsizetype count = std::min(s.shapes.size(), r.shapes.size());
        for (qsizetype i = 0; i < count; ++i) {
            const ShapeDigest& a = s.shapes.at(i);
            const ShapeDigest& b = r.shapes.at(i);
            if (a.kind == b.kind && samePlace(a, b) && sameContent(i, i)) {
                sourceTaken[i] = resultTaken[i] = true;
                pairs << std::pair{i, i};
            }
        }
        return pairs;
    }

    // Each source shape left with the nearest result shape left of its kind that `fits`.
    Pairs pairUp(const std::function<bool(qsizetype, qsizetype)>& fits) {
        Pairs pairs;
        for (qsizetype i = 0; i < s.shapes.size(); ++i) {
            if (sourceTaken[i])
                continue;
            qsizetype best = -1;
            for (qsizetype j = 0; j < r.shapes.size(); ++j) {
                if (resultTaken[j] || r.shapes.at(j).kind != s.shapes.at(i).kind || !fits(i, j))
                    continue;
                if (best < 0 || distance(s.shapes.at(i), r.shapes.at(j)) <
                                    distance(s.shapes.at(i), r.shapes.at(best)))
                    best = j;
            }
            if (best >= 0) {
                sourceTaken[i] = resultTaken[best] = true;
                pairs << std::pair{i, best};
            }
        }
        return pairs;
    }
};

// A shape as a user would name it: a text by its words, anything else by its kind.
QString nameOf(const SlideDigest& slide, const ShapeDigest& shape) {
    const QStringList texts = textsOf(slide, shape);
    switch (shape.kind) {
        case Kind::Text:
            return texts.isEmpty() ? QStringLiteral("a text")
                                   : QStringLiteral("text ") + shownText(texts.first());
        case Kind::Picture:
            return QStringLiteral("a picture");
        case Kind::Table:
            return QStringLiteral("a table");
        case Kind::Chart:
            return QStringLiteral("a chart");
        case Kind::Embedded:
            return QStringLiteral("an embedded document");
        case Kind::Media:
            return QStringLiteral("a media object");
        case Kind::Drawing:
            return QStringLiteral("a drawing shape");
        case Kind::Group:
            return QStringLiteral("a group");
    }
    return QStringLiteral("a shape");
}

QString colourName(qint32 fill) {
    return QStringLiteral("#%1").arg(fill, 6, 16, QLatin1Char('0'));
}

void compareFills(const Matching& m, const Pairs& pairs, QStringList& out) {
    for (const auto& [i, j] : pairs) {
        const ShapeDigest& a = m.s.shapes.at(i);
        const ShapeDigest& b = m.r.shapes.at(j);
        if (a.fill == b.fill || a.fill == ShapeDigest::kOtherFill ||
            b.fill == ShapeDigest::kOtherFill)
            continue;
        const QString name = nameOf(m.s, a);
        if (b.fill == ShapeDigest::kNoFill)
            out << QStringLiteral("%1 no longer filled, was %2").arg(name, colourName(a.fill));
        else if (a.fill == ShapeDigest::kNoFill)
            out << QStringLiteral("%1 filled %2, was unfilled").arg(name, colourName(b.fill));
        else
            out << QStringLiteral("%1 filled %2, was %3")
                       .arg(name, colourName(b.fill), colourName(a.fill));
    }
}

void addRange(QList<qsizetype>& indexes, const SlideDigest& slide, const ShapeDigest& shape) {
    for (qsizetype index = std::max(shape.firstText, 0);
         index < qsizetype(shape.firstText) + shape.textCount && index < slide.texts.size();
         ++index)
        indexes << index;
}

// Shapes in one place that traded their texts, as a title and its body might.
void compareSwappedTexts(const Matching& m, const Pairs& inPlace, ShapeChanges& changes) {
    QSet<qsizetype> named;
    for (qsizetype p = 0; p < inPlace.size(); ++p) {
        const auto [i, j] = inPlace.at(p);
        const QStringList was = textsOf(m.s, m.s.shapes.at(i));
        const QStringList is = textsOf(m.r, m.r.shapes.at(j));
        if (named.contains(p) || was.isEmpty() || sameTextsInOrder(was, is))
            continue;
        for (qsizetype q = p + 1; q < inPlace.size(); ++q) {
            const auto [k, l] = inPlace.at(q);
            if (named.contains(q) || !sameTextsInOrder(was, textsOf(m.r, m.r.shapes.at(l))) ||
                !sameTextsInOrder(is, textsOf(m.s, m.s.shapes.at(k))))
                continue;
            named << p << q;
            changes.differences << QStringLiteral("the texts of two shapes swapped: %1 and %2")
                                       .arg(shownText(was.first()), shownText(is.first()));
            for (const qsizetype source : {i, k})
                addRange(changes.sourceTexts, m.s, m.s.shapes.at(source));
            for (const qsizetype result : {j, l})
                addRange(changes.resultTexts, m.r, m.r.shapes.at(result));
            break;
        }
    }
}

// A table's cells by where they stand ("row 1, column 2"), each with its text's index.
QHash<QString, qsizetype> cellsOf(const SlideDigest& slide, const ShapeDigest& table) {
    QList<qsizetype> indexes;
    addRange(indexes, slide, table);
    QHash<QString, qsizetype> cells;
    for (const qsizetype index : indexes)
        cells.insert(slide.texts.at(index).section(QStringLiteral(": "), 0, 0), index);
    return cells;
}

// A table in its place whose only change is two cells that traded texts.
void compareSwappedCells(const Matching& m, const Pairs& inPlace, ShapeChanges& changes) {
    for (const auto& [i, j] : inPlace) {
        if (m.s.shapes.at(i).kind != Kind::Table)
            continue;
        const QHash<QString, qsizetype> was = cellsOf(m.s, m.s.shapes.at(i));
        const QHash<QString, qsizetype> is = cellsOf(m.r, m.r.shapes.at(j));
        const auto textAt = [](const SlideDigest& slide, qsizetype index) {
            return slide.texts.value(index).section(QStringLiteral(": "), 1);
        };
        QStringList differing;
        for (auto cell = was.cbegin(); cell != was.cend(); ++cell) {
            if (!is.contains(cell.key()) ||
                !sameTexts({textAt(m.s, cell.value())}, {textAt(m.r, is.value(cell.key()))}))
                differing << cell.key();
        }
        if (differing.size() != 2 || was.size() != is.size())
            continue;
        std::sort(differing.begin(), differing.end());
        const QString& a = differing.first();
        const QString& b = differing.last();
        if (textAt(m.s, was.value(a)) != textAt(m.r, is.value(b)) ||
            textAt(m.s, was.value(b)) != textAt(m.r, is.value(a)))
            continue;
        changes.differences
            << QStringLiteral("the texts of a table's cells %1 and %2 swapped").arg(a, b);
        changes.sourceTexts << was.value(a) << was.value(b);
        changes.resultTexts << is.value(a) << is.value(b);
    }
}

// Shapes found elsewhere, named once: a group's shapes move with it.
void compareMoved(const Matching& m, Pairs moved, QStringList& out) {
    std::sort(moved.begin(), moved.end());
    QSet<qsizetype> movedGroups;
    for (const auto& [i, j] : moved) {
        const ShapeDigest& a = m.s.shapes.at(i);
        const ShapeDigest& b = m.r.shapes.at(j);
        if (a.kind == Kind::Group)
            movedGroups << i;
        // A shape moved off the slide is named so by the slide's count.
        if (movedGroups.contains(a.group) || (b.offSlide && !a.offSlide))
            continue;
        out << nameOf(m.s, a) + (samePosition(a, b) ? QStringLiteral(" resized")
                                                    : QStringLiteral(" moved on the slide"));
    }
}

}  // namespace

ShapeChanges compareShapes(const SlideDigest& s, const SlideDigest& r) {
    ShapeChanges changes;
    Matching m(s, r);
    const Pairs inOrder = m.pairInOrder();
    const Pairs alike = m.pairUp([&](qsizetype i, qsizetype j) {
        return samePlace(s.shapes.at(i), r.shapes.at(j)) && m.sameContent(i, j);
    });
    const Pairs inPlace = m.pairUp(
        [&](qsizetype i, qsizetype j) { return samePlace(s.shapes.at(i), r.shapes.at(j)); });
    const Pairs moved = m.pairUp([&](qsizetype i, qsizetype j) { return m.sameContent(i, j); });
    compareSwappedTexts(m, inPlace, changes);
    compareSwappedCells(m, inPlace, changes);
    compareMoved(m, moved, changes.differences);
    // Fills named in the source's order, wherever their shapes were found.
    Pairs all = inOrder + alike + inPlace + moved;
    std::sort(all.begin(), all.end());
    compareFills(m, all, changes.differences);
    return changes;
}

}  // namespace slate
