// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as a month's correction log ("MMYY.log"), read as a month load and a save read
// it: every line is either read as an entry or set aside alone as damaged, and the file's
// lines dealt out in order make the two parts; every entry read writes back to a line that
// reads as the same entry; the corrections' marks on an extract never point outside it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "extract/duty_parser.h"
#include "fuzz_support.h"
#include "output/corrected_cells.h"
#include "output/evidence.h"
#include "store/correction_log.h"
#include "util/files.h"
#include "util/grid_columns.h"

using namespace venquil;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path log = fuzz::ProcessFolder("correction_log") / "0610.log";
    WriteFileAtomic(log, bytes);
    const CorrectionLogRead read = ReadCorrectionLog(log);
    FUZZ_CHECK(read.exists);
    FUZZ_CHECK(read.unreadable.empty());
    FUZZ_CHECK(!read.unread);  // the input is far smaller than the limit
    FUZZ_CHECK(read.Damaged() == !read.damagedPart.empty());
    FUZZ_CHECK(read.entryLines.size() == read.entries.size());
    std::string good, damaged;
    size_t entry = 0, bad = 0;
    int line = 0;
    for (size_t at = 0; at < bytes.size();) {
        ++line;
        const size_t end = bytes.find('\n', at);
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (entry < read.entryLines.size() && read.entryLines[entry] == line) {
            good += bytes.substr(at, next - at);
            ++entry;
        } else {
            FUZZ_CHECK(bad < read.damaged.size() && read.damaged[bad].line == line);
            damaged += bytes.substr(at, next - at);
            ++bad;
        }
        at = next;
    }
    FUZZ_CHECK(entry == read.entries.size() && bad == read.damaged.size());
    FUZZ_CHECK(good == read.goodPart && damaged == read.damagedPart);

    // What was read writes back and reads again as itself.
    for (const CorrectionEntry& entry : read.entries) {
        const std::string line = EncodeCorrection(entry);
        FUZZ_CHECK(line.find('\n') == std::string::npos);
        const Outcome<CorrectionEntry> again = DecodeCorrection(line);
        FUZZ_CHECK(again.ok());
        FUZZ_CHECK(*again == entry);
    }

    // The marks and the words of whatever the log says stay within a small extract.
    TextGrid grid = NewExtractGrid();
    grid.SetRows(4);
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c = 0; c < kExtractCols; ++c) grid.Cell(r, c) = c == kColDep ? "0815" : "XYZ";
    for (const CorrectedCell& cell : CorrectedCells(read.entries, grid)) {
        FUZZ_CHECK(grid.Valid(cell.row, cell.column) && cell.row >= 1);
        FUZZ_CHECK(grid.Cell(cell.row, cell.column) == cell.after);
        (void)CorrectedCellText(cell);
    }
    (void)EvidenceOfLog(read.entries, {});
    return 0;
}
