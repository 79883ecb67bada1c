// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "engine/batchrun.h"

#include <exception>

#include "common/errorlocations.h"
#include "common/errorpolicy.h"
#include "common/files.h"
#include "common/interaction.h"
#include "engine/convertsteps.h"
#include "engine/runview.h"
#include "joblist/joblist.h"
#include "office/officepool.h"

namespace slate {

namespace {

// The run's last step clears the run flag; this clears it when a report itself throws and
// the steps are left, so the button does not stay dead.
struct ConvertingFlag {
    bool& flag;
    ~ConvertingFlag() {
        if (std::uncaught_exceptions() > 0)
            flag = false;
    }
};

std::unique_ptr<OfficePool> lentOffice(OfficeBridge& bridge) {
    auto pool = std::make_unique<OfficePool>([&bridge](int) { return borrowedOffice(bridge); }, 1);
    pool->grow(1);
    return pool;
}

}  // namespace

BatchRun::BatchRun(JobList& jobs, RunView& view, OfficePool& pool, Dialogs& dialogs,
                   ErrorReporter& reporter, FileSystem& files, QChar separator)
    : BatchRun(jobs, view, nullptr, &pool, dialogs, reporter, files, separator) {}

BatchRun::BatchRun(JobList& jobs, RunView& view, OfficeBridge& bridge, Dialogs& dialogs,
                   ErrorReporter& reporter, FileSystem& files, QChar separator)
    : BatchRun(jobs, view, lentOffice(bridge), nullptr, dialogs, reporter, files, separator) {}

BatchRun::BatchRun(JobList& jobs, RunView& view, std::unique_ptr<OfficePool> lent, OfficePool* pool,
                   Dialogs& dialogs, ErrorReporter& reporter, FileSystem& files, QChar separator)
    : jobs_(jobs),
      view_(view),
      ownPool_(std::move(lent)),
      pool_(pool ? *pool : *ownPool_),
      checkOffices_(pool != nullptr),
      dialogs_(dialogs),
      reporter_(reporter),
      files_(files),
      results_(files),
      steps_(jobs, view, files, results_, separator) {}

BatchRun::~BatchRun() = default;

RunSummary BatchRun::start() {
    // A second click while a run is going on does nothing at all.
    if (converting_)
        return RunSummary{};

    summary_ = RunSummary{};
    results_.clear();
    for (const auto& [target, source] : taken_)
        results_.record(target, source);
    GuardedProcedure g(reporter_, location::kConvert);
    ConvertingFlag flag{converting_};
    g.step(ConvertStep::MarkRunning, [&] { converting_ = true; });
    if (g.test(ConvertStep::CheckFiles, [&] { return jobs_.count() >= 1; })) {
        if (g.test(ConvertStep::CheckFolder, [&] {
                const OutputChoice choice = view_.outputChoice();
                return FolderExists(choice.folder, files_) || choice.besideSource();
            })) {
            runLoop(g);
            g.step(ConvertStep::ShowDone,
                   [&] { dialogs_.message(doneText ? doneText(summary_) : runtext::kDone); });
            summary_.outcome = RunSummary::Outcome::Completed;
        } else {
            g.step(ConvertStep::ShowNoFolder, [&] { dialogs_.message(runtext::kNoFolder); });
            summary_.outcome = RunSummary::Outcome::NoFolder;
        }
    } else {
        g.step(ConvertStep::ShowNoFiles, [&] { dialogs_.message(runtext::kNoFiles); });
        summary_.outcome = RunSummary::Outcome::NoFiles;
    }
    g.step(ConvertStep::MarkIdle, [&] { converting_ = false; });
    summary_.reports += g.failures();
    return summary_;
}

void BatchRun::countAsTaken(const QString& target, const QString& source) {
    taken_.append({target, source});
}

void BatchRun::runLoop(GuardedProcedure& g) {
    // The bound is taken once: rows added while the run handles events are not converted by
    // it. No 16-bit limit: every row of a long list is converted.
    int count = 0;
    const bool anyRow = g.test(ConvertStep::TakeCount, [&] {
        count = jobs_.count();
        return count >= 1;
    });
    if (anyRow) {
        // Taken before the first save: a result landing on a later row's file would destroy
        // a source the run has yet to convert.
        QStringList sources;
        for (int row = 0; row < count; ++row)
            sources << jobs_.text(row);
        results_.noteSources(sources);
        const RunSummary files = runFiles(sources);
        summary_.attempted += files.attempted;
        summary_.converted += files.converted;
        summary_.failed += files.failed;
        summary_.reports += files.reports;
        summary_.verified += files.verified;
        summary_.differ += files.differ;
        summary_.onlyVerified += files.onlyVerified;
    }
    g.step(ConvertStep::DefaultPointer, [&] { view_.setMousePointer(MousePointer::Default); });
    g.step(ConvertStep::ResetProgress, [&] { view_.setProgressValue(0); });
    g.step(ConvertStep::ResetProgressText, [&] { view_.setProgressText(runtext::kProgressRest); });
}

}  // namespace slate
