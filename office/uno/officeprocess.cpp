// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/uno/officeprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/platform/processgroup.h"
#include "common/programexit.h"
#include "office/officebridge.h"
#include "office/uno/unoerrors.h"

namespace slate {

namespace {

// The launcher script hides the real office behind oosplash; soffice.bin beside it is the
// process that has to be ended.
QString officeBinaryFor(const QString& launcher) {
    // canonicalFilePath follows every symlink and is empty when the launcher does not exist, in
    // which case the name is started as given. For instance a symlink on PATH leading to an
    // install's program/soffice resolves to that folder, where soffice.bin is then looked for.
    const QString real = QFileInfo(launcher).canonicalFilePath();
    if (real.isEmpty())
        return launcher;
    const QFileInfo realInfo(real);
    if (realInfo.fileName() == QLatin1String("soffice.bin"))
        return real;
    // When the resolved file is the launcher script, the soffice.bin in its folder is taken if it
    // can be run; otherwise the resolved path itself is started.
    const QFileInfo beside(realInfo.dir().filePath(QStringLiteral("soffice.bin")));
    if (beside.isFile() && beside.isExecutable())
        return beside.filePath();
    return real;
}

bool isExecutableFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Argument and environment arrays prepared before fork: the child may only make
// async-signal-safe calls.
struct CStrings {
    std::vector<QByteArray> storage;
    std::vector<char*> pointers;
    // The pointers are gathered in a second pass, once storage no longer grows. The trailing null
    // ends the array as execve expects.
    explicit CStrings(const QStringList& list) {
        for (const QString& s : list)
            storage.push_back(QFile::encodeName(s));
        for (QByteArray& s : storage)
            pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
};

// The descriptors an office starts with, opened before fork: its log for both outputs,
// /dev/null for input, and a pipe that carries the errno of a failed exec back.
class LaunchFiles {
  public:
    // Every descriptor is opened with O_CLOEXEC, so none leaks into any process that execs. The
    // log is truncated and readable only by its owner. A throwing constructor gets no destructor
    // call, so whatever did open is closed here before the throw.
    explicit LaunchFiles(const QString& logPath)
        : log(::open(QFile::encodeName(logPath).constData(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)),
          devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC)) {
        // The report pipe's write end closes on a successful exec, so the parent then reads end of
        // file instead of an errno.
        if (log >= 0 && devNull >= 0 && ::pipe2(execReport, O_CLOEXEC) == 0)
            return;
        const int error = errno;
        closeAll();
        throw OfficeUnavailableError(uno_detail::kCannotStart +
                                     QStringLiteral("cannot open \"%1\" (%2)")
                                         .arg(logPath, QString::fromLocal8Bit(strerror(error))));
    }
    ~LaunchFiles() { closeAll(); }
    LaunchFiles(const LaunchFiles&) = delete;
    LaunchFiles& operator=(const LaunchFiles&) = delete;

    // After fork, the parent keeps only the reading end of the report pipe.
    void closeChildSide() {
        // The parent must drop its own copy of the write end, or the read in execError() would
        // never see end of file after a successful exec.
        for (int* fd : {&log, &devNull, &execReport[1]})
            closeOne(*fd);
    }
    // The child's errno when its exec failed; 0 once the exec closed the pipe.
    int execError() {
        // Blocks until the child has either exec'd or written its errno, and retries reads cut
        // short by a signal. A short or empty read counts as success.
        int error = 0;
        ssize_t got;
        do {
            got = ::read(execReport[0], &error, sizeof error);
        } while (got < 0 && errno == EINTR);
        closeOne(execReport[0]);
        return got == sizeof error ? error : 0;
    }

    int log = -1;
    int devNull = -1;
    int execReport[2] = {-1, -1};

  private:
    // Setting -1 makes repeated closes harmless: closeChildSide() and then the destructor's
    // closeAll() touch the same fields.
    static void closeOne(int& fd) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    void closeAll() {
        closeChildSide();
        closeOne(execReport[0]);
    }
};

// In the child after fork: only async-signal-safe calls from here on.
[[noreturn]] void execOffice(const char* program, const CStrings& argv, const CStrings& envp,
                             const LaunchFiles& files, pid_t parent, long maxFd) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent ended before prctl took effect, no death signal would ever come; a changed
    // parent id shows this, and the child gives up.
    if (::getppid() != parent)
        ::_exit(127);
    // The office gets the signal's usual meaning back.
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(files.devNull, 0);
    ::dup2(files.log, 1);
    ::dup2(files.log, 2);
    // One call instead of one per possible descriptor, when the kernel has it.
    const auto keep = static_cast<unsigned>(files.execReport[1]);
    // Every descriptor from 3 up is closed except the report pipe's write end. With keep = 5, 3–4
    // and then 6 upward are closed; with keep = 3, only 4 upward. If close_range fails, a loop up
    // to maxFd does the same.
    const bool closed = (keep <= 3 || ::close_range(3, keep - 1, 0) == 0) &&
                        ::close_range(std::max(keep + 1, 3U), ~0U, 0) == 0;
    if (!closed) {
        for (long fd = 3; fd < maxFd; ++fd)
            if (fd != files.execReport[1])
                ::close(static_cast<int>(fd));
    }
    ::execve(program, argv.pointers.data(), envp.pointers.data());
    // errno is saved before write can change it. _exit skips the exit handlers of the parent's
    // copied state.
    const int error = errno;
    [[maybe_unused]] ssize_t written = ::write(files.execReport[1], &error, sizeof error);
    ::_exit(127);
}

}  // namespace

// keeper_ is the last member declared, so the thread starts only after the mutex, condition
// variable and flags it uses exist. SIGPIPE is ignored once per process, however many objects are
// made.
OfficeProcess::OfficeProcess() : keeper_([this] { keeperLoop(); }) {
    // Writing to the pipe of an office that has just ended must fail with EPIPE, which the
    // bridge reports, and not end this program with SIGPIPE, its results already written.
    static std::once_flag ignored;
    std::call_once(ignored, [] { ::signal(SIGPIPE, SIG_IGN); });
}

OfficeProcess::~OfficeProcess() {
    // quit_ is set under keeperMutex_, so a keeper about to wait cannot miss it; join then waits
    // for the loop to return.
    stop(std::chrono::seconds(5));
    {
        std::lock_guard lock(keeperMutex_);
        quit_ = true;
    }
    keeperWake_.notify_all();
    keeper_.join();
}

QString OfficeProcess::findOffice(const QString& configured, QString* why) {
    if (!configured.isEmpty()) {
        if (isExecutableFile(configured))
            return officeBinaryFor(configured);
        if (why) {
            *why = QStringLiteral("the office program \"%1\" is not an executable file")
                       .arg(QDir::toNativeSeparators(configured));
        }
        return {};
    }
    // Candidates are tried in order: soffice, then libreoffice on PATH, then the fixed install
    // path, then the folders under /opt.
    QStringList candidates;
    for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            candidates << found;
    }
    candidates << QStringLiteral("/usr/lib/libreoffice/program/soffice");
    // Names sort in reverse, so libreoffice7.6 comes before libreoffice7.4, and openoffice*
    // folders before libreoffice* ones.
    const QDir opt(QStringLiteral("/opt"));
    // Newest version first: the folders carry the version in their names.
    for (const QString& dir :
         opt.entryList({QStringLiteral("libreoffice*"), QStringLiteral("openoffice*")},
                       QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        candidates << opt.filePath(dir + QStringLiteral("/program/soffice"));
    }
    for (const QString& candidate : candidates) {
        if (isExecutableFile(candidate))
            return officeBinaryFor(candidate);
    }
    if (why) {
        *why = QStringLiteral(
            "no soffice was found on PATH, in /usr/lib/libreoffice/program or in /opt "
            "(set SLATEMERE_OFFICE to its path)");
    }
    return {};
}

