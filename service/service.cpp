// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "service/service.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "common/errorpolicy.h"
#include "common/interaction.h"
#include "common/platform/processidentity.h"
#include "engine/batchrun.h"
#include "engine/filefonts.h"
#include "joblist/joblist.h"
#include "office/officepool.h"
#include "office/officewarmup.h"
#include "service/runevents.h"
#include "service/serviceevents.h"
#include "service/servicewire.h"

namespace slate {

namespace {

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QJsonObject endOf(const RunSummary& summary) {
    return wire::kEndEvent.encode(static_cast<int>(summary.outcome), summary.attempted,
                                  summary.converted, summary.failed, summary.reports);
}

// Hears a client that hangs up, and tells it the service still lives, until `over`.
std::thread watchClient(LocalConnection& connection, const std::atomic<bool>& over,
                        const std::function<void()>& lose, const WireSend& send) {
    return std::thread([&connection, &over, lose, send] {
        while (!over) {
            if (connection.waitReadable(wire::kAliveMs)) {
                if (!over)
                    lose();
                return;
            }
            send(wire::ofType(QStringLiteral("alive")));
        }
    });
}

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
    pool_.setRestartAfter(settings_.restartAfter);
    // Made here, on the pool's own thread: the runs only ever ask for offices it has.
    pool_.grow(settings_.offices);
}

Service::~Service() {
    share_.close();
    stop_ = true;
    reap(true);
}

bool Service::serve(LocalListener& listener, QString* why) {
    std::thread starter([this] { startOffices(); });
    lastWorkMs_ = nowMs();
    while (!stop_) {
        LocalConnection connection = listener.accept(500, wakeup_.fd());
        wakeup_.drain();
        reap(false);
        if (connection.isOpen())
            accepted(std::move(connection));
        if (runs_ > 0)
            lastWorkMs_ = nowMs();
        else if (nowMs() - lastWorkMs_ >= settings_.idleExitSeconds * 1000LL)
            break;
    }
    // The runs going on end as a client that went away would have them end; the files in
    // offices end with the offices, and their clients convert them themselves.
    stop_ = true;
    share_.close();
    if (runs_ > 0)
        pool_.endNow();
    for (Connection& open : connections_)
        open.connection->shutdown();
    starter.join();
    reap(true);
    std::lock_guard lock(mutex_);
    *why = failure_;
    return failure_.isEmpty();
}

// A connection beyond the settings' number is answered here, at once and briefly, so that
// neither it nor any number of others can hold the service.
void Service::accepted(LocalConnection connection) {
    auto shared = std::make_shared<LocalConnection>(std::move(connection));
    if (static_cast<int>(connections_.size()) < settings_.connections) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        try {
            std::thread thread([this, done, shared] {
                respond(*shared, false);
                *done = true;
            });
            connections_.push_back({std::move(thread), done, shared});
            return;
        } catch (const std::system_error&) {
            // The system has no thread to spare (a process limit): as when full.
        }
    }
    respond(*shared, true);
}

void Service::reap(bool all) {
    for (auto it = connections_.begin(); it != connections_.end();) {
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
    const QList<OfficePool::Check> checks = pool_.reach(settings_.offices);
    std::vector<std::thread> warmers;
    bool any = false;
    for (int i = 0; i < checks.size(); ++i) {
        if (!checks.at(i).usable()) {
            share_.leaveOut(i, checks.at(i).reason);
            continue;
        }
        any = true;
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
    for (std::thread& warmer : warmers)
        warmer.join();
    // Idle from now: starting the offices was work.
    lastWorkMs_ = nowMs();
    if (any)
        return;
    {
        std::lock_guard lock(mutex_);
        failure_ =
            checks.isEmpty() ? QStringLiteral("No office could be started.")
            : checks.first().reached
                ? checks.first().reason
                : QStringLiteral("The office could not be reached: %1").arg(checks.first().reason);
    }
    share_.close();
    stop_ = true;
    wakeup_.wake();
}

void Service::answer(LocalConnection connection, bool full) {
    respond(connection, full);
}

void Service::respond(LocalConnection& connection, bool full) {
    // A client that sends nothing, or takes nothing, holds no thread for long; nor one that
    // sends its request a byte at a time.
    connection.limitWaits(full ? kFullWaitMs : wire::kStallLimitMs);
    connection.limitReadsTo(full ? kFullWaitMs : wire::kStallLimitMs);
    wire::Sender sender(connection);
    if (connection.peerUserId() != settings_.userId) {
        sender.send(wire::errorReply(QStringLiteral("refused: another user's service")));
        return;
    }
    const wire::Received received = wire::receive(connection, wire::kLargestRequest);
    if (received.status == wire::Received::Status::TooLarge) {
        sender.send(wire::errorReply(QStringLiteral("the request is too large")));
        return;
    }
    if (received.status != wire::Received::Status::Message) {
        if (received.status == wire::Received::Status::Malformed)
            sender.send(wire::errorReply(QStringLiteral("the request is not a JSON object")));
        return;
    }
    connection.limitReadsTo(-1);
    const QString type = received.type();
    if (type == QLatin1String("status")) {
        sendStatus(sender);
    } else if (type == QLatin1String("stop")) {
        sender.send(wire::ofType(QStringLiteral("stopping")));
        stop_ = true;
        wakeup_.wake();
    } else if (type == QLatin1String("run")) {
        answerRun(connection, sender, received.message, full);
    } else {
        sender.send(wire::errorReply(QStringLiteral("unknown request \"%1\"").arg(type)));
    }
}

void Service::answerRun(LocalConnection& connection, wire::Sender& sender,
                        const QJsonObject& message, bool full) {
    QString why;
    const std::optional<wire::RunRequest> request = wire::runRequestFrom(message, &why);
    if (!request) {
        sender.send(wire::errorReply(why));
        return;
    }
    if (full)
        why = QStringLiteral("the service serves as many calls as it takes");
    else
        why = whyDeclined(request->options, request->officeExecutable, request->offices, settings_);
    // Only a caller that meets the same files with the same rights may have them opened and
    // written in its name.
    if (why.isEmpty())
        why = peerDifference(connection);
    if (!why.isEmpty()) {
        sender.send(
            {{QStringLiteral("type"), QStringLiteral("declined")}, {QStringLiteral("why"), why}});
        return;
    }
    ++runs_;
    run(connection, sender, *request);
    lastWorkMs_ = nowMs();
    --runs_;
    ++served_;
}

void Service::run(LocalConnection& connection, wire::Sender& sender, const wire::RunRequest& r) {
    const qint64 client = ++nextClient_;
    {
        std::lock_guard lock(mutex_);
        clientPids_[client] = r.pid;
    }
    std::atomic<bool> gone{false};
    // A client that went away takes no office any more.
    const auto lose = [&] {
        gone = true;
        share_.stop(client);
    };
    // A run cut short by the service's end says nothing more: the client converts what it
    // has not seen ended, and "Done." would not be true.
    const WireSend send = [&](const QJsonObject& message) {
        if (gone || stop_ || pool_.isEnding())
            return;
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
    prepare(run, r, client);
    run.stopping = [&] { return gone.load() || stop_.load(); };
    // The client sends nothing after its request: anything to read means it has gone, and a
    // result of its call must not appear after it.
    run.keepResults = [&] { return !gone && !stop_ && !connection.waitReadable(0); };
    sendRunEvents(run, send);
    std::atomic<bool> over{false};
    std::thread watcher = watchClient(connection, over, lose, send);
    const RunSummary summary = run.start();
    send(endOf(summary));
    over = true;
    connection.shutdown();
    watcher.join();
    share_.forget(client);
    std::lock_guard lock(mutex_);
    clientPids_.erase(client);
}

void Service::prepare(BatchRun& run, const wire::RunRequest& r, qint64 client) {
    applyOptions(r.options, r.umask, run);
    for (const auto& [target, source] : r.taken)
        run.countAsTaken(target, source);
    const int atOnce = std::clamp(r.offices, 1, settings_.offices);
    run.officesFor = [atOnce](int files) {
        QList<int> positions;
        for (int i = 0; i < std::min(atOnce, files); ++i)
            positions << i;
        return positions;
    };
    run.takeOffice = [this, client](const QString& source) { return share_.take(client, source); };
    run.giveOffice = [this](int office) { share_.give(office); };
}

void Service::sendStatus(wire::Sender& sender) {
    QJsonArray offices;
    std::unique_lock lock(mutex_);
    for (const OfficeShare::Office& office : share_.offices()) {
        offices.append(
            QJsonObject{{QStringLiteral("state"), stateName(office.state)},
                        {QStringLiteral("note"), office.note},
                        {QStringLiteral("pid"),
                         clientPids_.count(office.client) ? clientPids_.at(office.client) : 0}});
    }
    lock.unlock();
    sender.send({{QStringLiteral("type"), QStringLiteral("status")},
                 {QStringLiteral("pid"), QCoreApplication::applicationPid()},
                 {QStringLiteral("runs"), runs_.load()},
                 {QStringLiteral("served"), served_.load()},
                 {QStringLiteral("offices"), offices}});
}

}  // namespace slate
