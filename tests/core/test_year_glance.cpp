// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tax year at a glance: each month's figures, the proportion as it builds up, the day
// counts, and months without data kept as gaps.
#include <gtest/gtest.h>

#include <filesystem>

#include "output/year_figures.h"
#include "output/year_glance.h"
#include "schedule/proportion.h"
#include "session/year_glance_of.h"
#include "session_fixture.h"
#include "support.h"
#include "util/grid_columns.h"

namespace venquil {
namespace {

namespace fs = std::filesystem;

GlanceInput MonthOf(int month, const std::string& name,
                    const std::vector<std::vector<std::string>>& rows) {
    GlanceInput in;
    in.month = month;
    in.name = name;
    in.extract = test::ExtractOf(rows);
    in.schedule = TextGrid(1, kScheduleCols);
    EXPECT_TRUE(BuildSchedule(in.extract, test::SmallTables(), in.schedule, in.totals));
    return in;
}

TEST(YearGlance, MonthsGapsRunningProportionAndDayCounts) {
    // May: three nights in New York, then a night in Edinburgh. June is missing; July has
    // an overnight flight out; August's extract could not be read.
    const GlanceInput may = MonthOf(5, "May 10",
                                    {{"05/MAY/10", "0117", "LHR", "1030", "JFK", "1800"},
                                     {"08/MAY/10", "0112", "JFK", "1000", "LHR", "1700"},
                                     {"12/MAY/10", "0714", "LHR", "0900", "EDI", "1025"},
                                     {"13/MAY/10", "0722", "EDI", "1110", "LHR", "1240"}});
    const GlanceInput july = MonthOf(7, "July 10",
                                     {{"10/JUL/10", "0177", "LHR", "2300", "JFK", "0700"},
                                      {"13/JUL/10", "0178", "JFK", "1200", "LHR", "2000"}});
    GlanceInput august;
    august.month = 8;
    august.name = "August 10";
    august.unreadable = true;
    august.problems = {"Cannot read 0810.ext."};

    const YearGlance y = MakeYearGlance("10-11", {july, may, august}, test::SmallTables());
    ASSERT_TRUE(y.AnyData());
    EXPECT_EQ(y.label, "10-11");

    const GlanceMonth& m = y.months[1];  // April is first
    EXPECT_EQ(m.name, "May 10");
    EXPECT_TRUE(m.hasData);
    EXPECT_EQ(m.ukText, may.totals.uk);
    EXPECT_EQ(m.ukMinutes, TotalMinutes(may.totals.uk));
    EXPECT_EQ(m.nonUkMinutes, TotalMinutes(may.totals.nonUk));
    EXPECT_EQ(m.sectors, 4);
    EXPECT_EQ(m.layoverDays, 2);  // the 6th and 7th in New York
    EXPECT_EQ(m.dutyDays, 4);

    // Months without data are gaps, not zeros: no figures and no point on the line.
    for (int i : {0, 2, 4}) {
        EXPECT_FALSE(y.months[i].hasData) << i;
        EXPECT_TRUE(y.months[i].ukText.empty()) << i;
        EXPECT_FALSE(y.months[i].runningProportion) << i;
    }
    EXPECT_EQ(y.months[4].name, "August 10");
    EXPECT_EQ(y.months[4].note, "Cannot read 0810.ext.");

    // July's flight out lands the next day: three days with duty, one whole layover day.
    EXPECT_EQ(y.months[3].dutyDays, 3);
    EXPECT_EQ(y.months[3].sectors, 2);
    EXPECT_EQ(y.months[3].layoverDays, 1);

    // The line builds up as the status bar sums the months so far; it ends at the year's.
    std::array<MonthTotals, 12> soFar;
    soFar[4] = may.totals;
    EXPECT_EQ(y.months[1].runningProportion, SumProportion(soFar).proportion);
    soFar[6] = july.totals;
    const ProportionResult year = SumProportion(soFar);
    EXPECT_EQ(y.months[3].runningProportion, year.proportion);
    EXPECT_EQ(y.proportion, year.proportion);
    EXPECT_EQ(y.proportionText, FormatPercent(*year.proportion));
    EXPECT_EQ(y.ukMinutes, year.ukMinutes);
    EXPECT_EQ(y.nonUkMinutes, year.nonUkMinutes);

    EXPECT_EQ(y.days.dutyDays, 7);        // 5, 8, 12, 13 May; 10, 11, 13 July
    EXPECT_EQ(y.days.dutyDaysAbroad, 5);  // all but the Edinburgh days
    EXPECT_EQ(y.days.nightsAbroad, 5);    // 5-8 May and 11-13 July
    EXPECT_EQ(y.days.nightsInUk, 1);      // Edinburgh: away from London
    EXPECT_EQ(y.days.base, "LHR");
    const std::vector<std::string> lines = DayCountLines(y.days);
    EXPECT_EQ(lines[3],
              "Nights away on layover in the UK: 1 (away from LHR, where most duties "
              "start)");
    EXPECT_NE(lines.back().find("For information"), std::string::npos);
}

TEST(YearGlance, NoNightIsCountedAcrossAGapOrAtADifferentStation) {
    // April ends in New York and June starts there: May's missing roster may hold anything.
    const GlanceInput april =
        MonthOf(4, "April 10", {{"29/APR/10", "0117", "LHR", "1030", "JFK", "1800"}});
    const GlanceInput june = MonthOf(6, "June 10",
                                     {{"02/JUN/10", "0112", "JFK", "1000", "LHR", "1700"},
                                      // positioned home from another airport: no night counted
                                      {"05/JUN/10", "0101", "MAN", "1000", "LHR", "1100"}});
    const YearGlance y = MakeYearGlance("10-11", {april, june}, test::SmallTables());
    EXPECT_EQ(y.days.nightsAbroad, 0);
    EXPECT_EQ(y.days.nightsInUk, 0);
    EXPECT_EQ(y.days.dutyDays, 3);

    // A year with no duty starting in the UK has no home, and says so.
    const YearGlance abroad = MakeYearGlance(
        "10-11", {MonthOf(5, "May 10", {{"05/MAY/10", "0001", "JFK", "1000", "DXB", "2200"}})},
        test::SmallTables());
    EXPECT_EQ(abroad.days.base, "");
    EXPECT_NE(DayCountLines(abroad.days)[3].find("not counted"), std::string::npos);

    const YearGlance empty = MakeYearGlance("10-11", {}, test::SmallTables());
    EXPECT_FALSE(empty.AnyData());
    EXPECT_FALSE(empty.proportion);
    EXPECT_EQ(empty.days.dutyDays, 0);
}

// The view of a session's year agrees with the figures the summary gives, month by month,
// and shows a month whose extract cannot be read as a gap with its reason.
TEST(YearGlance, SessionYearAgreesWithTheSummaryFigures) {
    test::SessionFixture f;
    const fs::path fixtures = fs::path(VENQUIL_SOURCE_DIR) / "tests" / "fixtures" / "cli";
    test::TempDir in;
    for (const char* name : {"may-layovers.txt", "june-turnround.txt"})
        fs::copy_file(fixtures / name, in.path() / name);
    ASSERT_EQ(f.session->ImportRosterFolder(in.path()).imported, 2);
    f.session->SaveToDisk();
    // August's extract is a folder: nothing of it can be read.
    fs::create_directories(f.MonthFile(8, ".ext"));
    f.session->ShowNonUKProportion(true);

    const YearGlance y = GlanceOfYear(*f.session);
    for (int i = 0; i < 12; ++i) {
        const GlanceMonth& m = y.months[i];
        const MonthTotals& totals = f.session->TotalsOf(m.month);
        EXPECT_EQ(m.name, f.session->MonthList()[i]);
        EXPECT_EQ(m.hasData, !totals.empty()) << m.name;
        EXPECT_EQ(m.ukText, totals.uk) << m.name;
        EXPECT_EQ(m.nonUkText, totals.nonUk) << m.name;
    }
    EXPECT_TRUE(y.months[1].hasData);
    EXPECT_TRUE(y.months[2].hasData);
    EXPECT_EQ(y.proportion, f.session->NonUKProportion());
    EXPECT_FALSE(y.months[4].hasData);
    EXPECT_NE(y.months[4].note.find("0810.ext"), std::string::npos) << y.months[4].note;
    EXPECT_EQ(y.months[2].sectors, 6);
}

}  // namespace
}  // namespace venquil
