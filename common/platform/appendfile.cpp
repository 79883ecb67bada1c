// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "common/platform/appendfile.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace slate {

namespace {

QString reason(int error) {
    return qt_error_string(error);
}

// True when the regular file ends in a newline or is empty, or cannot be read to tell.
bool endsWithNewline(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
        return true;
    char last = '\n';
    ssize_t got;
    do {
        got = ::pread(fd, &last, 1, info.st_size - 1);
    } while (got < 0 && errno == EINTR);
    return got != 1 || last == '\n';
}

}  // namespace

AppendOnlyFile::~AppendOnlyFile() {
    if (owned_ && fd_ >= 0)
        ::close(fd_);
}

bool AppendOnlyFile::open(const QString& path, QString* why) {
    const QByteArray name = QFile::encodeName(path);
    // Reading is only for a regular file's last byte; a file we may only write is appended to
    // all the same, and a FIFO is opened as its writer only, to wait for its reader.
    struct stat info {};
    const bool regular = ::stat(name.constData(), &info) != 0 || S_ISREG(info.st_mode);
    int fd = regular ? ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666) : -1;
    if (fd < 0)
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (why)
            *why = reason(errno);
        return false;
    }
    fd_ = fd;
    owned_ = true;
    if (!endsWithNewline(fd_) && !append("\n", why)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

void AppendOnlyFile::openStandardOutput() {
    fd_ = STDOUT_FILENO;
    owned_ = false;
}

bool AppendOnlyFile::append(QByteArrayView bytes, QString* why) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd_, bytes.data() + done, size_t(bytes.size() - done));
        if (wrote > 0) {
            done += wrote;
            continue;
        }
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A reader of a non-blocking pipe that is behind: wait for room, do not drop.
            pollfd ready{fd_, POLLOUT, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        if (why)
            *why = reason(wrote < 0 ? errno : ENOSPC);
        return false;
    }
    return true;
}

}  // namespace slate
