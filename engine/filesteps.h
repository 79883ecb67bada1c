// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "common/platform/filesystem.h"
#include "engine/filefonts.h"
#include "engine/runview.h"
#include "office/officebridge.h"
#include "verify/fonts/fontreplacements.h"
#include "verify/presentationdigest.h"

namespace slate {

class GuardedProcedure;
class JobList;
class PicturePage;
class RunResults;
class SaveFolder;

// Everything one file's steps produce. A fresh set for every file: a step that fails leaves
// its slot empty instead of handing the previous file's object or path to the next steps.
struct FileSlots {
    FileSlots();
    ~FileSlots();
    FileSlots(FileSlots&&) noexcept;
    FileSlots& operator=(FileSlots&&) noexcept;

    QString source;
    QString fileName;
    QString extension;
    QString basePath;
    QString outputPath;
    QString targetUrl;
    OfficeRef serviceManager;
    OfficeRef desktop;
    OfficeRef document;
    OfficeRef dispatchHelper;
    OfficeRef controller;
    OfficeRef frame;
    std::array<std::optional<PropertyValue>, 3> saveProperties;
    // Where the office writes before the result takes its name.
    std::unique_ptr<SaveFolder> saveFolder;
    // The source's modification time as the office began to read it.
    std::optional<FileTime> sourceTime;
    bool converted = false;
    // Given to the document should it ask for one as it opens; what came of them.
    DocumentPasswords passwords;
    // The result of a protected source may be saved without a password, which the office's
    // PowerPoint 97 export cannot write.
    bool saveUnprotected = false;
    // The permission bits the result gets before it takes its name; unset: the office's.
    std::optional<unsigned> resultMode;
    // Asked just before the result takes its name: false discards it.
    std::function<bool()> keepResult;
    // The source asked for a password and none given opened it.
    bool locked = false;
    // Why the file failed for its password, in a report's words; empty when it did not.
    QString protectionCause;

    // Read the result back and compare it with the source; or only that, with the result
    // that is already there (no conversion).
    bool verify = false;
    bool onlyVerify = false;
    // Where pictures of the slides that differ go; empty: no picture comparison.
    QString picturesDir;
    // What the run shows of those pictures; set with picturesDir.
    PicturePage* picturePage = nullptr;
    // The source as it was loaded: the export changes the open document (a field then shows a
    // value where a fresh load shows none), so it is read before, as verify reads it.
    std::optional<PresentationDigest> sourceDigest;
    Verdict verdict;
    // The deck's fonts the office showed in others while it loaded, saved and pictured it.
    FileFonts fonts;
    QList<FontReplacement> replacedFonts;
};

// Whether and how a run reads each result back and compares it with its source.
struct VerifyOptions {
    bool enabled = false;
    // Sources whose existing result is only compared, not made again (the verify command,
    // results found up to date); asked on the run's thread as each file starts.
    std::function<bool(const QString& source)> onlyVerify;
    // Where pictures of the slides that differ go; empty: no picture comparison.
    QString picturesDir;
    // Collects them from every office for one page; set with picturesDir.
    std::shared_ptr<PicturePage> picturePage;
};

// One file's steps, 110 to 166, written once. The run calls them in three parts: the first
// and the last on the thread that started the run, because they touch the list and the view;
// the office's part on the thread of the office that converts the file.
class FileSteps {
  public:
    FileSteps(JobList& jobs, RunView& view, FileSystem& files, RunResults& results,
              QChar separator);

    // How step 112 and 114 show a file: the bar's value (`done` of the rows now, in hundreds)
    // and whether the bar names it.
    struct Showing {
        double done = 0;
        bool name = true;
    };
    // 110 to 128, on the run's thread, letting the window's events run at 116, for `source`,
    // the run's file `index` (1-based). False when its row is gone from the list; the file
    // then has nothing for an office and goes straight to finish().
    bool start(GuardedProcedure& g, FileSlots& s, int index, const QString& source,
               const Showing& showing);
    // 130 to 164 on the office's thread, with the output options taken as the file started.
    // `loaded` runs once the office has opened the document (or failed to). With
    // `s.onlyVerify` the result already there is compared instead of a new one made.
    void convert(GuardedProcedure& g, FileSlots& s, OfficeBridge& bridge,
                 const OutputChoice& choice, const std::function<void()>& loaded = {});
    // 166, on the run's thread.
    void finish(GuardedProcedure& g, FileSlots& s);

    QChar separator() const { return separator_; }

  private:
    bool readRow(GuardedProcedure& g, FileSlots& s, int index, const QString& source,
                 const Showing& showing);
    void planBasePath(GuardedProcedure& g, FileSlots& s);
    void loadSource(GuardedProcedure& g, FileSlots& s, OfficeBridge& bridge);
    void openDocument(GuardedProcedure& g, FileSlots& s, OfficeBridge& bridge);
    void verifyExisting(GuardedProcedure& g, FileSlots& s, OfficeBridge& bridge,
                        const OutputChoice& choice, const std::function<void()>& loaded);
    void compareResult(FileSlots& s, OfficeBridge& bridge);
    // Reads the open source into s.sourceDigest.
    void readSource(FileSlots& s, OfficeBridge& bridge);
    void comparePicturesOf(FileSlots& s, OfficeBridge& bridge, const OfficeRef& result);
    void planOutputPath(GuardedProcedure& g, FileSlots& s, const OutputChoice& choice);
    void prepareSave(GuardedProcedure& g, FileSlots& s, OfficeBridge& bridge);
    void saveAndVerify(FileSlots& s, OfficeBridge& bridge);

    void refuseMissingSource(const QString& source);
    void refuseEmptySource(const QString& source);
    void refuseOverwrites(const FileSlots& s);
    static void refuseUnprotected(FileSlots& s);
    static PropertyList saveProperties(const FileSlots& s);
    // Has the office save into a fresh private folder; the path of the file it wrote.
    QString saveIntoPrivateFolder(FileSlots& s, OfficeBridge& bridge, PropertyList& save);
    void verifyWritten(const QString& written, const QString& target);

    JobList& jobs_;
    RunView& view_;
    FileSystem& files_;
    RunResults& results_;
    QChar separator_;
};

}  // namespace slate
