// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QJsonObject>

#include <functional>

#include "common/errorpolicy.h"
#include "common/interaction.h"

namespace slate {

class BatchRun;

using WireSend = std::function<void(const QJsonObject&)>;

// The run's error reports, as the client's own reporter would have had them.
class WireReporter : public ErrorReporter {
  public:
    explicit WireReporter(WireSend send) : send_(std::move(send)) {}
    void report(const QString& description, const QString& location, int step) override;

  private:
    WireSend send_;
};

// The run's messages go to the client's console; the answers are those of its dialogs, which
// never wait for a person.
class WireDialogs : public Dialogs {
  public:
    explicit WireDialogs(WireSend send) : send_(std::move(send)) {}
    MsgAnswer messageBox(const QString& text, const QString& caption, MsgButtons buttons,
                         MsgIcon icon) override;
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileDialog(const OpenFileRequest&) override { return {}; }
    QString browseForFolder(const QString&, const QString&) override { return {}; }

  private:
    WireSend send_;
};

// Sends each event of `run` as the client replays it.
void sendRunEvents(BatchRun& run, const WireSend& send);

}  // namespace slate
