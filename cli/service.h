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
#include "convert/officeshare.h"

namespace slate {

class FileSystem;
class OfficePool;
namespace wire {
class Sender;
struct RunRequest;
}  // namespace wire

// What the service runs with; a run asking for other settings is declined, and the client
// runs it on offices of its own.
struct ServiceSettings {
    int offices = 1;
    int timeoutSeconds = 0;
    int restartAfter = 200;
    QString officeExecutable;
    int idleExitSeconds = 600;
    // Where the offices warm up.
    QString runFolder;
    // Connections from any other user are refused.
    unsigned userId = currentUserId();
};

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
    // One connection, on the calling thread.
    void answer(LocalConnection connection);

  private:
    void startOffices();
    void run(LocalConnection& connection, wire::Sender& sender, const wire::RunRequest& request);
    QString refusal(const wire::RunRequest& request) const;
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
    };
    std::vector<Connection> connections_;
};

}  // namespace slate
