// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "engine/renderedslides.h"

#include <QDir>
#include <QImage>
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

QList<QImage> renderAll(OfficeBridge& bridge, const OfficeRef& document, const QString& folder,
                        const QString& baseName) {
    QList<QImage> pictures;
    for (const QString& path : bridge.renderSlides(document, folder, baseName, kPictureWidth)) {
        QImage picture(path);
        if (picture.isNull())
            throw OfficeError(QStringLiteral("The office rendered no picture at %1").arg(path));
        pictures << picture;
    }
    return pictures;
}

}  // namespace

QList<SlidePictureDifference> comparePictures(OfficeBridge& bridge, const OfficeRef& source,
                                              const OfficeRef& result, const QString& dir,
                                              const QString& name) {
    const RenderedFolder rendered;
    if (!rendered.isValid())
        throw AppError(QStringLiteral("No temporary folder for the slides' pictures."));
    const QList<QImage> sources = renderAll(bridge, source, rendered.path(), QStringLiteral("s"));
    const QList<QImage> results = renderAll(bridge, result, rendered.path(), QStringLiteral("r"));
    return comparePictureLists(sources, results, dir, name);
}

}  // namespace slate
