#include <gtest/gtest.h>

#include "util/text.h"

using namespace venquil;

TEST(Text, HoursAndMinutesFormatting) {
    EXPECT_EQ(FormatHm(15), "0:15");
    EXPECT_EQ(FormatHm(145 * 60 + 5), "145:05");
    HoursMinutes hm;
    ASSERT_TRUE(ParseHm(" 24:00 ", hm));
    EXPECT_EQ(hm.hours, 24);
    EXPECT_EQ(hm.minutes, 0);
    EXPECT_FALSE(ParseHm("", hm));
}
