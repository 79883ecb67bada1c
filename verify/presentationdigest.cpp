// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "verify/presentationdigest.h"

#include "verify/picturefingerprint.h"
#include "verify/shapematching.h"
#include "verify/textmatching.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <vector>

namespace slate {

namespace {

QString plural(int count, const QString& one, const QString& many) {
    // plural(1, "slide", "slides") gives "1 slide", and plural(0, …) gives "0 slides".
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

// Whether a look has runs in the slide's background colour where it had none: text no one can
// read any more, whatever else changed.
bool hidesInBackground(const QString& look, const QString& was, const QString& background) {
    // A gradient or picture background has no single colour, so no text counts as hidden against
    // it.
    if (background.isEmpty())
        return false;
    // A run's colour is its last space-separated word: "Liberation Sans 18pt bold #000000 / Arial
    // 12pt #ffffff" gives #000000 and #ffffff.
    const auto colours = [](const QString& runs) {
        QStringList shown;
        for (const QString& run : runs.split(QStringLiteral(" / ")))
            shown << run.section(QLatin1Char(' '), -1);
        return shown;
    };
    // Text that was already in the background colour in the source is not named again; only a
    // newly matching colour counts.
    return colours(look).contains(background) && !colours(was).contains(background);
}

// Texts found alike on both sides whose look changed, each named once.
void compareLooks(const SlideDigest& s, const SlideDigest& r, const QString& where,
                  QStringList& out) {
    // Indexes of result texts not yet paired. Each can be paired once, so two equal source texts
    // need two equal result texts.
    QList<qsizetype> left;
    for (qsizetype j = 0; j < r.texts.size(); ++j)
        left << j;
    QList<std::pair<qsizetype, qsizetype>> changed;
    for (qsizetype i = 0; i < s.texts.size(); ++i) {
        const auto alike = [&](qsizetype j) { return r.texts.at(j) == s.texts.at(i); };
        // A partner with the same text and the same look is preferred, so an unchanged copy is not
        // paired with a changed one. Only when none exists is any equal text taken.
        auto same = std::find_if(left.begin(), left.end(), [&](qsizetype j) {
            return alike(j) && r.looks.value(j) == s.looks.value(i);
        });
        if (same == left.end())
            same = std::find_if(left.begin(), left.end(), alike);
        if (same == left.end())
            continue;
        if (r.looks.value(*same) != s.looks.value(i))
            changed << std::pair{i, *same};
        left.erase(same);
    }
    for (const auto& [i, j] : changed) {
        if (hidesInBackground(r.looks.value(j), s.looks.value(i), r.background)) {
            out << where + QStringLiteral("text %1 coloured like the background")
                               .arg(shownText(s.texts.at(i)));
            continue;
        }
        out << where + QStringLiteral("text %1 looks otherwise: %2, was %3")
                           .arg(shownText(s.texts.at(i)), r.looks.value(j), s.looks.value(i));
    }
}

// How many of `a`'s items find no partner in `b`, each partner taken once.
template <typename T, typename Same>
int unpaired(const QList<T>& a, QList<T> b, Same same) {
    // Greedy: each item takes the first match left in `b`. `b` is a parameter taken by value, so
    // erasing from it leaves the caller's list as it was. For a = {x, x, y} and b = {x, z}, the
    // first x pairs, and the count is 2.
    int count = 0;
    for (const T& item : a) {
        const auto partner =
            std::find_if(b.begin(), b.end(), [&](const T& other) { return same(item, other); });
        if (partner == b.end())
            ++count;
        else
            b.erase(partner);
    }
    return count;
}

// Items of `s` that `r` holds in another form, where the counts alone do not tell: a picture
// replaced by another, a chart whose data changed. A missing or added one is counted elsewhere.
template <typename T, typename Same>
int replaced(const QList<T>& s, const QList<T>& r, Same same) {
    // The smaller unpaired count is how many items changed form; the excess on one side is a
    // missing or added item. Source pictures {P, Q, R} against result {P, S} leave 2 and 1
    // unpaired, so 1 picture counts as replaced.
    return std::min(unpaired(s, r, same), unpaired(r, s, same));
}

int replacedPictures(const SlideDigest& s, const SlideDigest& r) {
    return replaced(s.pictureFingerprints, r.pictureFingerprints, samePicture);
}

int changedCharts(const SlideDigest& s, const SlideDigest& r) {
    // Chart data must match as exact strings.
    return replaced(s.chartData, r.chartData, std::equal_to<QString>());
}

void compareReplaced(const SlideDigest& s, const SlideDigest& r, const QString& where,
                     QStringList& out) {
    if (const int count = replacedPictures(s, r); count > 0) {
        out << where + (count == 1 ? QStringLiteral("a picture was replaced")
                                   : QStringLiteral("%1 pictures were replaced").arg(count));
    }
    if (const int count = changedCharts(s, r); count > 0) {
        out << where + (count == 1 ? QStringLiteral("the chart's data changed")
                                   : QStringLiteral("%1 charts' data changed").arg(count));
    }
}

bool sameSlide(const SlideDigest& a, const SlideDigest& b) {
    // Counts are checked first, then pictures, charts, looks, texts and notes, and the shape
    // comparison last, so && stops at the first mismatch. Looks are compared as listed, and
    // through sortedLooks only when that fails. The notes are wrapped in one-element lists to use
    // sameTexts.
    return a.hidden == b.hidden && a.pictures == b.pictures && a.tables == b.tables &&
           a.charts == b.charts && a.objects == b.objects && a.media == b.media &&
           a.drawings == b.drawings && a.offSlide == b.offSlide &&
           a.pictureFingerprints.size() == b.pictureFingerprints.size() &&
           replacedPictures(a, b) == 0 && a.chartData.size() == b.chartData.size() &&
           changedCharts(a, b) == 0 &&
           (a.looks == b.looks || sortedLooks(a.looks) == sortedLooks(b.looks)) &&
           sameTexts(a.texts, b.texts) && sameTexts({a.notes}, {b.notes}) &&
           compareShapes(a, b).differences.isEmpty();
}

void compareCount(int source, int result, const QString& one, const QString& many,
                  const QString& where, QStringList& out) {
    // 5 source pictures against 3 in the result read "2 of 5 pictures missing"; 3 against 4 read
    // "3 pictures, result has 4".
    if (source == result)
        return;
    if (result < source) {
        out << where + QStringLiteral("%1 of %2 missing")
                           .arg(source - result)
                           .arg(plural(source, one, many));
    } else {
        out << where +
                   QStringLiteral("%1, result has %2").arg(plural(source, one, many)).arg(result);
    }
}

// What the office saved as pictures, named for what it means to the reader: an embedded
// document keeps only its preview, a drawing (a 3D scene, a hatched shape) still looks the
// same. Takes them off the counts in `r` so they are not named again.
void compareBecamePictures(const SlideDigest& s, SlideDigest& r, const QString& where,
                           QStringList& out) {
    const auto became = [&](int source, int& result, const QString& one, const QString& many) {
        // Only as many as went missing from the kind and appeared as extra pictures are counted.
        // With source 2 objects and 1 picture against result 0 objects and 2 pictures, min(2, 1) =
        // 1.
        const int count = std::min(source - result, r.pictures - s.pictures);
        if (count <= 0)
            return;
        out << where + (count == 1 ? one : many.arg(count));
        // Putting them back on their kind's count and taking them off the pictures stops
        // compareCount from naming them again as missing and added. Objects run first, so they
        // claim the extra pictures before drawings do.
        result += count;
        r.pictures -= count;
    };
    became(s.objects, r.objects,
           QStringLiteral("the embedded document became a picture; its content is lost"),
           QStringLiteral("%1 embedded documents became pictures; their content is lost"));
    became(s.drawings, r.drawings,
           QStringLiteral("a drawing shape became a picture; it looks the same but cannot be "
                          "edited"),
           QStringLiteral("%1 drawing shapes became pictures; they look the same but cannot be "
                          "edited"));
}

// The slide's texts and their looks less those at `indexes`.
SlideDigest withoutTexts(SlideDigest slide, QList<qsizetype> indexes) {
    // Indexes are removed from the highest down, so a removal does not shift those still to come.
    // Indexes out of range are skipped, and a look is removed only where the looks list reaches
    // that index.
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    for (const qsizetype index : indexes) {
        if (index < 0 || index >= slide.texts.size())
            continue;
        slide.texts.removeAt(index);
        if (index < slide.looks.size())
            slide.looks.removeAt(index);
    }
    return slide;
}

void compareSlide(int number, const SlideDigest& givenSource, const SlideDigest& givenResult,
                  QStringList& out) {
    const QString where = QStringLiteral("slide %1: ").arg(number);
    // Shapes are compared on the whole slides, before any texts are removed, because each shape
    // points into the text list by index.
    const ShapeChanges shapes = compareShapes(givenSource, givenResult);
    // Texts that only changed shapes are named as such, not as missing and added.
    const SlideDigest s = withoutTexts(givenSource, shapes.sourceTexts);
    // Kept non-const: compareBecamePictures changes its counts before compareCount reads them.
    SlideDigest r = withoutTexts(givenResult, shapes.resultTexts);
    if (s.hidden != r.hidden)
        out << where + (s.hidden ? QStringLiteral("shown, hidden in the source")
                                 : QStringLiteral("hidden, shown in the source"));
    QStringList missing;
    QStringList added;
    unmatched(s.texts, r.texts, missing, added);
    compareLooks(s, r, where, out);
    // One missing and one added text are read as a single text that changed: "text X became Y".
    if (missing.size() == 1 && added.size() == 1) {
        out << where + QStringLiteral("text %1 became %2")
                           .arg(shownText(missing.first()), shownText(added.first()));
    } else {
        for (const QString& text : missing)
            out << where + QStringLiteral("text %1 missing").arg(shownText(text));
        for (const QString& text : added)
            out << where + QStringLiteral("text %1 added").arg(shownText(text));
    }
    for (const QString& change : shapes.differences)
        out << where + change;
    compareReplaced(s, r, where, out);
    // Must run before the counts below, since it lowers r.pictures and raises r.objects and
    // r.drawings.
    compareBecamePictures(s, r, where, out);
    compareCount(s.pictures, r.pictures, QStringLiteral("picture"), QStringLiteral("pictures"),
                 where, out);
    compareCount(s.tables, r.tables, QStringLiteral("table"), QStringLiteral("tables"), where, out);
    compareCount(s.charts, r.charts, QStringLiteral("chart"), QStringLiteral("charts"), where, out);
    compareCount(s.objects, r.objects, QStringLiteral("embedded document"),
                 QStringLiteral("embedded documents"), where, out);
    compareCount(s.media, r.media, QStringLiteral("media object"), QStringLiteral("media objects"),
                 where, out);
    compareCount(s.drawings, r.drawings, QStringLiteral("drawing shape"),
                 QStringLiteral("drawing shapes"), where, out);
    if (r.offSlide > s.offSlide) {
        const int moved = r.offSlide - s.offSlide;
        out << where + (moved == 1 ? QStringLiteral("a shape moved off the slide")
                                   : QStringLiteral("%1 shapes moved off the slide").arg(moved));
    } else if (r.offSlide < s.offSlide) {
        out << where + QStringLiteral("a shape off the slide in the source is on it");
    }
    if (!sameTexts({s.notes}, {r.notes})) {
        // Empty notes in the result are named as missing first; otherwise empty notes in the
        // source are named as added.
        out << where + (r.notes.isEmpty()   ? QStringLiteral("notes missing")
                        : s.notes.isEmpty() ? QStringLiteral("notes added")
                                            : QStringLiteral("notes differ"));
    }
}

// Which slides of `a` and `b` pair up: the longest run of equal slides in order, so a slide
// deleted or added names that slide instead of every slide after it.
std::vector<std::pair<int, int>> alignSlides(const QList<SlideDigest>& a,
                                             const QList<SlideDigest>& b) {
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    // longest[i][j] is the length of the longest in-order pairing of equal slides from a[i] and
    // b[j] onward, filled from the end. The extra row and column of zeros stand for a list that
    // has run out.
    std::vector<std::vector<int>> longest(n + 1, std::vector<int>(m + 1, 0));
    for (int i = n - 1; i >= 0; --i) {
        for (int j = m - 1; j >= 0; --j) {
            longest[i][j] = sameSlide(a.at(i), b.at(j))
                                ? longest[i + 1][j + 1] + 1
                                : std::max(longest[i + 1][j], longest[i][j + 1]);
        }
    }
    std::vector<std::pair<int, int>> pairs;
    // Equal slides pair. Otherwise the walk skips a slide on whichever side keeps the longer
    // remaining run, skipping in `a` on a tie. For a = A B C and b = A C: A pairs; at B against C,
    // longest[2][1] = 1 beats longest[1][2] = 0, so B is skipped and C pairs.
    for (int i = 0, j = 0; i < n && j < m;) {
        if (sameSlide(a.at(i), b.at(j))) {
            pairs.emplace_back(i++, j++);
        } else if (longest[i + 1][j] >= longest[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return pairs;
}

// The slides left unmatched, as "slide 4" or "slides 1-3, 7".
QString numberRanges(const std::vector<bool>& matched) {
    // matched {T, F, F, F, T, T, F} gives "slides 2-4, 7", a single unmatched slide gives "slide
    // 4", and none gives an empty string.
    QStringList ranges;
    int count = 0;
    const int n = static_cast<int>(matched.size());
    for (int i = 0; i < n; ++i) {
        if (matched[i])
            continue;
        int last = i;
        while (last + 1 < n && !matched[last + 1])
            ++last;
        ranges << (last == i ? QString::number(i + 1)
                             : QStringLiteral("%1-%2").arg(i + 1).arg(last + 1));
        count += last - i + 1;
        i = last;
    }
    if (ranges.isEmpty())
        return {};
    return (count == 1 ? QStringLiteral("slide ") : QStringLiteral("slides ")) +
           ranges.join(QStringLiteral(", "));
}

// The source's slides (counted from 1) that the result has in another place, when every
// slide that differs where it stands is found unchanged elsewhere; empty otherwise.
QList<int> reorderedSlides(const QList<SlideDigest>& s, const QList<SlideDigest>& r) {
    // Expects both lists to hold as many slides, since r.at(i) is read for every source index;
    // compareDigests calls it only then.
    const qsizetype n = s.size();
    std::vector<bool> taken(n, false);
    // Result slides equal in place are reserved first, so a moved slide cannot claim them.
    for (qsizetype i = 0; i < n; ++i)
        taken[i] = sameSlide(s.at(i), r.at(i));
    QList<int> moved;
    for (qsizetype i = 0; i < n; ++i) {
        if (sameSlide(s.at(i), r.at(i)))
            continue;
        qsizetype j = 0;
        // Each slide that differs in place takes the first free result slide equal to it. If none
        // is left, the list is empty and compareDigests compares slide by slide. The list is also
        // empty when no slide differs.
        while (j < n && (taken[j] || !sameSlide(s.at(i), r.at(j))))
            ++j;
        if (j == n)
            return {};
        taken[j] = true;
        moved << int(i + 1);
    }
    return moved;
}

// "2 and 3", "2, 3 and 5".
QString numberList(const QList<int>& numbers) {
    // Needs at least one number, because takeLast is called. {2, 3, 5} gives "2, 3 and 5".
    QStringList shown;
    for (const int number : numbers)
        shown << QString::number(number);
    const QString last = shown.takeLast();
    return shown.isEmpty() ? last
                           : shown.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// Names only which slides pair up. Pairs are equal slides only, so a changed slide shows as both
// missing and extra. For 3 source slides and 4 in the result, with one slide added third, the
// lines are "3 slides, result has 4" and "result slide 3 not in the source".
void compareSlideSets(const QList<SlideDigest>& s, const QList<SlideDigest>& r, QStringList& out) {
    const int n = static_cast<int>(s.size());
    const int m = static_cast<int>(r.size());
    out << QStringLiteral("%1, result has %2")
               .arg(plural(n, QStringLiteral("slide"), QStringLiteral("slides")))
               .arg(m);
    const auto pairs = alignSlides(s, r);
    std::vector<bool> sourceMatched(n, false);
    std::vector<bool> resultMatched(m, false);
    for (const auto& [i, j] : pairs) {
        sourceMatched[i] = true;
        resultMatched[j] = true;
    }
    const QString lost = numberRanges(sourceMatched);
    if (!lost.isEmpty())
        out << lost + QStringLiteral(" missing");
    const QString extra = numberRanges(resultMatched);
    if (!extra.isEmpty())
        out << QStringLiteral("result ") + extra + QStringLiteral(" not in the source");
}

}  // namespace

QString Verdict::name() const {
    // NotChecked falls through to an empty name.
    switch (kind) {
        case Kind::Same:
            return QStringLiteral("same");
        case Kind::Differs:
            return QStringLiteral("differs");
        case Kind::Unreadable:
            return QStringLiteral("unreadable");
        case Kind::NotChecked:
            break;
    }
    return {};
}

QString Verdict::summary() const {
    // With kShownDifferences at 5 and 7 differences, the first 5 are joined by "; " and followed
    // by "; and 2 more".
    if (differences.size() <= kShownDifferences)
        return differences.join(QStringLiteral("; "));
    return differences.mid(0, kShownDifferences).join(QStringLiteral("; ")) +
           QStringLiteral("; and %1 more").arg(differences.size() - kShownDifferences);
}

QString normalizedText(const QString& text) {
    return text.simplified();
}

Verdict compareDigests(const PresentationDigest& givenSource,
                       const PresentationDigest& givenResult) {
    const PresentationDigest source = withSameFontNames(givenSource);
    const PresentationDigest result = withSameFontNames(givenResult);
    QStringList out;
    // An empty result is tested first. With an empty source it still differs, as "result has no
    // slides".
    if (result.slides.isEmpty()) {
        out << (source.slides.isEmpty()
                    ? QStringLiteral("result has no slides")
                    : QStringLiteral("%1, result has 0")
                          .arg(plural(static_cast<int>(source.slides.size()),
                                      QStringLiteral("slide"), QStringLiteral("slides"))));
    } else if (source.slides.size() != result.slides.size()) {
        compareSlideSets(source.slides, result.slides, out);
    } else if (const QList<int> moved = reorderedSlides(source.slides, result.slides);
               !moved.isEmpty()) {
        out << QStringLiteral("slides %1 in another order").arg(numberList(moved));
    } else {
        // Slides are compared one by one only when the counts match and no reordering explains the
        // differences. They are numbered from 1.
        for (qsizetype i = 0; i < source.slides.size(); ++i)
            compareSlide(static_cast<int>(i + 1), source.slides.at(i), result.slides.at(i), out);
    }
    Verdict verdict;
    // Same only when no line was written. Missing fonts, taken from the source alone, add a note
    // and never make the verdict differ.
    verdict.kind = out.isEmpty() ? Verdict::Kind::Same : Verdict::Kind::Differs;
    verdict.differences = out;
    if (!source.missingFonts.isEmpty()) {
        verdict.note = QStringLiteral("fonts not on this machine, shown with others: ") +
                       source.missingFonts.join(QStringLiteral(", "));
    }
    return verdict;
}

Verdict unreadableVerdict() {
    Verdict verdict;
    verdict.kind = Verdict::Kind::Unreadable;
    // Carries one difference line, so summary() shows the reason like any other verdict.
    verdict.differences << QStringLiteral("the office cannot open the result");
    return verdict;
}

}  // namespace slate
