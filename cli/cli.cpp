// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "cli/cli.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>

#include "cli/cliinputs.h"
#include "cli/console.h"
#include "cli/fontscommand.h"
#include "cli/liveprogress.h"
#include "cli/passwordfile.h"
#include "common/files.h"
#include "common/lines.h"
#include "common/platform/fontconfiguration.h"
#include "common/platform/localsocket.h"
#include "common/platform/processidentity.h"
#include "common/platform/resourcelimits.h"
#include "common/platform/terminal.h"
#include "common/platform/terminationsignals.h"
#include "common/product.h"
#include "common/programexit.h"
#include "engine/batchrun.h"
#include "engine/filefonts.h"
#include "engine/runreport.h"
#include "engine/shards.h"
#include "engine/updatecheck.h"
#include "joblist/joblist.h"
#include "office/officebridge.h"
#include "service/service.h"
#include "service/serviceclient.h"
#include "verify/pictures/picturepage.h"

#if SLATE_HAVE_UNO
#include "office/uno/unooffices.h"
#endif

namespace slate {

namespace {

// Fixed-point text with `decimals` places: (1.23456, 3) gives "1.235".
QString seconds(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

}  // namespace

namespace {

// Exact, case-sensitive words only; anything else may still be a file for the window.
bool namesACommand(const QString& first) {
    return first == QLatin1String("convert") || first == QLatin1String("service") ||
           first == QLatin1String("verify") || first == QLatin1String("fonts") ||
           first == QLatin1String("help") || first == QLatin1String("-h") ||
           first == QLatin1String("--help") || first == QLatin1String("--version");
}

// Any path whose attributes can be read counts as existing, whatever kind it is.
bool pathExists(const QString& path) {
    return nativeFileSystem().attributes(path).has_value();
}

}  // namespace

// With no arguments the window opens. Otherwise the command line takes over when the first word is
// a command or the window would refuse the arguments.
bool isCommandLineInvocation(int argc, char** argv) {
    if (argc < 2)
        return false;
    const QStringList arguments = decodeArguments(argc, argv, nullptr);
    // A mistyped command is the command line's to refuse: the window would take it for a file.
    return namesACommand(arguments.first()) ||
           !windowArgumentsError(arguments, pathExists).isEmpty();
}

// Chooses the office count in order of precedence: named connections, then a fixed --jobs, then
// the automatic count. Three connections for two files give clamp(3, 1, 2) = 2; --jobs 8 for three
// files gives 3.
int officesToStart(const ConvertArguments& arguments, int files, int cores, qint64 availableBytes,
                   QTextStream& err, const QString& coreNote, const QString& memoryNote) {
    if (!arguments.officeConnections.isEmpty())
        return std::clamp<int>(static_cast<int>(arguments.officeConnections.size()), 1, files);
    const int jobs = arguments.jobs.value_or(kDefaultJobs);
    if (jobs != kAutoJobs)
        return std::clamp(jobs, 1, std::max(files, 1));
    // In the automatic case officesForRun decides; the lines below only explain on `err` what held
    // the count down.
    const OfficeCount count = officesForRun(files, cores, availableBytes);
    const auto offices = [](int n) {
        return n == 1 ? QStringLiteral("1 office") : QStringLiteral("%1 offices").arg(n);
    };
    if (count.limitedByMemory) {
        // The memory note, when there is one, is joined with a leading space so the sentence reads
        // on.
        const QString within = memoryNote.isEmpty() ? QString() : QLatin1Char(' ') + memoryNote;
        writeLine(err, QStringLiteral("Starting %1, not one for each of the %2 cores: %3 MB of "
                                      "memory is free%4 and an office takes about %5 MB.")
                           .arg(offices(count.offices))
                           .arg(cores)
                           .arg(availableBytes / (1024 * 1024))
                           .arg(within)
                           .arg(kOfficeMemoryBytes / (1024 * 1024)));
    } else if (!coreNote.isEmpty() && count.offices == cores && files > cores) {
        // Said only when cores really were the limit: the count equals the cores and there were
        // more files than cores.
        writeLine(err, QStringLiteral("Starting %1, one for each core this process may use: %2.")
                           .arg(offices(count.offices), coreNote));
    }
    return count.offices;
}

namespace {

// Reaches the offices, all at once. Those that cannot do the work are left out, each with a
// line on `err`; none left, the reason goes to `err`. The offices that can.
QList<int> reachOffices(OfficePool& pool, int count, QTextStream& err) {
    // All offices are checked in one call; the indices of the usable ones are what the run is
    // later given.
    const QList<OfficePool::Check> checks = pool.reach(count);
    QList<int> usable;
    for (int i = 0; i < checks.size(); ++i) {
        if (checks.at(i).usable())
            usable << i;
    }
    // When none is usable only the first check's reason is written; a reached office's reason
    // stands alone, an unreached one is prefixed.
    if (usable.isEmpty() && !checks.isEmpty()) {
        const OfficePool::Check& first = checks.first();
        writeLine(err,
                  first.reached
                      ? first.reason
                      : QStringLiteral("The office could not be reached: %1").arg(first.reason));
        return {};
    }
    // Otherwise each unusable office gets its own left-out line, and the run goes on with the
    // rest.
    for (const OfficePool::Check& check : checks) {
        if (!check.usable())
            writeLine(err, kOfficeLeftOut + check.reason);
    }
    return usable;
}

// officesToStart() with what this machine, its affinity mask and its cgroup grant.
int officesForMachine(const ConvertArguments& arguments, int files, QTextStream& err) {
    // The machine's CPU and memory grants, read from the filesystem root, with notes naming the
    // limits that applied.
    const CpuGrant cpus = readCpuGrant(QStringLiteral("/"), onlineCpus());
    const MemoryGrant memory = readMemoryGrant(QStringLiteral("/"));
    return officesToStart(arguments, files, cpus.cpus, memory.bytes, err, coreLimitNote(cpus),
                          memoryLimitNote(memory));
}

// One closing line with the counts and remarks, or nothing when the run is being ended by a
// signal.
void writeSummary(const RunSummary& summary, int upToDate, const InputSkips& skips,
                  const QString& pattern, double seconds, QTextStream& out, bool verifyOnly = false,
                  int replacedFonts = 0) {
    // A run cut short by a signal has no true count to give.
    if (program::terminating())
        return;
    // Remarks appear in a fixed order: failed, differ, up to date, replaced fonts, then the input
    // skips.
    QStringList remarks;
    if (summary.failed > 0)
        remarks << QStringLiteral("%1 failed").arg(summary.failed);
    if (summary.differ > 0)
        remarks << (summary.differ == 1 ? QStringLiteral("1 differs")
                                        : QStringLiteral("%1 differ").arg(summary.differ));
    if (upToDate > 0)
        remarks << QStringLiteral("%1 up to date").arg(upToDate);
    if (replacedFonts > 0)
        remarks << QStringLiteral("%1 with replaced fonts").arg(replacedFonts);
    remarks << skips.remarks(pattern);
    // Results found up to date and only compared are no conversions.
    QString line = (verifyOnly ? QStringLiteral("Verified %1 of %2 files in %3 s")
                                     .arg(summary.verified)
                                     .arg(summary.attempted)
                               : QStringLiteral("Converted %1 of %2 files in %3 s")
                                     .arg(summary.converted)
                                     .arg(summary.attempted - summary.onlyVerified))
                       .arg(QString::number(seconds, 'f', 1));
    if (!remarks.isEmpty())
        line += QStringLiteral(" (%1)").arg(remarks.join(QStringLiteral(", ")));
    writeLine(out, line);
}

// Keeps only the files of `shard` in the list. The names the walk could not decode are
// dealt out with the files, so each is reported by one shard only.
void keepShard(JobList& jobs, const ShardPlace& place, Shard shard, InputSkips& skips) {
    // Undecodable names are appended after the files, so an index at or past `files` is a name:
    // with 4 files and 2 names, index 5 is the second name.
    QStringList sources = jobs.texts();
    const int files = static_cast<int>(sources.size());
    sources << skips.undecodablePaths;
    QStringList kept;
    QStringList keptNames;
    for (int i : sourcesOfShard(sources, place, shard))
        (i < files ? kept : keptNames) << sources.at(i);
    jobs.clear();
    for (const QString& source : kept)
        jobs.append(source);
    // The undecodable count drops by the names dealt to other shards: 2 names with 1 kept lowers
    // it by 1.
    skips.undecodable -= static_cast<int>(skips.undecodablePaths.size() - keptNames.size());
    skips.undecodablePaths = keptNames;
}

// Takes the files whose results are up to date out of the list, each with its report line;
// their results still count as taken in the run. With `toVerify` they stay, listed there, to
// have their results compared. How many there were.
int leaveUpToDate(JobList& jobs, const QString& folder, BatchRun& run, RunReport& report,
                  FileSystem& files, QList<std::pair<QString, QString>>& taken,
                  QSet<QString>* toVerify) {
    // Each source is paired with its planned result in the same order, so an index from
    // upToDateSources names both.
    const QStringList sources = jobs.texts();
    QStringList results;
    for (const QString& source : sources)
        results << plannedResultPath(source, folder);
    const QList<int> current = upToDateSources(sources, results, files);
    for (int i : current) {
        run.countAsTaken(results.at(i), sources.at(i));
        taken.append({results.at(i), sources.at(i)});
        // Files kept to be verified get no report line here; their line is written when they
        // finish.
        if (toVerify) {
            toVerify->insert(sources.at(i));
            continue;
        }
        if (report.isOpen())
            report.write({sources.at(i), results.at(i), FileReport::Status::UpToDate, {}});
    }
    // Removed from the back so the earlier indices stay valid; nothing is removed when the files
    // are to be verified.
    for (auto it = current.crbegin(); it != current.crend() && !toVerify; ++it)
        jobs.removeAt(*it);
    return static_cast<int>(current.size());
}

// Opens the report at `path`, if one was asked for, after making sure it is no file of the
// run: appending to a source would damage it, and a result would replace the report. Each
// line that cannot be written is named on `err`. False, with the message, when refused.
bool openReport(const QString& path, const QStringList& sources, const QString& folder,
                RunReport& report, FileSystem& files, QTextStream& err) {
    // No report asked for is no refusal.
    if (path.isEmpty())
        return true;
    // "-" is standard output, which no file of the run can clash with.
    const bool toStandardOutput = path == QLatin1String("-");
    QStringList results;
    for (const QString& source : sources)
        results << plannedResultPath(source, folder);
    bool isSource = false;
    // reportClash names the clashing file and sets isSource to tell a source from a result.
    const QString clash =
        toStandardOutput ? QString()
                         : reportClash(commandLinePath(path), sources, results, files, &isSource);
    if (!clash.isEmpty()) {
        writeProblem(err, path,
                     (isSource ? QStringLiteral("the report would be written into %1, a file "
                                                "this run converts; name another report file")
                               : QStringLiteral("the report would be replaced by %1, a result "
                                                "of this run; name another report file"))
                         .arg(shownName(clash)));
        return false;
    }
    QString why;
    if (!report.open(path, &why)) {
        writeProblem(err, path, QStringLiteral("cannot write the report: ") + why);
        return false;
    }
    // The callback keeps a reference to `err`, so that stream must outlive the report.
    report.onLost = [&err, path](const FileReport& lost, const QString& why) {
        writeProblem(err, path,
                     QStringLiteral("the line for %1 could not be written: %2")
                         .arg(shownName(lost.source), why));
    };
    return true;
}

// Each undecodable name gets a Skipped line, so a script reading the report sees every name given.
void reportSkippedNames(const InputSkips& skips, RunReport& report) {
    if (!report.isOpen())
        return;
    for (const QString& name : skips.undecodablePaths)
        report.write({name, {}, FileReport::Status::Skipped, kUndecodableName});
}

}  // namespace

namespace {

// One convert command, phase by phase: its inputs, the files it can settle without an office,
// its offices, then the run and what it says about it.
class ConvertCommand {
  public:
    // The stream given to it is used for every message; results_ is where the summary and the end
    // box go.
    ConvertCommand(const ConvertArguments& arguments, OfficePool& pool, FileSystem& files,
                   QTextStream& out, QTextStream& err, LiveProgress* live,
                   const ServiceRunner& service)
        : a_(arguments),
          pool_(pool),
          files_(files),
          err_(err),
          // Standard output given to the report carries nothing else, for the script reading it.
          results_(arguments.reportPath == QLatin1String("-") ? err : out),
          reporter_(err, arguments.verbose),
          intoFolder_(!arguments.outputDir.isEmpty()),
          pattern_(QStringLiteral("*.") + arguments.extension),
          live_(live),
          service_(service) {
        // The clock starts here, so the seconds in the summary include gathering inputs and
        // reaching offices.
        clock_.start();
    }

