// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a new roster changes in the duties of the roster it replaces: both are read by the
// roster parser, and their duties matched by date, duty code and stations.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "extract/station_tables.h"

namespace venquil {

struct DutyChange {
    enum Kind { Added, Removed, Retimed } kind = Added;
    std::string date;      // "12 Apr"
    std::string duty;      // the duty or flight code
    std::string from, to;  // stations
    std::string times;     // "09:00-17:10": the new times, or the old for a removed duty
    std::string oldTimes;  // a retimed duty's times before
};

struct RosterChanges {
    bool oldUnreadable = false;       // the roster replaced is no roster the parser can read
    std::vector<DutyChange> changes;  // in date order
};

// The duties `newRoster` adds, removes and retimes against `oldRoster`. Both are rosters of
// the month named `rosterMonthName` ("April ") and `rosterYearText` ("10").
RosterChanges CompareRosters(std::string_view oldRoster, std::string_view newRoster,
                             std::string_view rosterMonthName, std::string_view rosterYearText,
                             const StationTables& tables);

// One line a change ("+ 12 Apr BA123 LHR-JFK 09:00-17:10", "- ...",
// "~ 12 Apr BA123 LHR-JFK 09:00-17:10 -> 09:30-17:40") under "Changes:", at most `mostLines`
// of them and then "and N more"; or a sentence saying that the duties are the same, or that
// the roster replaced could not be read.
std::string DescribeRosterChanges(const RosterChanges& changes, size_t mostLines = 12);

// The same sentence when the roster on file could not even be read from the disk.
std::string_view UnreadableRosterOnFileText();

}  // namespace venquil
