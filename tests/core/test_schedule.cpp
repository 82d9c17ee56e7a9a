// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <map>

#include "app/dates.h"
#include "schedule/schedule.h"
#include "support.h"

using namespace venquil;
using Rows = std::vector<std::vector<std::string>>;

namespace {

struct Built {
    TextGrid g;
    MonthTotals totals;
    // Non-empty cells of a schedule row, by column.
    std::map<int, std::string> Credits(int row) const {
        std::map<int, std::string> out;
        for (int c = kSchedUkReport; c < kScheduleCols; ++c)
            if (!g.Cell(row, c).empty()) out[c] = g.Cell(row, c);
        return out;
    }
    int R() const { return g.Rows(); }
};

Built Build(const Rows& rows, const StationTables& tables = test::SmallTables()) {
    Built b;
    EXPECT_TRUE(BuildSchedule(test::ExtractOf(rows), tables, b.g, b.totals));
    return b;
}

}  // namespace

TEST(Schedule, WorkedExampleLondonNewYork) {
    const Built b = Build({{"05/APR/10", "0117", "LHR", "1030", "JFK", "1800"},
                           {"06/APR/10", "0112", "JFK", "1900", "LHR", "0200"}});
    EXPECT_EQ(b.Credits(2), (std::map<int, std::string>{{kSchedUkReport, "1:00"},
                                                        {kSchedUkFlight, "0:15"},
                                                        {kSchedIntFlight, "7:15"},
                                                        {kSchedIntDebrief, "0:30"},
                                                        {kSchedIntLayover, "5:30"}}));
    EXPECT_EQ(b.Credits(3), (std::map<int, std::string>{{kSchedUkFlight, "0:15"},
                                                        {kSchedUkDebrief, "0:30"},
                                                        {kSchedIntReport, "1:00"},
                                                        {kSchedIntFlight, "6:45"},
                                                        {kSchedIntLayover, "18:00"}}));
    // Layover 23:30 credits a quarter, 352.5 minutes, rounded up to 5:53.
    EXPECT_EQ(b.g.Cell(b.R() - 3, kSchedIntLayover), "5:53");
    EXPECT_EQ(b.totals.uk, "2:00");
    EXPECT_EQ(b.totals.nonUk, "21:23");  // 1:00 + 14:00 + 0:30 + 5:53
}

TEST(Schedule, ClosingRowsAndLayout) {
    const Built b = Build({{"05/APR/10", "0714", "LHR", "0900", "EDI", "1025"},
                           {"05/APR/10", "0722", "EDI", "1110", "LHR", "1240"}});
    ASSERT_EQ(b.R(), 8);
    EXPECT_EQ(b.g.Cell(0, kSchedFlightNo), "Flight No.");
    EXPECT_TRUE(b.g.RowHas(0, TextGrid::kBold));
    for (int c = 0; c < kScheduleCols; ++c) EXPECT_TRUE(b.g.Cell(1, c).empty());
    for (int row : {b.R() - 4, b.R() - 2})
        for (int c = 0; c < kScheduleCols; ++c)
            EXPECT_EQ(b.g.Cell(row, c), c == kSeparatorCol ? "" : " ");
    EXPECT_EQ(b.g.Cell(b.R() - 3, kSchedDate), "Column Totals:");
    EXPECT_EQ(b.g.Cell(b.R() - 3, kSchedFlightNo), "Column Totals:");
    EXPECT_EQ(b.g.Cell(b.R() - 1, kSchedDate), "Monthly Total Duty Time:");
    for (int c = kSchedUkReport; c <= kSchedUkStandby; ++c)
        EXPECT_EQ(b.g.Cell(b.R() - 1, c), "UK:   5:10");
    for (int c = kSchedIntReport; c <= kSchedIntLayover; ++c)
        EXPECT_EQ(b.g.Cell(b.R() - 1, c), "Non-UK:   0:00");
    for (int row = 0; row < b.R(); ++row) EXPECT_TRUE(b.g.Cell(row, kSeparatorCol).empty()) << row;
    // Column with no entries: empty total.
    EXPECT_TRUE(b.g.Cell(b.R() - 3, kSchedIntFlight).empty());
    // Domestic day: report, sector times, turnround 0:45 then debrief.
    EXPECT_EQ(b.Credits(2), (std::map<int, std::string>{{kSchedUkReport, "1:00"},
                                                        {kSchedUkFlight, "1:25"},
                                                        {kSchedUkTurnround, "0:45"}}));
    EXPECT_EQ(b.Credits(3),
              (std::map<int, std::string>{{kSchedUkFlight, "1:30"}, {kSchedUkDebrief, "0:30"}}));
    EXPECT_EQ(b.g.FontSize(b.R() - 1, kSchedUkReport), 13);
    EXPECT_EQ(b.g.FontSize(b.R() - 3, kSchedUkReport), 12);
    EXPECT_TRUE(b.g.RowHas(b.R() - 1, TextGrid::kMerged));
}

