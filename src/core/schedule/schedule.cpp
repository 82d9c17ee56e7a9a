// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "schedule/schedule.h"

#include "extract/duty_parser.h"
#include "schedule/credit_rules.h"
#include "util/text.h"

namespace venquil {
namespace {

// Each Add carries at most one hour. That is enough while the minutes added are under 60, because
// two values under 60 sum to less than 120.
struct Sum {
    int hours = 0;
    int minutes = 0;
    void Add(int h, int m) {
        hours += h;
        minutes += m;
        if (minutes >= 60) {
            minutes -= 60;
            ++hours;
        }
    }
    bool Zero() const { return hours == 0 && minutes == 0; }
    // Hours are unpadded and minutes always have two digits, so 5 hours 7 minutes is "5:07".
    std::string Text() const { return std::to_string(hours) + ":" + TwoDigits(minutes); }
};

}  // namespace

void TotalSchedule(TextGrid& g, MonthTotals& totals) {
    // The four new rows are R-4 and R-2 (blank), R-3 (column totals) and R-1 (monthly totals). The
    // duty rows summed are therefore rows 2 to R-5.
    g.SetRows(g.Rows() + 4);
    const int R = g.Rows();
    for (int c = kSchedUkReport; c < kScheduleCols; ++c) g.SetFontSize(R - 3, c, 12);

    Sum group;
    for (int c = kSchedUkReport; c < kScheduleCols; ++c) {
        if (c == kSeparatorCol) continue;
        Sum column;
        HoursMinutes hm;
        for (int row = 2; row <= R - 5; ++row) {
            const std::string& cell = g.Cell(row, c);
            if (!cell.empty() && ParseHm(cell, hm)) column.Add(hm.hours, hm.minutes);
        }
        // A column that sums to zero leaves its total cell as it was.
        if (!column.Zero()) g.Cell(R - 3, c) = column.Text();
        // Column totals left of the layover column feed the running group. At the UK standby
        // column the group becomes the UK total and restarts, so only the columns after it make up
        // the Non-UK total.
        if (c < kSchedIntLayover && ParseHm(g.Cell(R - 3, c), hm)) group.Add(hm.hours, hm.minutes);
        if (c == kSchedUkStandby) {
            totals.uk = group.Text();
            group = Sum();
        }
    }
    // A quarter of the layover time counts as Non-UK duty, to the nearest minute; an exact
    // half minute rounds up.
    HoursMinutes layover;
    if (ParseHm(g.Cell(R - 3, kSchedIntLayover), layover)) {
        const int total = layover.hours * 60 + layover.minutes;
        // Adding half the divisor before the integer division rounds to the nearest minute.
        const int credit =
            (total + credits::kLayoverShareDivisor / 2) / credits::kLayoverShareDivisor;
        // A credit of zero leaves the raw layover total in the cell and adds nothing to Non-UK.
        if (credit != 0) {
            g.Cell(R - 3, kSchedIntLayover) = FormatHm(credit);
            group.Add(credit / 60, credit % 60);
        }
    }
    totals.nonUk = group.Text();
}

bool BuildSchedule(const TextGrid& extract, const StationTables& tables, TextGrid& g,
                   MonthTotals& totals) {
    // The grid is left untouched, and the empty totals make the month add nothing to the year.
    if (ShowsNoExtractData(extract)) {
        totals = MonthTotals();
        return false;
    }
    // A grid built before keeps its cells: they are emptied and written over, and the rows
    // are set to the new count once it is known.
    if (g.Cols() == kScheduleCols && g.Rows() >= 1) {
        g.ClearCells();
    } else {
        g.Reset(1, kScheduleCols);
    }
    for (int c = 0; c < kScheduleCols; ++c) g.Cell(0, c) = kScheduleHeadings[c];
    g.SetRowFlag(0, TextGrid::kBold);

    FillScheduleRows(ReadLegs(extract), tables, g);
    // TotalSchedule appends the four footer rows, so R-4 to R-1 below refer to them.
    TotalSchedule(g, totals);

    const int R = g.Rows();
    for (int c = 0; c < kScheduleCols; ++c) {
        if (c == kSeparatorCol) continue;
        g.Cell(R - 4, c) = " ";
        g.Cell(R - 2, c) = " ";
    }
    for (int row = R - 4; row < R; ++row) g.SetRowFlag(row, TextGrid::kMerged);
    g.Cell(R - 3, kSchedDate) = g.Cell(R - 3, kSchedFlightNo) = "Column Totals:";
    g.Cell(R - 1, kSchedDate) = g.Cell(R - 1, kSchedFlightNo) = "Monthly Total Duty Time:";
    for (int c = kSchedUkReport; c < kScheduleCols; ++c) {
        if (c == kSeparatorCol) continue;
        g.SetFontSize(R - 1, c, 13);
        // Columns left of the separator show the UK total and those right of it the Non-UK total.
        g.Cell(R - 1, c) = (c < kSeparatorCol ? "UK:   " + totals.uk : "Non-UK:   " + totals.nonUk);
    }
    return true;
}

}  // namespace venquil
