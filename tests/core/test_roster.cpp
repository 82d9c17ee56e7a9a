// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "extract/roster.h"
#include "support.h"

using namespace venquil;

namespace {

// The section marker that FindRosterMonth looks for. Every case that expects a roster contains it,
// and the one case without it expects none even though it has a valid period line.
const std::string kMarker = "S  E  Q  U  E  N  C  E";

// Each test starts from a context whose today is 20 May 2010 and whose current month is set from 4
// and 10. The prompt default "Apr/2010" expected below matches that month.
ProgramContext Context() {
    ProgramContext ctx;
    ctx.today = SerialFromYmd({2010, 5, 20});
    SetCurrentMonth(ctx, 4, 10);
    return ctx;
}

}  // namespace

TEST(FindRosterMonth, MonthKeyAndYear) {
    struct Case {
        std::string text;
        bool found;
        int month;
        const char* yearText;
    } cases[] = {
        {"Period: 01APR-30APR 2010\r\n" + kMarker, true, 4, "10"},
        {"Period: 01apr-30apr 2010\r\n" + kMarker, true, 4, "10"},
        {"Period: 01Apr-30Apr 1999\r\n" + kMarker, false, 4, ""},
        // The first month in calendar order wins, wherever its key stands.
        {"Period: 01Apr-30Apr 2010\r\n" + kMarker + "\r\nfooter 01Jan-31Jan 2011", true, 1, "11"},
        {"Period: 01Apr-30Apr 2010\r\nno marker here", false, 0, ""},
    };
    // A fresh context and prompt script per case, so one case's result cannot carry into the next.
    for (const auto& c : cases) {
        ProgramContext ctx = Context();
        test::ScriptedPrompts prompts;
        FindRosterMonth(c.text, ctx, prompts);
        EXPECT_EQ(ctx.RosterFound, c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(ctx.RosterMonth, c.month) << c.text;
            EXPECT_EQ(ctx.RosterYearText, c.yearText) << c.text;
            // The numeric year must agree with the two-digit year text, e.g. "10" gives 10.
            EXPECT_EQ(ctx.RosterYear, std::stoi(c.yearText));
        }
        // No case may show a message, neither those found nor those rejected.
        EXPECT_TRUE(prompts.messages.empty());
    }
}

// The marker is 22 characters long, so with it at the very start the section begins at 23. The
// month name "May " is read from the "01May" that follows the marker.
TEST(FindRosterMonth, MarkerAtStartGivesSectionStart23) {
    ProgramContext ctx = Context();
    test::ScriptedPrompts prompts;
    FindRosterMonth(kMarker + "\r\n01May 12345672010", ctx, prompts);
    EXPECT_TRUE(ctx.RosterFound);
    EXPECT_EQ(ctx.SectionStart, 23);
    EXPECT_EQ(ctx.RosterMonthName, "May ");
}

// The roster has the marker but no period, so FindRosterMonth asks for the date until an answer
// parses. "Apr/1999" has a rejected year, "April 2010" breaks the mmm/yyyy pattern and "Xyz/2010"
// names no month. Each of these shows one "Invalid Date" message before the lowercase "apr/2010"
// is accepted and stored as "April ".
TEST(FindRosterMonth, AsksForTheDateWhenTheRosterHasNone) {
    ProgramContext ctx = Context();
    test::ScriptedPrompts prompts;
    prompts.inputs = {"Apr/1999", "April 2010", "Xyz/2010", "apr/2010"};
    FindRosterMonth("header\r\n" + kMarker + "\r\n01 MON ...", ctx, prompts);
    EXPECT_TRUE(ctx.RosterFound);
    EXPECT_EQ(ctx.RosterMonth, 4);
    EXPECT_EQ(ctx.RosterMonthName, "April ");
    EXPECT_EQ(ctx.RosterYearText, "10");
    // One input prompt per scripted answer, each offering the same default.
    ASSERT_EQ(prompts.inputDefaults.size(), 4u);
    EXPECT_EQ(prompts.inputDefaults[0], "Apr/2010");
    EXPECT_EQ(
        prompts.inputPrompts[0],
        "The data contains roster information but no date. Please supply Month and Year in the "
        "format:\r\n\r\nmmm/yyyy\r\n\r\nClick Cancel to ignore this data.");
    ASSERT_EQ(prompts.messages.size(), 3u);
    for (const auto& m : prompts.messages) {
        EXPECT_EQ(m.text, "That date doesn't make sense. Try typing Apr/2010");
        EXPECT_EQ(m.title, "Invalid Date");
    }
}

// std::nullopt plays the Cancel button. Cancelling leaves RosterFound false and explains so in one
// message titled "Cancel".
TEST(FindRosterMonth, CancellingTheDateMeansNoRoster) {
    ProgramContext ctx = Context();
    test::ScriptedPrompts prompts;
    prompts.inputs = {std::nullopt};
    FindRosterMonth(kMarker + "\r\n", ctx, prompts);
    EXPECT_FALSE(ctx.RosterFound);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "No date entered. Data will be ignored.");
    EXPECT_EQ(prompts.messages[0].title, "Cancel");
}

// The section opens after the marker on the first line, and each kept line has its trailing spaces
// trimmed. The "Crew notices" line closes the section, so the 03 WED line is never read.
TEST(CleanRoster, CutsTheDutySectionIntoTrimmedLines) {
    const std::string text = "Period: 01Apr-30Apr 2010 " + kMarker + "  (times UTC)\r\n" +
                             "01 MON    0714 LHR 0900 EDI 1025   \r\n"
                             "abc\r\n"   // shorter than five: dropped
                             "Crew\r\n"  // four characters: dropped, does not end the section
                             "02 TUE    DAY OFF\r\n"
                             "Crew notices: none\r\n"
                             "03 WED    never reached\r\n"
                             "          End of roster\r\n";
    ProgramContext ctx = Context();
    test::ScriptedPrompts prompts;
    FindRosterMonth(text, ctx, prompts);
    // CleanRoster takes the section start that FindRosterMonth stored, so FindRosterMonth must run
    // first.
    const RosterLines lines = CleanRoster(text, ctx.SectionStart);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "01 MON    0714 LHR 0900 EDI 1025");
    EXPECT_EQ(lines[1], "02 TUE    DAY OFF");
}

TEST(CleanRoster, NoSectionEndAndNoDigits) {
    // Without the section end the section runs to the last character but one; text after
    // the last CR is not a line.
    EXPECT_EQ(CleanRoster("xx01 MON    DAY OFF\r\n02 TUE    LAST", 1),
              RosterLines{"01 MON    DAY OFF"});
    // Text without digits gives no lines, and a start past the end of the text gives an empty
    // result rather than a failure.
    EXPECT_TRUE(CleanRoster("no digits at all\r\n", 1).empty());
    EXPECT_TRUE(CleanRoster("short", 99).empty());
}

// An answer passes only as a three-letter month, a slash and a year the function accepts, with
// month case ignored. A trailing space, a two-letter month or the year 1999 each fail.
TEST(ParseRosterDateAnswer, PatternAndMonthNames) {
    int m = 0, y = 0;
    EXPECT_TRUE(ParseRosterDateAnswer("apr/2010", m, y));
    EXPECT_EQ(m, 4);
    EXPECT_EQ(y, 2010);
    for (const char* bad : {"Apr/1999", "April 2010", "Abc/2010", "Apr/2010 ", "Ap/2010"})
        EXPECT_FALSE(ParseRosterDateAnswer(bad, m, y)) << bad;
}
