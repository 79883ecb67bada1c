// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "common/platform/localsocket.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace slate {

namespace {

constexpr int kFirstInheritedFd = 3;  // SD_LISTEN_FDS_START

// A steady clock, so the read deadline does not move when the wall clock is changed.
qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A folder this user owns and no one else may enter; made (with its parents) when asked.
QString ownPrivateFolder(const QString& path, bool make) {
    const QByteArray native = QFile::encodeName(path);
    if (make && !QDir().mkpath(path))
        return QStringLiteral("%1 cannot be made").arg(path);
    struct stat info {};
    // lstat does not follow a link, so a symlink in place of the folder fails the folder check
    // below; a missing folder is no problem when not making it.
    if (::lstat(native.constData(), &info) != 0)
        return make ? QStringLiteral("%1 cannot be read").arg(path) : QString();
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return QStringLiteral("%1 is not a folder of this user's own").arg(path);
    // Any group or other bits are taken away rather than refused; only a failing chmod makes this
    // an error.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return QStringLiteral("%1 is open to other users").arg(path);
    return {};
}

bool fillAddress(const QString& path, sockaddr_un& address) {
    const QByteArray native = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    // The address was zeroed, so copying at most sizeof sun_path - 1 bytes always leaves a
    // terminating NUL; a path that fills the whole field is refused.
    if (native.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), native.size());
    return true;
}

}  // namespace

RunFolder serviceRunFolder(const QString& runtimeDir, const QString& cacheHome, const QString& home,
                           bool make) {
    QString path;
    // An absolute XDG_RUNTIME_DIR is preferred, then an absolute XDG_CACHE_HOME, then HOME;
    // relative values are passed over.
    if (QDir::isAbsolutePath(runtimeDir))
        path = runtimeDir + QStringLiteral("/slatemere-converter");
    else if (QDir::isAbsolutePath(cacheHome))
        path = cacheHome + QStringLiteral("/slatemere-converter/run");
    else if (QDir::isAbsolutePath(home))
        path = home + QStringLiteral("/.cache/slatemere-converter/run");
    else
        return {{}, QStringLiteral("neither XDG_RUNTIME_DIR nor a home folder is set")};
    const QString problem = ownPrivateFolder(path, make);
    if (!problem.isEmpty())
        return {{}, problem};
    return {path, {}};
}

RunFolder serviceRunFolder(bool make) {
    return serviceRunFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                            qEnvironmentVariable("XDG_CACHE_HOME"), qEnvironmentVariable("HOME"),
                            make);
}

LocalConnection::~LocalConnection() {
    if (fd_ >= 0)
        ::close(fd_);
}

// The moved-from object is left holding -1, so its destructor closes nothing.
LocalConnection::LocalConnection(LocalConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), readsEndMs_(other.readsEndMs_) {}

LocalConnection& LocalConnection::operator=(LocalConnection&& other) noexcept {
    // Without this check a self-move would close the descriptor it then keeps.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        readsEndMs_ = other.readsEndMs_;
    }
    return *this;
}

bool LocalConnection::writeAll(const QByteArray& bytes) {
    qsizetype done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE; a send of 0
        // bytes also counts as failure.
        const ssize_t sent =
            ::send(fd_, bytes.constData() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        done += sent;
    }
    return fd_ >= 0;
}

bool LocalConnection::readExactly(char* into, qint64 size) {
    qint64 done = 0;
    while (fd_ >= 0 && done < size) {
        // The deadline is checked only between recv calls; one recv can still block past it unless
        // limitWaits also bounds each wait.
        if (readsEndMs_ >= 0 && steadyMs() >= readsEndMs_)
            return false;
        const ssize_t got = ::recv(fd_, into + done, size - done, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // A recv of 0 is the end of the stream, so fewer than `size` bytes is a failure.
        if (got <= 0)
            return false;
        done += got;
    }
    return fd_ >= 0;
}

bool LocalConnection::waitReadable(int timeoutMs) const {
    // POLLRDHUP makes a peer that hung up count as readable, so the caller wakes and then sees the
    // end on reading.
    pollfd watched{fd_, POLLIN | POLLRDHUP, 0};
    int ready;
    do {
        ready = ::poll(&watched, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

void LocalConnection::limitReadsTo(int ms) {
    // For example, ms 5000 at a steady time of 100000 makes reads fail from 105000 on.
    readsEndMs_ = ms < 0 ? -1 : steadyMs() + ms;
}

void LocalConnection::limitWaits(int ms) {
    // For example, 2500 ms becomes 2 s and 500000 µs.
    const timeval limit{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

std::optional<unsigned> LocalConnection::peerUserId() const {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

void LocalConnection::shutdown() {
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_RDWR);
}

std::pair<LocalConnection, LocalConnection> LocalConnection::pair() {
    int fds[2];
    // On failure both ends are closed; callers check isOpen.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return {LocalConnection(), LocalConnection()};
    return {LocalConnection(fds[0]), LocalConnection(fds[1])};
}

LocalConnection connectToSocket(const QString& path) {
    sockaddr_un address;
    if (!fillAddress(path, address))
        return LocalConnection();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return LocalConnection();
    LocalConnection connection(fd);
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    // The connection owns the descriptor, so a failed connect closes it when `connection` is
    // destroyed.
    return result == 0 ? std::move(connection) : LocalConnection();
}

LocalListener::~LocalListener() {
    if (fd_ < 0)
        return;
    ::close(fd_);
    // The socket of a service that ended: the next client finds no one there at once.
    if (!madePath_.isEmpty())
        ::unlink(QFile::encodeName(madePath_).constData());
}

bool LocalListener::adoptInherited() {
    // The variables are read and removed before they are checked, so even values meant for another
    // process do not reach children.
    const QByteArray pid = qgetenv("LISTEN_PID");
    const QByteArray fds = qgetenv("LISTEN_FDS");
    ::unsetenv("LISTEN_PID");
    ::unsetenv("LISTEN_FDS");
    ::unsetenv("LISTEN_FDNAMES");
    if (pid.isEmpty() || pid.toLongLong() != ::getpid() || fds.toInt() < 1)
        return false;
    int type = 0;
    socklen_t size = sizeof type;
    if (::getsockopt(kFirstInheritedFd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 ||
        type != SOCK_STREAM)
        return false;
    ::fcntl(kFirstInheritedFd, F_SETFD, FD_CLOEXEC);
    fd_ = kFirstInheritedFd;
    return true;
}

bool LocalListener::listen(const QString& path, QString* why) {
    sockaddr_un address;
    if (!fillAddress(path, address)) {
        *why = QStringLiteral("the socket's path %1 is too long").arg(path);
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::unlink(address.sun_path);
    // umask 077 during bind makes the socket file accessible to its owner only; the old mask is
    // restored right away.
    const mode_t previous = ::umask(077);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(previous);
    if (!bound || ::listen(fd, 64) != 0) {
        *why = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return false;
    }
    fd_ = fd;
    // Only a socket made here is remembered, so the destructor never unlinks the path of an
    // adopted one.
    madePath_ = path;
    return true;
}

LocalConnection LocalListener::accept(int timeoutMs, int wakeFd) {
    pollfd watched[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    // With a negative wakeFd only the listener is watched; a time-out, a wake-up or a poll error
    // returns a closed connection, as does a failing accept4, whose -1 becomes the descriptor.
    const int ready = ::poll(watched, wakeFd >= 0 ? 2 : 1, timeoutMs);
    if (ready <= 0 || !(watched[0].revents & POLLIN))
        return LocalConnection();
    return LocalConnection(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool InstanceLock::tryLock(const QString& path) {
    // O_NOFOLLOW refuses a symlink planted at the lock's path.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // The lock is held by the open descriptor, so it lasts until the destructor closes it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

}  // namespace slate
