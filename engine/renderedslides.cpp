// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "engine/renderedslides.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <mutex>
#include <optional>

#include "common/programexit.h"

namespace slate {

namespace {

// The pictures of a deck's slides are its content: a program ended by a signal removes them
// too, once its offices (which may still be drawing into the folder) have ended.
class RenderedFolder {
  public:
    RenderedFolder() : state_(std::make_shared<State>()) {
        hook_ = program::addLateExitHook([state = state_] {
            std::lock_guard lock(state->mutex);
            state->ended = true;
            if (state->dir)
                state->dir->remove();
        });
        std::lock_guard lock(state_->mutex);
        if (!state_->ended)
            state_->dir.emplace(QDir::tempPath() + QStringLiteral("/slatemere-pictures-XXXXXX"));
    }
    ~RenderedFolder() { program::removeExitHook(hook_); }
    RenderedFolder(const RenderedFolder&) = delete;
    RenderedFolder& operator=(const RenderedFolder&) = delete;

    bool isValid() const { return state_->dir && state_->dir->isValid(); }
    QString path() const { return state_->dir ? state_->dir->path() : QString(); }

  private:
    struct State {
        std::mutex mutex;
        bool ended = false;
        std::optional<QTemporaryDir> dir;
    };
    std::shared_ptr<State> state_;
    int hook_ = 0;
};

// The files of `slides` (all when empty) drawn at `width`, each in its slide's place in a list
// as long as the document's slides (`count`; -1: as many as were drawn); a slide not drawn has
// an empty path.
SlidePictureFiles renderAll(OfficeBridge& bridge, const OfficeRef& document, const QString& folder,
                            const QString& baseName, int width, const QList<int>& slides = {},
                            qsizetype count = -1) {
    const QStringList paths = bridge.renderSlides(document, folder, baseName, width, slides);
    SlidePictureFiles files(count < 0 ? paths.size() : count);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const qsizetype at = slides.isEmpty() ? i : slides.value(i) - 1;
        if (at >= 0 && at < files.size())
            files[at] = paths[i];
    }
    return files;
}

// The slides of `suspects` that a document of `count` slides has.
QList<int> within(const QList<int>& suspects, qsizetype count) {
    QList<int> slides;
    for (const int slide : suspects) {
        if (slide <= count)
            slides << slide;
    }
    return slides;
}

}  // namespace

QList<SlidePictureDifference> comparePictures(OfficeBridge& bridge, const OfficeRef& source,
                                              const OfficeRef& result, const QString& dir,
                                              const QString& name, const QList<int>& named) {
    const RenderedFolder rendered;
    if (!rendered.isValid())
        throw AppError(QStringLiteral("No temporary folder for the slides' pictures."));
    const QString folder = rendered.path();
    const SlidePictureFiles sourceSurvey =
        renderAll(bridge, source, folder, QStringLiteral("ss"), kPictureSurveyWidth);
    const SlidePictureFiles resultSurvey =
        renderAll(bridge, result, folder, QStringLiteral("rs"), kPictureSurveyWidth);
    const QList<int> suspects = slidesToCompareFilesClosely(sourceSurvey, resultSurvey, named);
    if (suspects.isEmpty())
        return {};
    const qsizetype sourceCount = sourceSurvey.size(), resultCount = resultSurvey.size();
    const SlidePictureFiles sources =
        renderAll(bridge, source, folder, QStringLiteral("s"), kPictureWidth,
                  within(suspects, sourceCount), sourceCount);
    const SlidePictureFiles results =
        renderAll(bridge, result, folder, QStringLiteral("r"), kPictureWidth,
                  within(suspects, resultCount), resultCount);
    return comparePictureFiles(sources, results, dir, name);
}

}  // namespace slate
