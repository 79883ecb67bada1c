// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "cli/fontscommand.h"

#include "cli/cli.h"
#include "cli/cliinputs.h"
#include "cli/console.h"
#include "common/lines.h"
#include "common/paths.h"
#include "joblist/joblist.h"
#include "verify/fonts/fontsurvey.h"

namespace slate {

namespace {

// Gives "1 deck" for exactly one and the plural otherwise, so 0 gives "0 decks" and 3 gives "3
// decks".
QString decks(int n) {
    return n == 1 ? QStringLiteral("1 deck") : QStringLiteral("%1 decks").arg(n);
}

// One line per missing font: who asks for it, what shows instead and how to keep the layout.
QString describe(const MissingFont& font) {
    // An empty shown name becomes "another font", so each line still says what takes the family's
    // place.
    const QString shown = font.shown.isEmpty() ? QStringLiteral("another font") : font.shown;
    // A font that no text asks for is only declared: its line counts the declaring decks and says
    // nothing about layout or what to install.
    if (font.decks == 0) {
        return QStringLiteral("%1: declared by %2 but asked for by no text; %3 would be shown")
            .arg(font.family, decks(font.declaredOnly), shown);
    }
    QString line = QStringLiteral("%1: %2; shown as %3").arg(font.family, decks(font.decks), shown);
    // A replacement that keeps the layout ends the line here, so the install hint below appears
    // only where lines may wrap differently.
    if (font.layoutKept)
        return line + QStringLiteral(", which keeps its layout");
    line += QStringLiteral(", lines may wrap differently");
    if (font.twin) {
        line += QStringLiteral("; install %1 to keep its layout (%2)")
                    .arg(font.twin->package, font.twin->family);
    }
    return line;
}

}  // namespace

int runFontsCommand(const ConvertArguments& arguments, FileSystem& fs, FontConfiguration& fonts,
                    QTextStream& out, QTextStream& err) {
    JobList jobs;
    // Not in full detail: a failure outside a file gives one line at once.
    ConsoleErrorReporter reporter(err, false);
    InputSkips skips;
    // A false return has already printed its message, so only the usage status is left to give.
    if (!addCommandLinePaths(arguments, jobs, reporter, fs, err, skips))
        return exitcode::kUsage;
    // Paths that held no matching file, such as an empty folder, give the usage status too.
    if (jobs.count() == 0) {
        writeProblem(err, QString(), QStringLiteral("no file to read"));
        return exitcode::kUsage;
    }
    const FontSurvey survey =
        surveyFonts(jobs.texts(), fonts, [&err](const QString& deck, const QString& why) {
            writeProblem(err, shownName(deck), QStringLiteral("cannot be read: ") + why);
        });
    int changing = 0;
    for (const MissingFont& font : survey.missing) {
        writeLine(out, describe(font));
        // Each missing font is printed, but only those that may change the layout are counted. For
        // example, two missing fonts where one keeps its layout give "1 font missing here may
        // change the layout".
        changing += font.mayChangeLayout() ? 1 : 0;
    }
    QString summary = QStringLiteral("Read %1: ").arg(decks(survey.decks));
    summary += changing == 0 ? QStringLiteral("no text would change its layout here")
               : changing == 1
                   ? QStringLiteral("1 font missing here may change the layout")
                   : QStringLiteral("%1 fonts missing here may change the layout").arg(changing);
    if (survey.damaged > 0)
        summary += QStringLiteral(" (%1 could not be read)").arg(survey.damaged);
    writeLine(out, summary);
    // A run in which unreadable folders, undecodable names or overlong paths were skipped fails
    // even when no font is missing, because some decks were never surveyed.
    return changing > 0 || survey.damaged > 0 || skips.missedSome() ? exitcode::kFailures
                                                                    : exitcode::kConverted;
}

}  // namespace slate