QString OfficeProcess::installedVersion(const QString& officeBinary) {
    // The settings are looked for one level above the binary's folder, in share/registry/main.xcd.
    QFile settings(
        QFileInfo(officeBinary).dir().filePath(QStringLiteral("../share/registry/main.xcd")));
    if (!settings.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = settings.readAll();
    const qsizetype property = text.indexOf("<prop oor:name=\"ooSetupVersion\">");
    if (property < 0)
        return {};
    // The offset 7 is the length of "<value>". Text longer than 20 characters is refused.
    // "<value>7.4</value>" yields "7.4".
    const qsizetype start = text.indexOf("<value>", property) + 7;
    const qsizetype end = text.indexOf("</value>", start);
    if (end < 0 || end - start > 20)
        return {};
    return QString::fromUtf8(text.mid(start, end - start)).trimmed();
}

bool OfficeProcess::isClosed() const {
    std::lock_guard lock(processMutex_);
    return closed_;
}

bool OfficeProcess::whileOpen(const std::function<void()>& prepare) {
    // The lock stays held through prepare, so a close() on another thread waits until prepare has
    // finished.
    std::lock_guard lock(processMutex_);
    if (closed_)
        return false;
    prepare();
    return true;
}

void OfficeProcess::start(const QString& program, const QStringList& arguments,
                          const QStringList& environment, const QString& logPath) {
    if (pid() != 0)
        stop(std::chrono::seconds(2));
    // Only to be called with processMutex_ held, since it reads closed_.
    const auto refuseWhenClosed = [this] {
        if (closed_)
            throw OfficeUnavailableError(uno_detail::kCannotStart +
                                         QStringLiteral("the program is ending"));
    };
    {
        std::lock_guard lock(processMutex_);
        refuseWhenClosed();
    }

    // Everything the child needs is built here, before fork, because after fork the child may not
    // allocate.
    CStrings argv(QStringList{program} + arguments);
    CStrings envp(environment);
    const QByteArray programPath = QFile::encodeName(program);
    LaunchFiles files(logPath);
    const pid_t parent = ::getpid();
    // Caps the fallback close loop. If sysconf returns -1, the loop does not run at all.
    const long maxFd = std::min<long>(::sysconf(_SC_OPEN_MAX), 65536);
    pid_t child = -1;
    int forkError = 0;
    // The fork runs on the keeper thread because PR_SET_PDEATHSIG fires when the forking thread
    // ends, and that thread lives as long as this object.
    runOnKeeper([&] {
        child = ::fork();
        if (child == 0)
            execOffice(programPath.constData(), argv, envp, files, parent, maxFd);
        // errno is per thread, so it is read on the keeper thread right after fork.
        forkError = errno;
    });
    files.closeChildSide();
    if (child < 0) {
        throw OfficeUnavailableError(uno_detail::kCannotStart +
                                     QString::fromLocal8Bit(strerror(forkError)));
    }
    ::setpgid(child, child);
    const int execError = files.execError();
    std::lock_guard lock(processMutex_);
    pid_ = child;
    group_ = child;
    exitCode_.reset();
    exitSignal_.reset();
    // close() may have come while the lock was released around the fork, so closed_ is checked
    // again.
    if (closed_) {
        // Closed while the child was being made: it must not outlive the closing.
        ::kill(-child, SIGKILL);
        ::kill(child, SIGKILL);
        reapLocked(true);
        refuseWhenClosed();
    }
    if (execError != 0) {
        reapLocked(true);
        throw OfficeUnavailableError(
            uno_detail::kCannotStart +
            QStringLiteral("cannot run \"%1\" (%2)")
                .arg(program, QString::fromLocal8Bit(strerror(execError))));
    }
}

qint64 OfficeProcess::pid() const {
    std::lock_guard lock(processMutex_);
    return pid_;
}

bool OfficeProcess::isRunning() {
    std::lock_guard lock(processMutex_);
    reapLocked(false);
    return pid_ != 0;
}

QString OfficeProcess::exitDescription() const {
    std::lock_guard lock(processMutex_);
    if (exitCode_)
        return QStringLiteral("exit code %1").arg(*exitCode_);
    if (exitSignal_)
        return QStringLiteral("signal %1").arg(*exitSignal_);
    return {};
}

// Must be called with processMutex_ held. With wait false, waitpid returns 0 while the child still
// runs, and pid_ is kept.
void OfficeProcess::reapLocked(bool wait) {
    if (pid_ == 0)
        return;
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(static_cast<pid_t>(pid_), &status, wait ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == 0)
        return;
    // The exit status is recorded only when waitpid reported this child.
    if (done == pid_) {
        if (WIFEXITED(status))
            exitCode_ = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            exitSignal_ = WTERMSIG(status);
    }
    // Also when waitpid failed: the child is not ours to wait for any more.
    pid_ = 0;
}

void OfficeProcess::stop(std::chrono::milliseconds grace) {
    std::lock_guard lock(processMutex_);
    reapLocked(false);
    const auto group = static_cast<pid_t>(group_);
    // Nothing is signalled when the launcher has been reaped and its group is empty.
    if (pid_ == 0 && !processGroupRuns(group)) {
        group_ = 0;
        return;
    }
    // The office ends after its launcher: until the whole group has ended it may still write.
    const auto alive = [&] { return pid_ != 0 || processGroupRuns(group); };
    ::kill(-group, SIGTERM);
    ::kill(-group, SIGCONT);
    const auto until = std::chrono::steady_clock::now() + grace;
    // An office usually ends within milliseconds of the signal: look soon, then less often.
    for (auto pause = std::chrono::milliseconds(1);
         alive() && std::chrono::steady_clock::now() < until && !program::hurried();
         pause = std::min(pause * 2, std::chrono::milliseconds(10))) {
        // The pauses grow 1, 2, 4, 8, 10, 10 ms, each followed by a reap.
        std::this_thread::sleep_for(pause);
        reapLocked(false);
    }
    // The grace has run out, or the program is hurried. The launcher is killed and waited for; the
    // rest of the group is given up to two seconds to vanish.
    if (alive()) {
        ::kill(-group, SIGKILL);
        if (pid_ != 0)
            ::kill(static_cast<pid_t>(pid_), SIGKILL);
        reapLocked(true);
        // An office left to the system's init is reaped there; a killed one cannot write.
        const auto reaped = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (processGroupRuns(group) && std::chrono::steady_clock::now() < reaped)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Cleared after the wait, so the next stop() no longer looks at this group.
    group_ = 0;
}

void OfficeProcess::close() {
    std::lock_guard lock(processMutex_);
    closed_ = true;
}

void OfficeProcess::kill() {
    std::lock_guard lock(processMutex_);
    // The group id equals the child's pid, set in start(). Nothing is sent once the child has been
    // reaped.
    if (pid_ != 0) {
        ::kill(-static_cast<pid_t>(pid_), SIGKILL);
        ::kill(static_cast<pid_t>(pid_), SIGKILL);
    }
}

void OfficeProcess::arm(std::chrono::milliseconds timeout, std::function<void()> onExpired) {
    {
        std::lock_guard lock(keeperMutex_);
        // Each arm replaces any earlier deadline and callback, clears fired_, and wakes the keeper
        // so it waits on the new deadline.
        deadline_ = std::chrono::steady_clock::now() + timeout;
        onExpired_ = std::move(onExpired);
        fired_ = false;
    }
    keeperWake_.notify_all();
}

bool OfficeProcess::disarm() {
    std::unique_lock lock(keeperMutex_);
    // Cleared first, so the keeper cannot fire after this point. The wait then lets a callback
    // already running finish before the caller goes on.
    deadline_.reset();
    keeperWake_.wait(lock, [this] { return !expiring_; });
    // Dropping the callback releases whatever it captured.
    onExpired_ = nullptr;
    return fired_;
}

void OfficeProcess::runOnKeeper(std::function<void()> task) {
    // One task at a time. The caller blocks until the keeper has run it, which is why the task may
    // capture the caller's locals by reference.
    std::unique_lock lock(keeperMutex_);
    task_ = std::move(task);
    taskDone_ = false;
    keeperWake_.notify_all();
    keeperWake_.wait(lock, [this] { return taskDone_; });
}

void OfficeProcess::keeperLoop() {
    std::unique_lock lock(keeperMutex_);
    while (!quit_) {
        // Tasks are run before deadlines are checked.
        if (task_) {
            auto task = std::move(task_);
            task_ = nullptr;
            task();
            taskDone_ = true;
            keeperWake_.notify_all();
        } else if (deadline_ && std::chrono::steady_clock::now() >= *deadline_) {
            deadline_.reset();
            fired_ = true;
            expiring_ = true;
            auto onExpired = onExpired_;
            // keeperMutex_ is released while onExpired runs, so arm() and disarm() on other
            // threads are not blocked by the kill and the connection close inside it.
            lock.unlock();
            if (onExpired)
                onExpired();
            lock.lock();
            expiring_ = false;
            keeperWake_.notify_all();
        } else if (deadline_) {
            // Wakes at the deadline, or earlier on a notify from arm(), disarm(), runOnKeeper() or
            // the destructor. The loop then checks every condition again, which also covers
            // spurious wakeups.
            keeperWake_.wait_until(lock, *deadline_);
        } else {
            keeperWake_.wait(lock);
        }
    }
}

}  // namespace slate
