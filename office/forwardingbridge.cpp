// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/forwardingbridge.h"

namespace slate {

namespace {

// The inner bridge's object, handed out in a wrapper of this bridge's own: the inner bridge
// only ever sees objects it made.
class Wrapped : public OfficeObject {
  public:
    explicit Wrapped(OfficeRef inner) : inner(std::move(inner)) {}
    const OfficeRef inner;
};

OfficeRef wrap(OfficeRef inner) {
    return inner ? std::make_shared<Wrapped>(std::move(inner)) : OfficeRef();
}

// An object this bridge gave stands for its inner bridge's; every other argument passes as it is.
OfficeObject& passedOn(OfficeObject& object) {
    return *static_cast<Wrapped&>(object).inner;
}

template <class T>
T& passedOn(T& argument) {
    return argument;
}

// The inner bridge's answer, its objects wrapped so they come back here.
template <class Call>
auto answered(Call&& call) {
    if constexpr (std::is_same_v<decltype(call()), OfficeRef>)
        return wrap(call());
    else
        return call();
}

}  // namespace

#define SLATE_FORWARD_CALL(result, name, parameters, arguments)                            \
    result ForwardingBridge::name parameters {                                             \
        const auto call = [&](auto&... given) { return inner_.name(passedOn(given)...); }; \
        return answered([&] { return call arguments; });                                   \
    }
SLATE_OFFICE_CALLS(SLATE_FORWARD_CALL)
SLATE_OFFICE_OPTIONAL_CALLS(SLATE_FORWARD_CALL)
#undef SLATE_FORWARD_CALL

}  // namespace slate
