// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// EditValid on every extract column with any text, in any month, with or without a date
// above. A field it passes must be in the form the rest of the program reads: checking the
// normalised text again changes nothing, and a row of six passed fields is a duty record of
// its month.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/dates.h"
#include "editing/field_validation.h"
#include "fuzz_support.h"
#include "store/extract_record.h"
#include "util/grid_columns.h"
#include "util/text.h"

using namespace venquil;

namespace {

bool HasLowerCase(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 'a' && c <= 'z') return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int month = in.ConsumeIntegralInRange(1, 12);
    // Two-digit years are read as 2000-2099: December 99's days of the next month (2100)
    // cannot be written in them, so the last year is left out.
    const int year = in.ConsumeIntegralInRange(0, 98);
    const std::string monthName = std::string(MonthName(month)) + " ";
    const std::string yearText = TwoDigits(year);
    const std::optional<int> dateAbove =
        in.ConsumeBool() ? std::optional<int>(SerialFromYmd({2000 + year, month, 1}) +
                                              in.ConsumeIntegralInRange(-40, 70))
                         : std::nullopt;
    FieldContext fc{monthName, yearText, &fuzz::SmallTables(), in.ConsumeIntegralInRange(0, 3),
                    dateAbove};

    // A column outside the grid is never valid.
    {
        std::string text = in.ConsumeRandomLengthString(16);
        const int column = in.ConsumeBool() ? -1 : kExtractCols + in.ConsumeIntegralInRange(0, 3);
        FUZZ_CHECK(!EditValid(column, text, fc));
    }

    std::array<std::string, kExtractCols> fields;
    bool allValid = true;
    for (int c = 0; c < kExtractCols; ++c) {
        std::string text = in.ConsumeRandomLengthString(24);
        const bool valid = EditValid(c, text, fc);
        allValid = allValid && valid;
        FUZZ_CHECK(!HasLowerCase(text));
        fields[c] = text;
        if (!valid) continue;

        // The normalised form passes as it is. A date may be moved on a month for the row
        // above, so it is checked again as a first row.
        FieldContext first = fc;
        if (c == kColDate) first.dateAbove.reset();
        std::string again = text;
        FUZZ_CHECK(EditValid(c, again, first));
        if (c != kColDate || !fc.dateAbove) FUZZ_CHECK(again == text);

        if (c == kColDate) {
            const auto serial = ParseDateText(text);
            FUZZ_CHECK(serial.has_value());
            FUZZ_CHECK(MonthWindowOf(month, year).Holds(*serial));
        }
        if (c == kColDep || c == kColArr) FUZZ_CHECK(text.size() == 4);
    }

    if (allValid) {
        TextGrid grid(2, kExtractCols);
        for (int c = 0; c < kExtractCols; ++c) grid.Cell(1, c) = fields[c];
        ExtractRecord record;
        FUZZ_CHECK(RecordFromCells(grid, 1, record));
        const MonthWindow window = MonthWindowOf(month, year);
        FUZZ_CHECK(RecordFault(record, &window).empty());
        std::array<std::string, 6> cells;
        FUZZ_CHECK(CellsFromRecord(record, cells));
        FUZZ_CHECK(cells == fields);
    }
    return 0;
}