TEST(Schedule, SectorTimes) {
    struct Case {
        const char* dep;
        const char* arr;
        int minutes;
    } cases[] = {{"2330", "0030", 60},
                 {"1050", "1010", 23 * 60 + 20},
                 {"0900", "0900", 0},
                 {"0945", "0905", 23 * 60 + 20}};
    for (const auto& c : cases) {
        Leg l;
        l.depH = std::stoi(std::string(c.dep).substr(0, 2));
        l.depM = std::stoi(std::string(c.dep).substr(2));
        l.arrH = std::stoi(std::string(c.arr).substr(0, 2));
        l.arrM = std::stoi(std::string(c.arr).substr(2));
        EXPECT_EQ(SectorTime(l), c.minutes) << c.dep << "-" << c.arr;
    }
}

TEST(Schedule, TurnroundIsAGapUnderElevenHours) {
    // Arrive 0900, next departure 1959 (659 minutes) or 2000 (660 minutes).
    Built b = Build({{"05/APR/10", "0714", "LHR", "0800", "EDI", "0900"},
                     {"05/APR/10", "0722", "EDI", "1959", "LHR", "2100"}});
    EXPECT_EQ(b.g.Cell(2, kSchedUkTurnround), "0:45");
    EXPECT_TRUE(b.g.Cell(2, kSchedUkDebrief).empty());
    b = Build({{"05/APR/10", "0714", "LHR", "0800", "EDI", "0900"},
               {"05/APR/10", "0722", "EDI", "2000", "LHR", "2100"}});
    EXPECT_TRUE(b.g.Cell(2, kSchedUkTurnround).empty());
    EXPECT_EQ(b.g.Cell(2, kSchedUkDebrief), "0:30");
    EXPECT_EQ(b.g.Cell(3, kSchedUkReport),
              "1:00");  // the duty closed, so the next sector reports again
}

TEST(Schedule, CrossBorderAndForeignSectorsAndPositioning) {
    const Built b = Build({{"05/APR/10", "EI154", "LHR", "0800", "DUB", "0900"},  // positioning out
                           {"05/APR/10", "0201", "DUB", "1000", "CDG", "1130"},   // foreign sector
                           {"05/APR/10", "0202", "CDG", "1230", "LHR", "1330"}});  // back, last row
    EXPECT_EQ(b.Credits(2), (std::map<int, std::string>{{kSchedUkReport, "1:00"},
                                                        {kSchedUkPositioning, "0:15"},
                                                        {kSchedIntPositioning, "0:45"},
                                                        {kSchedIntTurnround, "0:45"}}));
    EXPECT_EQ(b.Credits(3), (std::map<int, std::string>{{kSchedIntFlight, "1:30"},
                                                        {kSchedIntTurnround, "0:45"}}));
    EXPECT_EQ(b.Credits(4),
              (std::map<int, std::string>{
                  {kSchedUkFlight, "0:15"}, {kSchedUkDebrief, "0:30"}, {kSchedIntFlight, "0:45"}}));
}

TEST(Schedule, CrossBorderFromAbroadWithTurnroundGetsShorthaulAllowanceAtHome) {
    // A duty that starts in New York and lands in London, turning round within 11 hours.
    const Built b = Build({{"05/APR/10", "0112", "JFK", "1900", "LHR", "0200"},
                           {"06/APR/10", "0113", "LHR", "0500", "DUB", "0600"}});
    EXPECT_EQ(b.g.Cell(2, kSchedIntReport), "1:00");
    EXPECT_EQ(b.g.Cell(2, kSchedUkTurnround), "0:45");  // not 1:30: the longhaul test looks at LHR
}

