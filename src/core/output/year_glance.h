// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tax year at a glance: each month's UK and Non-UK duty time, sectors, layover days and
// days with duty, the Non-UK Duty Proportion as it builds up month by month, and day counts
// for the year. Everything is derived from the months' extracts and schedules, the same
// figures the summary and `venquil-cli summary --json` give. A month without data is a gap,
// never a zero.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "extract/station_tables.h"
#include "schedule/schedule.h"
#include "util/text_grid.h"

namespace venquil {

// What is known of one month before it is summed up.
struct GlanceInput {
    int month = 0;      // calendar month 1-12
    std::string name;   // "April 10"
    TextGrid extract;   // as the extract grid holds it
    TextGrid schedule;  // built from it
    MonthTotals totals;
    // What of the month's files could not be read ("0510.ext: ..."); `unreadable` when
    // nothing of it could.
    std::vector<std::string> problems;
    bool unreadable = false;
};

struct GlanceMonth {
    int month = 0;
    std::string name;
    bool hasData = false;  // false: a gap in the year
    // Why the month is a gap or what its figures leave out; empty when nothing is wrong.
    std::string note;
    long ukMinutes = 0, nonUkMinutes = 0;  // the month's totals (the layover credit in Non-UK)
    std::string ukText, nonUkText;         // as the schedule shows them ("36:30")
    int sectors = 0;                       // rows with flight time
    int layoverDays = 0;                   // the schedule's whole layover days
    int dutyDays = 0;                      // days any duty touched
    // The year's proportion through this month (months before it included); nullopt while
    // there is no Non-UK time yet or the month is a gap.
    std::optional<float> runningProportion;
};

// For information only: days and nights derived from the duties and layovers Venquil holds.
struct GlanceDays {
    int dutyDays = 0;        // days any duty touched
    int dutyDaysAbroad = 0;  // of them, days a duty touched a station outside the UK
    int nightsAbroad = 0;    // nights between two duties at a station outside the UK
    int nightsInUk = 0;      // nights between two duties at a UK station other than `base`
    // The UK station most duties start from, taken as home; empty when no duty starts in
    // the UK (no UK night away is then counted).
    std::string base;
};

struct YearGlance {
    std::string label;                   // "10-11"
    std::array<GlanceMonth, 12> months;  // April first
    long ukMinutes = 0, nonUkMinutes = 0;
    std::optional<float> proportion;  // the year's, as the status bar shows it
    std::string proportionText;       // "40.00%", or empty
    GlanceDays days;

    bool AnyData() const;
};

// The year from its months (in any order; months not given are gaps).
YearGlance MakeYearGlance(const std::string& label, const std::vector<GlanceInput>& months,
                          const StationTables& tables);

// The words the view and the printed page give the day counts, one line each.
std::vector<std::string> DayCountLines(const GlanceDays& days);

}  // namespace venquil
