// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any text as the cleaned duty lines of a roster, through the duty parser alone. Each line is
// one line of the input (a CR before the LF is dropped); the month the rows are dated in
// comes from the input's length, so the roster texts of the fixtures are good seeds.
// The parser must neither crash nor hang, and every row it gives must have the shape the
// extract grid expects.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/dates.h"
#include "extract/duty_parser.h"
#include "fuzz_support.h"

using namespace venquil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    const int month = static_cast<int>(size % 12) + 1;
    const std::string monthName = std::string(MonthName(month)) + " ";

    TextGrid grid;
    grid.Reset(1, kExtractCols);
    ParseDuties(lines, monthName, "10", fuzz::SmallTables(), grid);

    FUZZ_CHECK(grid.Cols() == kExtractCols);
    FUZZ_CHECK(grid.Rows() >= 1);
    for (int r = 1; r < grid.Rows(); ++r) {
        // Every row is dated; its duty cells are single tokens of the line.
        FUZZ_CHECK(!grid.Cell(r, kColDate).empty());
        for (int c = kColDuty; c < kExtractCols; ++c) {
            const std::string& cell = grid.Cell(r, c);
            FUZZ_CHECK(cell.find(' ') == std::string::npos);
            FUZZ_CHECK(cell.find(',') == std::string::npos);
            FUZZ_CHECK(cell != "HSB");
        }
    }
    // Parsing again into the same grid gives the same rows: nothing is left over from the
    // run before.
    TextGrid again = grid;
    ParseDuties(lines, monthName, "10", fuzz::SmallTables(), again);
    FUZZ_CHECK(again == grid);
    return 0;
}
