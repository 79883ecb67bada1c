// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace slate {

class BatchRun;
class Dialogs;

inline const QString kPasswordPrompt = QStringLiteral("%1 is password-protected.\r\n\r\nPassword:");
inline const QString kWrongPasswordPrompt =
    QStringLiteral("The password for %1 was wrong.\r\n\r\nPassword:");
inline const QString kUnprotectedQuestion = QStringLiteral(
    "%1 is password-protected. LibreOffice cannot give a PowerPoint 97 file a password, so its "
    "result, and that of any other protected file of this run, would open without one.\r\n\r\n"
    "Convert password-protected files without their password?");

// The window's part when a run meets password-protected files: once a run whether their
// results may be saved without a password, then each file's password through the input box.
void askPasswordsThrough(BatchRun& run, Dialogs& dialogs);

}  // namespace slate
