// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "common/platform/processidentity.h"

#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace slate {

namespace {

// Sorting and dropping repeats lets two group lists compare equal whatever their order or
// duplicates: {10, 4, 10} becomes {4, 10}.
std::vector<gid_t> sorted(std::vector<gid_t> groups) {
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    return groups;
}

// Starts with room for 64 ids. When getsockopt fails with ERANGE, the list is resized to the byte
// size it reported plus one id, and the call is tried once more. A second failure, or any other
// error, sets *ok to false and returns an empty list.
std::vector<gid_t> peerGroups(int fd, bool* ok) {
    std::vector<gid_t> groups(64);
    for (int round = 0; round < 2; ++round) {
        socklen_t size = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &size) == 0) {
            // The list is cut to the ids actually written, so leftover zeros never reach the
            // comparison.
            groups.resize(size / sizeof(gid_t));
            *ok = true;
            return sorted(groups);
        }
        if (errno != ERANGE)
            break;
        groups.resize(size / sizeof(gid_t) + 1);
    }
    *ok = false;
    return {};
}

// A failing first call (-1) gives an empty list through std::max. A second call that returns
// another count also clears the list, and the caller then compares that empty list.
std::vector<gid_t> ownGroups() {
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(std::max(count, 0));
    if (count > 0 && ::getgroups(count, groups.data()) != count)
        groups.clear();
    return sorted(groups);
}

// Whether two /proc links lead to the same object (a namespace, a folder).
bool sameObject(const QByteArray& a, const QByteArray& b) {
    // The two paths match only when both stat calls succeed and device and inode are equal. If
    // either path is gone, for example because the peer has exited, they count as different.
    struct stat first {
    }, second{};
    return ::stat(a.constData(), &first) == 0 && ::stat(b.constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

QString peerDifference(const LocalConnection& connection) {
    const int fd = connection.descriptor();
    ucred peer{};
    socklen_t size = sizeof peer;
    // A missing or non-positive pid is refused here, because the /proc checks below need a real
    // one.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0)
        return QStringLiteral("the calling process cannot be identified");
    if (peer.uid != ::geteuid())
        return QStringLiteral("the call comes from another user");
    if (peer.gid != ::getegid())
        return QStringLiteral("the call comes with another group");
    bool ok = false;
    const std::vector<gid_t> groups = peerGroups(fd, &ok);
    if (!ok || groups != ownGroups())
        return QStringLiteral("the call comes with other supplementary groups");
    // The paths of the call name other files where the caller has mounts of its own (a
    // private /tmp, a container) or another root folder.
    const QByteArray proc = "/proc/" + QByteArray::number(peer.pid);
    // Only runs once user, group and supplementary groups all match, so the message always names
    // the first check that failed.
    if (!sameObject(proc + "/ns/mnt", "/proc/self/ns/mnt"))
        return QStringLiteral("the call comes from another mount namespace");
    if (!sameObject(proc + "/root", "/proc/self/root"))
        return QStringLiteral("the call comes from another root folder");
    return {};
}

// The status line reads like "Umask:\t0022". mid(6) drops the label, trimmed() drops the tab, and
// base 8 gives 0022, which is 18.
unsigned currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mask;
            }
        }
    }
    // Kernels before 4.7 do not show it: set and put back.
    const mode_t mask = ::umask(077);
    ::umask(mask);
    // The mask returned is the one that was in force before umask(077), and the second umask call
    // puts it back.
    return mask;
}

}  // namespace slate