    // Each phase either returns an exit code or lets the next one go; the order matters, since
    // offices are reached only after early settling and the service have had their chance.
    int run() {
        if (const auto exit = gatherInputs())
            return *exit;
        // A pool that can hold no office cannot run anything.
        if (pool_.limit() == 0)
            return exitcode::kNoOffice;
        ConsoleRunView view(
            {intoFolder_ ? OutputChoice::Place::IntoFolder : OutputChoice::Place::BesideSource,
             folder_});
        ConsoleDialogs dialogs(results_, err_, {runtext::kDone}, a_.quiet);
        BatchRun run(jobs_, view, pool_, dialogs, reporter_, files_);
        run.passwords = passwords_;
        // The process umask goes to the run with the options.
        applyOptions(a_, currentUmask(), run);
        // Settled before verification is set up, so a batch wholly up to date never prepares
        // pictures or reaches an office.
        if (const auto exit = settleEarly(run))
            return *exit;
        run.verify.enabled = a_.verify;
        if (!preparePictures(run))
            return exitcode::kUsage;
        // With --verify-only every file is only compared; otherwise only the files found up to
        // date are.
        if (a_.verifyOnly)
            run.verify.onlyVerify = [](const QString&) { return true; };
        else if (!upToDateToVerify_.isEmpty())
            run.verify.onlyVerify = [this](const QString& s) {
                return upToDateToVerify_.contains(s);
            };
        // Callbacks are wired before the service is tried, so files shown by a service are
        // reported the same way.
        watch(run);
        if (const auto exit = onService(run, dialogs))
            return *exit;
        QList<int> offices;
        if (const auto exit = reachTheOffices(offices))
            return *exit;
        pool_.setRestartAfter(a_.restartAfter);
        // Every file may use any of the usable offices; the file index is ignored.
        run.officesFor = [offices](int) { return offices; };
        RunSummary summary = run.start();
        // Adds what a service finished before it went, so the summary covers the whole batch.
        summary.attempted += earlier_.attempted;
        summary.converted += earlier_.converted;
        summary.failed += earlier_.failed;
        summary.reports += earlier_.reports;
        // Written after the run whatever its outcome, so a failing page still turns a success into
        // kFailures.
        const bool pageShown = writePicturePage(run);
        const int exit = conclude(summary);
        // A page that cannot be shown is a failure of the run, not a difference.
        if (!pageShown && (exit == exitcode::kConverted || exit == exitcode::kDiffers))
            return exitcode::kFailures;
        return exit;
    }

