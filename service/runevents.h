// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1String>

#include <array>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/batchrun.h"
#include "engine/filefonts.h"

// The events a run sends from the service to the client that asked for it, each stated once:
// its type, its fields in the order of the run's callback, and the callback that raises it on
// either side. The service encodes from this table and the client decodes from it, so a new
// event is one line here.
namespace slate::wire {

// One field of an event as JSON, and back.
inline void putField(QJsonObject& m, QLatin1String key, int value) {
    m.insert(key, value);
}
inline void putField(QJsonObject& m, QLatin1String key, double value) {
    m.insert(key, value);
}
inline void putField(QJsonObject& m, QLatin1String key, const QString& value) {
    m.insert(key, value);
}
// A file's outcome travels as fields of the event itself (its key is left empty).
inline void putField(QJsonObject& m, QLatin1String, const FileOutcome& outcome) {
    m.insert(QLatin1String("source"), outcome.source);
    m.insert(QLatin1String("converted"), outcome.converted);
    m.insert(QLatin1String("cause"), outcome.cause);
    if (!outcome.replacedFonts.isEmpty())
        m.insert(QLatin1String("fonts"), fontsToJson(outcome.replacedFonts));
}

template <class T>
T takeField(const QJsonObject& m, QLatin1String key);
template <>
inline int takeField<int>(const QJsonObject& m, QLatin1String key) {
    return m.value(key).toInt();
}
template <>
inline double takeField<double>(const QJsonObject& m, QLatin1String key) {
    return m.value(key).toDouble();
}
template <>
inline QString takeField<QString>(const QJsonObject& m, QLatin1String key) {
    return m.value(key).toString();
}
template <>
inline FileOutcome takeField<FileOutcome>(const QJsonObject& m, QLatin1String) {
    FileOutcome outcome{m.value(QLatin1String("source")).toString(),
                        m.value(QLatin1String("converted")).toBool(),
                        false,
                        m.value(QLatin1String("cause")).toString(),
                        {}};
    outcome.replacedFonts = fontsFromJson(m.value(QLatin1String("fonts")).toArray());
    return outcome;
}

// An event with fields of these types, under these keys.
template <class... Fields>
struct Event {
    QLatin1String type;
    std::array<QLatin1String, sizeof...(Fields)> keys;

    QJsonObject encode(const std::remove_cvref_t<Fields>&... values) const {
        QJsonObject m{{QLatin1String("type"), type}};
        std::size_t i = 0;
        (putField(m, keys[i++], values), ...);
        return m;
    }
    std::tuple<std::remove_cvref_t<Fields>...> decode(const QJsonObject& m) const {
        return decodeFrom(m, std::index_sequence_for<Fields...>());
    }

  private:
    template <std::size_t... I>
    std::tuple<std::remove_cvref_t<Fields>...> decodeFrom(const QJsonObject& m,
                                                          std::index_sequence<I...>) const {
        return {takeField<std::remove_cvref_t<Fields>>(m, keys[I])...};
    }
};

// An event the run raises through one of its callbacks.
template <class... Fields>
struct RunEvent : Event<Fields...> {
    std::function<void(Fields...)> BatchRun::*callback;
};

using namespace Qt::StringLiterals;

inline const auto kRunEvents = std::make_tuple(
    RunEvent<int, int, const QString&>{{"started"_L1, {"number"_L1, "count"_L1, "source"_L1}},
                                       &BatchRun::onFileStarted},
    RunEvent<int>{{"ended"_L1, {"number"_L1}}, &BatchRun::onFileEnded},
    RunEvent<int, const QString&, double, double>{
        {"timed"_L1, {"number"_L1, "source"_L1, "seconds"_L1, "officeSeconds"_L1}},
        &BatchRun::onFileTimed},
    RunEvent<int, const QString&, const QString&>{
        {"protected"_L1, {"number"_L1, "source"_L1, "cause"_L1}}, &BatchRun::onFileProtected},
    RunEvent<int, const FileOutcome&>{{"finished"_L1, {"number"_L1, QLatin1String()}},
                                      &BatchRun::onFileFinished},
    RunEvent<const QString&>{{"notice"_L1, {"text"_L1}}, &BatchRun::onNotice});

// What else the service says during a run: an error report, a message for the client's
// dialogs, and the run's end.
inline const Event<const QString&, const QString&, int> kReportEvent{
    "report"_L1, {"description"_L1, "location"_L1, "step"_L1}};
inline const Event<const QString&, const QString&, int, int> kMessageEvent{
    "message"_L1, {"text"_L1, "caption"_L1, "buttons"_L1, "icon"_L1}};
inline const Event<int, int, int, int, int> kEndEvent{
    "end"_L1, {"outcome"_L1, "attempted"_L1, "converted"_L1, "failed"_L1, "reports"_L1}};

// Sets every callback of `run` that the table names to send its event.
template <class Send>
void sendRunEventsOf(BatchRun& run, const Send& send) {
    std::apply(
        [&](const auto&... event) {
            ((run.*event.callback = [send,
                                     event](auto... values) { send(event.encode(values...)); }),
             ...);
        },
        kRunEvents);
}

// Raises the callback of `run` for the run event `m`; false when `m` is not one.
inline bool raiseRunEvent(BatchRun& run, const QJsonObject& m) {
    const QString type = m.value(QLatin1String("type")).toString();
    return std::apply(
        [&](const auto&... event) {
            return (
                (type == event.type &&
                 (run.*event.callback ? std::apply(run.*event.callback, event.decode(m)) : void(),
                  true)) ||
                ...);
        },
        kRunEvents);
}

}  // namespace slate::wire
