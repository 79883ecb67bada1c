// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QElapsedTimer>
#include <QIODevice>
#include <QMap>
#include <QSet>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace slate {

// The one progress line the command line keeps up to date on a terminal. Everything else
// meant for standard error is written through this device: the line is cleared, the text
// printed above it in full, and the line drawn again. Belongs to the run's starting thread.
class LiveProgress : public QIODevice {
  public:
    // `columns` gives the terminal's width at each redraw (0 when unknown); without
    // `escapes` the line is cleared by overwriting it with spaces.
    LiveProgress(QTextStream& terminal, bool escapes, std::function<int()> columns);

    void fileStarted(int index, int count, const QString& name);
    // A file ended (its office handed it back), though its turn to be shown may be later: the
    // line counts it and names it no more. The line ends with the run's last file, before the
    // run's closing words.
    void fileEnded(int index);
    // A file was shown; it counts as ended if it was not yet.
    void fileFinished(int index) { fileEnded(index); }
    // Takes the line away for good, e.g. before the summary of a run cut short.
    void end();

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

  private:
    void draw();
    void clear();
    QString backToLine(int columns) const;

    QTextStream& terminal_;
    const bool escapes_;
    std::function<int()> columns_;
    QElapsedTimer clock_;
    QTimer tick_;
    struct Converting {
        QString name;
        qint64 startedMs = 0;
    };
    QMap<int, Converting> converting_;
    QSet<int> done_;
    int total_ = 0;
    bool ended_ = false;
    bool midLine_ = false;  // text without its newline was printed over the line
    int shownWidth_ = 0;    // columns of the line now on screen
};

}  // namespace slate
