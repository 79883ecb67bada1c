// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/officeshare.h"

#include <algorithm>

namespace slate {

// Each office starts with its index set and in the default Starting state. None is in free_ until
// add() puts it there, so take() waits until then.
OfficeShare::OfficeShare(int count) {
    for (int i = 0; i < count; ++i) {
        Office office;
        office.index = i;
        offices_.append(office);
    }
}

// Marks the office Idle and drops any reason left by leaveOut(). It then queues the office and
// lends it in the same call to whoever is waiting.
void OfficeShare::add(int office) {
    std::lock_guard lock(mutex_);
    offices_[office].state = Office::State::Idle;
    offices_[office].note.clear();
    free_.append(office);
    lend();
}

// An office left out is never put in free_, so it stays out of lending until add() is called for
// it.
void OfficeShare::leaveOut(int office, const QString& why) {
    std::lock_guard lock(mutex_);
    offices_[office].state = Office::State::Unusable;
    offices_[office].note = why;
}

int OfficeShare::take(qint64 client, const QString& source) {
    std::unique_lock lock(mutex_);
    // A stopped client stays refused here until forget() removes it from stopped_.
    if (closed_ || stopped_.count(client))
        return -1;
    // The waiter lives on this stack frame. lend(), stop() and close() each take its pointer out
    // of waiters_ when they set done, which is what ends this wait.
    Waiter waiter{client, ++tick_};
    waiters_.push_back(&waiter);
    lend();
    changed_.wait(lock, [&] { return waiter.done; });
    // An office of -1 means stop() or close() ended the wait. Only a lent office is marked
    // Converting with the file and the client.
    if (waiter.office >= 0) {
        Office& office = offices_[waiter.office];
        office.state = Office::State::Converting;
        office.note = source;
        office.client = client;
    }
    return waiter.office;
}

// Clears the returned office and queues it, lending it to the next waiter in the same call.
void OfficeShare::give(int office) {
    std::lock_guard lock(mutex_);
    offices_[office].state = Office::State::Idle;
    offices_[office].note.clear();
    offices_[office].client = 0;
    free_.append(office);
    lend();
}

void OfficeShare::stop(qint64 client) {
    std::lock_guard lock(mutex_);
    stopped_.insert(client);
    // Ends every pending wait of this client with office -1.
    for (auto it = waiters_.begin(); it != waiters_.end();) {
        if ((*it)->client == client) {
            (*it)->done = true;
            it = waiters_.erase(it);
        } else {
            ++it;
        }
    }
    changed_.notify_all();
}

// After forget() the client counts as never served, so its next waiter ranks ahead of every client
// that has been served.
void OfficeShare::forget(qint64 client) {
    std::lock_guard lock(mutex_);
    stopped_.erase(client);
    lastServed_.erase(client);
}

void OfficeShare::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (Waiter* waiter : waiters_)
        waiter->done = true;
    waiters_.clear();
    changed_.notify_all();
}

QList<OfficeShare::Office> OfficeShare::offices() const {
    std::lock_guard lock(mutex_);
    return offices_;
}

bool OfficeShare::busy() const {
    std::lock_guard lock(mutex_);
    return std::any_of(offices_.begin(), offices_.end(),
                       [](const Office& o) { return o.state == Office::State::Converting; });
}

// Under the lock: each free office to the waiter whose client was served the longest ago,
// the earliest of that client's waiters first.
void OfficeShare::lend() {
    // A waiter's rank pairs its client's last serve tick (0 if never served) with its own order.
    // Example: client A was last served at tick 5 and has waiters 7 and 9; client B was never
    // served and has waiter 8. B's (0,8) goes first, then A's 7, then 9, one per free office.
    bool lent = false;
    while (!closed_ && !free_.isEmpty() && !waiters_.empty()) {
        const auto rank = [this](const Waiter* w) {
            const auto served = lastServed_.find(w->client);
            return std::pair(served == lastServed_.end() ? 0 : served->second, w->order);
        };
        const auto next = std::min_element(waiters_.begin(), waiters_.end(),
                                           [&](Waiter* a, Waiter* b) { return rank(a) < rank(b); });
        Waiter* waiter = *next;
        waiters_.erase(next);
        waiter->office = free_.takeFirst();
        waiter->done = true;
        // tick_ also numbers waiters, so every value is unique and a later serve always ranks
        // later.
        lastServed_[waiter->client] = ++tick_;
        lent = true;
    }
    // Waiters are woken only when an office was lent; each one checks its own done flag.
    if (lent)
        changed_.notify_all();
}

}  // namespace slate