TEST(Schedule, DutyCodesEndAndUnknownStations) {
    StationTables t = test::SmallTables();
    t.AddCode(StationType::UK, "UK");
    // A standby abroad: whole time in UK Flight, report and debrief follow the stations. The
    // layover is the rest after the debrief to midnight (8:30) plus midnight to the report (8:00).
    Built b = Build({{"05/APR/10", "SB", "JFK", "0900", "JFK", "1500"}}, t);
    EXPECT_EQ(b.Credits(2), (std::map<int, std::string>{{kSchedUkFlight, "6:00"},
                                                        {kSchedIntReport, "1:00"},
                                                        {kSchedIntDebrief, "0:30"},
                                                        {kSchedIntLayover, "16:30"}}));
    // END shows as UK and earns a UK debrief only because "UK" is in the table here.
    b = Build({{"05/APR/10", "0714", "LHR", "0900", "END", "1025"}}, t);
    EXPECT_EQ(b.g.Cell(2, kSchedDestination), "UK");
    EXPECT_EQ(b.g.Cell(2, kSchedUkDebrief), "0:30");
    b = Build({{"05/APR/10", "0714", "LHR", "0900", "END", "1025"}});
    EXPECT_TRUE(b.g.Cell(2, kSchedUkDebrief).empty());
    // BEGIN is in no table: no report, and with no open duty no debrief.
    b = Build({{"05/APR/10", "GD", "BEGIN", "0900", "LHR", "1700"}});
    EXPECT_EQ(b.Credits(2), (std::map<int, std::string>{{kSchedUkFlight, "8:00"}}));
}

TEST(Layovers, WorkedExamples) {
    // Arrive 05/APR 1800, next departure 08/APR 1000: two whole days inserted.
    Built b = Build({{"05/APR/10", "0117", "LHR", "1030", "JFK", "1800"},
                     {"08/APR/10", "0112", "JFK", "1000", "LHR", "1700"}});
    ASSERT_EQ(b.R(), 2 + 4 + 4);
    EXPECT_EQ(b.g.Cell(2, kSchedIntLayover), "5:30");
    EXPECT_EQ(test::RowOf(b.g, 3)[kSchedDate], "06/APR/10");
    EXPECT_EQ(b.g.Cell(3, kSchedFlightNo), "Layover");
    EXPECT_EQ(b.g.Cell(3, kSchedDestination), "JFK");
    EXPECT_EQ(b.g.Cell(3, kSchedIntLayover), "24:00");
    EXPECT_EQ(b.g.Cell(4, kSchedDate), "07/APR/10");
    EXPECT_EQ(b.g.Cell(4, kSchedIntLayover), "24:00");
    EXPECT_EQ(b.g.Cell(5, kSchedIntLayover), "9:00");

    // Arrive 05/APR 2345, next departure 07/APR 0030.
    b = Build({{"05/APR/10", "0117", "LHR", "1600", "JFK", "2345"},
               {"07/APR/10", "0112", "JFK", "0030", "LHR", "0800"}});
    EXPECT_TRUE(b.g.Cell(2, kSchedIntLayover).empty());
    EXPECT_EQ(b.g.Cell(3, kSchedDate), "06/APR/10");
    EXPECT_EQ(b.g.Cell(3, kSchedIntLayover), "23:15");
    EXPECT_TRUE(b.g.Cell(4, kSchedIntLayover).empty());

    // Depart 05/APR 2300, arrive 06/APR 0700, next duty 09/APR: 07 and 08 April inserted.
    b = Build({{"05/APR/10", "0117", "LHR", "2300", "JFK", "0700"},
               {"09/APR/10", "0112", "JFK", "1000", "LHR", "1700"}});
    EXPECT_EQ(b.g.Cell(3, kSchedDate), "07/APR/10");
    EXPECT_EQ(b.g.Cell(4, kSchedDate), "08/APR/10");
    EXPECT_EQ(b.g.Cell(5, kSchedFlightNo), "0112");
}

