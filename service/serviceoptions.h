// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QJsonObject>
#include <QString>

#include "common/platform/filesystem.h"
#include "engine/convertarguments.h"

namespace slate {

class BatchRun;

// What the service runs with; a run asking for other settings is declined, and the client
// runs it on offices of its own.
struct ServiceSettings {
    int offices = 1;
    int timeoutSeconds = 0;
    int restartAfter = 200;
    QString officeExecutable;
    int idleExitSeconds = 600;
    // Where the offices warm up.
    QString runFolder;
    // Connections from any other user are refused.
    unsigned userId = currentUserId();
    // Connections served at once; one more is told so and converts on its own.
    int connections = 32;
};

// The one place that knows what each convert option means for a call through the service.
// The options travel whole, so the service has every one the command was given.
QJsonObject optionsToJson(const ConvertArguments& options);
ConvertArguments optionsFromJson(const QJsonObject& json);

// Why a call with these options converts on offices of its own, whatever service runs; empty
// when a service may take it.
QString whyOwnOffices(const ConvertArguments& options);
// Why a service with `settings` declines the call (`officeExecutable` as the caller's
// SLATEMERE_OFFICE, `offices` the offices it would use); empty when it takes it.
QString whyDeclined(const ConvertArguments& options, const QString& officeExecutable, int offices,
                    const ServiceSettings& settings);

// Gives the run what the options ask of each file, the same on either side; `umask` is the
// caller's file-creation mask, which every result's permissions follow.
void applyOptions(const ConvertArguments& options, unsigned umask, BatchRun& run);

}  // namespace slate
