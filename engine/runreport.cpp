// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "engine/runreport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include "common/platform/filesystem.h"
#include "engine/filefonts.h"

namespace slate {

// Maps each status to the word scripts read in the report's "status" field, such as UpToDate to
// "up-to-date".
QString statusName(FileReport::Status status) {
    switch (status) {
        case FileReport::Status::Converted:
            return QStringLiteral("converted");
        case FileReport::Status::Failed:
            return QStringLiteral("failed");
        case FileReport::Status::UpToDate:
            return QStringLiteral("up-to-date");
        case FileReport::Status::Skipped:
            return QStringLiteral("skipped");
        case FileReport::Status::Verified:
            return QStringLiteral("verified");
    }
    // Reached only for a value outside the five enumerators; the line then carries an empty
    // status.
    return {};
}

bool RunReport::open(const QString& path, QString* why) {
    // Taken once here, so every line of this report names the same host.
    host_ = QSysInfo::machineHostName();
    // Standard output opens without fail, so "-" never returns false or sets `why`.
    if (path == QLatin1String("-")) {
        file_.openStandardOutput();
        return true;
    }
    return file_.open(path, why);
}

bool RunReport::write(const FileReport& report) {
    // This reason stands when the report was never opened; when it is open, append's own reason
    // can take its place.
    QString why = QStringLiteral("the report is not open");
    if (file_.isOpen() && file_.append(line(report, host_, shard_), &why))
        return true;
    // Counting comes before the callback, so lost() already includes this line when onLost runs.
    ++lost_;
    if (onLost)
        onLost(report, why);
    return false;
}

QByteArray RunReport::line(const FileReport& report, const QString& host, const QString& shard) {
    QJsonObject object{{QStringLiteral("source"), report.source},
                       {QStringLiteral("target"), report.target},
                       {QStringLiteral("status"), statusName(report.status)},
                       {QStringLiteral("seconds"), qRound(report.seconds * 1000) / 1000.0},
                       {QStringLiteral("host"), host}};
    if (!report.cause.isEmpty())
        object.insert(QStringLiteral("cause"), report.cause);
    if (!shard.isEmpty())
        object.insert(QStringLiteral("shard"), shard);
    if (!report.verdict.isEmpty()) {
        object.insert(QStringLiteral("verdict"), report.verdict);
        object.insert(QStringLiteral("differences"),
                      QJsonArray::fromStringList(report.differences));
    }
    if (!report.fonts.isEmpty())
        object.insert(QStringLiteral("fonts"), fontsToJson(report.fonts));
    // Compact JSON has no line breaks of its own, so the added newline makes each report exactly
    // one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QString reportClash(const QString& reportPath, const QStringList& sources,
                    const QStringList& results, FileSystem& fs, bool* isSource) {
    // Lines land in whatever the report's name leads to; a result replaces its own name.
    QString where = fs.canonicalPath(reportPath);
    if (where.isEmpty()) {
        // Not there yet: made where its name leads, through a link that leads nowhere yet too.
        QString path = reportPath;
        // At most 40 hops, so a loop of links still ends.
        for (int hops = 0; hops < 40 && QFileInfo(path).isSymLink(); ++hops)
            path = QFileInfo(path).symLinkTarget();
        where = fs.resolvedPath(path);
    }
    const QString file = fs.identity(reportPath);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        // An empty identity matches no source, since two empty identities would otherwise count as
        // equal.
        if (!file.isEmpty() && fs.identity(sources.at(i)) == file) {
            *isSource = true;
            return sources.at(i);
        }
        // Checked after the source at the same position, so the first clash in list order wins;
        // positions beyond `results` test only sources.
        if (i < results.size() && fs.resolvedPath(results.at(i)) == where) {
            *isSource = false;
            return results.at(i);
        }
    }
    return {};
}

}  // namespace slate
