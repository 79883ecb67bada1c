// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <optional>

#include "office/uno/unoslidepictures.h"
#include "verify/presentationdigest.h"

namespace slate::uno_detail {

namespace css = com::sun::star;

// The reader this program loads into the office it talks to, so that a presentation is read
// there in one call rather than over the connection shape by shape. An office that cannot
// load it (another machine's, say) is read over the connection as before.
class InOfficeReader {
  public:
    // `library`: the reader's shared library; empty: none, every reading goes over the wire.
    explicit InOfficeReader(QString library) : library_(std::move(library)) {}

    // The digest as the office reads it itself, or nullopt when this office has no reader.
    // UNO exceptions of the reading pass through, as they do when read over the connection.
    std::optional<PresentationDigest> describe(
        const css::uno::Reference<css::uno::XInterface>& document,
        const css::uno::Reference<css::uno::XComponentContext>& context,
        const DigestReading& reading);

    // Draws slides as drawSlides() does, in the office, in one call; nullopt when this office
    // has no reader. UNO exceptions pass through.
    std::optional<QList<int>> draw(const css::uno::Reference<css::uno::XInterface>& document,
                                   const css::uno::Reference<css::uno::XComponentContext>& context,
                                   const SlideDrawing& drawing);

    // Whether the reader runs in the office last read from.
    bool loaded() const { return reader_.is(); }

  private:
    // The reader in the office behind `context`, loaded on first use; null when it cannot be.
    css::uno::Reference<css::task::XJob> readerIn(
        const css::uno::Reference<css::uno::XComponentContext>& context);

    QString library_;
    // The office the reader below was loaded into, or failed to load into: a new office
    // (after a restart) gets a new try.
    css::uno::Reference<css::uno::XComponentContext> loadedInto_;
    css::uno::Reference<css::task::XJob> reader_;
};

}  // namespace slate::uno_detail
