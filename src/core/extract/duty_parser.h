// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Turns cleaned roster lines into extract rows: date, duty, from, dep., to, arr.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "extract/station_tables.h"
#include "util/grid_columns.h"
#include "util/text_grid.h"

namespace venquil {

inline constexpr std::string_view kNoExtractData = "No Extract Data";
inline constexpr std::string_view kOnFile = "On File";

// An extract grid holding only its heading row.
TextGrid NewExtractGrid();
// Sets the grid to the single placeholder row "No Extract Data" / "On File".
void SetPlaceholderRow(TextGrid& grid);
bool ShowsNoExtractData(const TextGrid& grid);

// Clears `grid` down to its heading row and appends the rows of every line. The rows are
// dated with the roster's month name ("April ") and two-digit year ("10"). When the lines
// are views of `roster` (as CleanRoster gives them), each row notes the number of the
// roster's line it came from (TextGrid::RowSource); otherwise its source is unknown.
void ParseDuties(const std::vector<std::string_view>& lines, std::string_view rosterMonthName,
                 std::string_view rosterYearText, const StationTables& tables, TextGrid& grid,
                 std::string_view roster = {});

// Moves the date of `row` one calendar month on when the row above is later by a day or
// more (a roster running past the end of its month).
void CheckMonthRollover(TextGrid& grid, int row);

}  // namespace venquil
