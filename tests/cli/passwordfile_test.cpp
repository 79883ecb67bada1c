// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include "cli/passwordfile.h"

namespace slate {
namespace {

TEST(PasswordFileTest, EachLineIsOnePasswordWhateverItsLineEnd) {
    EXPECT_EQ(passwordLines("one\r\n two \n\n\xc3\xa4\xe2\x82\xac\nlast"),
              (QStringList{"one", " two ", QStringLiteral("\u00e4\u20ac"), "last"}));
    EXPECT_EQ(passwordLines("\n\r\n"), QStringList{});
}

}  // namespace
}  // namespace slate
