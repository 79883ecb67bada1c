// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

namespace slate {

// A file descriptor that other threads make readable to wake the thread watching it in its
// event loop. A plain system call on either side: no cross-thread call into the event loop's
// own (uninstrumented) locks, so race detectors see only the caller's own synchronisation.
class Wakeup {
  public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    // Readable once wake() was called and until drain(); -1 when none could be made.
    int fd() const { return fd_; }
    // From any thread.
    void wake() noexcept;
    // From the watching thread, before it looks for what the wake was about.
    void drain() noexcept;

  private:
    int fd_ = -1;
};

}  // namespace slate
