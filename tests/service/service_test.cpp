// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <grp.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "cli/cliargs.h"
#include "common/platform/filesystem.h"
#include "common/platform/localsocket.h"
#include "service/service.h"
#include "service/serviceoptions.h"
#include "service/servicewire.h"
#include "support/fakebridge.h"
#include "support/fakeoffice.h"

namespace slate {
namespace {

using testing::FakeOffice;

// Prefixes the body with its length as four big-endian bytes; for the body "{}" that gives 00 00
// 00 02 followed by the two braces.
QByteArray frame(const QByteArray& body) {
    const quint32 size = qToBigEndian(static_cast<quint32>(body.size()));
    return QByteArray(reinterpret_cast<const char*>(&size), sizeof size) + body;
}

QByteArray json(const QJsonObject& object) {
    return frame(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A request the service must refuse; otherUser makes the service believe its caller is a different
// user.
struct RefusalCase {
    const char* name;
    QByteArray sent;
    const char* answer;  // in the error's text
    bool otherUser = false;
};

class ServiceRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Each is refused with an error reply, touching no office, and the service goes on.
TEST_P(ServiceRefusal, IsAnsweredWithAnErrorAndTheServiceGoesOn) {
    // The single office is built over this bridge, so any call the service made to an office would
    // show up in the bridge's log.
    FakeBridge bridge;
    OfficePool pool([&](int) { return std::make_unique<FakeOffice>(bridge); }, 1);
    ServiceSettings settings;
    // Setting the service's user one above the test's own makes every caller on this connection
    // count as another user.
    if (GetParam().otherUser)
        settings.userId = currentUserId() + 1;
    Service service(pool, nativeFileSystem(), settings);
    // A status request follows the refused one, to show that the service still answers after a
    // refusal.
    const QByteArray requests[] = {GetParam().sent, json(wire::ofType(QStringLiteral("status")))};
    for (const QByteArray& sent : requests) {
        // The service answers on this thread before the reply is read, so its reply waits in the
        // connection until the client reads it.
        auto [client, served] = LocalConnection::pair();
        ASSERT_TRUE(client.writeAll(sent));
        service.answer(std::move(served));
        const wire::Received reply = wire::receive(client, wire::kLargestEvent);
        // Comparing addresses picks out the first request, the one that must be refused.
        if (&sent == &requests[0]) {
            EXPECT_EQ(reply.type(), QStringLiteral("error"));
            EXPECT_TRUE(reply.message.value(QStringLiteral("why"))
                            .toString()
                            .contains(QLatin1String(GetParam().answer)))
                << reply.message.value(QStringLiteral("why")).toString().toStdString();
        } else if (!GetParam().otherUser) {
            EXPECT_EQ(reply.type(), QStringLiteral("status"));
        }
    }
    // An empty call log means the refusal happened before any office was touched.
    EXPECT_TRUE(bridge.calls().isEmpty());
}

// Builds a run request that writes beside the sources, or into intoFolder when that is not empty.
QJsonObject runOf(const QStringList& sources, const QString& intoFolder = {}) {
    wire::RunRequest request;
    request.sources = sources;
    request.choice.place = OutputChoice::Place::BesideSource;
    if (!intoFolder.isEmpty())
        request.choice = {OutputChoice::Place::IntoFolder, intoFolder};
    return wire::toJson(request);
}

// TooLarge declares a length of 0xffffffff with only two bytes after it, and NotJson frames a
// cut-off JSON text.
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

// A connection made by a child process that first became `become` made it, as a caller in a
// container or with other groups would be; the child stays until the object goes.
class ChildCaller {
  public:
    // The socket is made before the fork so that the child connects it and the parent keeps the
    // same connected socket. The said pipe carries one success byte back, and the hold pipe keeps
    // the child alive until the destructor. If the socket or a pipe cannot be made, the
    // constructor returns with became false.
    ChildCaller(const QString& socketPath, bool (*become)()) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        client = LocalConnection(fd);
        int said[2];
        if (fd < 0 || ::pipe(said) != 0 || ::pipe(hold_) != 0)
            return;
        // The folder is worked out before the fork, and sun_path holds only the file name, so the
        // child's connect is relative to the folder it changes into.
        const QByteArray folder = QFile::encodeName(QFileInfo(socketPath).absolutePath());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, QFile::encodeName(QFileInfo(socketPath).fileName()));
        pid_ = ::fork();
        // The child closes its write end of the hold pipe, so its final read ends once the parent
        // closes the other write end.
        if (pid_ == 0) {
            ::close(hold_[1]);
            // Relative to the socket's folder, so that a caller with another root reaches it.
            char ok = ::chdir(folder.constData()) == 0 && become() &&
                      ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            (void)!::write(said[1], &ok, 1);
            (void)!::read(hold_[0], &ok, 1);
            ::_exit(0);
        }
        char ok = 0;
        // became is true only when the fork succeeded and the child reported a nonzero byte,
        // meaning it changed directory, became the caller and connected.
        became = pid_ > 0 && ::read(said[0], &ok, 1) == 1 && ok;
        ::close(said[0]);
        ::close(said[1]);
    }
    // Closing the hold pipe's write end lets the child's read return, so it exits, and waitpid
    // then collects it.
    ~ChildCaller() {
        ::close(hold_[1]);
        ::close(hold_[0]);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    // The parent's copy of the socket the child connected, used to talk to the service as that
    // caller.
    LocalConnection client;
    bool became = false;

  private:
    int hold_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// A service with one fake office answering at a socket of its own, on a thread of its own.
class Serving {
  public:
    // Members are built in declaration order, so the bridge and the temporary folder exist before
    // the pool, the service and the listener. If listening fails, no thread starts and listening()
    // reports false.
    explicit Serving(const ServiceSettings& settings)
        : pool_([this](int) { return std::make_unique<FakeOffice>(bridge); }, 1),
          service_(pool_, nativeFileSystem(), settings) {
        QString why;
        if (!listener_.listen(path(), &why))
            return;
        // serve returns only when the service ends, so ended tells that the service has stopped.
        thread_ = std::thread([this] {
            QString failure;
            service_.serve(listener_, &failure);
            ended = true;
        });
    }
    // A service that is still running is asked to stop first, so that joining the thread does not
    // block forever.
    ~Serving() {
        if (!ended)
            ask(wire::ofType(QStringLiteral("stop")));
        if (thread_.joinable())
            thread_.join();
    }
    QString path() const { return dir_.filePath(QStringLiteral("s")); }
    bool listening() const { return thread_.joinable(); }
    // Each request opens its own connection, waits at most 2000 ms and reads exactly one reply.
    wire::Received ask(const QJsonObject& request) const {
        LocalConnection connection = connectToSocket(path());
        connection.limitWaits(2000);
        wire::Sender(connection).send(request);
        return wire::receive(connection, wire::kLargestEvent);
    }
    // Polls every 50 ms until the service has ended or ms milliseconds have passed.
    bool endsWithin(int ms) const {
        QElapsedTimer clock;
        clock.start();
        while (!ended && clock.elapsed() < ms)
            QThread::msleep(50);
        return ended;
    }

    FakeBridge bridge;
    std::atomic<bool> ended{false};

  private:
    QTemporaryDir dir_;
    OfficePool pool_;
    Service service_;
    LocalListener listener_;
    std::thread thread_;
};

struct CallerCase {
    const char* name;
    bool (*become)();
    const char* why;
};

class ServiceCaller : public ::testing::TestWithParam<CallerCase> {};

// The service would open and write other files than the caller's, or with other rights: it
// declines, and the caller converts on offices of its own.
TEST_P(ServiceCaller, ThatMeetsOtherFilesOrRightsIsDeclined) {
    // Unsharing mounts, setting groups, changing the group and chroot all need root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only a privileged test can make a caller with other namespaces or groups";
    Serving serving(ServiceSettings{});
    ASSERT_TRUE(serving.listening());
    ChildCaller caller(serving.path(), GetParam().become);
    ASSERT_TRUE(caller.became) << "the child could not become that caller";
    caller.client.limitWaits(5000);

    // The source sits next to the socket in the service's temporary folder, so the path is
    // absolute and only the caller's identity can decline it.
    ASSERT_TRUE(caller.client.writeAll(json(runOf({serving.path() + QStringLiteral(".odp")}))));

    const wire::Received reply = wire::receive(caller.client, wire::kLargestEvent);
    // A caller the service cannot stand in for gets declined, not error.
    EXPECT_EQ(reply.type(), QStringLiteral("declined"));
    EXPECT_TRUE(reply.message.value(QStringLiteral("why"))
                    .toString()
                    .contains(QLatin1String(GetParam().why)))
        << reply.message.value(QStringLiteral("why")).toString().toStdString();
}

// AnotherRoot works because the child has already changed into the socket's folder: chroot makes
// that folder the root, and the relative connect still finds the socket.
INSTANTIATE_TEST_SUITE_P(
    Callers, ServiceCaller,
    ::testing::Values(CallerCase{"OwnMountNamespace", [] { return ::unshare(CLONE_NEWNS) == 0; },
                                 "mount namespace"},
                      CallerCase{"OtherSupplementaryGroups",
                                 [] {
                                     // The group list becomes this one entry.
                                     const gid_t group = 4242;
                                     return ::setgroups(1, &group) == 0;
                                 },
                                 "supplementary groups"},
                      CallerCase{"AnotherGroup", [] { return ::setegid(4242) == 0; },
                                 "another group"},
                      CallerCase{"AnotherRoot", [] { return ::chroot(".") == 0; }, "root folder"}),
    [](const auto& info) { return std::string(info.param.name); });

// idleExitSeconds is how long the service waits idle before ending; askedToStop sends a stop
// request.
struct StallCase {
    const char* name;
    int idleExitSeconds;
    bool askedToStop;
};

class ServiceWithSilentClients : public ::testing::TestWithParam<StallCase> {};

// Connections that never say a word fill the service: one more is still answered at once (a
// run declined, the status given), and the service ends within seconds when asked or idle.
TEST_P(ServiceWithSilentClients, AnswersAndEndsWithinSeconds) {
    ServiceSettings settings;
    settings.idleExitSeconds = GetParam().idleExitSeconds;
    // Two connections are allowed, and the two silent clients below take both.
    settings.connections = 2;
    Serving serving(settings);
    ASSERT_TRUE(serving.listening());
    std::vector<LocalConnection> silent;
    for (int i = 0; i < settings.connections; ++i)
        silent.push_back(connectToSocket(serving.path()));

    // The run is declined for having as many calls as connections allow, while the status request
    // is still answered.
    const wire::Received run = serving.ask(runOf({serving.path() + QStringLiteral(".odp")}));
    const wire::Received status = serving.ask(wire::ofType(QStringLiteral("status")));
    // Stopped keeps a 600-second idle limit, so only the stop request can end it within the
    // 5-second wait; Idle sends no stop and relies on its 2-second limit.
    if (GetParam().askedToStop) {
        EXPECT_EQ(serving.ask(wire::ofType(QStringLiteral("stop"))).type(),
                  QStringLiteral("stopping"));
    }
    const bool ended = serving.endsWithin(5000);
    // Closing the silent connections also lets the Serving destructor join a service that is still
    // waiting on them.
    silent.clear();  // lets a service that waits for them end, so the test can

    EXPECT_EQ(run.type(), QStringLiteral("declined"));
    EXPECT_TRUE(run.message.value(QStringLiteral("why"))
                    .toString()
                    .contains(QLatin1String("as many calls")));
    EXPECT_EQ(status.type(), QStringLiteral("status"));
    EXPECT_TRUE(ended);
}

INSTANTIATE_TEST_SUITE_P(Ends, ServiceWithSilentClients,
                         ::testing::Values(StallCase{"Stopped", 600, true},
                                           StallCase{"Idle", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The arguments are placed between "convert" and a single source when the command line is parsed.
struct OptionCase {
    const char* name;
    QStringList arguments;
    const char* declined;  // in why the service declines the call; empty: it takes it
};

class ServiceOptions : public ::testing::TestWithParam<OptionCase> {};

// The call's options reach the service whole, and it takes the call exactly when it can run
// it as the caller would have.
TEST_P(ServiceOptions, TravelWholeAndDecideWhereTheCallRuns) {
    const ParsedCommandLine parsed =
        parseCommandLine(QStringList{QStringLiteral("convert")} + GetParam().arguments +
                         QStringList{QStringLiteral("/tmp/talk.odp")});
    ASSERT_EQ(parsed.kind, ParsedCommandLine::Kind::Convert) << parsed.error.toStdString();
    wire::RunRequest sent;
    sent.options = parsed.convert;
    sent.sources = {QStringLiteral("/tmp/talk.odp")};
    sent.choice.place = OutputChoice::Place::BesideSource;
    // The request asks for 4 offices while the service is set to 2; AllowUnprotected is still
    // expected to be taken, so this alone does not decline a call.
    sent.offices = 4;
    QString why;

    // The request goes through its JSON form and back, as it would on the wire.
    const std::optional<wire::RunRequest> received = wire::runRequestFrom(wire::toJson(sent), &why);

    ASSERT_TRUE(received) << why.toStdString();
    EXPECT_EQ(optionsToJson(received->options), optionsToJson(parsed.convert));
    const ParsedCommandLine without =
        parseCommandLine({QStringLiteral("convert"), QStringLiteral("/tmp/talk.odp")});
    // Comparing with the options of a plain convert proves each case's option changes what is
    // sent, so a case cannot pass with the option dropped.
    EXPECT_NE(optionsToJson(received->options), optionsToJson(without.convert))
        << "the option does not travel";
    ServiceSettings settings;
    settings.offices = 2;
    const QString declined = whyDeclined(received->options, {}, received->offices, settings);
    // An empty declined string means the call is taken; contains("") is always true, so for those
    // cases only this check decides.
    EXPECT_EQ(declined.isEmpty(), !*GetParam().declined) << declined.toStdString();
    EXPECT_TRUE(declined.contains(QLatin1String(GetParam().declined))) << declined.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Options, ServiceOptions,
    ::testing::Values(
        OptionCase{"AllowUnprotected", {QStringLiteral("--allow-unprotected")}, ""},
        OptionCase{"QuietUpdateReportShard",
                   {QStringLiteral("-q"), QStringLiteral("--update"), QStringLiteral("--report"),
                    QStringLiteral("-"), QStringLiteral("--shard"), QStringLiteral("1/3")},
                   ""},
        OptionCase{"PasswordFile",
                   {QStringLiteral("--password-file"), QStringLiteral("-")},
                   "--password-file"},
        OptionCase{"Verify", {QStringLiteral("--verify")}, "verified"},
        OptionCase{"Timeout", {QStringLiteral("--timeout"), QStringLiteral("9")}, "--timeout"},
        OptionCase{"MoreJobs", {QStringLiteral("-j"), QStringLiteral("4")}, "--jobs"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate
