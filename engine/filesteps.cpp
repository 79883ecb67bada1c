// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "engine/filesteps.h"

#include "common/errorpolicy.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/platform/filesystem.h"
#include "common/savefolder.h"
#include "engine/batchrun.h"
#include "engine/convertsteps.h"
#include "engine/renderedslides.h"
#include "engine/resultfile.h"
#include "joblist/joblist.h"
#include "office/fileurl.h"
#include "office/officecalls.h"
#include "verify/pictures/picturepage.h"

namespace slate {

namespace {

constexpr QChar kSlash = QLatin1Char('/');

QString quoted(const QString& path) {
    return quotedName(path);
}

// A failure's message, followed by its cause when one is known.
QString withCause(const QString& message, const QString& cause) {
    return cause.isEmpty() ? message : message + QLatin1Char(' ') + cause;
}

// A locked source's cause, with how many passwords it was given.
QString lockedCause(const DocumentPasswords& passwords) {
    const QString cause = QStringLiteral("password-protected");
    if (passwords.given == 0)
        return cause;
    if (passwords.given == 1)
        return cause + QStringLiteral(" (the password did not open it)");
    return cause + QStringLiteral(" (none of the %1 passwords opened it)").arg(passwords.given);
}

}  // namespace

FileSlots::FileSlots() = default;
FileSlots::~FileSlots() = default;
FileSlots::FileSlots(FileSlots&&) noexcept = default;
FileSlots& FileSlots::operator=(FileSlots&&) noexcept = default;

FileSteps::FileSteps(JobList& jobs, RunView& view, FileSystem& files, RunResults& results,
                     QChar separator)
    : jobs_(jobs), view_(view), files_(files), results_(results), separator_(separator) {}

bool FileSteps::start(GuardedProcedure& g, FileSlots& s, int index, const QString& source,
                      const Showing& showing) {
    // A row that is gone (the list was cleared meanwhile) has nothing to convert; going on
    // would only hand an empty path to the office and report the same loss five more times.
    if (!readRow(g, s, index, source, showing))
        return false;
    g.step(ConvertStep::ShowFileName, [&] {
        if (showing.name)
            view_.setProgressText(runtext::kProcessing + GetFileName(s.source, separator_));
    });
    g.step(ConvertStep::LetEventsRun, [&] { view_.processPendingEvents(); });
    g.step(ConvertStep::BusyBeforePlan, [&] { view_.setMousePointer(MousePointer::Busy); });
    planBasePath(g, s);
    g.step(ConvertStep::BusyBeforeOffice, [&] { view_.setMousePointer(MousePointer::Busy); });
    return true;
}

void FileSteps::convert(GuardedProcedure& g, FileSlots& s, OfficeBridge& bridge,
                        const OutputChoice& choice, const std::function<void()>& loaded) {
    if (s.onlyVerify) {
        verifyExisting(g, s, bridge, choice, loaded);
    } else {
        openDocument(g, s, bridge);
        if (loaded)
            loaded();
        planOutputPath(g, s, choice);
        if (s.verify && s.document)
            g.step(ConvertStep::CompareResult, [&] { readSource(s, bridge); });
        prepareSave(g, s, bridge);
        g.step(ConvertStep::SaveAndVerify, [&] { saveAndVerify(s, bridge); });
        if (s.verify && s.converted && s.sourceDigest)
            g.step(ConvertStep::CompareResult, [&] { compareResult(s, bridge); });
    }
    s.replacedFonts = s.fonts.finish(bridge);
    if (const auto changing = layoutChanging(s.replacedFonts); s.picturePage && !changing.isEmpty())
        s.picturePage->noteFonts(s.source, describeReplacements(changing));
    // A source never opened for lack of a result has nothing to close.
    if (!s.onlyVerify || s.document) {
        g.step(ConvertStep::CloseDocument, [&] {
            try {
                bridge.close(s.document, true);
            } catch (const OfficeGoneError&) {
                // An office that went just after the save took the document with it; the result
                // already has its name, whole, and the pool restarts the office before its
                // next file. Reported, the one file would be converted and failed at once.
                if (!s.converted)
                    throw;
            }
        });
        g.step(ConvertStep::ReleaseDocument, [&] { s.document.reset(); });
    }
    // The office's objects and the private save folder go here, on the office's thread, not
    // with the slots' last owner.
    s.serviceManager.reset();
    s.desktop.reset();
    s.dispatchHelper.reset();
    s.controller.reset();
    s.frame.reset();
    s.saveFolder.reset();
}

void FileSteps::finish(GuardedProcedure& g, FileSlots&) {
    g.step(ConvertStep::BusyAfterFile, [&] { view_.setMousePointer(MousePointer::Busy); });
}

bool FileSteps::readRow(GuardedProcedure& g, FileSlots& s, int index, const QString& source,
                        const Showing& showing) {
    const bool rowRead = g.step(ConvertStep::ReadRow, [&] {
        // Rows moved meanwhile still hold the file; only a row removed from the list is gone.
        // Its own place is looked at first, so a long list is not searched for every file.
        const bool listed = (index - 1 < jobs_.count() && jobs_.texts().at(index - 1) == source) ||
                            jobs_.texts().contains(source);
        if (!listed)
            throw AppError(QStringLiteral("%1 was removed from the list").arg(quoted(source)));
        s.source = source;
    });
    g.step(ConvertStep::ShowProgress, [&] {
        const int rowsNow = jobs_.count();
        if (rowsNow == 0)
            throw AppError(QStringLiteral("Division by zero"));
        const double value = showing.done / rowsNow * 100.0;
        if (value > 100.0)
            throw AppError(QStringLiteral("Invalid property value"));
        view_.setProgressValue(value);
    });
    return rowRead;
}

void FileSteps::planBasePath(GuardedProcedure& g, FileSlots& s) {
    // Only the file name's last extension goes: a dot in a folder name or an earlier
    // extension must not make the result land on another file's name. The pieces are those
    // of resultPathFor(), which decides which files of a run may meet.
    g.step(ConvertStep::TakeFileName, [&] { s.fileName = GetFileName(s.source, separator_); });
    g.step(ConvertStep::TakeExtension, [&] { s.extension = lastExtension(s.fileName); });
    g.step(ConvertStep::DropExtension,
           [&] { s.basePath = withoutExtension(s.source, s.extension); });
    g.step(ConvertStep::AddPptExtension, [&] { s.basePath += kResultExtension; });
}

void FileSteps::loadSource(GuardedProcedure& g, FileSlots& s, OfficeBridge& bridge) {
    g.step(ConvertStep::ObtainServiceManager,
           [&] { s.serviceManager = bridge.obtainServiceManager(kServiceManagerName); });
    // Only an office that answered is asked: an office that cannot start would be tried twice.
    if (s.serviceManager)
        s.fonts.start(bridge, s.source);
    g.step(ConvertStep::CreateDesktop,
           [&] { s.desktop = bridge.createInstance(s.serviceManager, kDesktopService); });
    g.step(ConvertStep::LoadDocument, [&] {
        refuseEmptySource(s.source);
        s.sourceTime = files_.modificationTime(s.source);
        s.passwords.asked = false;
        s.passwords.given = 0;
        try {
            s.document = officecalls::loadHidden(
                bridge, s.desktop, fileUrlFromPath(s.source, separator_), s.passwords);
        } catch (const OfficeUnavailableError&) {
            throw;
        } catch (const AppError&) {
            // The office says only that it cannot detect the type of a file that is not there.
            refuseMissingSource(s.source);
            throw;
        }
        s.locked = s.passwords.lockedOut(s.document);
        if (s.locked) {
            s.protectionCause = lockedCause(s.passwords);
            throw AppError(QStringLiteral("%1 is %2.").arg(quoted(s.source), s.protectionCause));
        }
        if (!s.document) {
            throw OfficeError(QStringLiteral("The office could not open %1; the file may be "
                                             "damaged or not a presentation.")
                                  .arg(quoted(s.source)));
        }
    });
}

void FileSteps::openDocument(GuardedProcedure& g, FileSlots& s, OfficeBridge& bridge) {
    loadSource(g, s, bridge);
    g.step(ConvertStep::CreateDispatchHelper, [&] {
        s.dispatchHelper = bridge.createInstance(s.serviceManager, kDispatchHelperService);
    });
    g.step(ConvertStep::GetController,
           [&] { s.controller = bridge.getCurrentController(s.document); });
    g.step(ConvertStep::GetFrame,
           [&] { s.frame = bridge.getFrame(bridge.getCurrentController(s.document)); });
}

void FileSteps::verifyExisting(GuardedProcedure& g, FileSlots& s, OfficeBridge& bridge,
                               const OutputChoice& choice, const std::function<void()>& loaded) {
    planOutputPath(g, s, choice);
    // Checked first: a source would be opened for nothing.
    const bool present = g.step(ConvertStep::CompareResult, [&] {
        const FileState result = files_.state(s.outputPath);
        if (!result.exists || !result.regularFile) {
            throw AppError(QStringLiteral("%1 has no result: %2 is not there.")
                               .arg(quoted(s.source), quoted(s.outputPath)));
        }
    });
    if (!present) {
        if (loaded)
            loaded();
        return;
    }
    loadSource(g, s, bridge);
    if (loaded)
        loaded();
    if (s.document) {
        g.step(ConvertStep::CompareResult, [&] {
            readSource(s, bridge);
            compareResult(s, bridge);
        });
    }
}

// The fonts this machine lacks are not read: the fonts the office replaced, tracked for the
// whole file, say more and are noted with every conversion.
void FileSteps::readSource(FileSlots& s, OfficeBridge& bridge) {
    s.sourceDigest = bridge.describePresentation(s.document);
}

// Reads the result back through the same office, read-only and unseen, and compares it with
// the source as it was read. The result itself is never changed.
void FileSteps::compareResult(FileSlots& s, OfficeBridge& bridge) {
    const OfficeRef result = officecalls::loadResultToRead(
        bridge, s.serviceManager, fileUrlFromPath(s.outputPath, separator_));
    if (!result) {
        s.verdict = unreadableVerdict();
        return;
    }
    try {
        s.verdict = compareDigests(*s.sourceDigest, bridge.describePresentation(result));
        if (!s.picturesDir.isEmpty() && s.picturePage)
            comparePicturesOf(s, bridge, result);
    } catch (...) {
        try {
            bridge.close(result, true);
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    bridge.close(result, true);
}

// The slides compared as pictures, with both documents still open. A slide only one of them
// has is left to the slide count, which already names it.
void FileSteps::comparePicturesOf(FileSlots& s, OfficeBridge& bridge, const OfficeRef& result) {
    const QList<SlidePictureDifference> differences = comparePictures(
        bridge, s.document, result, s.picturesDir, s.source, slidesNamedIn(s.verdict.differences));
    s.picturePage->add(s.source, differences);
    for (const SlidePictureDifference& d : differences) {
        if (d.sourcePicture.isEmpty() || d.resultPicture.isEmpty())
            continue;
        if (s.verdict.kind == Verdict::Kind::Same)
            s.verdict.kind = Verdict::Kind::Differs;
        s.verdict.differences << d.text();
    }
}

void FileSteps::refuseMissingSource(const QString& source) {
    if (!files_.state(source).exists) {
        throw AppError(QStringLiteral("%1 is gone: it was moved or deleted after it was listed.")
                           .arg(quoted(source)));
    }
}

void FileSteps::refuseEmptySource(const QString& source) {
    // The office opens an empty file as a new blank presentation and would "convert" it.
    const FileState state = files_.state(source);
    if (state.exists && state.regularFile && state.size == 0) {
        throw AppError(QStringLiteral("The file %1 is empty (0 bytes); there is nothing "
                                      "to convert.")
                           .arg(quoted(source)));
    }
}

void FileSteps::planOutputPath(GuardedProcedure& g, FileSlots& s, const OutputChoice& choice) {
    const auto inFolder = [&](const QString& folder) {
        return FixBackslashes(folder + separator_ + GetFileName(s.basePath, separator_),
                              separator_);
    };
    if (g.test(ConvertStep::TestIntoFolder, [&] { return choice.intoFolder(); })) {
        g.step(ConvertStep::PlanIntoFolder, [&] {
            // A folder emptied while the run handled events would send the result to the root.
            if (choice.folder.isEmpty())
                throw AppError(runtext::kNoFolder);
            s.outputPath = inFolder(choice.folder);
        });
    } else if (g.test(ConvertStep::TestBesideSource, [&] { return choice.besideSource(); })) {
        g.step(ConvertStep::PlanBesideSource,
               [&] { s.outputPath = inFolder(GetFolderPath(s.source, separator_)); });
    }
    g.step(ConvertStep::UseSlashes, [&] { s.outputPath.replace(separator_, kSlash); });
    g.step(ConvertStep::CollapseSlashes,
           [&] { s.outputPath = collapsePairs(s.outputPath, kSlash); });
}

void FileSteps::prepareSave(GuardedProcedure& g, FileSlots& s, OfficeBridge& bridge) {
    g.step(ConvertStep::PrepareUrl, [&] {
        s.targetUrl = fileUrlFromPath(s.outputPath, separator_);
        s.saveProperties[0] = officecalls::targetUrl(bridge, s.targetUrl);
    });
    g.step(ConvertStep::PrepareFilter,
           [&] { s.saveProperties[1] = officecalls::powerPoint97Filter(bridge); });
    g.step(ConvertStep::PrepareSelectionOnly,
           [&] { s.saveProperties[2] = officecalls::selectionOnly(bridge); });
}

void FileSteps::refuseUnprotected(FileSlots& s) {
    // The office's PowerPoint 97 export writes no password, whatever it is given: a result
    // would silently drop the source's protection.
    // A source that did not open has its cause already; the flag would not help it.
    if (!s.passwords.asked || s.saveUnprotected || s.locked)
        return;
    if (s.protectionCause.isEmpty())
        s.protectionCause =
            QStringLiteral("password-protected (its result could not keep the password)");
    throw AppError(QStringLiteral("%1 is password-protected and was not converted: LibreOffice "
                                  "cannot give a PowerPoint 97 file a password, and saving it "
                                  "without one was not allowed.")
                       .arg(quoted(s.source)));
}

void FileSteps::refuseOverwrites(const FileSlots& s) {
    const QString& target = s.outputPath;
    if (files_.sameFile(s.source, target)) {
        throw AppError(QStringLiteral("The output file %1 would replace its own source; the "
                                      "file was not converted and is left as it was.")
                           .arg(quoted(target)));
    }
    if (const std::optional<QString> other = results_.sourceAt(target)) {
        throw AppError(QStringLiteral("%1 was not converted: its result %2 would replace %3, "
                                      "which this run also converts; both are left as they "
                                      "were.")
                           .arg(quoted(s.source), quoted(target), quoted(*other)));
    }
    if (const std::optional<QString> earlier = results_.writtenFrom(target)) {
        throw AppError(QStringLiteral("%1 was not converted: its result %2 would replace the "
                                      "one this run made from %3.")
                           .arg(quoted(s.source), quoted(target), quoted(*earlier)));
    }
}

PropertyList FileSteps::saveProperties(const FileSlots& s) {
    PropertyList save;
    for (const std::optional<PropertyValue>& property : s.saveProperties) {
        // Without all three the office could save somewhere else, or not as PowerPoint 97.
        if (!property) {
            throw AppError(QStringLiteral("The save settings for %1 could not be prepared; "
                                          "nothing was saved.")
                               .arg(quoted(s.source)));
        }
        save.append(*property);
    }
    return save;
}

void FileSteps::saveAndVerify(FileSlots& s, OfficeBridge& bridge) {
    // With neither output option chosen no path was planned; there is no folder to blame.
    if (s.outputPath.isEmpty())
        throw AppError(runtext::kNoOutputChosen.arg(quoted(s.source)));
    refuseUnprotected(s);
    refuseOverwrites(s);
    PropertyList save = saveProperties(s);
    try {
        // The office writes into a private folder beside the result; the finished file then
        // takes its name in one step. So the name never holds half a file, and a link there
        // is replaced instead of written through.
        const QString written = saveIntoPrivateFolder(s, bridge, save);
        verifyWritten(written, s.outputPath);
        // The result carries the time of the source it was made from, so --update converts a
        // source changed during its conversion again. Stamped before it takes its name.
        if (s.sourceTime)
            files_.setModificationTime(written, *s.sourceTime);
        // The office's own file-creation mask may not be the caller's (a service's is). A
        // file system that keeps no modes (FAT) refuses; its files then have the modes its
        // mount gives every file, with or without the service.
        if (s.resultMode)
            files_.setPermissions(written, *s.resultMode);
        // The one who asked for it has gone: it must not find a result that was not reported.
        if (s.keepResult && !s.keepResult())
            throw AppError(
                QStringLiteral("%1 was not saved: the call has ended.").arg(quoted(s.outputPath)));
        const WriteProblem moved = files_.replace(written, s.outputPath);
        if (moved != WriteProblem::None) {
            throw AppError(
                withCause(QStringLiteral("%1 could not be written.").arg(quoted(s.outputPath)),
                          problemSentence(moved)));
        }
    } catch (...) {
        // A failed save leaves nothing behind, whatever the office got to write.
        s.saveFolder.reset();
        throw;
    }
    results_.record(s.outputPath, s.source);
    s.converted = true;
}

QString FileSteps::saveIntoPrivateFolder(FileSlots& s, OfficeBridge& bridge, PropertyList& save) {
    const QString& target = s.outputPath;
    const QString couldNotSave =
        QStringLiteral("The office could not save %1 as PowerPoint 97.").arg(quoted(target));
    const QString folder = GetFolderPath(target, kSlash);
    const QString name = GetFileName(target, kSlash);
    s.saveFolder = std::make_unique<SaveFolder>(files_, folder);
    if (s.saveFolder->path().isEmpty())
        throw AppError(withCause(couldNotSave, problemSentence(s.saveFolder->problem())));
    const QString written = s.saveFolder->path() + kSlash + name;
    officecalls::retarget(save, fileUrlFromPath(written, separator_));
    const DispatchResult result = officecalls::saveAs(bridge, s.dispatchHelper, s.frame, save);
    if (result.known && !result.succeeded()) {
        QString cause = problemSentence(files_.diagnose(folder, name, kRoomForASave));
        if (cause.isEmpty())
            cause = notAPresentation(files_.head(s.source, kSourceHeadSize));
        throw OfficeError(withCause(couldNotSave, cause));
    }
    return written;
}

void FileSteps::verifyWritten(const QString& written, const QString& target) {
    // A save cut short by a full disk can look like any of these.
    const auto failed = [&](const QString& message) {
        const WriteProblem problem = files_.diagnose(GetFolderPath(target, kSlash),
                                                     GetFileName(target, kSlash), kRoomForASave);
        return OfficeError(
            withCause(message, problem == WriteProblem::NoSpace ? problemSentence(problem) : ""));
    };
    const FileState state = files_.state(written);
    if (!state.exists || !state.regularFile)
        throw failed(QStringLiteral("The office did not write %1.").arg(quoted(target)));
    if (state.size == 0)
        throw failed(QStringLiteral("The office wrote an empty file %1.").arg(quoted(target)));
    if (!startsLikeCompoundFile(files_.head(written, 8))) {
        throw failed(QStringLiteral("The office wrote %1, but not as a PowerPoint 97 file.")
                         .arg(quoted(target)));
    }
}

}  // namespace slate
