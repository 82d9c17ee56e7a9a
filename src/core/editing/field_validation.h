// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Checking one extract field and bringing it to the one form the schedule rules expect.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "extract/station_tables.h"
#include "util/text_grid.h"

namespace venquil {

// What a field check needs to know besides the text.
struct FieldContext {
    std::string_view currentMonthName;  // "April "
    std::string_view currentYearText;   // "10"
    const StationTables* tables = nullptr;
    int row = 1;                   // extract row being checked (dates only)
    std::optional<int> dateAbove;  // the date of the row above, when it has one
};

// Validates `text` for extract column `column`; on return `text` holds the normalised form
// (upper case, padded, reformatted) whether or not the verdict is valid.
bool EditValid(int column, std::string& text, const FieldContext& fc);

// The verdict EditValid gives a Date entry, without its normal form: that needs the date
// of the row above, the verdict does not. Letter case does not matter to it.
bool DateEntryValid(std::string_view text, std::string_view currentMonthName,
                    std::string_view currentYearText);

// The date of the row above (or the grid's heading row: none) as EditValid needs it.
std::optional<int> DateAbove(const TextGrid& grid, int row);

// A proposed date for extract row `row`: the day after the row above, else the day before
// the row below, else the first of the current month.
std::string SuggestRowDate(const TextGrid& grid, int row, std::string_view currentMonthName,
                           std::string_view currentYearText);

}  // namespace venquil
