// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QFile>

#include <optional>

#include "common/platform/fontconfiguration.h"
#include "convert/batchrun.h"
#include "convert/runfixture.h"
#include "officefixture.h"

// The fonts a real office replaced while it converted a deck: exactly the deck's own, never the
// office's interface or symbol fonts.
namespace slate::testing {
namespace {

// A one-slide deck whose text asks for `family`.
QByteArray deckIn(const QString& family) {
    return QStringLiteral(
               R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:font-face-decls><style:font-face style:name="F1" svg:font-family="'%1'"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:page-layout style:name="PM1"><style:page-layout-properties fo:page-width="28cm"
   fo:page-height="15.75cm"/></style:page-layout>
  <style:style style:name="P1" style:family="paragraph"><style:text-properties
   style:font-name="F1" fo:font-size="28pt"/></style:style>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/>
 </office:master-styles>
 <office:body><office:presentation><draw:page draw:name="p1" draw:master-page-name="Default">
  <draw:frame svg:x="2cm" svg:y="2cm" svg:width="24cm" svg:height="3cm"><draw:text-box>
   <text:p text:style-name="P1">The quick brown fox jumps over the lazy dog</text:p>
  </draw:text-box></draw:frame></draw:page></office:presentation></office:body>
</office:document>
)")
        .arg(family.toHtmlEscaped())
        .toUtf8();
}

bool hasCarlito() {
    return systemFontConfiguration().match(QStringLiteral("Carlito")).installed;
}

struct RealFontsCase {
    const char* name;
    const char* family;  // the deck's one font
    // What the office replaced it with: nothing (shown in itself), any font, or this one.
    std::optional<QString> used;
    bool layoutKept;
    const char* package;              // the package that keeps its layout; empty: none known
    std::optional<bool> carlitoHere;  // the row holds only on a machine with (or without) it
};
void PrintTo(const RealFontsCase& c, std::ostream* os) {
    *os << c.name;
}

class RealReplacedFontsTest : public OfficeSuite,
                              public ::testing::WithParamInterface<RealFontsCase> {};

TEST_P(RealReplacedFontsTest, NameExactlyTheDecksReplacedFonts) {
    const RealFontsCase& c = GetParam();
    if (c.carlitoHere && *c.carlitoHere != hasCarlito()) {
        GTEST_SKIP() << (*c.carlitoHere ? "Carlito is not installed here"
                                        : "Carlito is installed here")
                     << "; this row needs a machine " << (*c.carlitoHere ? "with" : "without")
                     << " it (fonts-crosextra-carlito); the test installs nothing";
    }
    const QString source = path(QStringLiteral("deck.fodp"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(deckIn(QString::fromUtf8(c.family)));
    }
    JobList jobs;
    jobs.append(source);
    RecordingRunView view;
    ScriptedDialogs dialogs;
    RecordingReporter reporter;
    BatchRun run(jobs, view, bridge(), dialogs, reporter, nativeFileSystem());
    std::optional<FileOutcome> outcome;
    run.onFileFinished = [&](int, const FileOutcome& o) { outcome = o; };

    run.start();

    ASSERT_TRUE(outcome && outcome->converted) << (outcome ? outcome->cause.toStdString() : "");
    const QList<FontReplacement>& fonts = outcome->replacedFonts;
    if (!c.used) {
        EXPECT_TRUE(fonts.isEmpty()) << describeReplacements(fonts).toStdString();
        return;
    }
    ASSERT_EQ(fonts.size(), 1) << describeReplacements(fonts).toStdString();
    EXPECT_EQ(fonts[0].asked, QString::fromUtf8(c.family));
    if (!c.used->isEmpty())
        EXPECT_EQ(fonts[0].used, *c.used);
    EXPECT_FALSE(fonts[0].used.isEmpty());
    EXPECT_EQ(fonts[0].layoutKept, c.layoutKept);
    EXPECT_EQ(fonts[0].twin ? fonts[0].twin->package : QString(), QString::fromUtf8(c.package));
}

INSTANTIATE_TEST_SUITE_P(
    Decks, RealReplacedFontsTest,
    ::testing::Values(
        RealFontsCase{"AFontThisMachineHas", "DejaVu Sans", std::nullopt, false, "", std::nullopt},
        RealFontsCase{"CalibriWithoutCarlito", "Calibri", QString(), false,
                      "fonts-crosextra-carlito", false},
        RealFontsCase{"CalibriWithCarlito", "Calibri", QStringLiteral("Carlito"), true,
                      "fonts-crosextra-carlito", true},
        RealFontsCase{"AMadeUpFont", "Zqvrx Made Up Grotesk", QString(), false, "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate::testing
