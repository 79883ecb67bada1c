// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QThread>

#include <mutex>
#include <thread>
#include <vector>

#include "office/officeshare.h"

namespace slate {
namespace {

// Waits until `share` lends nothing more than it did, so the next waiter queues after.
void settle() {
    QThread::msleep(100);
}

// One office, a long call holding it with a second file queued: a call that comes later
// is given the office next, and a stopped call's waits end empty-handed.
TEST(OfficeShareTest, AFreeOfficeGoesToTheCallServedLongestAgo) {
    OfficeShare share(1);
    share.add(0);
    ASSERT_EQ(share.take(1, QStringLiteral("long-1")), 0);
    std::mutex mutex;
    std::vector<QString> order;
    const auto convert = [&](qint64 client, const QString& source) {
        const int office = share.take(client, source);
        std::lock_guard lock(mutex);
        order.push_back(office < 0 ? QStringLiteral("-") + source : source);
        if (office >= 0)
            share.give(office);
    };
    std::thread second([&] { convert(1, QStringLiteral("long-2")); });
    settle();
    std::thread other([&] { convert(2, QStringLiteral("short")); });
    settle();
    std::thread stopped([&] { convert(3, QStringLiteral("gone")); });
    settle();
    share.stop(3);
    stopped.join();

    share.give(0);
    second.join();
    other.join();

    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("-gone"), QStringLiteral("short"),
                                           QStringLiteral("long-2")}));
    EXPECT_EQ(share.take(3, QStringLiteral("again")), -1);
    share.close();
    EXPECT_EQ(share.take(4, QStringLiteral("closed")), -1);
}

}  // namespace
}  // namespace slate
