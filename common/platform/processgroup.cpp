// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "common/platform/processgroup.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace slate {

namespace {

// Reads a /proc file of at most `size` - 1 bytes into `text`; false when it has gone.
bool readProcFile(const char* path, char* text, size_t size) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ssize_t got;
    do {
        got = ::read(fd, text, size - 1);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got <= 0)
        return false;
    text[got] = '\0';
    return true;
}

enum class Member { None, Running, Ended };

Member memberOf(const char* pid, long group) {
    char path[64];
    char text[4096];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    if (!readProcFile(path, text, sizeof text))
        return Member::None;
    // The command name in parentheses may hold anything, parentheses too: the fields follow
    // the last one.
    const char* fields = std::strrchr(text, ')');
    char state = 0;
    long parent = 0;
    long processGroup = 0;
    if (!fields || std::sscanf(fields + 1, " %c %ld %ld", &state, &parent, &processGroup) != 3 ||
        processGroup != group) {
        return Member::None;
    }
    if (state != 'Z' && state != 'X')
        return Member::Running;
    // A process whose first thread has ended shows as a zombie while its other threads run on.
    std::snprintf(path, sizeof path, "/proc/%s/status", pid);
    if (!readProcFile(path, text, sizeof text))
        return Member::Ended;
    const char* threads = std::strstr(text, "\nThreads:");
    return threads && std::atol(threads + 9) > 1 ? Member::Running : Member::Ended;
}

}  // namespace

bool processGroupRuns(long group) {
    if (group <= 0)
        return false;
    if (::kill(static_cast<pid_t>(-group), 0) != 0 && errno == ESRCH)
        return false;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return true;
    bool running = false;
    bool ended = false;
    while (const dirent* entry = ::readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        const Member member = memberOf(entry->d_name, group);
        if (member == Member::Running) {
            running = true;
            break;
        }
        ended = ended || member == Member::Ended;
    }
    ::closedir(proc);
    // A group that /proc does not show (another process namespace's view) may well still run.
    return running || !ended;
}

}  // namespace slate
