// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QBuffer>

#include <gtest/gtest.h>

#include "cli/passwordfile.h"

namespace slate {
namespace {

TEST(PasswordFileTest, EachLineIsOnePasswordWhateverItsLineEnd) {
    EXPECT_EQ(passwordLines("one\r\n two \n\n\xc3\xa4\xe2\x82\xac\nlast"),
              (QStringList{"one", " two ", QStringLiteral("\u00e4\u20ac"), "last"}));
    EXPECT_EQ(passwordLines("\n\r\n"), QStringList{});
}

struct BoundCase {
    const char* name;
    QString path;  // read from this file when set, else from `content`
    QByteArray content;
    int passwords;    // how many are read; -1: refused
    const char* why;  // what the refusal says
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.name;
}

class PasswordBoundTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(PasswordBoundTest, ReadsNoMoreThanTheBoundAndSaysSo) {
    const BoundCase& c = GetParam();
    QString why;
    std::optional<QStringList> read;
    if (!c.path.isEmpty()) {
        read = readPasswordFile(c.path, &why);
    } else {
        QBuffer in;
        in.setData(c.content);
        in.open(QIODevice::ReadOnly);
        read = passwordLines(in, &why);
    }
    EXPECT_EQ(read ? static_cast<int>(read->size()) : -1, c.passwords) << why.toStdString();
    EXPECT_TRUE(why.contains(QLatin1String(c.why))) << why.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, PasswordBoundTest,
    ::testing::Values(
        BoundCase{"AsManyLinesAsAllowed",
                  {},
                  QByteArray("p\n").repeated(kMaxPasswordLines),
                  kMaxPasswordLines,
                  ""},
        BoundCase{"OneLineTooMany",
                  {},
                  QByteArray("p\n").repeated(kMaxPasswordLines) + "\n",
                  -1,
                  "more than 1000 lines"},
        BoundCase{"LongestLineWithItsLineEnd",
                  {},
                  QByteArray("x").repeated(kMaxPasswordBytes) + "\r\n",
                  1,
                  ""},
        BoundCase{"LineTooLong",
                  {},
                  "a\n" + QByteArray("x").repeated(kMaxPasswordBytes + 1),
                  -1,
                  "line 2 of the password file is longer than 1024 bytes"},
        BoundCase{"EndlessZeros", QStringLiteral("/dev/zero"), {}, -1, "longer than 1024 bytes"}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate
