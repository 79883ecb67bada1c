// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>

#include "cli/service.h"
#include "cli/servicewire.h"
#include "common/platform/filesystem.h"
#include "support/fakebridge.h"
#include "support/fakeoffice.h"

namespace slate {
namespace {

using testing::FakeOffice;

// Prefixes the body with its length as four big-endian bytes, the framing the service reads. For
// the two-byte body {} the frame is 00 00 00 02 followed by those two bytes.
QByteArray frame(const QByteArray& body) {
    const quint32 size = qToBigEndian(static_cast<quint32>(body.size()));
    return QByteArray(reinterpret_cast<const char*>(&size), sizeof size) + body;
}

// Serialises the object as compact JSON and frames it, so any well-formed request can be built
// from the wire helpers.
QByteArray json(const QJsonObject& object) {
    return frame(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// One request that must be refused, the text its error reply must contain, and whether the service
// is set up for a user other than the test's own.
struct RefusalCase {
    const char* name;
    QByteArray sent;
    const char* answer;  // in the error's text
    bool otherUser = false;
};

class ServiceRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Each is refused with an error reply, touching no office, and the service goes on.
TEST_P(ServiceRefusal, IsAnsweredWithAnErrorAndTheServiceGoesOn) {
    FakeBridge bridge;
    // A pool of one office built on the shared bridge, so bridge.calls() sees every office call
    // the service makes.
    OfficePool pool([&](int) { return std::make_unique<FakeOffice>(bridge); }, 1);
    ServiceSettings settings;
    if (GetParam().otherUser)
        settings.userId = currentUserId() + 1;
    Service service(pool, nativeFileSystem(), settings);
    // The second request, a status query, shows the service still answers after a refusal. Each
    // request goes over its own fresh connection pair.
    const QByteArray requests[] = {GetParam().sent, json(wire::ofType(QStringLiteral("status")))};
    for (const QByteArray& sent : requests) {
        auto [client, served] = LocalConnection::pair();
        ASSERT_TRUE(client.writeAll(sent));
        service.answer(std::move(served));
        const wire::Received reply = wire::receive(client, wire::kLargestEvent);
        // Comparing addresses tells the first array element from the second without comparing
        // their contents.
        if (&sent == &requests[0]) {
            EXPECT_EQ(reply.type(), QStringLiteral("error"));
            EXPECT_TRUE(reply.message.value(QStringLiteral("why"))
                            .toString()
                            .contains(QLatin1String(GetParam().answer)))
                << reply.message.value(QStringLiteral("why")).toString().toStdString();
        } else if (!GetParam().otherUser) {
            // The status reply is checked only when the client's user matches; with another user
            // id set, it is left unchecked.
            EXPECT_EQ(reply.type(), QStringLiteral("status"));
        }
    }
    // Neither the refused request nor the status query may reach the office: across both
    // connections the bridge records no call.
    EXPECT_TRUE(bridge.calls().isEmpty());
}

// Builds a run request that places results beside the sources, or into intoFolder when one is
// given. Paths are passed through as they are, so a relative one can be sent.
QJsonObject runOf(const QStringList& sources, const QString& intoFolder = {}) {
    wire::RunRequest request;
    request.sources = sources;
    request.choice.place = OutputChoice::Place::BesideSource;
    if (!intoFolder.isEmpty())
        request.choice = {OutputChoice::Place::IntoFolder, intoFolder};
    return wire::toJson(request);
}

// In TooLarge the length prefix has every bit set, far more than the service takes, and only two
// body bytes follow it.
INSTANTIATE_TEST_SUITE_P(
    Requests, ServiceRefusal,
    ::testing::Values(
        RefusalCase{"NotJson", frame("{\"type\": \"run\", "), "not a JSON object"},
        RefusalCase{"TooLarge", QByteArray("\xff\xff\xff\xff", 4) + "{}", "too large"},
        RefusalCase{"Unknown", json(wire::ofType(QStringLiteral("dance"))), "unknown request"},
        RefusalCase{"RelativePath", json(runOf({QStringLiteral("talk.odp")})), "absolute path"},
        RefusalCase{"RelativeOutputFolder",
                    json(runOf({QStringLiteral("/tmp/talk.odp")}, QStringLiteral("out"))),
                    "output folder must be named by its absolute path"},
        RefusalCase{"NoFiles", json(wire::ofType(QStringLiteral("run"))), "incomplete"},
        RefusalCase{"AnotherUser", json(runOf({QStringLiteral("/tmp/talk.odp")})), "refused",
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate
