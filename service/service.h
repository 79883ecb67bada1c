// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/platform/localsocket.h"
#include "common/platform/wakeup.h"
#include "office/officeshare.h"
#include "service/serviceoptions.h"

namespace slate {

// Beyond the number of connections served at once, one is given this long to say what it
// wants.
inline constexpr int kFullWaitMs = 250;

class BatchRun;
class FileSystem;
class OfficePool;
namespace wire {
class Sender;
struct RunRequest;
}  // namespace wire

// The per-user service: keeps the offices of `pool` started and warm, and runs the files
// that convert commands hand it through the run engine, each run on the offices the share
// lends it, streaming the run's events back.
class Service {
  public:
    Service(OfficePool& pool, FileSystem& files, ServiceSettings settings);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Starts the offices and answers connections until idle for the settings' time, asked to
    // stop, or no office could be started; false, with the reason, in that last case.
    bool serve(LocalListener& listener, QString* why);
    // One connection, on the calling thread. `full`: as many are served as the settings
    // allow, so a run is declined; the status and the end are still answered.
    void answer(LocalConnection connection, bool full = false);

  private:
    void startOffices();
    void run(LocalConnection& connection, wire::Sender& sender, const wire::RunRequest& request);
    // What the request asks of the run, and how it shares the offices with the other runs.
    void prepare(BatchRun& run, const wire::RunRequest& request, qint64 client);
    void answerRun(LocalConnection& connection, wire::Sender& sender, const QJsonObject& message,
                   bool full);
    void accepted(LocalConnection connection);
    void respond(LocalConnection& connection, bool full);
    void sendStatus(wire::Sender& sender);
    void reap(bool all);

    OfficePool& pool_;
    FileSystem& files_;
    const ServiceSettings settings_;
    OfficeShare share_;
    Wakeup wakeup_;
    std::atomic<bool> stop_{false};
    std::atomic<int> runs_{0};
    std::atomic<int> served_{0};
    std::atomic<qint64> lastWorkMs_{0};
    std::atomic<qint64> nextClient_{0};
    mutable std::mutex mutex_;
    QString failure_;                      // under mutex_
    std::map<qint64, qint64> clientPids_;  // under mutex_
    struct Connection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        // Shut down when the service ends, so that no client can keep it waiting.
        std::shared_ptr<LocalConnection> connection;
    };
    std::vector<Connection> connections_;
};

}  // namespace slate
