// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <utility>

#include "common/platform/localsocket.h"
#include "engine/convertarguments.h"
#include "engine/runview.h"

// What the convert command and the service say to each other: messages of a 4-byte big-endian
// length and a JSON object. The client asks one thing per connection (a run, the status, the
// end); for a run the service answers with the run's events as they happen, then its end.
namespace slate::wire {

// No request is larger: 16 MB holds the paths of some hundred thousand files.
inline constexpr qint64 kLargestRequest = 16LL * 1024 * 1024;
// Events carry one file's reports at most; a larger one means the stream is broken.
inline constexpr qint64 kLargestEvent = 4LL * 1024 * 1024;
// A run's connection carries a sign of life this often, so a client can tell a service that
// stopped answering from a file that takes long.
inline constexpr int kAliveMs = 2000;
inline constexpr int kSilentLimitMs = 30000;
// A peer that takes longer to send its request or to take what is sent to it has stalled.
inline constexpr int kStallLimitMs = 10000;
// What `service --status` and `--stop` wait for an answer.
inline constexpr int kAnswerLimitMs = 5000;

struct Received {
    enum class Status { Message, Closed, TooLarge, Malformed };
    Status status = Status::Closed;
    QJsonObject message;
    QString type() const { return message.value(QStringLiteral("type")).toString(); }
};
Received receive(LocalConnection& connection, qint64 limit);

// Sends whole messages; several threads may send on one connection.
class Sender {
  public:
    explicit Sender(LocalConnection& connection) : connection_(connection) {}
    bool send(const QJsonObject& message);

  private:
    LocalConnection& connection_;
    std::mutex mutex_;
};

// A run the client hands over: its options whole, its files as the client resolved them,
// where the results go, and what of the client's own the service must share to run it as the
// client would have.
struct RunRequest {
    ConvertArguments options;
    QStringList sources;  // absolute paths, in the list's order
    OutputChoice choice;
    // Results counted as written by the run though it does not write them (up to date).
    QList<std::pair<QString, QString>> taken;
    int offices = 1;           // at most this many files in offices at once
    QString officeExecutable;  // SLATEMERE_OFFICE as the client has it
    unsigned umask = 022;      // the client's file-creation mask
    qint64 pid = 0;
};
QJsonObject toJson(const RunRequest& request);
// The request, or why it is not one.
std::optional<RunRequest> runRequestFrom(const QJsonObject& message, QString* why);

QJsonObject ofType(const QString& type);
QJsonObject errorReply(const QString& why);

}  // namespace slate::wire
