// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "extract/duty_parser.h"
#include "support.h"

using namespace venquil;
using Rows = std::vector<std::vector<std::string>>;

namespace {

Rows Parse(const std::vector<std::string>& lines, const char* month = "May ",
           const char* year = "10") {
    TextGrid g = NewExtractGrid();
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    ParseDuties(views, month, year, test::SmallTables(), g);
    Rows out;
    for (int r = 1; r < g.Rows(); ++r) out.push_back(test::RowOf(g, r));
    return out;
}

}  // namespace

TEST(ParseDuties, WorkedExampleJoinsDeadheadAndSplitsSectors) {
    EXPECT_EQ(Parse({"05 WED    DH 0123 LHR 0930 JFK 1230 0124 JFK 1400 LHR 0200"}),
              (Rows{{"05/MAY/10", "DH0123", "LHR", "0930", "JFK", "1230"},
                    {"05/MAY/10", "0124", "JFK", "1400", "LHR", "0200"}}));
}

TEST(ParseDuties, LineRules) {
    struct Case {
        const char* line;
        Rows rows;
    } cases[] = {
        // Day-off code not in the duty codes: nothing; a listed code is the duty.
        {"02 TUE    DO LHR 0900 LHR 1500", {}},
        {"02 TUE    SB LHR 0900 LHR 1500", {{"02/MAY/10", "SB", "LHR", "0900", "LHR", "1500"}}},
        // Short tokens after the first are dropped; SM is kept; commas never survive.
        {"03 WED    0872 LHR P1 2020 ZRH 2200",
         {{"03/MAY/10", "0872", "LHR", "2020", "ZRH", "2200"}}},
        {"03 WED    0796 LHR 1605 FAO 1845 J,Y",
         {{"03/MAY/10", "0796", "LHR", "1605", "FAO", "1845"}}},
        {"03 WED    0978 ATH B744,1 1325 LHR 1710",
         {{"03/MAY/10", "0978", "ATH", "1325", "LHR", "1710"}}},
        // A dropped short token takes its text with it: "J" does not join "1030".
        {"03 WED    0100 LHR J 1030 JFK 1300",
         {{"03/MAY/10", "0100", "LHR", "1030", "JFK", "1300"}}},
        // Later four-digit numbers replace the departure time; the last one stays.
        {"04 THU    0828 LHR 1130 1230 PMI 1440",
         {{"04/MAY/10", "0828", "LHR", "1230", "PMI", "1440"}}},
        {"04 THU    0828 LHR 1130 1230 1330 PMI 1440",
         {{"04/MAY/10", "0828", "LHR", "1330", "PMI", "1440"}}},
        // LIMO first with SM later: parsing restarts at SM.
        {"06 SAT    LIMO 0400 SM LGW 0500 LGW 1300",
         {{"06/MAY/10", "SM", "LGW", "0500", "LGW", "1300"}}},
        // LIMO after other tokens with SM in the line: the rest of the line is ignored.
        {"07 SUN    0100 LHR 0500 LGW 0600 LIMO SM LGW 0700 LGW 0800",
         {{"07/MAY/10", "0100", "LHR", "0500", "LGW", "0600"}}},
        // LIMO without SM is an ordinary token (the sixth here, so dropped with the row).
        {"08 MON    0894 LHR 0740 DUB 0905 LIMO",
         {{"08/MAY/10", "0894", "LHR", "0740", "DUB", "0905"}}},
        // HSB anywhere: nothing, whatever came before.
        {"09 TUE    0100 LHR 0500 LGW 0600 HSB", {}},
        // A line with "-" or of 13 characters or fewer: nothing.
        {"10 WED    LV - ANNUAL LEAVE", {}},
        {"10 WED    0123", {}},
        // A trailing DH is not kept.
        {"11 THU    0100 LHR 0500 LGW 0600 DH",
         {{"11/MAY/10", "0100", "LHR", "0500", "LGW", "0600"}}},
        // Three or four tokens give one row with empty cells.
        {"12 FRI    0100 LHR 0500", {{"12/MAY/10", "0100", "LHR", "0500", "", ""}}},
        // Single-digit days keep their form.
        {" 5 SAT    0100 LHR 0500 LGW 0600", {{"5/MAY/10", "0100", "LHR", "0500", "LGW", "0600"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse({c.line}), c.rows) << c.line;
}

TEST(ParseDuties, RowCountIsTokensOverFiveRounded) {
    // Eight tokens give two rows, the second short; six or seven give one row.
    auto rows = Parse({"01 FRI    0001 LHR 0100 LGW 0200 0002 LGW 0300"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"01/MAY/10", "0002", "LGW", "0300", "", ""}));
    EXPECT_EQ(Parse({"01 FRI    0001 LHR 0100 LGW 0200 0002 LGW"}).size(), 1u);
    // A long line is handled whole: fifteen sectors in one line give fifteen rows.
    std::string longLine = "01 FRI   ";
    for (int i = 0; i < 15; ++i) longLine += " 0714 LHR 0900 EDI 1025";
    EXPECT_EQ(Parse({longLine}).size(), 15u);
}

TEST(ParseDuties, DatesRollIntoTheNextMonth) {
    auto rows = Parse({"31 MON    0100 LHR 0500 LGW 0600", "01 TUE    0100 LHR 0500 LGW 0600"},
                      "January ", "11");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "01/FEB/11");
    rows = Parse({"31 MON    0100 LHR 0500 LGW 0600", "01 TUE    0100 LHR 0500 LGW 0600"},
                 "December ", "10");
    EXPECT_EQ(rows[1][0], "01/JAN/11");
    // Row 1 is never moved, and equal dates do not roll.
    rows = Parse({"05 MON    0100 LHR 0500 LGW 0600 0101 LGW 0700 LHR 0800"}, "May ", "10");
    EXPECT_EQ(rows[0][0], "05/MAY/10");
    EXPECT_EQ(rows[1][0], "05/MAY/10");
}
