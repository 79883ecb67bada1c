// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "common/paths.h"
#include "common/platform/filesystem.h"
#include "engine/filesteps.h"
#include "engine/resultfile.h"
#include "office/officebridge.h"

namespace slate {

class Dialogs;
class ErrorReporter;
class GuardedProcedure;
class JobList;
class OfficePool;
class RunView;

namespace runtext {
inline const QString kNoFiles = QStringLiteral("No files added.");
inline const QString kNoFolder =
    QStringLiteral("Folder does not exist. Please select another folder.");
inline const QString kNoOutputChosen = QStringLiteral(
    "%1 was not converted: no output location is chosen. Choose \"Save results "
    "to this folder:\" or \"Save results in folder of original file\".");
inline const QString kDone = QStringLiteral("Done.");
inline const QString kProcessing = QStringLiteral("Processing: ");
inline const QString kProgressRest = QStringLiteral("Progress Bar");
}  // namespace runtext

// How many times askPassword is asked for one file at most.
inline constexpr int kPasswordAsks = 3;

// Begins the line that says an office was left out, followed by the reason.
inline const QString kOfficeLeftOut =
    QStringLiteral("The run goes on without one of its offices: ");

// What one click of "Start Converting" came to.
struct RunSummary {
    enum class Outcome {
        Ignored,    // a run was already going on
        NoFiles,    // refused: the list was empty
        NoFolder,   // refused: the output folder does not exist
        Completed,  // the loop ran and "Done." was shown
    };
    Outcome outcome = Outcome::Ignored;
    int attempted = 0;     // files the loop went through
    int converted = 0;     // files whose save was made and seen on disk, none of whose steps failed
    int failed = 0;        // files with at least one reported failure (a refused one included)
    int reports = 0;       // error reports of the whole run
    int verified = 0;      // files whose result was read back and compared
    int differ = 0;        // files that did not fail, whose result differs or cannot be read
    int onlyVerified = 0;  // files whose existing result was compared, not converted
};

// How one file of a run ended, for front ends that show it file by file.
struct FileOutcome {
    QString source;
    bool converted = false;     // its save was made and seen on disk, and no step of it failed
    bool onlyVerified = false;  // its existing result was compared instead
    QString cause;              // the first failure reported for it; empty when none
    Verdict verdict;
    // The deck's fonts the office showed in others.
    QList<FontReplacement> replacedFonts{};

    enum class End { Converted, Failed, Differs };
    // A failure outweighs a verdict; an unreadable result differs.
    End end() const {
        if (!cause.isEmpty() || (!converted && !onlyVerified))
            return End::Failed;
        return verdict.kind == Verdict::Kind::Differs || verdict.kind == Verdict::Kind::Unreadable
                   ? End::Differs
                   : End::Converted;
    }
};

// The run engine behind "Start Converting" and the command line's convert: converts every row
// of the job list through the offices of a pool, under the error policy (a failed step is
// reported and the run goes on).
//
// Threads. start() and every callback below belong to the thread that calls start(), which
// runs the run's own steps and each file's first and last steps (those that touch the list and
// the view, letting its events run once per file). Each office used has a thread of its own
// that runs only the office steps of the files it is handed. Meanwhile the starting thread
// waits in an event loop of its own, as under a modal box, so a window stays responsive.
//
// Order. Files start in list order as offices come free; a file whose source or result shares
// a name with one still converting waits for it (and only it), so the earlier keeps the name.
// Each file's reports come back as one block when it ends, in list order. With one office
// every step, box and callback comes in exactly the order of a plain loop over the rows.
//
// Ending. start() returns once every file has been shown; the office threads end with it.
// Once the program is ending (the pool's exit hook), no file starts and what the offices still
// answer is not reported.
class BatchRun {
  public:
    // A run on the offices of `pool`; officesFor says which to use.
    BatchRun(JobList& jobs, RunView& view, OfficePool& pool, Dialogs& dialogs,
             ErrorReporter& reporter, FileSystem& files, QChar separator = kNativeSeparator);
    // A run on one office lent by the caller, who keeps it started and checked. `separator`
    // is the one the list's paths use; the native one unless paths of another system are
    // being converted (tests use "\").
    BatchRun(JobList& jobs, RunView& view, OfficeBridge& bridge, Dialogs& dialogs,
             ErrorReporter& reporter, FileSystem& files, QChar separator = kNativeSeparator);
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // The click. A click while a run is going on is ignored.
    RunSummary start();

    bool isConverting() const { return converting_; }

    // Counts `target` as written from `source` in every later run of this one, though no
    // file of the run writes it: a result found up to date still takes its name, so a later
    // source with that result is refused as it would be had the result just been made.
    void countAsTaken(const QString& target, const QString& source);
    const RunSummary& lastSummary() const { return summary_; }

    // Which of the pool's offices (0-based) a run of so many files uses; office 0 when unset.
    std::function<QList<int>(int files)> officesFor;

    // Whether each result is read back and compared with its source; set before start().
    VerifyOptions verify;

    // As each file starts (numbered in the order files start, the loop's bound, the row's
    // text) and as it ends (how); for front ends that show more than the progress bar.
    std::function<void(int number, int count, const QString& source)> onFileStarted;
    std::function<void(int number, const FileOutcome& outcome)> onFileFinished;
    // As a file ends, when its office hands it back (or its first steps end it), which may be
    // long before its turn to be shown comes: for progress that counts the files that ended.
    std::function<void(int number)> onFileEnded;
    // As a file ends, just before onFileFinished: how long its office steps took and how much
    // of that the office spent (negative when not measured).
    std::function<void(int number, const QString& source, double seconds, double officeSeconds)>
        onFileTimed;
    // A message that concerns no single file, such as an office that had to be left out.
    std::function<void(const QString& text)> onNotice;
    // The words of the box that ends a run, from what the run came to; "Done." when unset.
    std::function<QString(const RunSummary& summary)> doneText;

    // Given in order to every file that asks for a password as it opens.
    QStringList passwords;
    // Whether a protected file that opened may be saved without its password; the office's
    // PowerPoint 97 export cannot keep it.
    bool saveUnprotected = false;
    // The permission bits every result gets before it takes its name (0666 less the caller's
    // file-creation mask); unset: those the office gave it.
    std::optional<unsigned> resultMode;
    // Asked on an office's thread just before each result takes its name: false discards
    // it, as for a caller that has gone. Unset: every result is kept.
    std::function<bool()> keepResults;
    // Asked when a file asks for a password that `passwords` do not give, up to
    // kPasswordAsks times for it: the next password to try, or none (or an empty one) to leave
    // it unconverted. `wrong`: the last one given did not open it. The file is then tried again
    // with it; the other offices go on converting meanwhile.
    std::function<std::optional<QString>(const QString& source, bool wrong)> askPassword;
    // Asked once in a run, before the first password, unless saveUnprotected is set: whether
    // protected files may be saved without their password (`source` is the first that asked).
    // No leaves them unconverted.
    std::function<bool(const QString& source)> allowUnprotected;
    // As a file ends unconverted because of its password, just before onFileFinished: the
    // cause in a report's words.
    std::function<void(int number, const QString& source, const QString& cause)> onFileProtected;
    // For a run that shares the pool's offices with other runs going on at once: each file
    // takes a free office just before its office steps (-1: none will come, and the file is
    // left as when the program ends) and gives it back after them. officesFor then says only
    // how many files may be in offices at once. Called on the offices' threads.
    std::function<int(const QString& source)> takeOffice;
    std::function<void(int office)> giveOffice;
    // Once true, no file starts and the run ends as when the program ends: the files in
    // offices finish, and nothing more is shown. Asked from any of the run's threads.
    std::function<bool()> stopping;

  private:
    struct Files;

    // On `pool`, or on the one office of `lent` when `pool` is null.
    BatchRun(JobList& jobs, RunView& view, std::unique_ptr<OfficePool> lent, OfficePool* pool,
             Dialogs& dialogs, ErrorReporter& reporter, FileSystem& files, QChar separator);

    void runLoop(GuardedProcedure& g);
    // The files are the rows as the run started: a row the user moves meanwhile is still
    // converted once, under its own name.
    RunSummary runFiles(const QStringList& sources);

    JobList& jobs_;
    RunView& view_;
    std::unique_ptr<OfficePool> ownPool_;
    OfficePool& pool_;
    // An office lent by the caller is the caller's to check: asking it before every file
    // would add calls the caller did not make.
    const bool checkOffices_;
    Dialogs& dialogs_;
    ErrorReporter& reporter_;
    FileSystem& files_;
    RunResults results_;
    FileSteps steps_;
    QList<std::pair<QString, QString>> taken_;
    bool converting_ = false;
    RunSummary summary_;
};

}  // namespace slate
