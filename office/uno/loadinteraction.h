// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QStringList>

#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>

#include <mutex>

#include "office/officebridge.h"

namespace slate::uno_detail {

namespace css = com::sun::star;

// The office's questions while a document loads, answered here so that it never shows a box of
// its own nor waits for a person. A document that asks for a password gets the next one to
// try, and a refusal once they are used up; any other question is refused where it can be, as
// the office decides it when a load has no handler at all. The office may ask from a thread of
// the bridge's own.
class LoadInteraction : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
  public:
    explicit LoadInteraction(QStringList passwords) : passwords_(std::move(passwords)) {}

    void SAL_CALL
    handle(const css::uno::Reference<css::task::XInteractionRequest>& request) override;

    // Whether a password was asked for, and how many were given.
    void tell(DocumentPasswords& passwords) const;

  private:
    mutable std::mutex mutex_;
    const QStringList passwords_;
    bool asked_ = false;
    int given_ = 0;
};

}  // namespace slate::uno_detail