TEST(Layovers, LateArrivalsAndEarlyDepartures) {
    // Arrival 2330 and more than a day's rest: the first day is 24:00, never 23:60.
    Built b = Build({{"05/APR/10", "0117", "LHR", "1600", "JFK", "2330"},
                     {"08/APR/10", "0112", "JFK", "1000", "LHR", "1700"}});
    EXPECT_EQ(b.g.Cell(3, kSchedIntLayover), "24:00");
    // Arrival 2359: 23:31.
    b = Build({{"05/APR/10", "0117", "LHR", "1600", "JFK", "2359"},
               {"08/APR/10", "0112", "JFK", "1000", "LHR", "1700"}});
    EXPECT_EQ(b.g.Cell(3, kSchedIntLayover), "23:31");
    // Last day before a departure at 0045: up to the 23:45 report.
    b = Build({{"05/APR/10", "0117", "LHR", "1000", "JFK", "1800"},
               {"08/APR/10", "0112", "JFK", "0045", "LHR", "0800"}});
    EXPECT_EQ(b.g.Cell(3, kSchedIntLayover), "24:00");
    EXPECT_EQ(b.g.Cell(4, kSchedIntLayover), "23:45");
    // Arrive 0600, depart 0100 next day: the duty row takes the whole rest, 17:30, and the
    // next row gets 0:00 written.
    b = Build({{"05/APR/10", "0117", "LHR", "2200", "JFK", "0600"},
               {"07/APR/10", "0112", "JFK", "0100", "LHR", "0800"}});
    EXPECT_EQ(b.g.Cell(2, kSchedIntLayover), "17:30");
    EXPECT_EQ(b.g.Cell(3, kSchedIntLayover), "0:00");
    // Previous arrival 2340, departure 1400 next day: 12:50, from 00:10 to the 13:00 report.
    b = Build({{"05/APR/10", "0117", "LHR", "1600", "JFK", "2340"},
               {"06/APR/10", "0112", "JFK", "1400", "LHR", "2200"}});
    EXPECT_EQ(b.g.Cell(3, kSchedIntLayover), "12:50");
}

TEST(Layovers, LastDutyAbroadAndUnknownDestination) {
    Built b = Build({{"28/APR/10", "0117", "LHR", "1030", "JFK", "1800"}});
    EXPECT_EQ(b.g.Cell(2, kSchedIntLayover), "5:30");
    EXPECT_EQ(b.R(), 2 + 1 + 4);
    // XYZ is in no table: treated as abroad by the layover days.
    b = Build({{"05/APR/10", "0117", "LHR", "1030", "XYZ", "1800"},
               {"08/APR/10", "0112", "XYZ", "1000", "LHR", "1700"}});
    EXPECT_EQ(b.g.Cell(3, kSchedFlightNo), "Layover");
    EXPECT_EQ(b.g.Cell(3, kSchedDestination), "XYZ");
}

TEST(Layovers, WalkStopsThirtyRowsPastItsStart) {
    // 20 hops abroad, three days apart: each gap inserts two days. The walk starts with 22
    // rows and examines rows up to 52, so the duty rows at 2, 5, ..., 50 (17 of them) get
    // their days and the last two gaps get none.
    Rows rows;
    const int first = *ParseDateText("01/MAY/10");
    for (int i = 0; i < 20; ++i)
        rows.push_back({FormatGridDate(first + 3 * i), "0201", "DUB", "1000", "CDG", "1100"});
    const Built b = Build(rows);
    int layoverRows = 0;
    for (int r = 0; r < b.R(); ++r) layoverRows += b.g.Cell(r, kSchedFlightNo) == "Layover";
    EXPECT_EQ(layoverRows, 34);
}

TEST(Totals, LayoverCreditAndCarries) {
    TextGrid g(2 + 3, kScheduleCols);
    g.Cell(2, kSchedIntLayover) = "12:00";
    g.Cell(3, kSchedIntLayover) = "12:00";
    g.Cell(2, kSchedUkFlight) = "0:45";
    g.Cell(3, kSchedUkFlight) = "0:30";
    MonthTotals totals;
    TotalSchedule(g, totals);
    const int R = g.Rows();
    EXPECT_EQ(g.Cell(R - 3, kSchedIntLayover), "6:00");
    EXPECT_EQ(g.Cell(R - 3, kSchedUkFlight), "1:15");
    EXPECT_EQ(totals.uk, "1:15");
    EXPECT_EQ(totals.nonUk, "6:00");

    TextGrid h(2 + 1, kScheduleCols);
    h.Cell(2, kSchedIntLayover) = "3:59";
    TotalSchedule(h, totals);
    EXPECT_EQ(h.Cell(h.Rows() - 3, kSchedIntLayover), "1:00");  // 59.75 minutes, never 0:60
    EXPECT_EQ(totals.uk, "0:00");
}

TEST(Totals, AGridBuiltAgainMatchesANewOne) {
    // The schedule grid is written over in place: a longer month before a shorter one, and
    // a grid of another shape, must leave nothing of what they held.
    const Rows longMonth = {{"05/APR/10", "0117", "LHR", "1030", "JFK", "1800"},
                            {"09/APR/10", "0112", "JFK", "1000", "LHR", "1700"},
                            {"12/APR/10", "0211", "LHR", "0700", "EDI", "0820"},
                            {"12/APR/10", "0212", "EDI", "0900", "LHR", "1020"}};
    const Rows shortMonth = {{"20/APR/10", "0213", "LHR", "0700", "EDI", "0820"}};
    const StationTables tables = test::SmallTables();
    auto same = [](const TextGrid& a, const TextGrid& b) {
        ASSERT_EQ(a, b);
        for (int r = 0; r < a.Rows(); ++r) {
            for (TextGrid::RowFlag f : {TextGrid::kBold, TextGrid::kMerged})
                EXPECT_EQ(a.RowHas(r, f), b.RowHas(r, f)) << r;
            for (int c = 0; c < a.Cols(); ++c) EXPECT_EQ(a.FontSize(r, c), b.FontSize(r, c)) << r;
        }
    };
    TextGrid reused(5, 3);
    reused.Cell(1, 1) = "other shape";
    MonthTotals totals;
    for (const Rows* month : {&longMonth, &shortMonth, &longMonth}) {
        ASSERT_TRUE(BuildSchedule(test::ExtractOf(*month), tables, reused, totals));
        const Built fresh = Build(*month, tables);
        same(reused, fresh.g);
        EXPECT_EQ(totals.uk, fresh.totals.uk);
        EXPECT_EQ(totals.nonUk, fresh.totals.nonUk);
    }
}

TEST(Totals, NoExtractDataLeavesTheScheduleAlone) {
    TextGrid schedule(3, kScheduleCols);
    schedule.Cell(2, kSchedDate) = "kept";
    MonthTotals totals{"1:00", "2:00"};
    EXPECT_FALSE(BuildSchedule(test::ExtractOf({{"No Extract Data", "On File"}}),
                               test::SmallTables(), schedule, totals));
    EXPECT_TRUE(totals.empty());
    EXPECT_EQ(schedule.Cell(2, kSchedDate), "kept");
}

TEST(Layovers, DatesYearsApartInsertNoMoreThanTwoMonths) {
    // Only a damaged extract file holds such dates; the schedule stays a sensible size.
    const Built b = Build({{"05/APR/10", "0117", "LHR", "1030", "JFK", "1800"},
                           {"05/APR/30", "0112", "JFK", "1000", "LHR", "1700"}});
    int layoverRows = 0;
    for (int r = 0; r < b.R(); ++r) layoverRows += b.g.Cell(r, kSchedFlightNo) == "Layover";
    EXPECT_EQ(layoverRows, 62);
}

