// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/uno/officeoptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "common/platform/filesystem.h"
#include "common/programfolder.h"
#include "office/uno/inoffice/presentationreader.h"

namespace slate {

namespace {

const QString kProfilesBelowCache = QStringLiteral("/slatemere-converter/office-profiles");

// A folder only this user can enter: created so, or found so.
bool isPrivateFolder(const QString& path) {
    const QFileInfo info(path);
    constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return info.isDir() && !info.isSymLink() && info.ownerId() == currentUserId() &&
           (info.permissions() & kOthers) == 0;
}

// True when `folder` is there to write in, or its nearest existing folder above it is: a
// read-only home, or a file in the way, fails.
bool canBeMade(const QString& folder) {
    QFileInfo info(folder);
    while (!info.exists() && !info.isSymLink()) {
        const QString above = info.absolutePath();
        if (above == info.absoluteFilePath())
            return false;
        info = QFileInfo(above);
    }
    return info.isDir() && info.isWritable();
}

}  // namespace

QString defaultReaderLibrary() {
    // Without the application object the program's folder cannot be asked for.
    const QString folder = QCoreApplication::instance() ? ProgramFolder() : QString();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QLatin1String(kReaderLibraryName));
}

OfficeOptions OfficeOptions::fromEnvironment() {
    OfficeOptions options;
    options.officeExecutable = qEnvironmentVariable("SLATEMERE_OFFICE");
    options.connectUrl = qEnvironmentVariable("SLATEMERE_OFFICE_URL");
    return options;
}

void OfficeOptions::limitWaitsTo(int seconds) {
    callTimeoutSeconds = seconds;
    startTimeoutSeconds = seconds;
}

QString OfficeOptions::effectiveProfileDir() const {
    return profileDir.isEmpty() ? defaultProfileFolder().path : profileDir;
}

ProfileFolder defaultProfileFolder(const QString& cacheHome, const QString& home,
                                   const QString& tempFolder) {
    QString unusable;
    // Judged now, so that a folder that cannot be made falls back here instead of failing
    // the office later; nothing is made until an office needs it.
    const auto usable = [&unusable](const QString& folder) {
        if (canBeMade(folder))
            return true;
        unusable = folder;
        return false;
    };
    if (QDir::isAbsolutePath(cacheHome)) {
        const QString folder = QDir::cleanPath(cacheHome) + kProfilesBelowCache;
        if (usable(folder))
            return {folder, false, {}};
    }
    if (unusable.isEmpty() && QDir::isAbsolutePath(home) && QFileInfo(home).isDir()) {
        const QString folder =
            QDir::cleanPath(home) + QStringLiteral("/.cache") + kProfilesBelowCache;
        if (usable(folder))
            return {folder, false, {}};
    }
    // The temporary folder is shared by every user: a folder of ours that someone else made
    // first, or opened up, is not used.
    const QString own =
        QDir(tempFolder).filePath(QStringLiteral("slatemere-converter-%1").arg(currentUserId()));
    QDir().mkdir(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (isPrivateFolder(own))
        return {own + QStringLiteral("/office-profiles"), true, unusable};
    return {{},
            false,
            unusable,
            QStringLiteral("the profile folder \"%1\" cannot be used: it belongs to another "
                           "user or is open to others")
                .arg(QDir::toNativeSeparators(own))};
}

ProfileFolder defaultProfileFolder() {
    return defaultProfileFolder(qEnvironmentVariable("XDG_CACHE_HOME"),
                                qEnvironmentVariable("HOME"), QDir::tempPath());
}

}  // namespace slate
