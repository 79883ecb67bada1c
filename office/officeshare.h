// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <set>

namespace slate {

// Lends the offices of one pool to several runs at once, fairly: a free office goes to the run
// that was last given one the longest ago (a run never given one first), so a one-file call
// waits for one file of a long batch, not for the batch. Safe to use from any thread.
class OfficeShare {
  public:
    // What one office is doing, for whoever asks.
    struct Office {
        int index = 0;
        enum class State { Starting, Idle, Converting, Unusable } state = State::Starting;
        QString note;  // the file being converted, or why the office cannot be used
        qint64 client = 0;
    };

    // Offices 0 to count - 1, none of them ready yet.
    explicit OfficeShare(int count);

    // The office is ready to be lent, or cannot be (`why`).
    void add(int office);
    void leaveOut(int office, const QString& why);

    // Waits for a free office for `client`, to convert `source`; -1 once the share is closed
    // or the client stopped.
    int take(qint64 client, const QString& source);
    void give(int office);
    // The client's waits end (-1) and it takes no office any more; forget() when it is gone.
    void stop(qint64 client);
    void forget(qint64 client);
    // Every wait ends and no office is lent any more.
    void close();

    QList<Office> offices() const;
    // Whether any office is lent right now.
    bool busy() const;

  private:
    struct Waiter {
        qint64 client;
        std::uint64_t order;
        int office = -1;
        bool done = false;
    };
    void lend();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    QList<Office> offices_;
    QList<int> free_;
    std::list<Waiter*> waiters_;
    std::map<qint64, std::uint64_t> lastServed_;
    std::set<qint64> stopped_;
    std::uint64_t tick_ = 0;
    bool closed_ = false;
};

}  // namespace slate
