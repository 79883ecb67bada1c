// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArrayView>
#include <QString>

namespace slate {

// A file that only ever grows at its end, each record handed to the system in one write, so
// that a program killed at any moment leaves every record it finished in the file or the
// pipe: nothing waits in a buffer of ours.
class AppendOnlyFile {
  public:
    AppendOnlyFile() = default;
    ~AppendOnlyFile();
    AppendOnlyFile(const AppendOnlyFile&) = delete;
    AppendOnlyFile& operator=(const AppendOnlyFile&) = delete;

    // Opens `path` for appending, creating it when missing. A regular file whose last line
    // has no newline (a writer killed mid-line) gets one first, so that the next record
    // starts a line of its own; nothing already there is ever cut. False, with the reason.
    bool open(const QString& path, QString* why);
    // Standard output as it is: pipe, file or terminal. It stays open after this object.
    void openStandardOutput();
    bool isOpen() const { return fd_ >= 0; }
    // Writes all of `bytes`, in one write unless the system takes only part of them. False,
    // with the reason, when some of them could not be written (no space left, ...).
    bool append(QByteArrayView bytes, QString* why);

  private:
    int fd_ = -1;
    bool owned_ = false;
};

}  // namespace slate
