// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/uno/loadinteraction.h"

#include <com/sun/star/task/DocumentMSPasswordRequest.hpp>
#include <com/sun/star/task/DocumentMSPasswordRequest2.hpp>
#include <com/sun/star/task/DocumentPasswordRequest.hpp>
#include <com/sun/star/task/DocumentPasswordRequest2.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionDisapprove.hpp>
#include <com/sun/star/task/XInteractionPassword.hpp>
#include <com/sun/star/task/XInteractionRequest.hpp>

#include <optional>

#include "office/uno/unovalues.h"

namespace slate::uno_detail {

using css::uno::Reference;
using css::uno::UNO_QUERY;

namespace {

// isAssignableFrom also matches types derived from these four, so those count as password requests
// too.
bool asksForPassword(const css::uno::Any& request) {
    const css::uno::Type type = request.getValueType();
    for (const css::uno::Type& asking :
         {cppu::UnoType<css::task::DocumentPasswordRequest>::get(),
          cppu::UnoType<css::task::DocumentPasswordRequest2>::get(),
          cppu::UnoType<css::task::DocumentMSPasswordRequest>::get(),
          cppu::UnoType<css::task::DocumentMSPasswordRequest2>::get()}) {
        if (asking.isAssignableFrom(type))
            return true;
    }
    return false;
}

// The first continuation of the request that offers `Choice`.
template <class Choice>
Reference<Choice> offered(
    const css::uno::Sequence<Reference<css::task::XInteractionContinuation>>& choices) {
    // Continuations are searched in the order the office lists them, and the first match wins.
    for (const Reference<css::task::XInteractionContinuation>& choice : choices) {
        Reference<Choice> found(choice, UNO_QUERY);
        if (found.is())
            return found;
    }
    return {};
}

}  // namespace

void LoadInteraction::handle(const Reference<css::task::XInteractionRequest>& request) {
    // A null request is ignored, and no continuation is selected.
    if (!request.is())
        return;
    const auto choices = request->getContinuations();
    std::optional<QString> password;
    // Each password request uses the next password in the list. With two passwords, a third
    // request gets none and falls through to abort. asked_ is set even when the list is used up.
    if (asksForPassword(request->getRequest())) {
        std::lock_guard lock(mutex_);
        asked_ = true;
        if (given_ < passwords_.size())
            password = passwords_.at(given_++);
    }
    if (password) {
        // If the request offers no password continuation, the password is still used up, and the
        // request falls through to abort or disapprove.
        if (const auto answer = offered<css::task::XInteractionPassword>(choices); answer.is()) {
            answer->setPassword(toOUString(*password));
            answer->select();
            return;
        }
    }
    // Abort is preferred over disapprove. If neither is offered, nothing is selected.
    if (const auto abort = offered<css::task::XInteractionAbort>(choices); abort.is())
        abort->select();
    else if (const auto no = offered<css::task::XInteractionDisapprove>(choices); no.is())
        no->select();
}

// Both values are read under the same mutex that handle() holds, so asked and given form a
// consistent pair.
void LoadInteraction::tell(DocumentPasswords& passwords) const {
    std::lock_guard lock(mutex_);
    passwords.asked = asked_;
    passwords.given = given_;
}

}  // namespace slate::uno_detail
