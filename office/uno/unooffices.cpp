// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/uno/unooffices.h"

#include "office/uno/unobridge.h"

namespace slate {

namespace {

// Owns its office process only when no connection URL is given. With a URL, the bridge reaches an
// office that is already running.
class UnoOffice : public PooledOffice {
  public:
    explicit UnoOffice(const OfficeOptions& options)
        : bridge_(options), owned_(options.connectUrl.isEmpty()) {}

    OfficeBridge& bridge() override { return bridge_; }
    bool ownsProcess() const override { return owned_; }
    qint64 runId() const override { return bridge_.officeProcessId(); }
    void restart() override { bridge_.restart(); }
    void shutdown() override { bridge_.shutdown(); }
    void endForGood() override { bridge_.endForGood(); }

  private:
    UnoBridge bridge_;
    bool owned_;
};

}  // namespace

OfficePool::Factory unoOffices(const OfficeOptions& options, const QStringList& connections) {
    // The lambda keeps its own copies of options and connections, so the factory outlives its
    // arguments. Index i takes the i-th connection string, and value() gives an empty string past
    // the end.
    return [options, connections](int index) {
        OfficeOptions each = options;
        if (!connections.isEmpty())
            each.connectUrl = connections.value(index);
        return std::make_unique<UnoOffice>(each);
    };
}

int unoOfficeLimit(const QStringList& connections) {
    // Two connection strings give 2 offices. With none, up to kMaxOffices offices of the program's
    // own.
    return connections.isEmpty() ? kMaxOffices : static_cast<int>(connections.size());
}

std::unique_ptr<OfficePool> officesFromEnvironment() {
    const OfficeOptions options = OfficeOptions::fromEnvironment();
    QStringList running;
    // The environment names at most one running office, so the pool gets either that single office
    // or offices of its own.
    if (!options.connectUrl.isEmpty())
        running << options.connectUrl;
    return std::make_unique<OfficePool>(unoOffices(options, running), unoOfficeLimit(running));
}

}  // namespace slate
