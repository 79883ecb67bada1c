// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

// The run engine's file loop: BatchRun::runFiles and the office threads it drives.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QSet>
#include <QSocketNotifier>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "common/errorlocations.h"
#include "common/errorpolicy.h"
#include "common/paths.h"
#include "common/platform/wakeup.h"
#include "engine/batchrun.h"
#include "engine/convertsteps.h"
#include "engine/reportbuffer.h"
#include "engine/runview.h"
#include "joblist/joblist.h"
#include "office/officepool.h"

namespace slate {

namespace {

using Report = ReportBuffer::Report;

// How long offices yet to start leave the cores to the first file at most.
constexpr std::chrono::milliseconds kFirstFileHead{1000};

// One file on its way through the run: its slots, and what came of it.
struct Job {
    int index = 0;   // the file's 1-based row
    int number = 0;  // in the order files start
    FileSlots file;
    OutputChoice choice;  // as the file started
    QStringList names;    // where it can meet another file, held while it converts
    QList<Report> reports;
    bool toOffice = false;
    double seconds = 0;
    double officeSeconds = -1;
    std::exception_ptr failure;  // escaped the error policy: ends the run
    // The office could not be used and left the file to another office.
    bool leftOut = false;
    QString leftOutWhy;
    // The program began to end before the file reached its office.
    bool abandoned = false;
    // How many of `reports` its first steps made; the rest are its office's.
    qsizetype startReports = 0;
    // How many times a password was asked for it.
    int asked = 0;
};
using JobPtr = std::unique_ptr<Job>;

}  // namespace

struct BatchRun::Files {
    Files(BatchRun& run, const QStringList& sources, QList<int> offices);
    ~Files();
    RunSummary run();

    // On the starting thread.
    bool deal();
    int nextStartable();
    bool startFile(int index);
    void takeEnded();
    void requeue(JobPtr job);
    bool retryWithPassword(Job& job);
    void noPasswordGiven(Job& job);
    void feed();
    void showEnded();
    void showFile(Job& job);
    void noteEnded(const Job& job);
    void nameForBar(int index);
    void waitForOffices();
    bool finished() const;
    bool ending() const { return run_.pool_.isEnding() || (run_.stopping && run_.stopping()); }
    QString nameOf(int index) const;
    QStringList placesOf(int index);

    // On the offices' threads.
    void openGate();
    void work(int position);
    bool convertOn(int office, Job& job);
    // Makes `office` ready for `job`; false when the job cannot be converted there (it was
    // left to the other offices, or its failure is recorded).
    bool makeReady(int office, Job& job, bool& stays);

    BatchRun& run_;
    const QStringList sources_;  // the rows as the run started, by the files' 1-based index
    const int count_;
    const QList<int> offices_;
    const bool several_;

    // Shared with the offices' threads, under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<JobPtr> ready_;  // started files no office has taken yet, in list order
    std::deque<JobPtr> inbox_;  // files back from an office
    int busy_ = 0;              // offices converting a file
    int present_ = 0;           // offices that have not left the run
    bool gateOpen_ = false;
    bool stop_ = false;
    Wakeup wakeup_;
    std::vector<std::thread> threads_;

