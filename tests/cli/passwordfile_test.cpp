// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli/passwordfile.h"
#include "support/tempfiles.h"

namespace slate {
namespace {

// Each line is one password: a "\r" before the "\n" is dropped, spaces inside a line are kept,
// empty lines give nothing, the last line needs no line end, and the bytes are read as UTF-8. Text
// made only of line ends gives an empty list.
TEST(PasswordFileTest, EachLineIsOnePasswordWhateverItsLineEnd) {
    EXPECT_EQ(passwordLines("one\r\n two \n\n\xc3\xa4\xe2\x82\xac\nlast"),
              (QStringList{"one", " two ", QStringLiteral("\u00e4\u20ac"), "last"}));
    EXPECT_EQ(passwordLines("\n\r\n"), QStringList{});
}

// One bound to probe: what the password file holds, how many passwords must come back, and a piece
// the message in why must contain.
struct BoundCase {
    const char* name;
    QByteArray content;  // of the password file; empty: /dev/zero
    int passwords;       // how many are read; -1: refused
    const char* why;     // what the refusal says
};

class PasswordBoundTest : public ::testing::TestWithParam<BoundCase> {};

// A passwords of -1 means readPasswordFile must return no list at all; in every case the message
// is checked against c.why and printed if a check fails.
TEST_P(PasswordBoundTest, ReadsNoMoreThanTheBoundAndSaysSo) {
    const BoundCase& c = GetParam();
    QTemporaryDir dir;
    QString path = QStringLiteral("/dev/zero");
    // /dev/zero never reaches an end of file, so this case passes only if reading stops at a
    // bound.
    if (!c.content.isEmpty())
        path = testing::writeTestFile(dir.filePath(QStringLiteral("passwords")), c.content);
    QString why;
    const std::optional<QStringList> read = readPasswordFile(path, &why);
    EXPECT_EQ(read ? static_cast<int>(read->size()) : -1, c.passwords) << why.toStdString();
    EXPECT_TRUE(why.contains(QLatin1String(c.why))) << why.toStdString();
}

// Exactly kMaxPasswordBytes bytes, the longest line that is still read.
const QByteArray kLongest = QByteArray(kMaxPasswordBytes, 'x');

// The extra "\n" in OneLineTooMany adds an empty line, which is refused though it gives no
// password. In LongestLineWithItsLineEnd the "\r\n" does not count towards the length. In
// LineTooLong the second line is one byte over, and the message numbers lines from 1.
INSTANTIATE_TEST_SUITE_P(
    Bounds, PasswordBoundTest,
    ::testing::Values(BoundCase{"AsManyLinesAsAllowed",
                                QByteArray("p\n").repeated(kMaxPasswordLines), kMaxPasswordLines,
                                ""},
                      BoundCase{"OneLineTooMany",
                                QByteArray("p\n").repeated(kMaxPasswordLines) + "\n", -1,
                                "more than 1000 lines"},
                      BoundCase{"LongestLineWithItsLineEnd", kLongest + "\r\n", 1, ""},
                      BoundCase{"LineTooLong", "a\n" + kLongest + "x", -1,
                                "line 2 of the password file is longer than 1024 bytes"},
                      BoundCase{"EndlessZeros", {}, -1, "longer than 1024 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slate
