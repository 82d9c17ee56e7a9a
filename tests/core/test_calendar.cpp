// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <filesystem>

#include "app/calendar.h"
#include "app/dates.h"
#include "support.h"

using namespace venquil;

// Tax years run from 1 April to 31 March, so every date from 1 April 2010 to 31 March 2011 is
// labelled "10-11". The label keeps only two-digit years, so 1 January 2000 (tax year 1999-2000)
// and 1 June 2099 (2099-2100) both give "99-00".
TEST(TaxYear, LabelOfDatesAroundTheYearEnd) {
    struct Case {
        Ymd date;
        const char* label;
    } cases[] = {
        {{2011, 1, 15}, "10-11"}, {{2011, 2, 28}, "10-11"},  {{2011, 3, 31}, "10-11"},
        {{2010, 4, 1}, "10-11"},  {{2010, 12, 31}, "10-11"}, {{2011, 4, 1}, "11-12"},
        {{2000, 1, 1}, "99-00"},  {{2099, 6, 1}, "99-00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TaxYearLabelOfDate(SerialFromYmd(c.date)), c.label)
            << c.date.year << "-" << c.date.month;
}

TEST(TaxYear, ListIndexAndMonthsOfLabel) {
    // List indices count from April: index 0 is April, 8 is December, 9 is January and 11 is
    // March.
    EXPECT_EQ(MonthOfListIndex(8), 12);
    EXPECT_EQ(MonthOfListIndex(9), 1);
    EXPECT_EQ(ListIndexOfMonth(3), 11);
    EXPECT_EQ(ListIndexOfMonth(4), 0);
    // Round trip over all twelve indices, so the two mappings stay inverses.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(ListIndexOfMonth(MonthOfListIndex(i)), i);
    // December falls in the label's first year and February in its second.
    EXPECT_EQ(YearOfMonthInLabel(12, "10-11"), 10);
    EXPECT_EQ(YearOfMonthInLabel(2, "10-11"), 11);
}

TEST(TaxYear, MonthPathsNameTheMonthsFiles) {
    ProgramContext ctx;
    ctx.programFolder = "/prog";
    // March 2011 belongs to tax year 10-11, so its folder is User/10-11/0311, named month then
    // year.
    SetCurrentMonth(ctx, 3, 11);
    MonthPaths p = SetMonthPaths(ctx);
    EXPECT_EQ(p.strMonthPath, std::filesystem::path("/prog/User/10-11/0311"));
    EXPECT_EQ(p.strRosterPath.filename(), "0311.ros");
    EXPECT_EQ(p.strExtractPath.filename(), "0311.ext");
    EXPECT_EQ(p.strEditPath.filename(), "0311.edt");

    // April 2010 opens the same tax year, so it lands beside March 2011 in 10-11.
    SetCurrentMonth(ctx, 4, 10);
    p = SetMonthPaths(ctx);
    EXPECT_EQ(p.strMonthPath, std::filesystem::path("/prog/User/10-11/0410"));
}

// Only April 2010 to March 2011 lies inside "10-11"; March 2010 and January 2010 fall before it
// and April 2011 after it.
TEST(TaxYear, RosterOutsideTaxYear) {
    ProgramContext ctx;
    ctx.TaxYearLabel = "10-11";
    struct Case {
        int month, year;
        bool outside;
    } cases[] = {{5, 10, false}, {2, 11, false},  {3, 10, true},
                 {4, 11, true},  {12, 10, false}, {1, 10, true}};
    for (const auto& c : cases) {
        ctx.RosterMonth = c.month;
        ctx.RosterYear = c.year;
        EXPECT_EQ(RosterOutsideTaxYear(ctx), c.outside) << c.month << "/" << c.year;
    }
}

TEST(TaxYear, SetContextFromRosterTakesItsTaxYear) {
    ProgramContext ctx;
    ctx.RosterFound = true;
    ctx.RosterMonth = 3;
    ctx.RosterMonthName = "March ";
    ctx.RosterYear = 11;
    ctx.RosterYearText = "11";
    ctx.StartTab = 1;
    // March 11 gives "10-11", and the month name and year text are joined as stored. StartTab
    // moves from 1 to 2.
    SetContextFromRoster(ctx);
    EXPECT_EQ(ctx.TaxYearLabel, "10-11");
    EXPECT_EQ(ctx.CurrentMonthYear, "March 11");
    EXPECT_EQ(ctx.StartTab, 2);
    EXPECT_EQ(TaxYearPanelText(ctx.TaxYearLabel), "Tax Year: 2010-11");
}

TEST(TaxYear, MakeTaxYearFolderUsesEitherSpellingOfUser) {
    test::TempDir dir;
    // Throws while neither spelling of the User folder exists.
    EXPECT_THROW(MakeTaxYearFolder(dir.path(), "10-11"),
                 std::filesystem::filesystem_error);  // no "User"
    std::filesystem::create_directory(dir.path() / "user");
    MakeTaxYearFolder(dir.path(), "10-11");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "user" / "10-11"));
    std::filesystem::create_directory(dir.path() / "user" / "10-11" / "keep");
    // A second call on an existing year folder leaves its contents in place.
    MakeTaxYearFolder(dir.path(), "10-11");  // existing folder: nothing changes
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "user" / "10-11" / "keep"));
}

TEST(Dates, ReadingAndWritingDates) {
    struct Case {
        const char* text;
        int serial;  // 0 = not a date
    } cases[] = {
        {"05/APR/10", 40273}, {"5/apr/2010", 40273}, {"05/04/10", 40273},  {"5-Apr-10", 40273},
        {"31/APR/10", 0},     {"29/FEB/11", 0},      {"29/FEB/12", 40968}, {"", 0},
        {"05/APR", 0},        {"APR/05/10", 0},      {"05/APR/10/1", 0},   {"5 April 2010", 40273},
    };
    // Month names may be short or full and in any case, or numeric. Dashes and spaces also
    // separate fields. Invalid days, such as 31 April or 29 February 2011, are rejected, as are a
    // missing year, a month given first and a fourth field.
    for (const auto& c : cases) {
        auto d = ParseDateText(c.text);
        if (c.serial == 0) {
            EXPECT_FALSE(d) << c.text;
        } else {
            // ASSERT stops the case before an empty result is dereferenced.
            ASSERT_TRUE(d) << c.text;
            EXPECT_EQ(*d, c.serial) << c.text;
        }
    }
    EXPECT_EQ(FormatGridDate(40273), "05/APR/10");
    // Adding a month to 31 January clamps the day to 28 February. Adding one to December rolls
    // into January of the next year.
    EXPECT_EQ(FormatGridDate(AddMonths(SerialFromYmd({2010, 1, 31}), 1)), "28/FEB/10");
    EXPECT_EQ(FormatGridDate(AddMonths(SerialFromYmd({2010, 12, 1}), 1)), "01/JAN/11");
}