    // The starting thread's own.
    std::deque<int> pending_;
    QHash<QString, QStringList> places_;
    QSet<QString> held_;
    std::set<int> inFlight_;
    std::map<int, JobPtr> ended_;
    int started_ = 0;
    int endedFiles_ = 0;  // files that ended, shown or not
    int nextToShow_ = 1;
    int named_ = 0;  // the file the bar names
    QString barText_;
    RunSummary tally_;
    std::exception_ptr failure_;
    QEventLoop* loop_ = nullptr;
    bool waitInEvents_ = false;
    // The answer to allowUnprotected, once asked.
    std::optional<bool> unprotectedAllowed_;
    // While a password is asked for, offices that come free are given files from the box's
    // own event loop; a wake during a round asks for another.
    bool asking_ = false;
    bool feeding_ = false;
    bool fedAgain_ = false;
};

RunSummary BatchRun::runFiles(const QStringList& sources) {
    const int count = static_cast<int>(sources.size());
    QList<int> offices = officesFor ? officesFor(count) : QList<int>{0};
    if (offices.isEmpty())
        offices = {0};
    offices = offices.mid(0, std::max(count, 1));
    pool_.grow(*std::max_element(offices.begin(), offices.end()) + 1);
    offices.removeIf([this](int office) { return office >= pool_.size(); });
    if (offices.isEmpty())
        offices = {0};
    return Files(*this, sources, offices).run();
}

BatchRun::Files::Files(BatchRun& run, const QStringList& sources, QList<int> offices)
    : run_(run),
      sources_(sources),
      count_(static_cast<int>(sources.size())),
      offices_(std::move(offices)),
      several_(offices_.size() > 1),
      present_(static_cast<int>(offices_.size())) {
    for (int index = 1; index <= count_; ++index)
        pending_.push_back(index);
}

BatchRun::Files::~Files() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

RunSummary BatchRun::Files::run() {
    for (int position = 0; position < offices_.size(); ++position)
        threads_.emplace_back([this, position] { work(position); });
    // A thread without an event loop of its own (a plain std::thread) waits without one.
    waitInEvents_ =
        QCoreApplication::instance() && QAbstractEventDispatcher::instance() && wakeup_.fd() >= 0;
    std::optional<QSocketNotifier> woken;
    if (waitInEvents_) {
        woken.emplace(wakeup_.fd(), QSocketNotifier::Read);
        QObject::connect(&*woken, &QSocketNotifier::activated, [this] {
            wakeup_.drain();
            if (loop_)
                loop_->quit();
            else if (asking_)
                feed();
        });
    }
    for (;;) {
        takeEnded();
        showEnded();
        if (failure_ || finished())
            break;
        // A file that ended as it started is shown before the next one starts.
        if (deal())
            continue;
        {
            std::lock_guard lock(mutex_);
            if (!inbox_.empty())
                continue;
        }
        waitForOffices();
    }
    if (failure_)
        std::rethrow_exception(failure_);
    return tally_;
}

bool BatchRun::Files::finished() const {
    if (ending())
        return inFlight_.empty();
    return nextToShow_ > count_;
}

// Starts files while an office is free for them, so what the user does meanwhile applies to
// every file no office has taken yet. True when a file ended as it started.
bool BatchRun::Files::deal() {
    for (;;) {
        if (ending())
            return false;
        {
            std::lock_guard lock(mutex_);
            const int free = present_ - busy_;
            if (static_cast<int>(ready_.size()) >= free)
                return false;
        }
        const int index = nextStartable();
        if (index < 0)
            return false;
        pending_.erase(std::find(pending_.begin(), pending_.end(), index));
        if (!startFile(index))
            return true;
    }
}

QString BatchRun::Files::nameOf(int index) const {
    return GetFileName(sources_.value(index - 1), run_.steps_.separator());
}

// Where a file can meet another of the run: its source and its planned result, each by its
// folder as the file system resolves it (a link to the same folder meets) and its name
// without case (a file system may ignore it).
QStringList BatchRun::Files::placesOf(int index) {
    const QChar separator = run_.steps_.separator();
    const QString& source = sources_.at(index - 1);
    const OutputChoice choice = run_.view_.outputChoice();
    const QString key = source + QChar(0) + QString::number(static_cast<int>(choice.place)) +
                        QChar(0) + choice.folder;
    if (const auto known = places_.constFind(key); known != places_.constEnd())
        return *known;
    const auto place = [&](const QString& folder, const QString& name) {
        const QString resolved = run_.files_.canonicalPath(folder);
        return ((resolved.isEmpty() ? folder : resolved) + separator + name).toCaseFolded();
    };
    const QString folder = GetFolderPath(source, separator);
    QStringList places{place(folder, GetFileName(source, separator))};
    if (choice.place != OutputChoice::Place::None) {
        const QString result = GetFileName(resultPathFor(source, separator), separator);
        places << place(choice.intoFolder() ? choice.folder : folder, result);
    }
    places.removeDuplicates();
    places_.insert(key, places);
    return places;
}

// The first waiting file that shares no place with a file converting or with an earlier file
// that waits: such files go one after the other in list order, and only they wait.
int BatchRun::Files::nextStartable() {
    QSet<QString> waiting;
    for (int index : pending_) {
        const QStringList names = placesOf(index);
        const bool meets = std::any_of(names.begin(), names.end(), [&](const QString& n) {
            return held_.contains(n) || waiting.contains(n);
        });
        if (!meets)
            return index;
        for (const QString& n : names)
            waiting.insert(n);
    }
    return -1;
}

// The file's first steps; false when its row was gone and it ended there.
bool BatchRun::Files::startFile(int index) {
    auto job = std::make_unique<Job>();
    job->index = index;
    job->number = ++started_;
    // With several offices the bar keeps naming a file while it converts, and its value
    // follows the files that have ended; with one it shows each file as it starts.
    const bool name = !several_ || !inFlight_.count(named_);
    const FileSteps::Showing showing{static_cast<double>(several_ ? endedFiles_ : index), name};
    ReportBuffer reports;
    GuardedProcedure g(reports, location::kConvert);
    job->toOffice = run_.steps_.start(g, job->file, index, sources_.at(index - 1), showing);
    job->reports = std::move(reports.reports);
    job->startReports = job->reports.size();
    job->file.passwords.toTry = run_.passwords;
    // Once the user allowed it in this run, a file that opens but asked for a password is
    // not refused for it either.
    job->file.saveUnprotected = run_.saveUnprotected || unprotectedAllowed_.value_or(false);
    job->file.resultMode = run_.resultMode;
    job->file.keepResult = run_.keepResults;
    if (!job->toOffice) {
        noteEnded(*job);
        ended_[index] = std::move(job);
        return false;
    }
    if (name) {
        named_ = index;
        barText_ = runtext::kProcessing + GetFileName(job->file.source, run_.steps_.separator());
    }
    if (run_.onFileStarted)
        run_.onFileStarted(job->number, count_, job->file.source);
    // Taken after the events of its first steps, which may have changed the options.
    job->choice = run_.view_.outputChoice();
    job->file.verify = run_.verify.enabled;
    job->file.onlyVerify = run_.verify.onlyVerify && run_.verify.onlyVerify(job->file.source);
    job->file.picturesDir = run_.verify.picturesDir;
    job->file.picturePage = run_.verify.picturePage.get();
    job->names = placesOf(index);
    for (const QString& n : job->names)
        held_.insert(n);
    inFlight_.insert(index);
    {
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(job));
    }
    changed_.notify_all();
    return true;
}

