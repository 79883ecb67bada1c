// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include "office/officebridge.h"

namespace slate {

// Passes every call on to another bridge, so that a bridge adding something to a few calls
// (timing them, say) overrides only those and calls this base for the rest.
class ForwardingBridge : public OfficeBridge {
  public:
    explicit ForwardingBridge(OfficeBridge& inner) : inner_(inner) {}

  protected:
    SLATE_OVERRIDE_OFFICE_CALLS

  private:
    OfficeBridge& inner_;
};

}  // namespace slate
