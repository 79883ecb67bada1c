// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "service/serviceoptions.h"

#include <QJsonArray>

#include "engine/batchrun.h"

namespace slate {

namespace {

// A new member of ConvertArguments changes its size: say here how it travels, then in
// whyOwnOffices, whyDeclined or applyOptions what it means for the service.
static_assert(sizeof(void*) != 8 || sizeof(ConvertArguments) == 248,
              "a convert option was added or removed: carry it in optionsToJson");

// Reads the array under `key` as strings; a missing key or a non-array gives an empty list, and
// any non-string element becomes an empty string.
QStringList texts(const QJsonObject& json, const char* key) {
    QStringList list;
    for (const QJsonValue& value : json.value(QLatin1String(key)).toArray())
        list << value.toString();
    return list;
}

// A missing or non-boolean value reads as false, so an absent flag is off.
bool flag(const QJsonObject& json, const char* key) {
    return json.value(QLatin1String(key)).toBool();
}

// A missing or non-string value reads as an empty string.
QString text(const QJsonObject& json, const char* key) {
    return json.value(QLatin1String(key)).toString();
}

}  // namespace

// Writes every option under a fixed key that optionsFromJson reads back, so a key renamed here
// must be renamed there as well.
QJsonObject optionsToJson(const ConvertArguments& a) {
    QJsonObject json{
        {QStringLiteral("paths"), QJsonArray::fromStringList(a.paths)},
        {QStringLiteral("outputDir"), a.outputDir},
        {QStringLiteral("extension"), a.extension},
        {QStringLiteral("timeout"), a.timeoutSeconds},
        {QStringLiteral("officeConnections"), QJsonArray::fromStringList(a.officeConnections)},
        {QStringLiteral("restartAfter"), a.restartAfter},
        {QStringLiteral("quiet"), a.quiet},
        {QStringLiteral("verbose"), a.verbose},
        {QStringLiteral("timings"), a.timings},
        {QStringLiteral("update"), a.update},
        {QStringLiteral("verify"), a.verify},
        {QStringLiteral("verifyOnly"), a.verifyOnly},
        {QStringLiteral("picturesDir"), a.picturesDir},
        {QStringLiteral("report"), a.reportPath},
        {QStringLiteral("passwordFile"), a.passwordFile},
        {QStringLiteral("allowUnprotected"), a.allowUnprotected},
        {QStringLiteral("undecodable"), QJsonArray::fromStringList(a.undecodable)},
        {QStringLiteral("noService"), a.noService},
    };
    // jobs and shard are optional and are written only when set, so the reader can tell "unset"
    // apart from any number.
    if (a.jobs)
        json.insert(QStringLiteral("jobs"), *a.jobs);
    // The shard travels as a two-element array [index, count], and optionsFromJson accepts it only
    // at exactly that size.
    if (a.shard)
        json.insert(QStringLiteral("shard"), QJsonArray{a.shard->index, a.shard->count});
    return json;
}

// Rebuilds the options key by key from what optionsToJson wrote; any member not read here keeps
// the default from ConvertArguments.
ConvertArguments optionsFromJson(const QJsonObject& json) {
    ConvertArguments a;
    a.paths = texts(json, "paths");
    a.outputDir = text(json, "outputDir");
    a.extension = text(json, "extension");
    // A missing or non-numeric timeout reads as -1, which runRequestFrom refuses as negative, so
    // such a request is declined rather than run with some other value; restartAfter below works
    // the same way.
    a.timeoutSeconds = json.value(QStringLiteral("timeout")).toInt(-1);
    a.officeConnections = texts(json, "officeConnections");
    // jobs stays unset only when the key is absent; a present but non-numeric value reads as -1.
    if (json.contains(QStringLiteral("jobs")))
        a.jobs = json.value(QStringLiteral("jobs")).toInt(-1);
    a.restartAfter = json.value(QStringLiteral("restartAfter")).toInt(-1);
    a.quiet = flag(json, "quiet");
    a.verbose = flag(json, "verbose");
    a.timings = flag(json, "timings");
    // A missing shard, or an array of any other size, leaves shard unset; elements that are not
    // numbers read as 0.
    if (const QJsonArray shard = json.value(QStringLiteral("shard")).toArray(); shard.size() == 2)
        a.shard = Shard{shard.at(0).toInt(), shard.at(1).toInt()};
    a.update = flag(json, "update");
    a.verify = flag(json, "verify");
    a.verifyOnly = flag(json, "verifyOnly");
    a.picturesDir = text(json, "picturesDir");
    a.reportPath = text(json, "report");
    a.passwordFile = text(json, "passwordFile");
    a.allowUnprotected = flag(json, "allowUnprotected");
    a.undecodable = texts(json, "undecodable");
    a.noService = flag(json, "noService");
    return a;
}

// Checks in a fixed order and returns the first reason found, so a call with both --no-service and
// a password file reports only --no-service.
QString whyOwnOffices(const ConvertArguments& a) {
    if (a.noService)
        return QStringLiteral("--no-service");
    if (!a.officeConnections.isEmpty())
        return QStringLiteral("the call names running offices");
    // The passwords never leave the command.
    if (!a.passwordFile.isEmpty())
        return QStringLiteral("--password-file");
    // The service does not read results back.
    if (a.verify || a.verifyOnly || !a.picturesDir.isEmpty())
        return QStringLiteral("results are verified");
    return {};
}

// The reasons from whyOwnOffices come first, then each setting the service runs with must match
// the caller's exactly. Example: a caller with --timeout 60 against a service at 0 is declined for
// the timeout before restart-after or the office are compared.
QString whyDeclined(const ConvertArguments& a, const QString& officeExecutable, int offices,
                    const ServiceSettings& s) {
    if (const QString why = whyOwnOffices(a); !why.isEmpty())
        return why;
    if (a.timeoutSeconds != s.timeoutSeconds)
        return QStringLiteral("the service runs with another --timeout");
    if (a.restartAfter != s.restartAfter)
        return QStringLiteral("the service runs with another --restart-after");
    if (officeExecutable != s.officeExecutable)
        return QStringLiteral("the service starts another office (SLATEMERE_OFFICE)");
    // Only an explicit job count is compared: no jobs, or kAutoJobs, never declines, and `offices`
    // up to the service's own count is taken.
    if (a.jobs && *a.jobs != kAutoJobs && offices > s.offices)
        return QStringLiteral("the service has fewer offices than --jobs asks for");
    return {};
}

// Only allowUnprotected and the mask reach the run here.
void applyOptions(const ConvertArguments& a, unsigned umask, BatchRun& run) {
    run.saveUnprotected = a.allowUnprotected;
    // Results are read-write for everyone, less the caller's mask: with umask 022 this gives 0666
    // & ~022 = 0644, and with 077 it gives 0600.
    run.resultMode = 0666U & ~umask;
}

}  // namespace slate