void BatchRun::Files::takeEnded() {
    std::deque<JobPtr> arrived;
    {
        std::lock_guard lock(mutex_);
        arrived.swap(inbox_);
    }
    for (JobPtr& job : arrived) {
        if (job->failure && !failure_)
            failure_ = job->failure;
        if (job->leftOut) {
            if (run_.onNotice && !ending())
                run_.onNotice(kOfficeLeftOut + job->leftOutWhy);
            job->leftOut = false;
            requeue(std::move(job));
            continue;
        }
        // Asked here, on the starting thread, never from the wake-up callback, which during
        // the box only starts files (feed): no question comes twice at once, and no file is
        // shown before the one asked about.
        if (retryWithPassword(*job)) {
            requeue(std::move(job));
            continue;
        }
        for (const QString& n : job->names)
            held_.remove(n);
        inFlight_.erase(job->index);
        if (!job->abandoned) {
            noteEnded(*job);
            ended_[job->index] = std::move(job);
        }
    }
    if (ending()) {
        // What is still waiting for an office will not reach one.
        std::lock_guard lock(mutex_);
        for (const JobPtr& job : ready_)
            inFlight_.erase(job->index);
        ready_.clear();
    }
}

// Back in its place among the started files, so the list order holds; it keeps the names it
// holds.
void BatchRun::Files::requeue(JobPtr job) {
    {
        std::lock_guard lock(mutex_);
        const auto at = std::find_if(ready_.begin(), ready_.end(),
                                     [&](const JobPtr& j) { return j->index > job->index; });
        ready_.insert(at, std::move(job));
    }
    changed_.notify_all();
}

