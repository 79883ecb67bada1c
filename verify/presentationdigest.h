// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace slate {

// One shape as a user would name it and where it stands; what it shows lies in its slide's
// lists, which it points into, so a shape costs a few numbers however much it holds.
struct ShapeDigest {
    enum class Kind : quint8 { Text, Picture, Table, Chart, Embedded, Media, Drawing, Group };
    // A fill that is no single colour: a gradient, hatch or picture (a picture has its own
    // fingerprint).
    static constexpr qint32 kNoFill = -1;
    static constexpr qint32 kOtherFill = -2;

    Kind kind = Kind::Text;
    // Its bounds in a PowerPoint 97 file's master units (see toMasterUnits), both files alike.
    qint32 x = 0;
    qint32 y = 0;
    qint32 width = 0;
    qint32 height = 0;
    bool offSlide = false;  // wholly outside the slide
    qint32 group = -1;      // the index of the group it belongs to on its slide
    // Its texts in the slide's texts (and looks): `textCount` from `firstText`; a table's cells.
    qint32 firstText = 0;
    qint32 textCount = 0;
    qint32 picture = -1;    // its index in the slide's picture fingerprints
    qint32 chart = -1;      // its index in the slide's chart data
    qint32 fill = kNoFill;  // a single colour, 0xrrggbb

    bool operator==(const ShapeDigest&) const = default;
};

// A length of the office (1/100 mm) in what a PowerPoint 97 file holds, 1/576 inch: both files
// are rounded alike, so rounding alone never tells them apart.
inline qint32 toMasterUnits(qint32 hundredthsOfMm) {
    return qint32(hundredthsOfMm >= 0 ? (qint64(hundredthsOfMm) * 576 + 1270) / 2540
                                      : -((-qint64(hundredthsOfMm) * 576 + 1270) / 2540));
}

// What one slide holds, as far as a reader would notice a loss.
struct SlideDigest {
    bool hidden = false;
    // The text of every shape with text, in the order the page lists them (groups, tables
    // and placeholders included), white space collapsed; fields whose value changes by
    // itself (date, time, slide number) each one kFieldMark.
    QStringList texts;
    // How each of those texts looks, at the same index: its runs' font family, size, weight,
    // slant, underline and colour, "Liberation Sans 18pt bold #000000 / ...".
    QStringList looks;
    int pictures = 0;
    // Each picture's fingerprint (see pictureFingerprint), pictures and picture fills alike.
    QList<QByteArray> pictureFingerprints;
    // Each chart's data table: "rows: … | columns: … | 1, 2; 3, 4".
    QStringList chartData;
    int tables = 0;
    int charts = 0;
    int objects = 0;  // other embedded objects
    int media = 0;
    int drawings = 0;  // drawing shapes without text or picture: lines, arrows, boxes
    int offSlide = 0;  // shapes wholly outside the slide
    QString notes;     // the speaker notes' text, white space collapsed
    // The colour the slide shows behind its shapes, "#ffffff"; empty for a gradient or picture.
    QString background;
    // Every shape, groups before what they hold, in the order the page lists them.
    QList<ShapeDigest> shapes;

    bool operator==(const SlideDigest&) const = default;
};

// A presentation as the office reads it, free of any office type, so two can be compared.
struct PresentationDigest {
    QList<SlideDigest> slides;
    // Fonts the text asks for that this machine lacks (the office shows others instead).
    QStringList missingFonts;

    bool operator==(const PresentationDigest&) const = default;
};

// How closely the office reads a presentation.
struct DigestReading {
    // Also the fonts the text asks for.
    bool fonts = false;
};

// What reading a result back came to.
struct Verdict {
    enum class Kind {
        NotChecked,  // verification was not asked for, or the file did not get that far
        Same,
        Differs,
        Unreadable,  // the office cannot open the result
    };
    Kind kind = Kind::NotChecked;
    QStringList differences;  // a few words each, slide by slide; all of them
    QString note;             // not a difference: fonts this machine lacks, say

    bool checked() const { return kind != Kind::NotChecked; }
    // "same", "differs", "unreadable"; empty when not checked.
    QString name() const;
    // The first kShownDifferences differences as one line, "; " between them, and how many
    // more there are.
    QString summary() const;
};

inline constexpr int kShownDifferences = 5;

// Stands in a text for a field whose value changes by itself (a date, a slide number): its
// value is no content, and the other file may show it as plain text.
inline constexpr QChar kFieldMark = QChar(0xFFFC);

// Text as the comparison sees it: every run of white space one space, none at either end.
QString normalizedText(const QString& text);

// Compares a result with its source: the slide count, then slide by slide whether it is
// hidden, its texts, pictures, tables, charts, other objects, media and notes. A result
// without slides always differs.
Verdict compareDigests(const PresentationDigest& source, const PresentationDigest& result);

// The verdict on a result the office could not open.
Verdict unreadableVerdict();

// A digest as bytes, for the reader that runs inside the office to hand it over in one piece.
QByteArray digestToBytes(const PresentationDigest& digest);
// The digest back; nullopt for bytes that are not one (a reader of another version, say).
std::optional<PresentationDigest> digestFromBytes(const QByteArray& bytes);

}  // namespace slate
