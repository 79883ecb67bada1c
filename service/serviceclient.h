// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

#include "engine/batchrun.h"
#include "service/servicewire.h"

namespace slate {

class Dialogs;
class ErrorReporter;

// What became of a run handed to the service.
struct ServiceOutcome {
    enum class Ended {
        NoService,  // none answered: the run is the caller's
        Declined,   // it cannot run these options: the run is the caller's
        Completed,  // the run ended there; `summary` is its own
        Lost,       // the service went during the run: `summary` counts what was shown before
    };
    Ended ended = Ended::NoService;
    RunSummary summary;
    QStringList finished;   // the sources shown as ended, in order
    QStringList converted;  // those of them converted
    QString why;            // why it was declined
};

// Hands a run to a service and replays what it sends through the run's callbacks, `reporter`
// and `dialogs`, as the run itself would have called them.
using ServiceRunner =
    std::function<ServiceOutcome(const wire::RunRequest& request, BatchRun& callbacks,
                                 ErrorReporter& reporter, Dialogs& dialogs)>;

// The service at `socketPath`.
ServiceOutcome runOnService(const QString& socketPath, const wire::RunRequest& request,
                            BatchRun& callbacks, ErrorReporter& reporter, Dialogs& dialogs);

// The socket this user's service listens on; empty when there can be none.
QString serviceSocketPath();

// `service --status`: what the service is doing; 0 when one answered, 3 when none did.
int printServiceStatus(QTextStream& out, QTextStream& err);
// `service --stop`: 0 when one was asked to end, 3 when none answered.
int stopService(QTextStream& out, QTextStream& err);

}  // namespace slate
