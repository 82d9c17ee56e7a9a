#include <gtest/gtest.h>

#include "output/csv_export.h"
#include "schedule/proportion.h"
#include "schedule/schedule.h"
#include "support.h"
#include "util/files.h"

using namespace venquil;

TEST(ScheduleCsv, TwoDutyRowsMakeEightRecords) {
    TextGrid g;
    MonthTotals totals;
    ASSERT_TRUE(
        BuildSchedule(test::ExtractOf({{"05/APR/10", "0714", "LHR", "0900", "EDI", "1025"},
                                       {"05/APR/10", "0722", "EDI", "1110", "LHR", "1240"}}),
                      test::SmallTables(), g, totals));
    const std::string csv = ScheduleCsv(g);
    const std::string expected =
        "Date,Flight No.,Destination,UK Report,UK Flight,UK T/R,UK Debrief,UK Pos'n,UK Stby,,INT "
        "Report,"
        "INT Flight,INT T/R,INT Debrief,INT Pos'n,INT Layover\r"
        ",,,,,,,,,,,,,,,\r"
        "05/APR/10,0714,EDI,1:00,1:25,0:45,,,,,,,,,,\r"
        "05/APR/10,0722,LHR,,1:30,,0:30,,,,,,,,,\r"
        " , , , , , , , , ,, , , , , , \r"
        "Column Totals:,,,1:00,2:55,0:45,0:30,,,,,,,,,\r"
        " , , , , , , , , ,, , , , , , \r"
        "Monthly Total Duty Time:,,,,,UK:   5:10,,,,,,,Non-UK:   0:00,,,\r\n";
    EXPECT_EQ(csv, expected);

    test::TempDir dir;
    ExportScheduleCsv(g, dir.path() / "April 10.csv");
    EXPECT_EQ(*ReadWholeFile(dir.path() / "April 10.csv"), expected);
}

TEST(Proportion, PanelTexts) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> months;
        const char* panel;
    } cases[] = {
        {{{"60:00", "40:00"}}, "Non-UK Duty Proportion: 40.00%"},
        {{{"30:00", "10:00"}, {"30:00", "30:00"}}, "Non-UK Duty Proportion: 40.00%"},
        {{{"0:00", "12:34"}}, "Non-UK Duty Proportion: 100.00%"},
        {{{"199:00", "1:00"}}, "Non-UK Duty Proportion: .50%"},
        {{{"100:00", "0:00"}}, "Non-UK Duty Proportion: NO DATA!"},
        {{{"", ""}}, "Non-UK Duty Proportion: NO DATA!"},
        {{{"2:00", "1:00"}}, "Non-UK Duty Proportion: 33.33%"},
    };
    for (const auto& c : cases) {
        std::array<MonthTotals, 12> year;
        for (size_t i = 0; i < c.months.size(); ++i)
            year[i] = {c.months[i].first, c.months[i].second};
        const ProportionResult r = SumProportion(year);
        EXPECT_EQ(r.panelText, c.panel);
        EXPECT_EQ(r.proportion.has_value(), r.nonUkMinutes > 0);
    }
}
