// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "engine/shards.h"

namespace slate {

// --jobs auto: one office per core, as many as the free memory holds.
inline constexpr int kAutoJobs = 0;
inline constexpr int kDefaultJobs = kAutoJobs;

// What `slatemere-converter convert ...` was asked to do.
struct ConvertArguments {
    // Files and folders as given on the command line.
    QStringList paths;
    // Where every result goes; empty: beside its own source.
    QString outputDir;
    // What a folder contributes: files named "*." + extension; "*" means every file.
    QString extension = QStringLiteral("odp");
    // Limit for one office call; 0 keeps the bridge's own.
    int timeoutSeconds = 0;
    // Connection strings of offices that are already listening; empty: start offices of our
    // own. Several share the files between them.
    QStringList officeConnections;
    // How many offices to start: a number, or kAutoJobs; unset: kDefaultJobs.
    std::optional<int> jobs;
    // An office is restarted after converting this many files; 0: never.
    int restartAfter = 200;
    // Nothing on success; only the lines of what failed.
    bool quiet = false;
    // Every error report in full, step by step, instead of one line per failed file.
    bool verbose = false;
    // Also print how long each file took, and how much of that the office's load and save.
    bool timings = false;
    // Only this part of the batch, for one task of a batch engine; unset: all of it.
    std::optional<Shard> shard;
    // Converts only the files whose result is missing, broken or older than the source.
    bool update = false;
    // Reads each result back and compares it with its source.
    bool verify = false;
    // The verify command: compares the results already there, converts nothing.
    bool verifyOnly = false;
    // Where slides whose pictures differ are shown (index.html and the pictures); empty: the
    // slides are not compared as pictures. Implies verify.
    QString picturesDir;
    // Where one JSON line per file goes ("-": standard output); empty: no report.
    QString reportPath;
    // A file of passwords, one a line, tried on every protected file ("-": standard input);
    // empty: none. The passwords themselves never come as arguments.
    QString passwordFile;
    // Protected files opened with a password may be saved without one.
    bool allowUnprotected = false;
    // The arguments that were not valid UTF-8, as decodeArguments shows them.
    QStringList undecodable;
    // Converts on offices of its own even when this user's service runs.
    bool noService = false;
};

}  // namespace slate
