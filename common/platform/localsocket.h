// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "common/platform/filesystem.h"

// Unix-domain stream sockets for the per-user service: the folder they live in, listening
// (or taking over the socket systemd listens on), connecting, the peer's user, and the lock that
// keeps one service per user.
namespace slate {

// The folder of this user's own that holds the service's socket and lock:
// "slatemere-converter" under `runtimeDir`, or without one "slatemere-converter/run" under the
// cache folder (`cacheHome`, else `home`/.cache). Made with mode 0700 when `make`; refused when
// it is not this user's own or is open to others.
struct RunFolder {
    QString path;  // empty when refused
    QString problem;
};
RunFolder serviceRunFolder(const QString& runtimeDir, const QString& cacheHome, const QString& home,
                           bool make);
// The same for the environment the program runs in.
RunFolder serviceRunFolder(bool make);

inline const QString kServiceSocketName = QStringLiteral("service.socket");
inline const QString kServiceLockName = QStringLiteral("service.lock");

// One end of a connected stream socket, closed with the object.
class LocalConnection {
  public:
    explicit LocalConnection(int fd = -1) : fd_(fd) {}
    ~LocalConnection();
    LocalConnection(LocalConnection&& other) noexcept;
    LocalConnection& operator=(LocalConnection&& other) noexcept;
    LocalConnection(const LocalConnection&) = delete;
    LocalConnection& operator=(const LocalConnection&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    // Every later read and write that waits longer than `ms` for the peer fails.
    void limitWaits(int ms);
    // Reads fail once `ms` have passed from now, however the peer spaces its bytes; -1 lifts
    // the limit.
    void limitReadsTo(int ms);
    // Every byte, or false once the peer is gone (never a SIGPIPE).
    bool writeAll(const QByteArray& bytes);
    // Exactly `size` bytes; false at the end of the stream or on an error.
    bool readExactly(char* into, qint64 size);
    // Whether something can be read (or the peer hung up) within `timeoutMs`.
    bool waitReadable(int timeoutMs) const;
    // The user of the process at the other end, as the kernel recorded it.
    std::optional<unsigned> peerUserId() const;
    // Ends both directions now, waking a thread blocked on this connection.
    void shutdown();

    // Two connected ends, as for a child process or a test.
    static std::pair<LocalConnection, LocalConnection> pair();

  private:
    int fd_ = -1;
    qint64 readsEndMs_ = -1;
};

// Connects to the socket at `path`; a closed connection when nothing listens there.
LocalConnection connectToSocket(const QString& path);

class LocalListener {
  public:
    LocalListener() = default;
    ~LocalListener();
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    // The listening socket a service manager passed (LISTEN_PID is this process, LISTEN_FDS at
    // least 1: descriptor 3). The variables are removed so that no child takes it for its own.
    bool adoptInherited();
    // Listens at `path`, replacing the socket a service that died left there: the caller holds
    // the lock that says no other service lives.
    bool listen(const QString& path, QString* why);
    // Waits up to `timeoutMs` (-1: no limit) for a connection, or until `wakeFd` is readable.
    LocalConnection accept(int timeoutMs, int wakeFd);

  private:
    int fd_ = -1;
    QString madePath_;
};

// An exclusive lock on a file, held for the life of the object (and released by the kernel
// when the process dies, however it dies).
class InstanceLock {
  public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // False when another process holds it.
    bool tryLock(const QString& path);

  private:
    int fd_ = -1;
};

}  // namespace slate
