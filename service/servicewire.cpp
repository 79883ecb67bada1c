// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "service/servicewire.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>

#include "service/serviceoptions.h"

namespace slate::wire {

namespace {

// The key that names each message's kind; Received::type reads the same key.
const QString kType = QStringLiteral("type");

}  // namespace

// Reads one framed message: a 4-byte big-endian length, then that many bytes of JSON. The status
// stays Closed whenever either read comes up short.
Received receive(LocalConnection& connection, qint64 limit) {
    Received received;
    quint32 size = 0;
    if (!connection.readExactly(reinterpret_cast<char*>(&size), sizeof size))
        return received;
    // The length arrives big-endian; the bytes 00 00 01 00, for example, give 256 on any host.
    size = qFromBigEndian(size);
    // The length is checked before the body is allocated, so an oversized length never sizes a
    // buffer; the body is left unread and the caller sees TooLarge.
    if (size > limit) {
        received.status = Received::Status::TooLarge;
        return received;
    }
    // The buffer is not zero-filled: readExactly fills all of it, or the message is dropped as
    // Closed.
    QByteArray body(size, Qt::Uninitialized);
    if (!connection.readExactly(body.data(), size))
        return received;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Valid JSON that is not an object, such as an array, counts as Malformed, as does text that
    // does not parse; message then holds an empty object.
    received.status = document.isObject() ? Received::Status::Message : Received::Status::Malformed;
    received.message = document.object();
    return received;
}

// Builds the prefix and body outside the lock, then writes both in one writeAll under the mutex,
// so messages from several threads never interleave on the connection.
bool Sender::send(const QJsonObject& message) {
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    const quint32 size = qToBigEndian(static_cast<quint32>(body.size()));
    std::lock_guard lock(mutex_);
    return connection_.writeAll(QByteArray(reinterpret_cast<const char*>(&size), sizeof size) +
                                body);
}

// A message that carries only its type key.
QJsonObject ofType(const QString& type) {
    return {{kType, type}};
}

// An error reply carries its reason under the key why.
QJsonObject errorReply(const QString& why) {
    return {{kType, QStringLiteral("error")}, {QStringLiteral("why"), why}};
}

// Each taken pair becomes a two-element array [target, source], the shape runRequestFrom checks;
// place travels as the integer value of its enum.
QJsonObject toJson(const RunRequest& r) {
    QJsonArray taken;
    for (const auto& [target, source] : r.taken)
        taken.append(QJsonArray{target, source});
    return {{kType, QStringLiteral("run")},
            {QStringLiteral("options"), optionsToJson(r.options)},
            {QStringLiteral("sources"), QJsonArray::fromStringList(r.sources)},
            {QStringLiteral("place"), static_cast<int>(r.choice.place)},
            {QStringLiteral("folder"), r.choice.folder},
            {QStringLiteral("taken"), taken},
            {QStringLiteral("offices"), r.offices},
            {QStringLiteral("office"), r.officeExecutable},
            {QStringLiteral("umask"), static_cast<int>(r.umask)},
            {QStringLiteral("pid"), r.pid}};
}

// Reads every field first and validates afterwards; on any failure it writes the reason to *why
// and returns nullopt, so `why` must not be null.
std::optional<RunRequest> runRequestFrom(const QJsonObject& m, QString* why) {
    RunRequest r;
    const QJsonValue sources = m.value(QStringLiteral("sources"));
    // A missing place reads as -1, which matches neither of the two accepted places.
    const int place = m.value(QStringLiteral("place")).toInt(-1);
    r.choice.folder = m.value(QStringLiteral("folder")).toString();
    r.options = optionsFromJson(m.value(QStringLiteral("options")).toObject());
    // A missing offices reads as 0 and so fails the r.offices < 1 check below.
    r.offices = m.value(QStringLiteral("offices")).toInt(0);
    r.officeExecutable = m.value(QStringLiteral("office")).toString();
    // A missing umask reads as -1 and is refused; accepted masks run from 0 to 0777, so 022
    // arrives as the number 18.
    const int umask = m.value(QStringLiteral("umask")).toInt(-1);
    // A missing pid reads as 0, and pid is not checked.
    r.pid = m.value(QStringLiteral("pid")).toInteger();
    const bool intoFolder = place == static_cast<int>(OutputChoice::Place::IntoFolder);
    // Without its mask the results could be open to more people than the caller wants.
    if (!sources.isArray() ||
        (!intoFolder && place != static_cast<int>(OutputChoice::Place::BesideSource)) ||
        r.offices < 1 || r.options.timeoutSeconds < 0 || r.options.restartAfter < 0 || umask < 0 ||
        umask > 0777) {
        *why = QStringLiteral("the request is incomplete");
        return std::nullopt;
    }
    // The range check above has already held umask to 0..0777, so the cast keeps its value.
    r.umask = static_cast<unsigned>(umask);
    r.choice.place = static_cast<OutputChoice::Place>(place);
    // The caller resolved every path: a relative one would be read against the service's own
    // folder, another file than the one the user named.
    const auto absolute = [](const QJsonValue& v) {
        // Non-string entries fail as well as relative paths, since they carry no path at all.
        return v.isString() && QDir::isAbsolutePath(v.toString());
    };
    // Stops at the first bad source, and the sources appended so far are dropped along with r.
    for (const QJsonValue& source : sources.toArray()) {
        if (!absolute(source)) {
            *why = QStringLiteral("every file must be named by its absolute path");
            return std::nullopt;
        }
        r.sources << source.toString();
    }
    // The folder is checked only for IntoFolder; for BesideSource it is not looked at and may be
    // empty.
    if (intoFolder && !QDir::isAbsolutePath(r.choice.folder)) {
        *why = QStringLiteral("the output folder must be named by its absolute path");
        return std::nullopt;
    }
    // A missing or non-array taken leaves the list empty, which is accepted; each pair needs two
    // absolute paths, in the order target, source that toJson writes.
    for (const QJsonValue& pair : m.value(QStringLiteral("taken")).toArray()) {
        const QJsonArray p = pair.toArray();
        if (p.size() != 2 || !absolute(p.at(0)) || !absolute(p.at(1))) {
            *why = QStringLiteral("the request is incomplete");
            return std::nullopt;
        }
        r.taken.append({p.at(0).toString(), p.at(1).toString()});
    }
    return r;
}

}  // namespace slate::wire
