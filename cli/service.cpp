// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "cli/service.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <chrono>

#include "cli/servicewire.h"
#include "common/errorpolicy.h"
#include "common/interaction.h"
#include "convert/batchrun.h"
#include "convert/filefonts.h"
#include "convert/officepool.h"
#include "convert/officewarmup.h"
#include "joblist/joblist.h"

namespace slate {

namespace {

// Uses a steady clock, so the idle time measured in serve is not moved by changes to the wall
// clock.
qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The run's error reports, as the client's own reporter would have had them.
class WireReporter : public ErrorReporter {
  public:
    explicit WireReporter(std::function<void(const QJsonObject&)> send) : send_(std::move(send)) {}
    // Each report goes to the client as one "report" message carrying its description, location
    // and step.
    void report(const QString& description, const QString& location, int step) override {
        send_({{QStringLiteral("type"), QStringLiteral("report")},
               {QStringLiteral("description"), description},
               {QStringLiteral("location"), location},
               {QStringLiteral("step"), step}});
    }

  private:
    std::function<void(const QJsonObject&)> send_;
};

// The run's messages go to the client's console; the answers are those of its dialogs, which
// never wait for a person.
class WireDialogs : public Dialogs {
  public:
    explicit WireDialogs(std::function<void(const QJsonObject&)> send) : send_(std::move(send)) {}
    MsgAnswer messageBox(const QString& text, const QString& caption, MsgButtons buttons,
                         MsgIcon icon) override {
        send_({{QStringLiteral("type"), QStringLiteral("message")},
               {QStringLiteral("text"), text},
               {QStringLiteral("caption"), caption},
               {QStringLiteral("buttons"), static_cast<int>(buttons)},
               {QStringLiteral("icon"), static_cast<int>(icon)}});
        // Only a box with Ok alone is answered Ok; every question is answered No, as by a
        // cancelled dialog.
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileDialog(const OpenFileRequest&) override { return {}; }
    QString browseForFolder(const QString&, const QString&) override { return {}; }

  private:
    std::function<void(const QJsonObject&)> send_;
};

// Names the office states for the status reply; a value outside the listed states gives an empty
// name.
QString stateName(OfficeShare::Office::State state) {
    switch (state) {
        case OfficeShare::Office::State::Starting:
            return QStringLiteral("starting");
        case OfficeShare::Office::State::Idle:
            return QStringLiteral("idle");
        case OfficeShare::Office::State::Converting:
            return QStringLiteral("converting");
        case OfficeShare::Office::State::Unusable:
            return QStringLiteral("unusable");
    }
    return {};
}

}  // namespace

Service::Service(OfficePool& pool, FileSystem& files, ServiceSettings settings)
    : pool_(pool), files_(files), settings_(std::move(settings)), share_(settings_.offices) {
    // The restart count is set before the offices are made, so every office the pool grows is
    // subject to it.
    pool_.setRestartAfter(settings_.restartAfter);
    // Made here, on the pool's own thread: the runs only ever ask for offices it has.
    pool_.grow(settings_.offices);
}

Service::~Service() {
    // Closing the share first lets runs waiting for an office give up; reap(true) then waits for
    // every connection thread to end.
    share_.close();
    stop_ = true;
    reap(true);
}

bool Service::serve(LocalListener& listener, QString* why) {
    // Starting and warming the offices runs alongside accepting, so a status or stop request is
    // answered while the offices are still starting.
    std::thread starter([this] { startOffices(); });
    lastWorkMs_ = nowMs();
    while (!stop_) {
        // Waits at most 500 ms, or until wakeup_ is woken from another thread, so that stop_ and
        // the idle time are checked often; drain() resets the wakeup for the next wait.
        LocalConnection connection = listener.accept(500, wakeup_.fd());
        wakeup_.drain();
        // Joins the threads that have finished on each pass, so connections_ holds only those
        // still answering.
        reap(false);
        if (connection.isOpen()) {
            // The done flag is shared, so the loop can see that a thread finished even though the
            // thread object has moved into the list.
            auto done = std::make_shared<std::atomic<bool>>(false);
            std::thread thread([this, done, c = std::move(connection)]() mutable {
                answer(std::move(c));
                *done = true;
            });
            connections_.push_back({std::move(thread), done});
        }
        // While any run is going the idle clock is reset. For example, with idleExitSeconds 300
        // the loop ends once 300000 ms pass with no run.
        if (runs_ > 0)
            lastWorkMs_ = nowMs();
        else if (nowMs() - lastWorkMs_ >= settings_.idleExitSeconds * 1000LL)
            break;
    }
    // The runs going on end as a client that went away would have them end.
    stop_ = true;
    // The share is closed before the joins, so runs blocked waiting for an office return instead
    // of keeping reap(true) waiting.
    share_.close();
    starter.join();
    reap(true);
    // The lock is taken because failure_ is written on the starter thread; an empty failure means
    // the service ended without one.
    std::lock_guard lock(mutex_);
    *why = failure_;
    return failure_.isEmpty();
}

void Service::reap(bool all) {
    for (auto it = connections_.begin(); it != connections_.end();) {
        // With `all` this joins threads that are still running, blocking until each one ends.
        if (all || *it->done) {
            it->thread.join();
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
}

// Reaches every office at once, then has each load and save a document, so that the first
// file of the first call already finds a warm office.
void Service::startOffices() {
    // Check i stands for office i: the same index is used for leaveOut, bridge and add.
    const QList<OfficePool::Check> checks = pool_.reach(settings_.offices);
    std::vector<std::thread> warmers;
    bool any = false;
    for (int i = 0; i < checks.size(); ++i) {
        if (!checks.at(i).usable()) {
            // An office that cannot be used is handed to the share as left out, with its check's
            // reason.
            share_.leaveOut(i, checks.at(i).reason);
            continue;
        }
        any = true;
        // Each usable office warms on its own thread. Only afterwards is it added to the share, so
        // a run cannot take an office while it is still warming.
        warmers.emplace_back([this, i] {
            try {
                warmOffice(pool_.bridge(i), files_, settings_.runFolder);
            } catch (...) {
                // A cold office still converts; its first file only takes longer.
            }
            pool_.takeOfficeSeconds(i);
            share_.add(i);
        });
    }
    // Every warmer is joined first, so the failure is decided only after all offices have been
    // tried.
    for (std::thread& warmer : warmers)
        warmer.join();
    // Idle from now: starting the offices was work.
    lastWorkMs_ = nowMs();
    if (any)
        return;
    {
        std::lock_guard lock(mutex_);
        // Only the first office's check words the failure: with no checks a fixed text, and
        // otherwise its reason, which is prefixed when the office was never reached.
        failure_ =
            checks.isEmpty() ? QStringLiteral("No office could be started.")
            : checks.first().reached
                ? checks.first().reason
                : QStringLiteral("The office could not be reached: %1").arg(checks.first().reason);
    }
    share_.close();
    stop_ = true;
    // Waking the listener ends serve's accept at once rather than after its timeout.
    wakeup_.wake();
}

void Service::answer(LocalConnection connection) {
    wire::Sender sender(connection);
    // A peer running as another user gets one error reply, and its request is never read.
    if (connection.peerUserId() != settings_.userId) {
        sender.send(wire::errorReply(QStringLiteral("refused: another user's service")));
        return;
    }
    const wire::Received received = wire::receive(connection, wire::kLargestRequest);
    if (received.status == wire::Received::Status::TooLarge) {
        sender.send(wire::errorReply(QStringLiteral("the request is too large")));
        return;
    }
    // Any other status, such as a closed connection, ends the connection without a reply; only a
    // malformed message is told why.
    if (received.status != wire::Received::Status::Message) {
        if (received.status == wire::Received::Status::Malformed)
            sender.send(wire::errorReply(QStringLiteral("the request is not a JSON object")));
        return;
    }
    const QString type = received.type();
    if (type == QLatin1String("status")) {
        sendStatus(sender);
    } else if (type == QLatin1String("stop")) {
        sender.send(wire::ofType(QStringLiteral("stopping")));
        // The reply is sent before stopping, and the wakeup makes serve's loop see stop_ at once.
        stop_ = true;
        wakeup_.wake();
    } else if (type == QLatin1String("run")) {
        QString why;
        const std::optional<wire::RunRequest> request =
            wire::runRequestFrom(received.message, &why);
        // A request that cannot be parsed gets an error, while a valid one that differs from the
        // service's settings gets "declined" with the reason.
        if (!request) {
            sender.send(wire::errorReply(why));
        } else if (const QString refused = refusal(*request); !refused.isEmpty()) {
            sender.send({{QStringLiteral("type"), QStringLiteral("declined")},
                         {QStringLiteral("why"), refused}});
        } else {
            // runs_ is raised for the whole run so that serve keeps resetting its idle clock;
            // lastWorkMs_ is set after the run, so the idle time is counted from the run's end.
            ++runs_;
            run(connection, sender, *request);
            lastWorkMs_ = nowMs();
            --runs_;
            ++served_;
        }
    } else {
        sender.send(wire::errorReply(QStringLiteral("unknown request \"%1\"").arg(type)));
    }
}

QString Service::refusal(const wire::RunRequest& r) const {
    if (r.timeoutSeconds != settings_.timeoutSeconds)
        return QStringLiteral("the service runs with another --timeout");
    if (r.restartAfter != settings_.restartAfter)
        return QStringLiteral("the service runs with another --restart-after");
    if (r.officeExecutable != settings_.officeExecutable)
        return QStringLiteral("the service starts another office (SLATEMERE_OFFICE)");
    // An offices count above the service's is refused only when the client asked for exactly that
    // many; otherwise it is clamped in run.
    if (r.exactOffices && r.offices > settings_.offices)
        return QStringLiteral("the service has fewer offices than --jobs asks for");
    return {};
}

void Service::run(LocalConnection& connection, wire::Sender& sender, const wire::RunRequest& r) {
    // Each run gets a new client id; its pid is recorded so the status reply can show which
    // process holds an office.
    const qint64 client = ++nextClient_;
    {
        std::lock_guard lock(mutex_);
        clientPids_[client] = r.pid;
    }
    std::atomic<bool> gone{false};
    // A client that went away takes no office any more; its files in offices finish.
    const auto lose = [&] {
        gone = true;
        // Once a client is lost it takes no more offices from the share; the files it already has
        // in offices still finish.
        share_.stop(client);
    };
    // A run cut short by the service's end says nothing more: the client converts what it
    // has not seen ended, and "Done." would not be true.
    const auto send = [&](const QJsonObject& message) {
        if (gone || stop_ || pool_.isEnding())
            return;
        // A failed send is taken to mean the client is gone, so the sends after it are dropped.
        if (!sender.send(message))
            lose();
    };
    JobList jobs;
    for (const QString& source : r.sources)
        jobs.append(source);
    FixedRunView view(r.choice);
    WireDialogs dialogs(send);
    WireReporter reporter(send);
    BatchRun run(jobs, view, pool_, dialogs, reporter, files_);
    for (const auto& [target, source] : r.taken)
        run.countAsTaken(target, source);
    // For example, offices 8 on a service with 4 gives 4, and offices 0 gives 1; officesFor then
    // gives positions 0 to min(atOnce, files) - 1, so 4 offices and 2 files give {0, 1}.
    const int atOnce = std::clamp(r.offices, 1, settings_.offices);
    run.officesFor = [atOnce](int files) {
        QList<int> positions;
        for (int i = 0; i < std::min(atOnce, files); ++i)
            positions << i;
        return positions;
    };
    // The office each file uses comes from the shared pool under this client's id and goes back to
    // it afterwards.
    run.takeOffice = [&](const QString& source) { return share_.take(client, source); };
    run.giveOffice = [&](int office) { share_.give(office); };
    run.stopping = [&] { return gone.load() || stop_.load(); };
    const auto event = [](const char* type) { return wire::ofType(QLatin1String(type)); };
    run.onFileStarted = [&](int number, int count, const QString& source) {
        QJsonObject m = event("started");
        m.insert(QStringLiteral("number"), number);
        m.insert(QStringLiteral("count"), count);
        m.insert(QStringLiteral("source"), source);
        send(m);
    };
    run.onFileEnded = [&](int number) {
        QJsonObject m = event("ended");
        m.insert(QStringLiteral("number"), number);
        send(m);
    };
    run.onFileTimed = [&](int number, const QString& source, double seconds, double office) {
        QJsonObject m = event("timed");
        m.insert(QStringLiteral("number"), number);
        m.insert(QStringLiteral("source"), source);
        m.insert(QStringLiteral("seconds"), seconds);
        m.insert(QStringLiteral("officeSeconds"), office);
        send(m);
    };
    run.onFileProtected = [&](int number, const QString& source, const QString& cause) {
        QJsonObject m = event("protected");
        m.insert(QStringLiteral("number"), number);
        m.insert(QStringLiteral("source"), source);
        m.insert(QStringLiteral("cause"), cause);
        send(m);
    };
    // The font list is sent only when the file had fonts replaced.
    run.onFileFinished = [&](int number, const FileOutcome& outcome) {
        QJsonObject m = event("finished");
        m.insert(QStringLiteral("number"), number);
        m.insert(QStringLiteral("source"), outcome.source);
        m.insert(QStringLiteral("converted"), outcome.converted);
        m.insert(QStringLiteral("cause"), outcome.cause);
        if (!outcome.replacedFonts.isEmpty())
            m.insert(QStringLiteral("fonts"), fontsToJson(outcome.replacedFonts));
        send(m);
    };
    run.onNotice = [&](const QString& text) {
        QJsonObject m = event("notice");
        m.insert(QStringLiteral("text"), text);
        send(m);
    };
    std::atomic<bool> over{false};
    // Hears a client that hangs up, and tells it the service still lives.
    std::thread watcher([&] {
        while (!over) {
            // Anything readable, whether data or a hang-up, counts as the client going away unless
            // the run is already over. Otherwise an "alive" message goes out every kAliveMs.
            if (connection.waitReadable(wire::kAliveMs)) {
                if (!over)
                    lose();
                return;
            }
            send(event("alive"));
        }
    });
    // Blocks until the run is done, while the watcher thread keeps listening to the connection.
    const RunSummary summary = run.start();
    QJsonObject end = event("end");
    end.insert(QStringLiteral("outcome"), static_cast<int>(summary.outcome));
    end.insert(QStringLiteral("attempted"), summary.attempted);
    end.insert(QStringLiteral("converted"), summary.converted);
    end.insert(QStringLiteral("failed"), summary.failed);
    end.insert(QStringLiteral("reports"), summary.reports);
    send(end);
    // `over` is set before shutdown() so that a watcher woken by it returns without calling lose.
    over = true;
    connection.shutdown();
    watcher.join();
    // The client is forgotten by the share and its pid removed only after the watcher has been
    // joined, so nothing of this run uses them any more.
    share_.forget(client);
    std::lock_guard lock(mutex_);
    clientPids_.erase(client);
}

void Service::sendStatus(wire::Sender& sender) {
    QJsonArray offices;
    // One lock covers both the offices and the pid lookups; an office whose client has no recorded
    // pid shows pid 0.
    std::lock_guard lock(mutex_);
    for (const OfficeShare::Office& office : share_.offices()) {
        offices.append(
            QJsonObject{{QStringLiteral("state"), stateName(office.state)},
                        {QStringLiteral("note"), office.note},
                        {QStringLiteral("pid"),
                         clientPids_.count(office.client) ? clientPids_.at(office.client) : 0}});
    }
    sender.send({{QStringLiteral("type"), QStringLiteral("status")},
                 {QStringLiteral("pid"), QCoreApplication::applicationPid()},
                 {QStringLiteral("runs"), runs_.load()},
                 {QStringLiteral("served"), served_.load()},
                 {QStringLiteral("offices"), offices}});
}

}  // namespace slate