TEST(Layovers, DaysGoInBelowTheirDutyRowsAndEveryRowKeepsItsPlace) {
    // Two stays abroad in one month: the days are inserted in one pass, each below its own
    // duty row, and the duty rows keep their order, credits and presentation.
    const Built b = Build({{"05/APR/10", "0117", "LHR", "1030", "JFK", "1800"},
                           {"08/APR/10", "0112", "JFK", "1000", "LHR", "1700"},
                           {"09/APR/10", "0201", "LHR", "1000", "DUB", "1100"},
                           {"11/APR/10", "0202", "DUB", "1200", "LHR", "1300"}});
    const Rows expected = {{"05/APR/10", "0117", "JFK"},    {"06/APR/10", "Layover", "JFK"},
                           {"07/APR/10", "Layover", "JFK"}, {"08/APR/10", "0112", "LHR"},
                           {"09/APR/10", "0201", "DUB"},    {"10/APR/10", "Layover", "DUB"},
                           {"11/APR/10", "0202", "LHR"}};
    ASSERT_EQ(b.R(), 2 + 7 + 4);
    for (size_t i = 0; i < expected.size(); ++i) {
        const int row = 2 + static_cast<int>(i);
        EXPECT_EQ(test::RowOf(b.g, row).at(kSchedDate), expected[i][0]) << row;
        EXPECT_EQ(b.g.Cell(row, kSchedFlightNo), expected[i][1]) << row;
        EXPECT_EQ(b.g.Cell(row, kSchedDestination), expected[i][2]) << row;
    }
    EXPECT_EQ(b.Credits(3), (std::map<int, std::string>{{kSchedIntLayover, "24:00"}}));
    EXPECT_EQ(b.Credits(7), (std::map<int, std::string>{{kSchedIntLayover, "24:00"}}));
    EXPECT_EQ(b.g.Cell(5, kSchedUkDebrief), "0:30");  // the duty row home kept its debrief
    // A quarter of 5:30 + 2 x 24:00 + 9:00, then 12:30 + 24:00 + 11:00.
    EXPECT_EQ(b.g.Cell(b.R() - 3, kSchedIntLayover), "27:30");
    for (int row = 0; row < b.R(); ++row) {
        EXPECT_EQ(b.g.RowHas(row, TextGrid::kBold), row == 0) << row;
        EXPECT_EQ(b.g.RowHas(row, TextGrid::kMerged), row >= b.R() - 4) << row;
    }
}

TEST(Layovers, OnePassLayoutMatchesRowByRowBuild) {
    // The build lays the duty rows and their layover days out at once; filling the rows in
    // place and inserting the days afterwards gives the same grid, presentation included.
    Rows hops;
    const int first = *ParseDateText("01/MAY/10");
    for (int i = 0; i < 20; ++i)
        hops.push_back({FormatGridDate(first + 3 * i), "0201", "DUB", "1000", "CDG", "1100"});
    const std::vector<Rows> extracts = {
        hops,  // the walk stops thirty rows past its start
        {{"05/APR/10", "0117", "LHR", "1030", "JFK", "2345"},
         {"08/APR/10", "0112", "JFK", "0030", "LHR", "0730"},
         {"09/APR/10", "0201", "LHR", "1000", "XYZ", "1100"},
         {"12/APR/10", "UK", "XYZ", "1200", "END", "1300"},
         {"13/APR/10", "0202", "LHR", "1200", "DUB", "1300"},
         {"bad", "0203", "DUB", "1400", "LHR", "1500"}},
        {{"05/APR/10", "0117", "LHR", "1030", "JFK", "1800"}},
    };
    const StationTables tables = test::SmallTables();
    for (const Rows& rows : extracts) {
        const TextGrid extract = test::ExtractOf(rows);
        const std::vector<Leg> legs = ReadLegs(extract);
        TextGrid stepwise(extract.Rows() + 1, kScheduleCols), onePass(1, kScheduleCols);
        stepwise.SetRowFlag(0, TextGrid::kBold);
        onePass.SetRowFlag(0, TextGrid::kBold);
        bool dutyOpen = false;
        for (size_t r = 0; r < legs.size(); ++r)
            FillScheduleRow(legs, r, tables, stepwise, dutyOpen);
        AddLayoverDays(legs, tables, stepwise);
        FillScheduleRows(legs, tables, onePass);

        ASSERT_EQ(onePass, stepwise) << rows.size() << " rows";
        for (int row = 0; row < onePass.Rows(); ++row) {
            EXPECT_EQ(onePass.RowHas(row, TextGrid::kBold), stepwise.RowHas(row, TextGrid::kBold));
            for (int c = 0; c < kScheduleCols; ++c)
                EXPECT_EQ(onePass.FontSize(row, c), stepwise.FontSize(row, c));
        }
    }
}
