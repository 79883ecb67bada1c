// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "cli/cliinputs.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "cli/console.h"
#include "common/errorlocations.h"
#include "common/errorpolicy.h"
#include "common/files.h"
#include "common/lines.h"
#include "joblist/addfolder.h"
#include "joblist/joblist.h"
#include "joblist/treefiles.h"

namespace slate {

namespace {

// Number and noun agree: counted(1, "duplicate", "duplicates") gives "1 duplicate", and 3 gives "3
// duplicates".
QString counted(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

const QString kPathTooLong = QStringLiteral("path too long for the office to open; left out");
// Reading a FIFO would wait for a writer, a device may never end: neither is a deck.
const QString kNotRegular = QStringLiteral("not a regular file (a FIFO, device or socket)");

// Drops every trailing slash but keeps a lone "/": "talks//" gives "talks", and "/" stays "/".
QString withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Tells one source file from another: its folder with links resolved, and its own name. A
// link to a file stays a source of its own, since its result gets its own name.
class SourceKeys {
  public:
    // Only the folder is resolved, and each answer is cached by the folder's absolute text.
    // canonicalPath is empty for a folder it cannot resolve, and the absolute text is used
    // instead. For example, with link pointing at /data/talks, link/a.odp and /data/talks/a.odp
    // give the same key.
    QString of(const QString& path) {
        const QFileInfo info(path);
        const QString folder = info.absolutePath();
        auto it = realFolders_.constFind(folder);
        if (it == realFolders_.constEnd()) {
            const QString real = QDir(folder).canonicalPath();
            it = realFolders_.insert(folder, real.isEmpty() ? folder : real);
        }
        return *it + QLatin1Char('/') + info.fileName();
    }

  private:
    // Maps absolute folder text to the resolved folder, so a walk through many files in one folder
    // resolves that folder once.
    QHash<QString, QString> realFolders_;
};

}  // namespace

// Each count above zero gives one remark, always in this order. pattern is the file pattern, as in
// 2 files not matching *.odp. The byName count is not pluralised: 1 left out by name.
QStringList InputSkips::remarks(const QString& pattern) const {
    QStringList parts;
    if (unreadable > 0)
        parts << counted(unreadable, "folder could not be read", "folders could not be read");
    if (undecodable > 0)
        parts << counted(undecodable, "name not valid UTF-8", "names not valid UTF-8");
    if (notMatching > 0)
        parts << counted(notMatching, "file", "files") + QStringLiteral(" not matching ") + pattern;
    if (duplicates > 0)
        parts << counted(duplicates, "duplicate", "duplicates");
    if (byName > 0)
        parts << QStringLiteral("%1 left out by name").arg(byName);
    if (tooLong > 0)
        parts << counted(tooLong, "file", "files") + QStringLiteral(" left out: path too long");
    if (notRegular > 0)
        parts << counted(notRegular, "not a regular file", "not regular files");
    return parts;
}

// Builds the pattern *. plus the extension, for example *.odp. Every file found is appended to
// jobs at most once per source key, across all given paths. Returns false at the first given path
// that is undecodable, missing, or neither a file nor a folder, after writing why; jobs already
// appended stay appended.
bool addCommandLinePaths(const ConvertArguments& arguments, JobList& jobs, ErrorReporter& reporter,
                         FileSystem& fs, QTextStream& err, InputSkips& skips) {
    const QString pattern = QStringLiteral("*.") + arguments.extension;
    SourceKeys keys;
    QSet<QString> listed;
    QSet<QString> noticed;
    // Duplicates are counted, not listed again. A file given alone and also inside a given folder
    // is one example.
    const auto add = [&](const QString& file) {
        const QString key = keys.of(file);
        if (listed.contains(key)) {
            ++skips.duplicates;
            return;
        }
        listed.insert(key);
        jobs.append(file);
    };
    // A folder given twice, or inside another given folder, is walked again: say it once.
    const WalkNotice notice = [&](const QString& path, WalkSkip why) {
        if (noticed.contains(path))
            return;
        noticed.insert(path);
        // Counts the skip and writes the problem unless the problem text is empty, which keeps
        // not-matching files silent.
        const auto skipped = [&](int& count, const QString& problem) {
            ++count;
            if (!problem.isEmpty())
                writeProblem(err, withoutTrailingSlash(path), problem);
        };
        switch (why) {
            case WalkSkip::Unreadable:
                return skipped(skips.unreadable,
                               QStringLiteral("cannot read this folder; skipped"));
            case WalkSkip::PathTooLong: {
                // Every file the office would have been given is named, found through open
                // folders; only a tree that cannot be searched that way counts as unread.
                bool complete = false;
                // Only names the walk would have taken count: they must match the pattern and not
                // start with ~ or a dot.
                for (const QString& file : fs.filesBeneath(path, &complete)) {
                    const QString name = QFileInfo(file).fileName();
                    if (MatchesWildcard(name, pattern) && !name.startsWith(QLatin1Char('~')) &&
                        !name.startsWith(QLatin1Char('.'))) {
                        ++skips.tooLong;
                        writeProblem(err, file, kPathTooLong);
                    }
                }
                // complete is false when the search could not cover the whole tree; the folder
                // then also counts as unread.
                if (!complete)
                    skipped(skips.unreadable, QStringLiteral("path too long to open; skipped"));
                return;
            }
            case WalkSkip::FilePathTooLong:
                return skipped(skips.tooLong, kPathTooLong);
            // Always counted, but written only with --verbose. A name that does not start with ~
            // is reported as hidden.
            case WalkSkip::LeftOutByName:
                ++skips.byName;
                if (arguments.verbose) {
                    writeProblem(err, path,
                                 QFileInfo(path).fileName().startsWith(QLatin1Char('~'))
                                     ? QStringLiteral("the name starts with \"~\"; left out")
                                     : QStringLiteral("a hidden file; left out"));
                }
                return;
            case WalkSkip::UndecodableName:
                // The path is also recorded in undecodablePaths, without its trailing slash,
                // besides being counted.
                skips.undecodablePaths << withoutTrailingSlash(path);
                return skipped(skips.undecodable,
                               QStringLiteral("name is not valid UTF-8; skipped"));
            case WalkSkip::NotMatching:
                return skipped(skips.notMatching, {});
            case WalkSkip::NotRegularFile:
                return skipped(skips.notRegular, kNotRegular + QStringLiteral("; skipped"));
        }
    };
    for (const QString& given : arguments.paths) {
        // An argument listed as undecodable stops the whole list before any file test.
        if (arguments.undecodable.contains(given)) {
            writeProblem(err, given, kUndecodableName);
            return false;
        }
        const QString path = commandLinePath(given);
        // Tests run in order: folder, regular file, then anything else that exists. An empty
        // argument never reaches the file or exists tests; unless the folder test accepts it, it
        // ends with the not-found message.
        if (FolderExists(path, fs)) {
            AddFilesOfTree(
                path, {pattern, reporter, location::kAddFolder, ProcessEvents(), add, notice}, fs);
        } else if (!given.isEmpty() && IsExistingFile(path, fs)) {
            add(path);
        } else if (!given.isEmpty() && fs.state(path).exists) {
            writeProblem(err, given, kNotRegular);
            return false;
        } else {
            writeProblem(err, given, QStringLiteral("No such file or folder"));
            return false;
        }
    }
    return true;
}

}  // namespace slate
