// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "app/passwordquestions.h"

#include "common/apptitle.h"
#include "common/interaction.h"
#include "common/paths.h"
#include "engine/batchrun.h"

namespace slate {

void askPasswordsThrough(BatchRun& run, Dialogs& dialogs) {
    // Both lambdas hold `dialogs` by reference, so it must outlive the run's use of them. Only an
    // explicit Yes allows saving unprotected; No is the default button.
    run.allowUnprotected = [&dialogs](const QString& source) {
        return dialogs.message(kUnprotectedQuestion.arg(GetFileName(source)),
                               MsgButtons::YesNoDefaultNo, MsgIcon::Warning) == MsgAnswer::Yes;
    };
    // `wrong` switches to the prompt saying the last password failed.
    run.askPassword = [&dialogs](const QString& source, bool wrong) -> std::optional<QString> {
        const QString name = GetFileName(source);
        const QString password = dialogs.passwordBox(
            (wrong ? kWrongPasswordPrompt : kPasswordPrompt).arg(name), appTitle());
        // A cancelled box and a blank answer both come back empty, so either becomes nullopt.
        if (password.isEmpty())
            return std::nullopt;
        return password;
    };
}

}  // namespace slate