// Asks for a password for a file no password opened; true when it is to be tried with one.
bool BatchRun::Files::retryWithPassword(Job& job) {
    FileSlots& s = job.file;
    if (!s.locked || job.failure || job.abandoned || ending() || !run_.askPassword ||
        job.asked >= kPasswordAsks) {
        return false;
    }
    if (!s.saveUnprotected && unprotectedAllowed_ == false)
        return false;
    asking_ = true;
    struct AskingNow {
        bool& asking;
        ~AskingNow() { asking = false; }
    } askingNow{asking_};
    feed();
    if (!s.saveUnprotected && !unprotectedAllowed_) {
        unprotectedAllowed_ = run_.allowUnprotected && run_.allowUnprotected(s.source);
        if (!*unprotectedAllowed_)
            return false;
    }
    const std::optional<QString> password = run_.askPassword(s.source, job.asked > 0);
    ++job.asked;
    if (!password || password->isEmpty()) {
        noPasswordGiven(job);
        return false;
    }
    if (ending())
        return false;
    s.passwords = DocumentPasswords{{*password}};
    s.saveUnprotected = true;
    s.locked = false;
    s.protectionCause.clear();
    // The failed attempt's reports go; those of the file's first steps stay.
    job.reports.resize(job.startReports);
    return true;
}

// No password given (the box cancelled) is the file's cause, in its report and its row: not
// that the office refused one, nor that saving without one was not allowed.
void BatchRun::Files::noPasswordGiven(Job& job) {
    FileSlots& s = job.file;
    s.protectionCause = QStringLiteral("password-protected (no password was given)");
    const QString said = QStringLiteral("%1 is %2.").arg(quotedName(s.source), s.protectionCause);
    for (qsizetype i = job.startReports; i < job.reports.size(); ++i) {
        if (job.reports[i].step == static_cast<int>(ConvertStep::LoadDocument)) {
            job.reports[i].description = said;
            return;
        }
    }
    job.reports << Report{said, location::kConvert, static_cast<int>(ConvertStep::LoadDocument)};
}

// Starts files for the offices that are free while the run waits for the user. With one office
// the run waits, so every file keeps the order of a plain loop.
void BatchRun::Files::feed() {
    if (!several_)
        return;
    if (feeding_) {
        fedAgain_ = true;
        return;
    }
    feeding_ = true;
    do {
        fedAgain_ = false;
        deal();
    } while (fedAgain_ && !ending());
    feeding_ = false;
}

// Shows the ended files in list order: each file's reports as one block, then its last step.
void BatchRun::Files::showEnded() {
    if (ending()) {
        // Once the program ends, what the offices answer is the noise of their ending.
        ended_.clear();
        return;
    }
    while (!ending()) {
        const auto it = ended_.find(nextToShow_);
        if (it == ended_.end())
            break;
        const JobPtr job = std::move(it->second);
        ended_.erase(it);
        ++nextToShow_;
        showFile(*job);
    }
}

void BatchRun::Files::showFile(Job& job) {
    RunView& view = run_.view_;
    // While a file's reports show, the bar names that file, then what it named before.
    const QString ownText =
        runtext::kProcessing + GetFileName(job.file.source, run_.steps_.separator());
    const bool renamed = several_ && !job.reports.isEmpty() && job.toOffice && ownText != barText_;
    if (renamed)
        view.setProgressText(ownText);
    ReportBuffer::replay(job.reports, run_.reporter_);
    if (renamed)
        view.setProgressText(barText_);
    GuardedProcedure g(run_.reporter_, location::kConvert);
    run_.steps_.finish(g, job.file);
    const int reports = static_cast<int>(job.reports.size()) + g.failures();
    // One outcome per file, the same in every count and view: one with a failure failed,
    // even where its result was written.
    const bool converted = job.file.converted && reports == 0;
    ++tally_.attempted;
    tally_.converted += converted ? 1 : 0;
    tally_.failed += reports > 0 ? 1 : 0;
    tally_.reports += reports;
    FileOutcome outcome{job.file.source, converted, job.file.onlyVerify, {}, job.file.verdict};
    outcome.replacedFonts = job.file.replacedFonts;
    if (!job.reports.isEmpty())
        outcome.cause = job.reports.first().description;
    else if (reports > 0)
        outcome.cause = QStringLiteral("a step of the file failed");
    tally_.verified += outcome.verdict.checked() ? 1 : 0;
    // A file that failed counts once, as failed.
    tally_.differ += outcome.end() == FileOutcome::End::Differs ? 1 : 0;
    tally_.onlyVerified += job.file.onlyVerify ? 1 : 0;
    if (!job.file.converted && !job.file.protectionCause.isEmpty() && run_.onFileProtected)
        run_.onFileProtected(job.number, job.file.source, job.file.protectionCause);
    if (job.toOffice && run_.onFileTimed)
        run_.onFileTimed(job.number, job.file.source, job.seconds, job.officeSeconds);
    if (run_.onFileFinished)
        run_.onFileFinished(job.number, outcome);
}

// With several offices the bar follows the files as they end, not as their turn to be shown
// comes, and names a file still in an office.
void BatchRun::Files::noteEnded(const Job& job) {
    ++endedFiles_;
    if (several_ && !ending()) {
        const int rows = run_.jobs_.count();
        if (rows > 0)
            run_.view_.setProgressValue(std::min(100.0, 100.0 * endedFiles_ / rows));
        if (named_ == job.index && !inFlight_.empty())
            nameForBar(*inFlight_.begin());
    }
    if (run_.onFileEnded && !ending())
        run_.onFileEnded(job.number);
}

void BatchRun::Files::nameForBar(int index) {
    named_ = index;
    barText_ = runtext::kProcessing + nameOf(index);
    run_.view_.setProgressText(barText_);
}

// Waits for an office to hand a file back, handling the window's events meanwhile.
void BatchRun::Files::waitForOffices() {
    if (!waitInEvents_) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !inbox_.empty(); });
        return;
    }
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
}

void BatchRun::Files::work(int position) {
    const int office = offices_.at(position);
    // An office that has yet to start waits until the first file is open in its office:
    // starting side by side, they would take the cores from the file whose result comes first.
    // A first file that takes long to open holds them back no more than kFirstFileHead.
    if (position > 0 && !run_.takeOffice && !run_.pool_.isRunning(office)) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kFirstFileHead, [this] { return stop_ || gateOpen_; });
    }
    for (;;) {
        JobPtr job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || !ready_.empty(); });
            if (stop_)
                return;
            job = std::move(ready_.front());
            ready_.pop_front();
            ++busy_;
        }
        const bool stays = convertOn(office, *job);
        {
            std::lock_guard lock(mutex_);
            --busy_;
            gateOpen_ = true;
            inbox_.push_back(std::move(job));
        }
        changed_.notify_all();
        wakeup_.wake();
        if (!stays)
            return;
    }
}

// The office steps of one file; false when the office cannot be used and leaves the run.
bool BatchRun::Files::convertOn(int office, Job& job) {
    OfficePool& pool = run_.pool_;
    if (ending()) {
        job.abandoned = true;
        return true;
    }
    if (run_.takeOffice) {
        office = run_.takeOffice(job.file.source);
        if (office < 0) {
            job.abandoned = true;
            return true;
        }
    }
    struct GiveBack {
        const BatchRun& run;
        int office;
        ~GiveBack() {
            if (run.takeOffice && run.giveOffice)
                run.giveOffice(office);
        }
    } giveBack{run_, office};
    if (bool stays = true; !makeReady(office, job, stays))
        return stays;
    QElapsedTimer clock;
    clock.start();
    ReportBuffer reports;
    GuardedProcedure g(reports, location::kConvert);
    try {
        run_.steps_.convert(g, job.file, pool.bridge(office), job.choice, [this] { openGate(); });
    } catch (...) {
        job.failure = std::current_exception();
    }
    job.officeSeconds = pool.takeOfficeSeconds(office);
    job.seconds = clock.nsecsElapsed() / 1e9;
    job.reports += reports.reports;
    if (ending())
        job.abandoned = true;
    return true;
}

bool BatchRun::Files::makeReady(int office, Job& job, bool& stays) {
    OfficePool& pool = run_.pool_;
    try {
        QString why;
        // An office that cannot be used leaves its files to the others; the last one left
        // converts them anyway, and each file then reports what went wrong.
        if (run_.checkOffices_ && !pool.readyForFile(office, &why)) {
            std::lock_guard lock(mutex_);
            if (present_ > 1) {
                --present_;
                job.leftOut = true;
                job.leftOutWhy = why;
                stays = false;
                return false;
            }
        }
        pool.takeOfficeSeconds(office);
    } catch (...) {
        // The office could not be made ready: the file fails like one whose office is gone.
        job.reports << Report{describeException(std::current_exception()), location::kConvert,
                              static_cast<int>(ConvertStep::ObtainServiceManager)};
        return false;
    }
    return true;
}

void BatchRun::Files::openGate() {
    {
        std::lock_guard lock(mutex_);
        if (gateOpen_)
            return;
        gateOpen_ = true;
    }
    changed_.notify_all();
}

}  // namespace slate
