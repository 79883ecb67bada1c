// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "engine/shards.h"

#include <algorithm>

#include "common/paths.h"
#include "engine/resultfile.h"

namespace slate {

namespace {

std::optional<Shard> refused(QString* why, const QString& text) {
    if (why)
        *why = text;
    return std::nullopt;
}

std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The count a Slurm array gives: SLURM_ARRAY_TASK_COUNT, or MAX + 1. Task IDs are the parts, so
// the array must run from 0 without gaps; a stepped or listed array cannot tell.
std::optional<int> slurmCount(const EnvironmentLookup& env, QString* why) {
    const QString min = env("SLURM_ARRAY_TASK_MIN");
    const std::optional<int> max = wholeNumber(env("SLURM_ARRAY_TASK_MAX"));
    const std::optional<int> count = wholeNumber(env("SLURM_ARRAY_TASK_COUNT"));
    QString problem;
    if (!min.isEmpty() && wholeNumber(min) != 0)
        problem = QStringLiteral("the Slurm array does not start at 0 (--array=0-N)");
    else if (max && count && *count != *max + 1)
        problem = QStringLiteral("the Slurm array has steps or gaps");
    else if (!max && !count)
        problem = QStringLiteral("Slurm gives no SLURM_ARRAY_TASK_COUNT or _MAX");
    if (!problem.isEmpty()) {
        *why = problem;
        return std::nullopt;
    }
    return count ? count : std::optional<int>(*max + 1);
}

// "auto" or "auto/N": the task's number, and the count unless given, from its batch engine.
std::optional<Shard> shardOfEngine(const QString& text, const std::optional<int>& given,
                                   const EnvironmentLookup& env, QString* why) {
    const auto refuse = [&](const QString& problem) {
        return refused(why, QStringLiteral("--shard %1: %2").arg(text, problem));
    };
    const QString slurm = env("SLURM_ARRAY_TASK_ID");
    const QString indexed = env("JOB_COMPLETION_INDEX");
    const QString aws = env("AWS_BATCH_JOB_ARRAY_INDEX");
    if (int(!slurm.isEmpty()) + int(!indexed.isEmpty()) + int(!aws.isEmpty()) != 1) {
        return refuse(QStringLiteral(
            "the task number must come from exactly one of SLURM_ARRAY_TASK_ID, "
            "JOB_COMPLETION_INDEX and AWS_BATCH_JOB_ARRAY_INDEX; give --shard K/N instead"));
    }
    const std::optional<int> index = wholeNumber(slurm + indexed + aws);
    std::optional<int> count = given;
    QString problem;
    if (!count && !slurm.isEmpty())
        count = slurmCount(env, &problem);
    else if (!count && !aws.isEmpty())
        count = wholeNumber(env("AWS_BATCH_JOB_ARRAY_SIZE"));
    else if (!count)
        problem = QStringLiteral(
            "a Kubernetes Indexed Job does not tell the count: give it, "
            "as --shard auto/N");
    if (!count) {
        return refuse(problem.isEmpty()
                          ? QStringLiteral("AWS_BATCH_JOB_ARRAY_SIZE is not set or not a number")
                          : problem);
    }
    if (!index || *index < 0 || *index >= *count) {
        return refuse(QStringLiteral("the task number \"%1\" is not from 0 to %2")
                          .arg(slurm + indexed + aws)
                          .arg(*count - 1));
    }
    return Shard{*index, *count};
}

}  // namespace

std::optional<Shard> parseShard(const QString& text, QString* why,
                                const EnvironmentLookup& environment) {
    const QStringList parts = text.split(QLatin1Char('/'));
    const bool fromEngine = parts.at(0) == QLatin1String("auto") && parts.size() <= 2;
    const std::optional<int> index = wholeNumber(parts.at(0));
    const std::optional<int> count = parts.size() == 2 ? wholeNumber(parts.at(1)) : std::nullopt;
    if (!(fromEngine && parts.size() == 1) &&
        (parts.size() != 2 || !count || !(index || fromEngine)))
        return refused(why, QStringLiteral("--shard needs K/N, such as 0/4, auto or auto/N, "
                                           "not \"%1\"")
                                .arg(text));
    if ((count && *count < 1) || (index && (*index < 0 || *index >= *count))) {
        return refused(why, QStringLiteral("--shard %1: the shard number must be from 0 to the "
                                           "count less one, and the count at least 1")
                                .arg(text));
    }
    if (fromEngine) {
        const EnvironmentLookup none = [](const char*) { return QString(); };
        return shardOfEngine(text, count, environment ? environment : none, why);
    }
    return Shard{*index, *count};
}

QString plannedResultPath(const QString& sourcePath, const QString& folder) {
    // As the run's steps build it: the folder, then the result's file name, joined and tidied.
    constexpr QChar slash = kNativeSeparator;
    const QString name = GetFileName(resultPathFor(sourcePath, slash), slash);
    const QString into = folder.isEmpty() ? GetFolderPath(sourcePath, slash) : folder;
    return collapsePairs(FixBackslashes(into + slash + name, slash), slash);
}

namespace {
// 64-bit FNV-1a over the name's UTF-8 bytes. Never change it: tasks of one batch may run
// different builds, and every one must put a name in the same shard. (qHash is seeded per
// process and would not do.)
quint64 stableHash(const QByteArray& bytes) {
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<quint8>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

int shardOfKey(const QString& key, int count) {
    // Case is folded first: on a share that ignores case, "A.ppt" and "a.ppt" are one file,
    // and two tasks must never write it at once.
    return static_cast<int>(stableHash(key.toCaseFolded().toUtf8()) %
                            static_cast<quint64>(std::max(count, 1)));
}

// The result's name, after its folder relative to the outermost given path that holds the
// source (a file given is held by its own folder). Into an output folder, the name alone.
QString shardKey(const QString& source, const ShardPlace& place) {
    constexpr QChar slash = kNativeSeparator;
    const QString name = GetFileName(resultPathFor(source, slash), slash);
    if (!place.folder.isEmpty())
        return name;
    const QString folder = source.left(std::max<qsizetype>(source.lastIndexOf(slash), 0));
    QString outermost = folder;
    for (QString root : place.roots) {
        while (root.size() > 1 && root.endsWith(slash))
            root.chop(1);
        if (root == source)
            root = folder;
        const QString prefix = root.endsWith(slash) ? root : root + slash;
        if ((folder == root || folder.startsWith(prefix)) && root.size() < outermost.size())
            outermost = root;
    }
    return folder.mid(outermost.size()) + slash + name;
}
}  // namespace

QList<int> sourcesOfShard(const QStringList& sources, const ShardPlace& place, Shard shard) {
    QList<int> mine;
    for (int i = 0; i < sources.size(); ++i) {
        if (shardOfKey(shardKey(sources.at(i), place), shard.count) == shard.index)
            mine << i;
    }
    return mine;
}

}  // namespace slate
