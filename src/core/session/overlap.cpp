// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/overlap.h"

#include <vector>

#include "app/calendar.h"
#include "app/dates.h"
#include "extract/duty_parser.h"
#include "schedule/credit_rules.h"
#include "store/extract_record.h"
#include "util/files.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {
namespace {

// Takes the day of the month from a date cell: a parsed date gives its calendar day, and any other
// text gives its leading number.
int DayOfCell(const std::string& text) {
    if (auto d = ParseDateText(text)) return YmdFromSerial(*d).day;
    return static_cast<int>(LeadingNumber(text));
}

// Lowers both two-digit years of a label such as "10-11" by one; adding 100 keeps "00" from going
// negative (0 - 1 + 100 = 99) before TwoDigits formats each part.
std::string PreviousLabel(const std::string& label) {
    return TwoDigits(static_cast<int>(LeadingNumber(label.substr(0, 2))) - 1 + 100) + "-" +
           TwoDigits(static_cast<int>(LeadingNumber(label.substr(3, 2))) - 1 + 100);
}

}  // namespace

// For label "10-11", gives the file "0310.ext" in the sibling folder named by the previous label,
// because March 2010 belongs to the tax year before.
fs::path PreviousMarchExtract(const fs::path& aprilFolder, const std::string& label) {
    const std::string yearText = label.substr(0, 2);
    return aprilFolder.parent_path() / PreviousLabel(label) / ("03" + yearText + ".ext");
}

std::string MarchWithOverlap(std::string_view march, std::string_view overlap, int aprilYear) {
    const int first = SerialFromYmd({2000 + aprilYear, 4, 1});
    const int last = first + 4;
    std::string out;
    out.reserve(march.size() + overlap.size());
    // Only whole records count: a trailing partial record of either input is dropped.
    const size_t whole = march.size() / kRecordSize;
    for (size_t i = 0; i < whole; ++i) {
        const char* bytes = march.data() + i * kRecordSize;
        const double date = DecodeRecord(bytes).Date;
        // The dates of 1 to 5 April are kept, including any fraction of the last day, since the
        // upper bound is last + 1.
        if (date >= first && date < last + 1) continue;  // put there by an earlier April
        out.append(bytes, kRecordSize);
    }
    out.append(overlap.substr(0, overlap.size() / kRecordSize * kRecordSize));
    return out;
}

bool MoveOverlapDuties(TextGrid& grid, const ProgramContext& ctx, const fs::path& overlapPath,
                       Prompts& prompts, View* view, std::string* failure) {
    const int last = grid.Rows() - 1;
    int stop = 0;
    // Row 0 is never examined. The scan stops at the first row dated after the overlap's last day,
    // or at the last row. For example, rows 1 to 3 dated 1, 3 and 5 April and row 4 dated 6 April
    // give stop = 4 and k = 3.
    while (stop < last) {
        ++stop;
        if (DayOfCell(grid.Cell(stop, kColDate)) > credits::kOverlapLastAprilDay) break;
    }
    if (stop <= 1) return false;
    const int k = stop - 1;

    std::vector<ExtractRecord> records(k);
    bool errors = false;
    // The conversion is written first so that every row is converted even after an earlier error.
    for (int i = 0; i < k; ++i) errors = !RecordFromCells(grid, i + 1, records[i]) || errors;
    if (view) view->RowsAboutToBeRemoved(Grid::Extract, 1, k);
    // Rows are removed from the bottom up, so the indices still to be removed stay valid.
    for (int row = k; row >= 1; --row) grid.RemoveRow(row);
    if (view) view->RowsRemoved(Grid::Extract, 1, k);

    if (errors) {
        prompts.MessageBox(
            "Venquil found duties from an earlier tax year in this extract that contained "
            "errors.  The offending duties have been removed but they will not be appended "
            "to the March " +
                ctx.CurrentYearText + " Extract.",
            Buttons::Ok, Icon::Exclamation, "Errors in Extract...");
        // Rows with errors are already out of the grid but are not written, so the function still
        // reports a change.
        return true;
    }
    const std::string& label = ctx.TaxYearLabel;
    // An in-memory extraction has no month files: nothing is kept then.
    if (label != "00-01" && IsTaxYearLabel(label) && !overlapPath.empty()) {
        try {
            // Staged like the month's working copy: the save flushes its folder before its
            // journal names it, and an import's batch flushes its data with the others.
            WriteFileAtomic(overlapPath, EncodeRecords(records), FolderFlush::Later);
        } catch (const std::exception& e) {
            if (failure) *failure = e.what();
            // The duties are already out of April: say so rather than lose them quietly.
            prompts.MessageBox("Venquil could not add the duties of 1 to 5 April to the March " +
                                   ctx.CurrentYearText + " Extract.  " + e.what(),
                               Buttons::Ok, Icon::Exclamation, "Tax Year Overlap...");
        }
    }
    // This notice also follows the warning about a failed write, because the duties have left
    // April either way.
    prompts.MessageBox(
        "Venquil found duties from an earlier tax year in the " + ctx.CurrentMonthYear +
            " extract.  The duties have been removed and, where appropriate, appended to "
            "the March " +
            ctx.CurrentYearText + " Extract.",
        Buttons::Ok, Icon::Information, "Tax Year Overlap...");
    return true;
}

}  // namespace venquil
