// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "engine/resultfile.h"

#include <QtEndian>

#include "common/paths.h"

namespace slate {

QString lastExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // lastIndexOf gives -1 when there is no dot, so "dot <= 0" covers both a name without a dot
    // and one whose only dot leads it, such as ".hidden".
    return dot <= 0 ? QString() : fileName.mid(dot);
}

QString withoutExtension(const QString& path, const QString& extension) {
    // An empty extension always matches endsWith, and chopping zero characters leaves the path
    // whole.
    return path.endsWith(extension) ? path.chopped(extension.size()) : path;
}

QString resultPathFor(const QString& sourcePath, QChar separator) {
    // The extension is looked for only in the file name part, so a dot in a folder name is never
    // cut: "a.odp.odp" loses ".odp" and gains ".ppt".
    return withoutExtension(sourcePath, lastExtension(GetFileName(sourcePath, separator))) +
           kResultExtension;
}

bool startsLikeCompoundFile(const QByteArray& head) {
    static const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // A head shorter than the eight-byte signature never matches.
    return head.startsWith(signature);
}

QString notAPresentation(const QByteArray& head) {
    // An OpenDocument package opens with an uncompressed entry "mimetype" naming its kind.
    constexpr int kNameAt = 30;
    // Thirty bytes is the fixed part of a ZIP local file header, which must be present before its
    // fields can be read.
    if (head.size() < kNameAt || !head.startsWith("PK\x03\x04"))
        return {};
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    // These are the ZIP local header's name length, extra field length and compressed size fields;
    // "mimetype" is stored uncompressed, so its size is the type's length.
    const int nameLength = qFromLittleEndian<quint16>(bytes + 26);
    const int extraLength = qFromLittleEndian<quint16>(bytes + 28);
    const int dataLength = static_cast<int>(qFromLittleEndian<quint32>(bytes + 18));
    if (head.mid(kNameAt, nameLength) != "mimetype")
        return {};
    // The type follows the name and the extra field: with an 8-byte name and no extra field it
    // starts at byte 38. A head cut short yields fewer bytes than dataLength.
    const QByteArray type = head.mid(kNameAt + nameLength + extraLength, dataLength);
    static const QByteArray kOpenDocument("application/vnd.oasis.opendocument.");
    // A truncated type, a non-OpenDocument type or an OpenDocument presentation gives no sentence;
    // only other OpenDocument kinds, such as a text, are named.
    if (type.size() != dataLength || !type.startsWith(kOpenDocument) ||
        type.startsWith(kOpenDocument + "presentation"))
        return {};
    return QStringLiteral("The source file is not a presentation (%1).")
        .arg(QString::fromLatin1(type));
}

QString problemSentence(WriteProblem problem) {
    using Problem = WriteProblem;
    switch (problem) {
        case Problem::PermissionDenied:
            return QStringLiteral("You have no permission to write in the folder.");
        case Problem::NoSpace:
            return QStringLiteral("There is no space left on the device.");
        case Problem::ReadOnlyFileSystem:
            return QStringLiteral("The folder is on a read-only file system.");
        case Problem::NameTooLong:
            return QStringLiteral("The file name is too long for the file system.");
        case Problem::FolderInTheWay:
            return QStringLiteral("A folder of that name is in the way.");
        case Problem::FolderMissing:
            return QStringLiteral("The folder does not exist.");
        // None and Unknown give an empty sentence, so nothing is added after the message.
        case Problem::None:
        case Problem::Unknown:
            break;
    }
    return {};
}

// Each registry starts with its own shared state until shareWith joins it to another.
RunResults::RunResults(FileSystem& files) : files_(files), shared_(std::make_shared<Shared>()) {}

void RunResults::shareWith(const RunResults& other) {
    shared_ = other.shared_;
}

void RunResults::clear() {
    std::lock_guard lock(shared_->mutex);
    shared_->written.clear();
    shared_->sourcesByIdentity.clear();
}

void RunResults::noteSources(const QStringList& sources) {
    // The map is built before locking, so the file-system queries never hold the mutex; within one
    // call the first source per identity wins and sources without an identity are skipped.
    QHash<QString, QString> byIdentity;
    for (const QString& source : sources) {
        const QString identity = files_.identity(source);
        if (!identity.isEmpty() && !byIdentity.contains(identity))
            byIdentity.insert(identity, source);
    }
    std::lock_guard lock(shared_->mutex);
    shared_->sourcesByIdentity.insert(byIdentity);
}

std::optional<QString> RunResults::sourceAt(const QString& target) const {
    const QString identity = files_.identity(target);
    // A target the file system gives no identity for can match no source.
    if (identity.isEmpty())
        return std::nullopt;
    std::lock_guard lock(shared_->mutex);
    const auto it = shared_->sourcesByIdentity.constFind(identity);
    if (it == shared_->sourcesByIdentity.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> RunResults::writtenFrom(const QString& target) const {
    const std::optional<FileId> id = files_.fileId(target);
    // A target without a file id can never match; an entry recorded without an id never matches
    // either, since an empty optional compares unequal to a present one.
    if (!id)
        return std::nullopt;
    std::lock_guard lock(shared_->mutex);
    for (const Written& w : shared_->written) {
        // An inode number alone is no proof: once another program replaces a result of ours,
        // its number is free for whatever file lands next, at any name. The file at `target`
        // is ours only while the one we wrote still stands where we put it: then its number
        // cannot have been given to another file.
        if (w.id == id && files_.fileId(w.path) == w.id)
            return w.source;
    }
    return std::nullopt;
}

void RunResults::record(const QString& target, const QString& source) {
    // The resolved path and id are taken outside the lock, as the file exists right after being
    // written.
    Written written{files_.resolvedPath(target), files_.fileId(target), source};
    std::lock_guard lock(shared_->mutex);
    shared_->written.append(std::move(written));
}

}  // namespace slate
