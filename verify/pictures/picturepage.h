// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>

#include <mutex>

#include "verify/pictures/slidepicturefiles.h"

namespace slate {

// The slides whose pictures differ, collected file by file from the offices' threads, and
// the page that shows them: index.html beside the pictures, with nothing outside its folder.
class PicturePage {
  public:
    // Notes one compared file (`name` as given to comparePictures); from any thread.
    void add(const QString& name, const QList<SlidePictureDifference>& differences);

    // Names the fonts the office replaced in a compared file, above its slides; a file whose
    // slides are all alike gets a section for it. A file not compared is left out.
    void noteFonts(const QString& name, const QString& fonts);
    // The page: a section per file with differing slides, the largest changes first.
    QString html() const;
    // Writes `dir`/index.html, `dir` being a folder of the run's own (picturesFolderOf);
    // nothing else in `dir` is touched. False, with `why` set, when it cannot be written.
    bool write(const QString& dir, QString* why = nullptr) const;

  private:
    struct File {
        QString name;
        QList<SlidePictureDifference> differences;
        QString fonts{};
    };
    mutable std::mutex mutex_;
    QList<File> files_;
};

// The folder a run keeps its pictures and page in, so that it never writes over a file it did
// not make: `dir` itself when the run makes it or finds it empty, else a new folder made in it
// ("pictures-2"). Empty, with `why` set, when no such folder can be made.
QString picturesFolderOf(const QString& dir, QString* why);

}  // namespace slate
