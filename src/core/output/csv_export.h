// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A month's schedule as comma-separated text for a spreadsheet.
#pragma once

#include <filesystem>
#include <string>

#include "util/text_grid.h"

namespace venquil {

// The whole file: every schedule row, cells as shown, 15 commas a row, rows separated by a
// bare CR, the file ending in CR LF. The repeated "Column Totals:" and the repeated monthly
// totals are left out. A cell holding a comma, a double quote, CR or LF is quoted as
// RFC 4180 has it (inner quotes doubled); NUL bytes are dropped.
std::string ScheduleCsv(const TextGrid& schedule);

// Writes ScheduleCsv to a path the user named, by WriteOutputFile's rule; throws
// std::runtime_error when it cannot.
void ExportScheduleCsv(const TextGrid& schedule, const std::filesystem::path& path);

}  // namespace venquil
