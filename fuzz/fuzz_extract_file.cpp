// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as a month's extract file, loaded as the month store loads it (with the month's
// window of dates and without one), then saved and loaded again, and turned into the
// month's tax schedule. Loading must neither crash nor hang, must say what it skipped in a
// few lines, and what it shows must save and load back unchanged.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "extract/duty_parser.h"
#include "fuzz_support.h"
#include "schedule/schedule.h"
#include "store/extract_record.h"
#include "store/month_files.h"

using namespace venquil;
namespace fs = std::filesystem;

namespace {

// The problems of one file: the bytes left over, the records named, the count of the rest.
constexpr size_t kMostProblemLines = 1 + kProblemsNamed + 1;

void CheckLoaded(const TextGrid& grid, const std::vector<Problem>& problems, size_t bytes) {
    FUZZ_CHECK(grid.Cols() == kExtractCols);
    FUZZ_CHECK(grid.Rows() >= 1);  // an emptied month is its heading row alone
    FUZZ_CHECK(problems.size() <= kMostProblemLines);
    if (!ShowsNoExtractData(grid))
        FUZZ_CHECK(static_cast<size_t>(grid.Rows() - 1) <= bytes / kRecordSize);
}

// What a load shows is what a save writes and the next load shows.
void CheckSavesBack(const TextGrid& grid, const MonthWindow* month) {
    if (ShowsNoExtractData(grid)) return;
    const fs::path saved = fuzz::ProcessFolder("extract_file") / "saved.ext";
    FUZZ_CHECK(WriteExtractFile(saved, grid, true) == grid.Rows() - 1);
    std::vector<Problem> problems;
    const TextGrid again = LoadExtractFile(saved, month, &problems);
    FUZZ_CHECK(problems.empty());
    FUZZ_CHECK(again == grid);
    if (grid.Rows() > 1) FUZZ_CHECK(RoundTripThroughRecords(grid) == grid);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const fs::path file = fuzz::ProcessFolder("extract_file") / "month.ext";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());

    const MonthWindow month = MonthWindowOf(static_cast<int>(size / kRecordSize % 12) + 1, 10);
    std::vector<Problem> problems;
    const TextGrid inMonth = LoadExtractFile(file, &month, &problems);
    CheckLoaded(inMonth, problems, size);
    CheckSavesBack(inMonth, &month);

    problems.clear();
    const TextGrid anyMonth = LoadExtractFile(file, &problems);
    CheckLoaded(anyMonth, problems, size);
    CheckSavesBack(anyMonth, nullptr);

    // The records that were read encode to the bytes they came from.
    const ExtractFile parsed = ParseExtractBytes(bytes, &month);
    const ExtractFile reparsed = ParseExtractBytes(EncodeRecords(parsed.records), &month);
    FUZZ_CHECK(reparsed.records == parsed.records);
    FUZZ_CHECK(reparsed.problems.empty());

    TextGrid schedule;
    MonthTotals totals;
    BuildSchedule(inMonth, fuzz::SmallTables(), schedule, totals);
    BuildSchedule(anyMonth, fuzz::SmallTables(), schedule, totals);
    return 0;
}
