// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace slate {

// One of the equal parts a batch is split into, so that the tasks of a batch engine (a Slurm
// array, an indexed Kubernetes job, AWS Batch, GNU parallel) each convert one: part `index` of
// `count`.
struct Shard {
    int index = 0;
    int count = 1;
    bool operator==(const Shard&) const = default;
    // "K/N", as the report names it.
    QString name() const { return QStringLiteral("%1/%2").arg(index).arg(count); }
};

// The value of an environment variable; empty when it is not set.
using EnvironmentLookup = std::function<QString(const char* name)>;

// "K/N" with 0 <= K < N; "auto" or "auto/N" take K, and N unless given, from the variables the
// batch engine that started the task sets (`environment`). Nothing, with the reason in `why`,
// for any other text or where the engine's variables do not tell.
std::optional<Shard> parseShard(const QString& text, QString* why,
                                const EnvironmentLookup& environment = {});

// Where a source's result would be written: into `folder`, or beside the source when `folder`
// is empty. The same name the run's steps give it.
QString plannedResultPath(const QString& sourcePath, const QString& folder);

// What a source's shard is computed from, besides its own path.
struct ShardPlace {
    QStringList roots;  // the command line's paths, as given (files and folders)
    QString folder;     // the output folder; empty: results beside their sources
};

// The positions in `sources` that belong to `shard`, in list order. A source's shard follows
// from a stable hash, in folded case, of what every task and host agree on: its result's name
// and, for a result beside its source, that folder relative to the outermost path given that
// holds it. The output folder and where the share is mounted count for nothing. So the tasks of
// a batch, each writing to a folder of its own or on hosts that see the share at different
// paths, started at different times on a tree that grows meanwhile, still convert every file
// present for all of them exactly once; and sources whose results are one file, ignoring case,
// always share a shard, where the run keeps deciding which of them wins. Shards are about equal
// in size, not exactly equal.
QList<int> sourcesOfShard(const QStringList& sources, const ShardPlace& place, Shard shard);

}  // namespace slate
