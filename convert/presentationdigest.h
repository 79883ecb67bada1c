// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace slate {

// What one slide holds, as far as a reader would notice a loss.
struct SlideDigest {
    bool hidden = false;
    // The text of every shape with text, in the order the page lists them (groups, tables
    // and placeholders included), white space collapsed; fields whose value changes by
    // itself (date, time, slide number) left out.
    QStringList texts;
    int pictures = 0;
    int tables = 0;
    int charts = 0;
    int objects = 0;  // other embedded objects
    int media = 0;
    QString notes;  // the speaker notes' text, white space collapsed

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
    // Also the fonts the text asks for (one more call for each text).
    bool fonts = false;
    // Fields apart from the text they sit in, run by run: a call for each run of text, so
    // only worth it where a quick reading found texts that differ.
    bool fieldsApart = false;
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
    QStringList differences;  // a few words each, slide by slide; at most kMostDifferences
    QString note;             // not a difference: fonts this machine lacks, say

    bool checked() const { return kind != Kind::NotChecked; }
    // "same", "differs", "unreadable"; empty when not checked.
    QString name() const;
    // The differences as one line, "; " between them.
    QString summary() const;
};

inline constexpr int kMostDifferences = 5;

// Text as the comparison sees it: every run of white space one space, none at either end.
QString normalizedText(const QString& text);

// Compares a result with its source: the slide count, then slide by slide whether it is
// hidden, its texts, pictures, tables, charts, other objects, media and notes. A result
// without slides always differs.
Verdict compareDigests(const PresentationDigest& source, const PresentationDigest& result);

// Whether any slide's texts or notes differ, the slides taken in order; a reading with the
// fields apart may then tell whether it was only a field.
bool textsDiffer(const PresentationDigest& source, const PresentationDigest& result);

// The verdict on a result the office could not open.
Verdict unreadableVerdict();

// A digest as bytes, for the reader that runs inside the office to hand it over in one piece.
QByteArray digestToBytes(const PresentationDigest& digest);
// The digest back; nullopt for bytes that are not one (a reader of another version, say).
std::optional<PresentationDigest> digestFromBytes(const QByteArray& bytes);

}  // namespace slate
