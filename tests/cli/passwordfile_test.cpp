// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli/passwordfile.h"

namespace slate {
namespace {

TEST(PasswordFileTest, EachLineIsOnePasswordWhateverItsLineEnd) {
    EXPECT_EQ(passwordLines("one\r\n two \n\n\xc3\xa4\xe2\x82\xac\nlast"),
              (QStringList{"one", " two ", QStringLiteral("\u00e4\u20ac"), "last"}));
    EXPECT_EQ(passwordLines("\n\r\n"), QStringList{});
}

TEST(PasswordFileTest, AnUnreadableFileOrOneWithoutPasswordsIsRefused) {
    QTemporaryDir dir;
    QFile blank(dir.filePath(QStringLiteral("blank")));
    ASSERT_TRUE(blank.open(QIODevice::WriteOnly));
    blank.write("\n\n");
    blank.close();
    for (const QString& path : {blank.fileName(), dir.filePath(QStringLiteral("missing"))}) {
        QString why;
        EXPECT_EQ(readPasswordFile(path, &why), std::nullopt);
        EXPECT_TRUE(why.startsWith(path == blank.fileName() ? "the password file holds no"
                                                            : "cannot read the password file"))
            << why.toStdString();
    }
}

}  // namespace
}  // namespace slate
