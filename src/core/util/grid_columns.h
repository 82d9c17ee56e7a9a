// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The columns of the two grids the program shows: the extract grid (one duty a row) and the
// tax schedule (sixteen columns, the tenth an empty separator between the UK and INT
// groups). Row 0 of each grid holds these headings.
#pragma once

#include <string_view>

namespace venquil {

enum ExtractColumn { kColDate = 0, kColDuty, kColFrom, kColDep, kColTo, kColArr, kExtractCols };
inline constexpr std::string_view kExtractHeadings[kExtractCols] = {"Date", "Duty", "From",
                                                                    "Dep.", "To",   "Arr."};

// Schedule columns, named after their headings; T/R is the turnround, Pos'n positioning and
// Stby standby.
enum ScheduleColumn {
    kSchedDate = 0,
    kSchedFlightNo,
    kSchedDestination,
    kSchedUkReport,  // first of the UK group
    kSchedUkFlight,
    kSchedUkTurnround,
    kSchedUkDebrief,
    kSchedUkPositioning,
    kSchedUkStandby,
    kSeparatorCol,    // never filled
    kSchedIntReport,  // first of the INT group
    kSchedIntFlight,
    kSchedIntTurnround,
    kSchedIntDebrief,
    kSchedIntPositioning,
    kSchedIntLayover,
};
inline constexpr int kScheduleCols = kSchedIntLayover + 1;
static_assert(kScheduleCols == 16);
inline constexpr std::string_view kScheduleHeadings[kScheduleCols] = {
    "Date",       "Flight No.",  "Destination", "UK Report",  "UK Flight",  "UK T/R",
    "UK Debrief", "UK Pos'n",    "UK Stby",     "",           "INT Report", "INT Flight",
    "INT T/R",    "INT Debrief", "INT Pos'n",   "INT Layover"};

}  // namespace venquil
