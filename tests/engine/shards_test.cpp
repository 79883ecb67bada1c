// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QDir>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "engine/shards.h"

namespace slate {
namespace {

// The result each source would get, in `folder` or beside the source when `folder` is empty.
QStringList resultsOf(const QStringList& sources, const QString& folder) {
    QStringList results;
    for (const QString& source : sources)
        results << plannedResultPath(source, folder);
    return results;
}

// What one machine saw: the tree under /share, and the folder results go to, empty for beside each
// source.
ShardPlace walkedFrom(const QString& folder) {
    return {{QStringLiteral("/share")}, folder};
}

// A tree where several sources meet on one result name, beside their sources or in one folder.
QStringList treeSources() {
    QStringList sources;
    for (int i = 0; i < 23; ++i)
        sources << QStringLiteral("/share/d%1/talk%2.odp").arg(i % 4).arg(i);
    // talk5.odp is in d1 (5 % 4 = 1), so d1/talk5.odt meets it on d1/talk5.ppt beside its source,
    // and d2/talk5.odp meets both only in one folder; Ünï and ÜNÏ, and Z and z, meet once case is
    // ignored.
    sources << QStringLiteral("/share/d1/talk5.odt") << QStringLiteral("/share/d2/talk5.odp")
            << QStringLiteral("/share/d1/Ünï.odp") << QStringLiteral("/share/d1/Z.odp")
            << QStringLiteral("/share/d3/ÜNÏ.odp") << QStringLiteral("/share/d1/z.odp");
    return sources;
}

struct ShardCase {
    const char* name;
    QString folder;  // empty: beside the source
    int count;
};

void PrintTo(const ShardCase& c, std::ostream* os) {
    *os << c.name;
}

class ShardTest : public ::testing::TestWithParam<ShardCase> {};

TEST_P(ShardTest, EverySourceOnceAndResultGroupsTogether) {
    const ShardCase& c = GetParam();
    const QStringList sources = treeSources();
    const QStringList results = resultsOf(sources, c.folder);
    // Results whose names differ only in case are one file on a share that ignores case.
    QStringList keys;
    for (const QString& result : results)
        keys << result.toCaseFolded();
    // The number of distinct result files, counting names that differ only in case as one.
    const int groups = static_cast<int>(QSet<QString>(keys.begin(), keys.end()).size());

    QStringList shuffled = sources;
    // A fixed seed gives the same other order on every run.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));

    QList<int> seen(sources.size(), 0);
    QList<int> groupsPerShard;
    for (int k = 0; k < c.count; ++k) {
        // Indices into `sources` of the part that shard k of `c.count` converts.
        const QList<int> mine = sourcesOfShard(sources, walkedFrom(c.folder), {k, c.count});
        EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end())) << "list order kept";
        QSet<QString> mineResults;
        QSet<QString> mineSources;
        for (int i : mine) {
            ++seen[i];
            mineResults.insert(keys.at(i));
            mineSources.insert(sources.at(i));
        }
        // How many distinct result files this shard writes.
        groupsPerShard << static_cast<int>(mineResults.size());
        // A result name of this shard belongs to no other: all its sources are here.
        for (int i = 0; i < sources.size(); ++i) {
            if (mineResults.contains(keys.at(i))) {
                EXPECT_TRUE(mine.contains(i)) << sources.at(i).toStdString();
            }
        }
        // Another machine's walk in another order computes the same shard.
        QSet<QString> fromShuffled;
        // Indices into the shuffled list, mapped back to paths so that the shards are compared by
        // file, not by position.
        for (int i : sourcesOfShard(shuffled, walkedFrom(c.folder), {k, c.count}))
            fromShuffled.insert(shuffled.at(i));
        EXPECT_EQ(fromShuffled, mineSources) << "shard " << k;
    }
    // Each source lies in exactly one shard.
    EXPECT_EQ(seen, QList<int>(sources.size(), 1));
    // Per-shard groups adding up to the total means no result file is split between two shards.
    EXPECT_EQ(std::accumulate(groupsPerShard.begin(), groupsPerShard.end(), 0), groups);
}

