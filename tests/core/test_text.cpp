// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "util/text.h"

using namespace venquil;

// FormatHm takes minutes, pads the minutes to two digits and leaves the hours unpadded. ParseHm
// accepts surrounding spaces and fails on empty text.
TEST(Text, HoursAndMinutesFormatting) {
    EXPECT_EQ(FormatHm(15), "0:15");
    EXPECT_EQ(FormatHm(145 * 60 + 5), "145:05");
    HoursMinutes hm;
    ASSERT_TRUE(ParseHm(" 24:00 ", hm));
    EXPECT_EQ(hm.hours, 24);
    EXPECT_EQ(hm.minutes, 0);
    EXPECT_FALSE(ParseHm("", hm));
}

// Exactly four decimal digits are needed, and leading zeros are allowed. When the check fails, v
// is left untouched.
TEST(Text, FourDigits) {
    int v = -1;
    EXPECT_TRUE(FourDigits("0935", v));
    EXPECT_EQ(v, 935);
    EXPECT_TRUE(FourDigits("2359", v));
    EXPECT_EQ(v, 2359);
    for (const char* notFour : {"", "935", "09350", " 935", "09:3", "093a"}) {
        v = -1;
        EXPECT_FALSE(FourDigits(notFour, v)) << notFour;
        EXPECT_EQ(v, -1) << notFour;
    }
}