  private:
    // The pictures' folder, made before the first file, so a folder that cannot be made stops
    // nothing late. False, said on standard error, when there is none.
    bool preparePictures(BatchRun& run) {
        // No pictures folder was asked for: nothing to prepare.
        if (a_.picturesDir.isEmpty())
            return true;
        // Stays the reason when picturesFolderOf gives none of its own.
        QString why = QStringLiteral("the folder cannot be made");
        const QString pictures =
            picturesFolderOf(QFileInfo(a_.picturesDir).absoluteFilePath(), &why);
        if (pictures.isEmpty()) {
            writeProblem(err_, a_.picturesDir, why);
            return false;
        }
        run.verify.picturesDir = pictures;
        run.verify.picturePage = std::make_shared<PicturePage>();
        return true;
    }

    // Writes the pictures' page, if there is one, and names it; false when it cannot.
    bool writePicturePage(const BatchRun& run) {
        if (!run.verify.picturePage)
            return true;
        QString why;
        if (!run.verify.picturePage->write(run.verify.picturesDir, &why)) {
            writeProblem(err_, a_.picturesDir, why);
            return false;
        }
        // The page's path is named unless the run is quiet.
        if (!a_.quiet) {
            writeLine(err_, QStringLiteral("Pictures: ") +
                                shownName(run.verify.picturesDir + QStringLiteral("/index.html")));
        }
        return true;
    }

