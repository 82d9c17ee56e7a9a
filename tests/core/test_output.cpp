// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "output/csv_export.h"
#include "schedule/proportion.h"
#include "schedule/schedule.h"
#include "support.h"
#include "util/files.h"

using namespace venquil;

// The expected text is eight records: the header, an empty row, one record per duty, a spacer, the
// column totals, a spacer and the monthly total. Each record ends in CR and the last in CR LF. The
// totals add up as follows: flight 1:25 + 1:30 = 2:55, and UK duty 1:00 + 2:55 + 0:45 + 0:30 =
// 5:10.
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
    // The file is read back and must equal ScheduleCsv's text byte for byte, so the export adds
    // nothing to that text, and a name with a space is accepted.
    ExportScheduleCsv(g, dir.path() / "April 10.csv");
    EXPECT_EQ(*ReadWholeFile(dir.path() / "April 10.csv"), expected);
}

// Reads records separated by CR (the last ended by CR LF) with RFC 4180 quoting.
static std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
    // The reader starts with one empty record so that the first field has somewhere to go.
    std::vector<std::vector<std::string>> records(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                // Inside quotes, commas, CR and LF are all kept as text, so a quoted cell never
                // splits a record.
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            records.back().push_back(std::move(field));
            field.clear();
        } else if (c == '\r') {
            records.back().push_back(std::move(field));
            field.clear();
            // A CR LF that closes the text stops the loop without opening an empty record; any
            // other CR starts a new record.
            if (i + 2 == text.size() && text[i + 1] == '\n') break;
            records.emplace_back();
        } else {
            field += c;
        }
    }
    return records;
}

// Each damaged text here needs quoting or cleaning, because it contains a comma, a quote, CR LF,
// NUL or a lone CR.
TEST(ScheduleCsv, CellsWithSeparatorsAreQuotedAndNulIsDropped) {
    // Texts a damaged extract can carry into the Flight No. and Destination columns.
    const std::string nul("N\0L", 3);
    const TextGrid extract = test::ExtractOf({{"05/APR/10", "A,B", "LHR", "0900", "E\"D", "1025"},
                                              {"06/APR/10", "L\r\nF", "EDI", "1100", nul, "1225"},
                                              {"07/APR/10", "\"", "LHR", "1300", "\r", "1425"}});
    TextGrid g;
    MonthTotals totals;
    ASSERT_TRUE(BuildSchedule(extract, test::SmallTables(), g, totals));
    const std::string csv = ScheduleCsv(g);
    // The CSV must contain no NUL byte at all.
    EXPECT_EQ(csv.find('\0'), std::string::npos);
    // The comma cell is wrapped in quotes, and E"D becomes "E""D" with its quote doubled.
    EXPECT_NE(csv.find("\"A,B\",\"E\"\"D\","), std::string::npos) << csv;

    const auto records = ReadCsv(csv);
    // One record per grid row holds only if every CR inside a cell was quoted, since an unquoted
    // CR would split the record.
    ASSERT_EQ(records.size(), static_cast<size_t>(g.Rows()));
    for (int row = 0; row < g.Rows(); ++row) {
        ASSERT_EQ(records[row].size(), 16u) << "record " << row;
        for (int c : {kSchedDate, kSchedFlightNo, kSchedDestination}) {
            std::string cell = g.Cell(row, c);
            // In these cells of the totals row and the last row, the CSV writes nothing whatever
            // the grid holds, so the expected field is emptied.
            if ((row == g.Rows() - 3 && c == kSchedFlightNo) ||
                (row == g.Rows() - 1 && c != kSchedDate))
                cell.clear();  // the left-out repeats
            // The NUL is removed from the expected text as well, so "N\0L" must come back as "NL".
            std::erase(cell, '\0');
            EXPECT_EQ(records[row][c], cell) << "record " << row << " field " << c;
        }
    }
    EXPECT_EQ(records[4][kSchedFlightNo], "\"");
    EXPECT_EQ(records[3][kSchedDestination], "NL");
}

// The percentage is non-UK time over all time, summed across the months: 40 / (60 + 40) = 40%, 1 /
// 200 = .50% with no leading zero, and 1 / 3 = 33.33%.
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
        // The months not listed in a case keep their default MonthTotals.
        std::array<MonthTotals, 12> year;
        for (size_t i = 0; i < c.months.size(); ++i)
            year[i] = {c.months[i].first, c.months[i].second};
        const ProportionResult r = SumProportion(year);
        EXPECT_EQ(r.panelText, c.panel);
        // A proportion is present exactly when there are some non-UK minutes; otherwise the panel
        // says NO DATA!.
        EXPECT_EQ(r.proportion.has_value(), r.nonUkMinutes > 0);
    }
}
