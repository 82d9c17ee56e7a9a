// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "app/dates.h"
#include "editing/field_validation.h"
#include "extract/duty_parser.h"
#include "support.h"

using namespace venquil;

namespace {

// Built once and shared by pointer through every FieldContext.
const StationTables kTables = test::SmallTables();

struct Check {
    int column;
    const char* entry;
    bool valid;
    const char* normal;  // checked only when valid
};

// The entry is copied into text first because EditValid rewrites it in place. Row and above are
// the context for rolling a date past the row above.
void ExpectChecks(const std::vector<Check>& checks, const char* month = "April ",
                  const char* year = "10", int row = 1, std::optional<int> above = std::nullopt) {
    for (const Check& c : checks) {
        std::string text = c.entry;
        FieldContext fc{month, year, &kTables, row, above};
        EXPECT_EQ(EditValid(c.column, text, fc), c.valid)
            << "column " << c.column << " '" << c.entry << "'";
        // The verdict the extract walk asks for gives the same answer.
        if (c.column == kColDate) {
            // DateEntryValid is asked as well and must give the same verdict.
            EXPECT_EQ(DateEntryValid(c.entry, month, year), c.valid) << c.entry;
        }
        if (c.valid) {
            // The normal form is compared only on success, since failed text may be left partly
            // rewritten.
            EXPECT_EQ(text, c.normal) << "column " << c.column << " '" << c.entry << "'";
        }
    }
}

}  // namespace

// A bare day, with or without a slash, takes the month and year of the context. April has 30 days,
// so 31 fails, as do 0, 32 and anything not a day.
TEST(EditValid, Dates) {
    ExpectChecks({
        {kColDate, "5", true, "05/APR/10"},
        {kColDate, "05", true, "05/APR/10"},
        {kColDate, "5/", true, "05/APR/10"},
        {kColDate, "05/", true, "05/APR/10"},
        {kColDate, "05/may/09", true,
         "05/APR/10"},  // the entry's own month and year are never used
        {kColDate, "5/APR/10", true, "05/APR/10"},
        {kColDate, "31", false, ""},
        {kColDate, "0", false, ""},
        {kColDate, "32", false, ""},
        {kColDate, "A5", false, ""},
        {kColDate, "", false, ""},
        {kColDate, "5x", false, ""},
    });
    // February 2011 stops at 28, while February 2012 accepts 29.
    ExpectChecks({{kColDate, "29", false, ""}, {kColDate, "28", true, "28/FEB/11"}}, "February ",
                 "11");
    ExpectChecks({{kColDate, "29", true, "29/FEB/12"}}, "February ", "12");
}

TEST(EditValid, DatesRollForwardPastTheRowAbove) {
    // The row above is 28 April. Day 3 is earlier, so it rolls into May; day 28 is equal and stays
    // in April.
    const int above = *ParseDateText("28/APR/10");
    ExpectChecks({{kColDate, "3", true, "03/MAY/10"}, {kColDate, "28", true, "28/APR/10"}},
                 "April ", "10", 2, above);
    // The first extract row is never rolled.
    ExpectChecks({{kColDate, "3", true, "03/APR/10"}}, "April ", "10", 1, above);
}

// Duty codes are upper-cased, and "u1" becomes "UK". Stations keep their first three letters.
// BEGIN is accepted only as From and END only as To. Times gain a leading zero or lose their
// colon, 2400 becomes 0000, minutes above 59 fail, and column 6 is rejected.
TEST(EditValid, DutiesStationsAndTimes) {
    ExpectChecks({
        {kColDuty, "ei123", true, "EI123"},
        {kColDuty, "EI1234", true, "EI1234"},
        {kColDuty, "EI12345", false, ""},
        {kColDuty, "E1234", false, ""},
        {kColDuty, "1234567", false, ""},
        {kColDuty, "0714", true, "0714"},
        {kColDuty, "UK", true, "UK"},
        {kColDuty, "u1", true, "UK"},
        {kColDuty, "sb", true, "SB"},
        {kColDuty, "DH0816", true, "DH0816"},
        {kColDuty, "", false, ""},
        {kColDuty, "12345", false, ""},
        {kColFrom, "lhrx", true, "LHR"},
        {kColFrom, "LH", false, ""},
        {kColFrom, "BEGIN", true, "BEGIN"},
        {kColTo, "END", true, "END"},
        {kColTo, "BEGIN", false, ""},
        {kColFrom, "END", false, ""},
        {kColTo, "jfk", true, "JFK"},
        {kColTo, "XYZ", false, ""},
        {kColDep, "930", true, "0930"},
        {kColDep, "09:30", true, "0930"},
        {kColArr, "2400", true, "0000"},
        {kColArr, "0000", true, "0000"},
        {kColArr, "1959", true, "1959"},
        {kColArr, "2000", true, "2000"},
        {kColArr, "2359", true, "2359"},
        {kColArr, "2360", false, ""},
        {kColArr, "1960", false, ""},
        {kColArr, "2500", false, ""},
        {kColArr, "1:30", false, ""},
        {kColArr, "", false, ""},
        {6, "x", false, ""},
    });
}

// Even when rejected, the station is cut and upper-cased, so the dialog sees "XYZ".
TEST(EditValid, InvalidStationKeepsItsNormalFormForTheCodeDialog) {
    std::string text = "xyzq";
    FieldContext fc{"April ", "10", &kTables, 1, std::nullopt};
    EXPECT_FALSE(EditValid(kColFrom, text, fc));
    EXPECT_EQ(text, "XYZ");
}

// The suggested date is the day after a readable date above, else the day before one below, else
// the 1st of the month. It is written in mixed case, for example "06/Apr/10".
TEST(SuggestRowDate, AboveThenBelowThenFirstOfMonth) {
    TextGrid g = test::ExtractOf({{"05/APR/10"}, {"junk"}, {"09/APR/10"}});
    EXPECT_EQ(SuggestRowDate(g, 2, "April ", "10"), "06/Apr/10");
    g.Cell(1, kColDate) = "junk";
    EXPECT_EQ(SuggestRowDate(g, 2, "April ", "10"), "08/Apr/10");
    g.Cell(3, kColDate) = "";
    EXPECT_EQ(SuggestRowDate(g, 2, "April ", "10"), "01/Apr/10");
    EXPECT_EQ(SuggestRowDate(g, 1, "April ", "10"), "01/Apr/10");
}