// The folder is given with and without a trailing slash; with 40 shards and 29 sources, some
// shards are empty.
INSTANTIATE_TEST_SUITE_P(
    Splits, ShardTest,
    ::testing::Values(ShardCase{"BesideOne", {}, 1}, ShardCase{"BesideThree", {}, 3},
                      ShardCase{"IntoFolderThree", QStringLiteral("/out/"), 3},
                      ShardCase{"IntoFolderSeven", QStringLiteral("/out"), 7},
                      ShardCase{"MoreShardsThanFiles", QStringLiteral("/out"), 40}),
    [](const ::testing::TestParamInfo<ShardCase>& info) { return std::string(info.param.name); });

// Array tasks start at different times on a live share: files are added between one task's
// walk and the next. Each task may write into a folder of its own and see the share mounted
// at its own path. Every file that all the tasks saw is converted by exactly one of them, none
// twice, and the shards stay about equal.
TEST(ShardPropertyTest, FilesPresentForAllTasksAreConvertedExactlyOnceWhileTheTreeGrows) {
    // A fixed seed makes all 300 trials repeat exactly.
    std::mt19937 random(28);
    // Short names, so that names meeting on one result, in any case, are common.
    const auto addFile = [&random](QStringList& tree) {
        QString name;
        for (int n = 1 + random() % 3; n > 0; --n)
            name += QStringLiteral("abAB\u00fc\u00dc").at(random() % 6);
        const QString source = QStringLiteral("/d%1/%2.odp").arg(random() % 3).arg(name);
        if (!tree.contains(source))
            tree.insert(static_cast<int>(random() % (tree.size() + 1)), source);
    };
    // The second mount ends in a slash; cleanPath turns "/mnt/nfs/odp/" + "/d0/a.odp" into
    // "/mnt/nfs/odp/d0/a.odp".
    const QStringList mounts{QStringLiteral("/share/odp"), QStringLiteral("/mnt/nfs/odp/")};
    for (int trial = 0; trial < 300; ++trial) {
        const int count = 1 + static_cast<int>(random() % 8);
        const int outputs = static_cast<int>(random() % 3);  // beside, one folder, one per task
        QStringList tree;
        for (int n = random() % 30; n > 0; --n)
            addFile(tree);
        // The files present before any task walks, and so seen by every task.
        const QStringList everyTask = tree;
        QMap<QString, int> conversions;
        for (int task = 0; task < count; ++task) {
            // Zero to three files appear before this task's walk, which later tasks see and
            // earlier ones did not.
            for (int n = random() % 4; n > 0; --n)
                addFile(tree);
            const QString mount = mounts.at(random() % 2);
            QStringList seen;
            for (const QString& source : tree)
                seen << QDir::cleanPath(mount + source);
            const QString folder = outputs == 0   ? QString()
                                   : outputs == 1 ? QStringLiteral("/out")
                                                  : QStringLiteral("/out/%1").arg(task);
            // `seen` is built in the order of `tree`, so its indices also index `tree`.
            for (int i : sourcesOfShard(seen, {{mount}, folder}, {task, count}))
                ++conversions[tree.at(i)];
        }
        // Even files that some tasks missed are never converted twice.
        for (const QString& source : tree)
            EXPECT_LE(conversions.value(source), 1) << source.toStdString();
        for (const QString& source : everyTask)
            EXPECT_EQ(conversions.value(source), 1)
                << source.toStdString() << " in trial " << trial;
    }
    // 7000 sources over 13 folders into 7 shards: each should get 1000 within 100.
    QStringList large;
    for (int i = 0; i < 7000; ++i)
        large << QStringLiteral("/share/d%1/talk%2.odp").arg(i % 13).arg(i);
    for (int k = 0; k < 7; ++k) {
        const auto size = sourcesOfShard(large, walkedFrom({}), {k, 7}).size();
        EXPECT_NEAR(static_cast<double>(size), 1000.0, 100.0) << "shard " << k;
    }
}

TEST(PlannedResultTest, NamesTheResultAsTheRunWould) {
    // Only the last extension is replaced, and the dot in the folder name b.c is left alone.
    EXPECT_EQ(plannedResultPath(QStringLiteral("/a/b.c/talk.odp.odp"), {}),
              QStringLiteral("/a/b.c/talk.odp.ppt"));
    // A source with no extension gets .ppt added.
    EXPECT_EQ(plannedResultPath(QStringLiteral("/a/README"), QStringLiteral("/out/")),
              QStringLiteral("/out/README.ppt"));
    // The two sources meet on one result in the folder, so they must share a shard.
    EXPECT_EQ(plannedResultPath(QStringLiteral("/a/x.odp"), QStringLiteral("/out")),
              plannedResultPath(QStringLiteral("/b/x.odt"), QStringLiteral("/out")));
}

