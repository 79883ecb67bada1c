// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QFile>

#include <iostream>
#include <optional>

#include "common/platform/fontconfiguration.h"
#include "engine/batchrun.h"
#include "engine/runfixture.h"
#include "officefixture.h"

namespace slate::testing {
namespace {

// One slide with a line in each of `families`.
QByteArray deckIn(const QStringList& families) {
    // One font face, one paragraph style and one frame per family, with index i tying Fi to Pi.
    // Frames stand 3 cm apart from y=2cm; for example, family 2 sits at 8cm.
    QString faces, styles, frames;
    for (int i = 0; i < families.size(); ++i) {
        // The family name is quoted inside the attribute, so names with spaces stay whole.
        faces += QStringLiteral("<style:font-face style:name='F%1' svg:font-family=\"'%2'\"/>")
                     .arg(i)
                     .arg(families[i]);
        styles += QStringLiteral(
                      "<style:style style:name='P%1' style:family='paragraph'>"
                      "<style:text-properties style:font-name='F%1'/></style:style>")
                      .arg(i);
        frames += QStringLiteral(
                      "<draw:frame svg:x='2cm' svg:y='%1cm' svg:width='24cm' "
                      "svg:height='2cm'><draw:text-box><text:p text:style-name='P%2'>"
                      "The quick brown fox</text:p></draw:text-box></draw:frame>")
                      .arg(2 + 3 * i)
                      .arg(i);
    }
    // faces, styles and frames fill %1, %2 and %3 in one arg call.
    return QStringLiteral(
               R"(<?xml version="1.0" encoding="UTF-8"?><office:document )"
               R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
               R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
               R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
               R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
               R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" )"
               R"(office:version="1.2" )"
               R"(office:mimetype="application/vnd.oasis.opendocument.presentation">)"
               "<office:font-face-decls>%1</office:font-face-decls><office:automatic-styles>%2"
               "</office:automatic-styles><office:body><office:presentation><draw:page "
               "draw:name='p1'>%3</draw:page></office:presentation></office:body>"
               "</office:document>")
        .arg(faces, styles, frames)
        .toUtf8();
}

using RealReplacedFontsTest = OfficeSuite;

// A font this machine has, Calibri and a made-up font: exactly the deck's replaced ones are
// named, never the office's interface or symbol fonts; also by an office started again, whose
// tracking is found anew.
TEST_F(RealReplacedFontsTest, NameExactlyTheDecksReplacedFonts) {
    // Written as flat XML (.fodp), so the office loads the string from deckIn as it stands.
    const QString source = path(QStringLiteral("deck.fodp"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(deckIn({QStringLiteral("DejaVu Sans"), QStringLiteral("Calibri"),
                       QStringLiteral("Zqvrx Made Up Grotesk")}));
    file.close();
    // The second pass restarts the office first, so the replaced fonts must be found again by a
    // fresh process.
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "first office");
        if (restarted)
            bridge().restart();
        JobList jobs;
        jobs.append(source);
        RecordingRunView view;
        ScriptedDialogs dialogs;
        RecordingReporter reporter;
        // The run goes straight over the fixture's bridge, with no pool.
        BatchRun run(jobs, view, bridge(), dialogs, reporter, nativeFileSystem());
        std::optional<FileOutcome> outcome;
        // Captures the single file's outcome; it stays empty if no file finished.
        run.onFileFinished = [&](int, const FileOutcome& o) { outcome = o; };

        run.start();

        ASSERT_TRUE(outcome && outcome->converted) << (outcome ? outcome->cause.toStdString() : "");
        const QList<FontReplacement>& fonts = outcome->replacedFonts;
        // Only Calibri and the made-up font are expected, in deck order. DejaVu Sans must not be
        // listed.
        ASSERT_EQ(fonts.size(), 2) << describeReplacements(fonts).toStdString();
        EXPECT_EQ(fonts[0].asked, QStringLiteral("Calibri"));
        EXPECT_EQ(fonts[0].twin->package, QStringLiteral("fonts-crosextra-carlito"));
        // Whether Calibri was shown in Carlito depends on Carlito being installed here; its twin
        // package is named either way.
        if (systemFontConfiguration().match(QStringLiteral("Carlito")).installed) {
            EXPECT_EQ(fonts[0].used, QStringLiteral("Carlito"));
            EXPECT_TRUE(fonts[0].layoutKept);
        } else {
            std::cout << "Carlito is not installed here: the row of Calibri shown in Carlito is "
                         "skipped (the test installs nothing)\n";
            EXPECT_FALSE(fonts[0].layoutKept);
        }
        EXPECT_EQ(fonts[1].asked, QStringLiteral("Zqvrx Made Up Grotesk"));
        EXPECT_FALSE(fonts[1].used.isEmpty());
        // The made-up font is shown in some other font, yet it has no twin and its layout is not
        // kept.
        EXPECT_FALSE(fonts[1].layoutKept || fonts[1].twin);
    }
}

}  // namespace
}  // namespace slate::testing