    // Checks run in order: the output folder's name, the passwords, the paths, the folder's
    // existence, the report, then the shard.
    std::optional<int> gatherInputs() {
        if (a_.undecodable.contains(a_.outputDir)) {
            writeProblem(err_, a_.outputDir, kUndecodableName);
            return exitcode::kUsage;
        }
        if (!a_.passwordFile.isEmpty()) {
            QString why;
            const std::optional<QStringList> passwords = readPasswordFile(a_.passwordFile, &why);
            if (!passwords) {
                writeProblem(err_, a_.passwordFile, why);
                return exitcode::kUsage;
            }
            passwords_ = *passwords;
        }
        if (!addCommandLinePaths(a_, jobs_, reporter_, files_, err_, skips_))
            return exitcode::kUsage;
        folder_ = intoFolder_ ? commandLinePath(a_.outputDir) : QString();
        // A missing folder is refused only when there are files to put in it.
        if (jobs_.count() > 0 && intoFolder_ && !FolderExists(folder_, files_)) {
            // The window's box has the folder in view; a line in a log must name it.
            writeProblem(err_, a_.outputDir, runtext::kNoFolder);
            return exitcode::kUsage;
        }
        // Opened before the shard is kept, so the clash check sees the sources and results of the
        // whole batch.
        if (!openReport(a_.reportPath, jobs_.texts(), folder_, report_, files_, err_))
            return exitcode::kUsage;
        if (a_.shard)
            report_.setShard(a_.shard->name());
        if (a_.shard)
            keepShard(jobs_, shardPlace(), *a_.shard, skips_);
        reportSkippedNames(skips_, report_);
        return std::nullopt;
    }

    // Shards are dealt relative to the paths given and the output folder.
    ShardPlace shardPlace() const {
        ShardPlace place{{}, folder_};
        for (const QString& given : a_.paths)
            place.roots << commandLinePath(given);
        return place;
    }

    bool folderMissing() const { return intoFolder_ && !FolderExists(folder_, files_); }

    // A task whose part of the batch is empty or already done has succeeded.
    std::optional<int> settleEarly(BatchRun& run) {
        // Up-to-date results can only be checked in a folder that exists.
        if (a_.update && !folderMissing())
            upToDate_ = leaveUpToDate(jobs_, folder_, run, report_, files_, taken_,
                                      a_.verify ? &upToDateToVerify_ : nullptr);
        // Settles only when the list is empty, the folder exists and either a shard or up-to-date
        // files left it empty; otherwise the run itself reports an empty batch. With --update and
        // all 5 files current this writes "Converted 0 of 0 files in … s (5 up to date)".
        if (jobs_.count() > 0 || folderMissing() || !(a_.shard || upToDate_ > 0))
            return std::nullopt;
        if (!a_.quiet)
            writeSummary({}, upToDate_, skips_, pattern_, clock_.nsecsElapsed() / 1e9, results_);
        // Missed inputs or report lines that could not be written still make the run fail.
        return skips_.missedSome() || report_.lost() > 0 ? exitcode::kFailures
                                                         : exitcode::kConverted;
    }

    // Starting an office only to be told there is nothing to do would waste seconds.
    std::optional<int> reachTheOffices(QList<int>& offices) {
        // Nothing to convert or no folder: no office is reached.
        if (jobs_.count() == 0 || folderMissing())
            return std::nullopt;
        const int count = officesWanted();
        // Never more than the pool can hold.
        offices = reachOffices(pool_, std::min(count, pool_.limit()), err_);
        if (offices.isEmpty())
            return exitcode::kNoOffice;
        return std::nullopt;
    }

    // The offices the run would use, once, with the note of what limited them.
    int officesWanted() {
        // Computed once, so the note on what limited the count is written once even when both the
        // service and the local run ask.
        if (!officesWanted_)
            officesWanted_ = officesForMachine(a_, jobs_.count(), err_);
        return *officesWanted_;
    }

    // Hands the run to this user's service when one answers. A service that went during the
    // run leaves the files it had not shown to this command's own offices.
    std::optional<int> onService(BatchRun& run, Dialogs& dialogs) {
        // Without a service, files or an existing folder the run stays here.
        if (!service_ || jobs_.count() == 0 || folderMissing())
            return std::nullopt;
        wire::RunRequest request;
        request.options = a_;
        request.sources = jobs_.texts();
        request.choice = {
            intoFolder_ ? OutputChoice::Place::IntoFolder : OutputChoice::Place::BesideSource,
            folder_};
        request.taken = taken_;
        request.offices = officesWanted();
        request.officeExecutable = qEnvironmentVariable("SLATEMERE_OFFICE");
        request.umask = currentUmask();
        request.pid = QCoreApplication::applicationPid();
        const ServiceOutcome outcome = service_(request, run, reporter_, dialogs);
        // A service that finished the run decides the exit code with its own summary.
        if (outcome.ended == ServiceOutcome::Ended::Completed)
            return conclude(outcome.summary);
        if (outcome.ended == ServiceOutcome::Ended::Declined && a_.verbose)
            writeLine(err_, QStringLiteral("The service did not take this call (%1): it is "
                                           "converted on offices of its own.")
                                .arg(outcome.why));
        // Any ending other than a lost service, or a loss while the program is being ended, leaves
        // the whole list to this command.
        if (outcome.ended != ServiceOutcome::Ended::Lost || program::terminating())
            return std::nullopt;
        writeLine(err_, QStringLiteral("The service ended during the run: the files it had not "
                                       "finished are converted here."));
        // Later numbering continues the service's: with 3 of 10 files finished there, the next
        // file shown here is numbered 3 further on and the count shown stays 10.
        earlier_ = outcome.summary;
        numberShift_ = static_cast<int>(outcome.finished.size());
        total_ = jobs_.count();
        // Results the service converted are marked as taken, as up-to-date ones are.
        for (const QString& source : outcome.converted)
            run.countAsTaken(plannedResultPath(source, folder_), source);
        // Files the service finished leave the list, found by their source text.
        for (const QString& source : outcome.finished)
            jobs_.removeAt(static_cast<int>(jobs_.texts().indexOf(source)));
        if (jobs_.count() > 0)
            return std::nullopt;
        // When the service finished everything before going, the end box is still shown.
        dialogs.message(runtext::kDone);
        return conclude(earlier_);
    }

