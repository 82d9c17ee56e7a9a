// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The month's tax schedule: one row per duty with its UK and INT credits, layover days,
// column totals and the month's UK and Non-UK totals.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extract/station_tables.h"
#include "util/grid_columns.h"
#include "util/text_grid.h"

namespace venquil {

struct MonthTotals {
    std::string uk;     // UKMonthTotal, "h:mm" or empty
    std::string nonUk;  // NonUKMonthTotal
    bool empty() const { return uk.empty() && nonUk.empty(); }
};

// One extract row read once per build: the rules look at each value many times.
struct Leg {
    std::string_view date, duty, from, dep, to, arr;  // the cells as they stand
    bool dateOk = false;
    int day = 0;     // serial date
    int depNum = 0;  // Dep as a number (0935 is 935)
    int arrNum = 0;
    int depH = 0, depM = 0, arrH = 0, arrM = 0;  // first two and last two characters
    int source = kRowSourceUnknown;              // the roster line of the row
};
std::vector<Leg> ReadLegs(const TextGrid& extract);

// When an extract row's duty was worked: its start day and the day it ends (the next one when
// it arrives before it departs), with its times as minutes of the day; nullopt when its date
// or times cannot be read.
struct DutySpan {
    int day = 0, endDay = 0;
    int dep = 0, arr = 0;
};
std::optional<DutySpan> DutySpanOf(const TextGrid& extract, int row);

// The Flight No. of a schedule's layover day rows, and whether `row` is one.
inline constexpr std::string_view kLayoverFlightNo = "Layover";
bool IsLayoverRow(const TextGrid& schedule, int row);

// Minutes from the arrival of leg r to the departure of leg r+1 (0 for the last leg).
int GroundTimeAfter(const std::vector<Leg>& legs, size_t r);
// Block time in minutes, 0..1439.
int SectorTime(const Leg& leg);

// Rebuilds `schedule` from `extract`. A month showing "No Extract Data" empties the totals
// and leaves the schedule as it was; the result says whether a schedule was built.
bool BuildSchedule(const TextGrid& extract, const StationTables& tables, TextGrid& schedule,
                   MonthTotals& totals);

// The steps of a build, exposed for tests: fills schedule row r+2 for leg r (0-based).
// `dutyOpen` carries from row to row and must start false.
void FillScheduleRow(const std::vector<Leg>& legs, size_t r, const StationTables& tables,
                     TextGrid& schedule, bool& dutyOpen);
void AddLayoverDays(const std::vector<Leg>& legs, const StationTables& tables, TextGrid& schedule);
// FillScheduleRow for every leg followed by AddLayoverDays, with the rows laid out once.
// `schedule` holds its heading row.
void FillScheduleRows(const std::vector<Leg>& legs, const StationTables& tables,
                      TextGrid& schedule);
void TotalSchedule(TextGrid& schedule, MonthTotals& totals);

}  // namespace venquil