// Only K/N with 0 ≤ K < N is taken; K equal to N, a negative K, a zero N, missing or extra parts,
// non-numbers, and auto forms with a zero, non-number or extra count are refused, each with a
// reason that names --shard.
TEST(ParseShardTest, TakesOnlyKOfN) {
    QString why;
    EXPECT_EQ(parseShard(QStringLiteral("0/3"), &why), (Shard{0, 3}));
    EXPECT_EQ(parseShard(QStringLiteral("2/3"), &why), (Shard{2, 3}));
    for (const char* bad :
         {"3/3", "-1/2", "0/0", "1", "a/b", "1/2/3", "", "/2", "auto/0", "auto/x", "auto/1/2"}) {
        why.clear();
        EXPECT_FALSE(parseShard(QString::fromLatin1(bad), &why)) << bad;
        EXPECT_TRUE(why.contains(QLatin1String("--shard"))) << bad;
    }
}

struct EngineCase {
    const char* name;
    const char* text;
    const char* environment;     // "NAME=VALUE ..."
    std::optional<Shard> shard;  // nothing: a usage error that says why
    const char* why = "";
};

class ShardOfEngineTest : public ::testing::TestWithParam<EngineCase> {};

TEST_P(ShardOfEngineTest, TakesThePartFromTheEngineOrSaysWhyNot) {
    const EngineCase& c = GetParam();
    QMap<QString, QString> environment;
    // Each space-separated pair is split at its first '=' into name and value.
    for (const QString& pair : QString::fromLatin1(c.environment).split(u' ', Qt::SkipEmptyParts))
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    QString why;
    const auto lookup = [&](const char* name) { return environment.value(QLatin1String(name)); };
    EXPECT_EQ(parseShard(QString::fromLatin1(c.text), &why, lookup), c.shard) << why.toStdString();
    // An empty `why` in the case is contained in any text, so this only constrains the refused
    // cases.
    EXPECT_TRUE(why.contains(QLatin1String(c.why))) << why.toStdString();
}

// Slurm ids 0 to 9 give N = 9 − 0 + 1 = 10; a rerun of task 4 alone takes N from auto/10; ids from
// 1, or 5 ids over 0 to 8, are refused; other engines give the index and take N from their own
// size or from auto/N.
INSTANTIATE_TEST_SUITE_P(
    Engines, ShardOfEngineTest,
    ::testing::Values(
        EngineCase{"Slurm", "auto",
                   "SLURM_ARRAY_TASK_ID=4 SLURM_ARRAY_TASK_MIN=0 SLURM_ARRAY_TASK_MAX=9",
                   Shard{4, 10}},
        EngineCase{"SlurmTaskRunAgain", "auto/10",
                   "SLURM_ARRAY_TASK_ID=4 SLURM_ARRAY_TASK_MIN=4 SLURM_ARRAY_TASK_COUNT=1",
                   Shard{4, 10}},
        EngineCase{"SlurmFromOne", "auto",
                   "SLURM_ARRAY_TASK_ID=4 SLURM_ARRAY_TASK_MIN=1 "
                   "SLURM_ARRAY_TASK_MAX=10",
                   std::nullopt, "start at 0"},
        EngineCase{"SlurmStepped", "auto",
                   "SLURM_ARRAY_TASK_ID=4 SLURM_ARRAY_TASK_MAX=8 "
                   "SLURM_ARRAY_TASK_COUNT=5",
                   std::nullopt, "gaps"},
        EngineCase{"Kubernetes", "auto/5", "JOB_COMPLETION_INDEX=3", Shard{3, 5}},
        EngineCase{"KubernetesWithoutCount", "auto", "JOB_COMPLETION_INDEX=3", std::nullopt,
                   "auto/N"},
        EngineCase{"PastTheCount", "auto/3", "JOB_COMPLETION_INDEX=3", std::nullopt, "0 to 2"},
        EngineCase{"AwsBatch", "auto", "AWS_BATCH_JOB_ARRAY_INDEX=0 AWS_BATCH_JOB_ARRAY_SIZE=2",
                   Shard{0, 2}},
        EngineCase{"NoEngine", "auto", "", std::nullopt, "--shard K/N"},
        EngineCase{"TwoEngines", "auto/4", "SLURM_ARRAY_TASK_ID=1 JOB_COMPLETION_INDEX=2",
                   std::nullopt, "exactly one"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate
