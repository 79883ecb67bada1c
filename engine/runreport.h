// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "common/platform/appendfile.h"
#include "verify/fonts/fontreplacements.h"

namespace slate {

class FileSystem;

// What became of one file of a run, as the report tells it.
struct FileReport {
    enum class Status { Converted, Failed, UpToDate, Skipped, Verified };
    QString source;
    QString target;
    Status status = Status::Converted;
    QString cause;  // why it failed or was skipped; empty when there is none
    double seconds = 0;
    // Whether the result was read back and how it compares ("same", "differs",
    // "unreadable"); empty when it was not.
    QString verdict{};
    QStringList differences{};
    // The deck's fonts the office showed in others.
    QList<FontReplacement> fonts{};
};

QString statusName(FileReport::Status status);

// One JSON object per line, for scripts: source, target, status, cause (when there is one),
// seconds, host and, for a task of a split batch, its shard ("K/N"). Each line goes out in one
// write as its file ends, to a file or a pipe alike, so a run killed at any moment leaves every
// file it finished on record in whole lines. The one thing a kill can cut is the line being written
// when it lands (Linux may stop a write where it crosses a page); the next run on the file ends
// that piece with a newline before it appends, and never cuts anything. The reports of several
// tasks can simply be joined.
class RunReport {
  public:
    // Appends to `path`, or writes to standard output for "-". False, with the reason, when
    // the file cannot be opened.
    bool open(const QString& path, QString* why);
    bool isOpen() const { return file_.isOpen(); }
    // Names the shard ("K/N") on every line from now on; empty for a whole batch.
    void setShard(const QString& shard) { shard_ = shard; }
    // False when the line could not be written whole; it is counted and handed to onLost.
    bool write(const FileReport& report);
    // How many lines could not be written.
    int lost() const { return lost_; }
    // Told of each line that could not be written, and why.
    std::function<void(const FileReport& report, const QString& why)> onLost;

    // The line for one file, its newline included.
    static QByteArray line(const FileReport& report, const QString& host,
                           const QString& shard = {});

  private:
    AppendOnlyFile file_;
    QString host_;
    QString shard_;
    int lost_ = 0;
};

// What a report at `reportPath` would clash with: the source it would be written into
// (through a link too), or the result that would replace it. Empty when neither; `isSource`
// tells which it is. `results` are the planned results of `sources`, one for each.
QString reportClash(const QString& reportPath, const QStringList& sources,
                    const QStringList& results, FileSystem& fs, bool* isSource);

}  // namespace slate