    void watch(BatchRun& run) {
        watchProgress(run);
        run.onNotice = [this](const QString& text) { writeLine(err_, text); };
        // The file's time is kept for the report line written when the same file finishes.
        run.onFileTimed = [this](int index, const QString& source, double took,
                                 double officeSeconds) {
            index += numberShift_;
            fileSeconds_ = took;
            if (!a_.timings)
                return;
            writeLine(err_, QStringLiteral("Timing: file %1: %2 s, office %3 s: %4")
                                .arg(index)
                                .arg(seconds(took, 3), seconds(officeSeconds, 3), source));
        };
        // Kept until the file finishes, where it replaces the reporter's failure text.
        run.onFileProtected = [this](int, const QString&, const QString& cause) {
            protectedCause_ = cause;
        };
        run.onFileFinished = [this](int index, const FileOutcome& outcome) {
            const QString& source = outcome.source;
            // std::exchange also clears the cause, so the next file cannot inherit it.
            QString failure = reporter_.fileFinished(source);
            // The report names a password's failure by its kind, for scripts to sort on.
            if (const QString cause = std::exchange(protectedCause_, QString()); !cause.isEmpty())
                failure = cause;
            showVerdict(outcome);
            showReplacedFonts(outcome);
            if (live_)
                live_->fileFinished(index + numberShift_);
            if (!report_.isOpen())
                return;
            FileReport line{
                source, plannedResultPath(source, folder_),
                outcome.converted ? FileReport::Status::Converted : FileReport::Status::Failed,
                failure, fileSeconds_};
            // A file only compared and not failed is reported as Verified under --verify-only,
            // otherwise as UpToDate.
            if (outcome.onlyVerified && failure.isEmpty()) {
                line.status =
                    a_.verifyOnly ? FileReport::Status::Verified : FileReport::Status::UpToDate;
            }
            line.verdict = outcome.verdict.name();
            line.differences = outcome.verdict.differences;
            // A failed file has no result whose fonts could matter.
            if (outcome.end() != FileOutcome::End::Failed)
                line.fonts = outcome.replacedFonts;
            report_.write(line);
        };
    }

    // The live line, or the lines of old, as files start and end.
    void watchProgress(BatchRun& run) {
        run.onFileStarted = [this](int index, int count, const QString& source) {
            index += numberShift_;
            // After a handover the count shown is never smaller than the whole batch.
            count = std::max(count, total_);
            if (live_)
                live_->fileStarted(index, count, shownName(GetFileName(source)));
            // Plain per-file lines are written only when there is no live line and the run is not
            // quiet.
            if (a_.quiet || live_)
                return;
            writeLine(err_, QStringLiteral("%1%2 (%3/%4)")
                                .arg(runtext::kProcessing, shownName(GetFileName(source)))
                                .arg(index)
                                .arg(count));
        };
        run.onFileEnded = [this](int index) {
            if (live_)
                live_->fileEnded(index + numberShift_);
        };
    }

    // A result that differs gets one line; a failure has its own line.
    void showVerdict(const FileOutcome& outcome) {
        const Verdict& verdict = outcome.verdict;
        // Failed files and results that were not compared get no verdict line.
        if (!outcome.cause.isEmpty() || !verdict.checked())
            return;
        if (verdict.kind != Verdict::Kind::Same)
            writeProblem(err_, outcome.source,
                         verdict.name() + QStringLiteral(": ") + verdict.summary());
    }

    // A file whose lines may break elsewhere gets a note naming the fonts that moved them.
    void showReplacedFonts(const FileOutcome& outcome) {
        // Only replacements that can change the layout count and are shown.
        const QList<FontReplacement> changing = layoutChanging(outcome.replacedFonts);
        if (outcome.end() == FileOutcome::End::Failed || changing.isEmpty())
            return;
        ++replacedFontFiles_;
        if (!a_.quiet)
            writeProblem(err_, outcome.source,
                         QStringLiteral("note: fonts replaced: ") + describeReplacements(changing));
    }

    // Ends the live line, then turns the summary into the exit code.
    int conclude(const RunSummary& summary) {
        if (live_)
            live_->end();
        const QStringList remarks = skips_.remarks(pattern_);
        // A batch with no files says why, from the skipped inputs, when something was skipped.
        if (summary.outcome == RunSummary::Outcome::NoFiles && !remarks.isEmpty()) {
            writeProblem(
                err_, QString(),
                QStringLiteral("nothing to convert: ") + remarks.join(QStringLiteral(", ")));
        }
        // Any run that did not complete exits as a usage error.
        if (summary.outcome != RunSummary::Outcome::Completed)
            return exitcode::kUsage;
        if (!a_.quiet)
            writeSummary(summary, upToDate_, skips_, pattern_, clock_.nsecsElapsed() / 1e9,
                         results_, a_.verifyOnly, replacedFontFiles_);
        // Files only verified count as done in a normal run; under --verify-only only the verified
        // ones do.
        const int done =
            a_.verifyOnly ? summary.verified : summary.converted + summary.onlyVerified;
        // Every attempted file done, no reported errors, no missed inputs and no lost report
        // lines; otherwise kFailures.
        const bool allConverted = done == summary.attempted && reporter_.count() == 0 &&
                                  !skips_.missedSome() && report_.lost() == 0;
        if (!allConverted)
            return exitcode::kFailures;
        // A run that is all done exits kDiffers when any result differs, else kConverted.
        return summary.differ > 0 ? exitcode::kDiffers : exitcode::kConverted;
    }

    const ConvertArguments& a_;
    OfficePool& pool_;
    FileSystem& files_;
    QTextStream& err_;
    QTextStream& results_;
    ConsoleErrorReporter reporter_;
    const bool intoFolder_;
    const QString pattern_;
    QElapsedTimer clock_;
    RunReport report_;
    JobList jobs_;
    InputSkips skips_;
    QString folder_;
    int upToDate_ = 0;
    int replacedFontFiles_ = 0;  // files shown with a note on their replaced fonts
    QSet<QString> upToDateToVerify_;
    // Set by onFileTimed and read by onFileFinished for the same file.
    double fileSeconds_ = 0;
    LiveProgress* live_;
    QStringList passwords_;
    // The cause of the last password failure, cleared when the file finishes.
    QString protectedCause_;
    const ServiceRunner& service_;
    QList<std::pair<QString, QString>> taken_;
    // Empty until officesWanted first runs.
    std::optional<int> officesWanted_;
    // What a service showed before it went, and how the files shown here continue its count.
    RunSummary earlier_;
    int numberShift_ = 0;
    int total_ = 0;
};

}  // namespace

// The live line only on a terminal, and not with --quiet or --verbose, which want the plain lines.
ProgressStyle standardErrorProgress(const ConvertArguments& arguments) {
    const StandardErrorTerminal terminal = standardErrorTerminal();
    return {terminal.isTerminal && !arguments.quiet && !arguments.verbose, terminal.escapes,
            standardErrorColumns};
}

int runConvert(const ConvertArguments& arguments, OfficePool& pool, FileSystem& files,
               QTextStream& out, QTextStream& err, const ProgressStyle& progress,
               const ServiceRunner& service) {
    // Without a live line the command writes to `err` directly.
    if (!progress.live)
        return ConvertCommand(arguments, pool, files, out, err, nullptr, service).run();
    // Every line for standard error passes the live line, which keeps itself below them.
    LiveProgress live(err, progress.escapes, progress.columns);
    // Unbuffered, so each line reaches the live line at once and it can redraw below.
    live.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Every message of the command passes through the live line.
    QTextStream throughLine(&live);
    return ConvertCommand(arguments, pool, files, out, throughLine, &live, service).run();
}

// The convert command on the offices the options and the environment name.
int convertOnOffices(const ConvertArguments& parsed, const QString& program, QTextStream& out,
                     QTextStream& err) {
#if SLATE_HAVE_UNO
    Q_UNUSED(program);
    OfficeOptions options = OfficeOptions::fromEnvironment();
    if (parsed.timeoutSeconds > 0)
        options.limitWaitsTo(parsed.timeoutSeconds);
    // Offices are started only when no connection and no URL name running ones.
    const bool startsOffices = parsed.officeConnections.isEmpty() && options.connectUrl.isEmpty();
    // The temporary profile folder is mentioned only when this run would start offices in it.
    if (const ProfileFolder profiles = defaultProfileFolder();
        startsOffices && profiles.temporary) {
        writeLine(err, profiles.unusable.isEmpty()
                           ? QStringLiteral("No usable home or cache folder: the office profiles "
                                            "are kept in %1.")
                                 .arg(shownName(profiles.path))
                           : QStringLiteral("The office profiles cannot be kept in %1 (it cannot "
                                            "be made or written): they are kept in %2.")
                                 .arg(shownName(profiles.unusable), shownName(profiles.path)));
    }
    ConvertArguments convert = parsed;
    // The URL becomes the only connection, so --jobs cannot start more.
    if (convert.officeConnections.isEmpty() && !options.connectUrl.isEmpty()) {
        convert.officeConnections << options.connectUrl;
        if (convert.jobs) {
            writeLine(err, QStringLiteral("SLATEMERE_OFFICE_URL names a running office, so "
                                          "--jobs starts none."));
        }
    }
    OfficePool pool(unoOffices(options, convert.officeConnections),
                    unoOfficeLimit(convert.officeConnections));
    ServiceRunner service;
    const QString socket = serviceSocketPath();
    // The service is tried only when nothing asks for offices of this command's own and a socket
    // path is known.
    if (whyOwnOffices(convert).isEmpty() && !socket.isEmpty()) {
        service = [socket](const wire::RunRequest& request, BatchRun& run, ErrorReporter& reporter,
                           Dialogs& dialogs) {
            return runOnService(socket, request, run, reporter, dialogs);
        };
    }
    return runConvert(convert, pool, nativeFileSystem(), out, err, standardErrorProgress(convert),
                      service);
#else
    Q_UNUSED(parsed);
    Q_UNUSED(out);
    writeLine(err, QStringLiteral("This build of %1 has no office bridge.").arg(program));
    return exitcode::kNoOffice;
#endif
}

// The service command: serves until idle or ended, or asks the running service.
int runServiceCommand(const ServiceArguments& arguments, const QString& program, QTextStream& out,
                      QTextStream& err) {
    // Status and Stop only talk to a running service and need no office bridge.
    if (arguments.action == ServiceArguments::Action::Status)
        return printServiceStatus(out, err);
    if (arguments.action == ServiceArguments::Action::Stop)
        return stopService(out, err);
#if SLATE_HAVE_UNO
    Q_UNUSED(program);
    const RunFolder folder = serviceRunFolder(true);
    if (folder.path.isEmpty()) {
        writeProblem(err, QString(),
                     QStringLiteral("no folder for the service: ") + folder.problem);
        return exitcode::kFailures;
    }
    InstanceLock lock;
    // A second service finds the lock held, says where the first listens and exits kConverted.
    if (!lock.tryLock(folder.path + QLatin1Char('/') + kServiceLockName)) {
        writeLine(out, QStringLiteral("A service is already running for this user (%1).")
                           .arg(shownName(folder.path + QLatin1Char('/') + kServiceSocketName)));
        return exitcode::kConverted;
    }
    LocalListener listener;
    QString why;
    // An inherited listening socket is adopted first; only without one is a new socket made.
    if (!listener.adoptInherited() &&
        !listener.listen(folder.path + QLatin1Char('/') + kServiceSocketName, &why)) {
        writeProblem(err, QString(), QStringLiteral("cannot listen: ") + why);
        return exitcode::kFailures;
    }
    OfficeOptions options = OfficeOptions::fromEnvironment();
    if (arguments.timeoutSeconds > 0)
        options.limitWaitsTo(arguments.timeoutSeconds);
    const int jobs = arguments.jobs.value_or(kDefaultJobs);
    ServiceSettings settings;
    // In the automatic case kMaxOffices stands for the file count, so only cores and memory limit
    // the service.
    settings.offices =
        jobs != kAutoJobs
            ? jobs
            : officesForRun(kMaxOffices, availableCores(), availableMemoryBytes()).offices;
    settings.timeoutSeconds = arguments.timeoutSeconds;
    settings.restartAfter = arguments.restartAfter;
    settings.officeExecutable = qEnvironmentVariable("SLATEMERE_OFFICE");
    settings.idleExitSeconds = arguments.idleExitSeconds;
    settings.runFolder = folder.path;
    OfficePool pool(unoOffices(options, {}), unoOfficeLimit({}));
    Service service(pool, nativeFileSystem(), settings);
    // A service that cannot serve exits kNoOffice with its reason.
    if (!service.serve(listener, &why)) {
        writeLine(err, why);
        return exitcode::kNoOffice;
    }
    return exitcode::kConverted;
#else
    Q_UNUSED(out);
    writeLine(err, QStringLiteral("This build of %1 has no office bridge.").arg(program));
    return exitcode::kNoOffice;
#endif
}

int runCommandLine(int argc, char** argv) {
    // An application that already exists is reused; otherwise one is made for this call.
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The program's file name, used in every message and in the help text.
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();

    QStringList undecodable;
    const QStringList arguments = decodeArguments(argc, argv, &undecodable);
    ParsedCommandLine parsed = parseCommandLine(arguments);
    // The window's refusal replaces the parser's complaint, since the user gave no command.
    if (!arguments.isEmpty() && !namesACommand(arguments.first())) {
        // Not the command's own complaint about its name: the word the window cannot take.
        if (const QString why = windowArgumentsError(arguments, pathExists); !why.isEmpty())
            parsed.error = why;
    }
    // Arguments that could not be decoded go with the convert options, where the output folder is
    // checked against them.
    parsed.convert.undecodable = undecodable;
    switch (parsed.kind) {
        case ParsedCommandLine::Kind::Help:
            out << commandLineHelp(program);
            out.flush();
            return exitcode::kShown;
        case ParsedCommandLine::Kind::Version:
            writeLine(out, product::kName + QLatin1Char(' ') + product::kVersion);
            return exitcode::kShown;
        case ParsedCommandLine::Kind::UsageError:
            writeLine(err, QStringLiteral("%1: %2").arg(program, parsed.error));
            writeLine(err, QStringLiteral("Try \"%1 --help\".").arg(program));
            return exitcode::kUsage;
        case ParsedCommandLine::Kind::Convert:
            break;
        case ParsedCommandLine::Kind::Service:
            // Termination handlers are installed only for the service and convert, not for help,
            // version or fonts.
            installTerminationHandlers();
            return runServiceCommand(parsed.service, program, out, err);
        case ParsedCommandLine::Kind::Fonts:
            return runFontsCommand(parsed.convert, nativeFileSystem(), systemFontConfiguration(),
                                   out, err);
    }

    installTerminationHandlers();
    return convertOnOffices(parsed.convert, program, out, err);
}

}  // namespace slate
