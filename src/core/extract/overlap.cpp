/*
 * Moves the leading rows of an extract grid whose day is 5 or less into the March extract of the
 * previous tax year. MoveOverlapDuties converts those rows to records, removes them, then appends
 * them through AppendToMarch, which does nothing if the file already ends with the last of them.
 * Whenever rows are removed, a message box reports the outcome.
 */
#include "extract/overlap.h"

#include <vector>

#include "app/calendar.h"
#include "app/dates.h"
#include "extract/duty_parser.h"
#include "store/extract_record.h"
#include "util/files.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {
namespace {

int DayOfCell(const std::string& text) {
    if (auto d = ParseDateText(text)) return YmdFromSerial(*d).day;
    return static_cast<int>(LeadingNumber(text));
}

// Appends the records unless the file's last record already is the last of them (they
// were appended before). A missing file is left missing.
void AppendToMarch(const fs::path& target, const std::vector<ExtractRecord>& records) {
    std::error_code ec;
    if (!fs::is_regular_file(target, ec)) return;
    auto bytes = ReadWholeFile(target);
    if (!bytes) return;
    // Only whole records count; the resize below cuts off the bytes of any partial trailing record
    // before the new ones are added.
    const size_t whole = bytes->size() / kRecordSize;
    // Comparing the file's last record with the last record to add keeps a repeated call from
    // appending the same rows twice.
    if (whole > 0 && DecodeRecord(bytes->data() + (whole - 1) * kRecordSize) == records.back())
        return;
    bytes->resize(whole * kRecordSize);
    *bytes += EncodeRecords(records);
    WriteFileAtomic(target, *bytes);
}

}  // namespace

bool MoveOverlapDuties(TextGrid& grid, const ProgramContext& ctx, const fs::path& extractPath,
                       Prompts& prompts) {
    // The scan stops at the first row whose day is above 5 and never passes the last row, so the
    // last row always stays. With rows dated 1, 3 and 6, stop ends at 3 and rows 1 and 2 are
    // moved.
    const int last = grid.Rows() - 1;
    int stop = 0;
    while (stop < last) {
        ++stop;
        if (DayOfCell(grid.Cell(stop, kColDate)) > 5) break;
    }
    // Nothing is moved when the first data row is already past day 5 or the grid holds at most one
    // data row.
    if (stop <= 1) return false;
    const int k = stop - 1;

    std::vector<ExtractRecord> records(k);
    bool errors = false;
    // RecordFromCells is called before the ||, so every row is still converted after an error.
    for (int i = 0; i < k; ++i) errors = !RecordFromCells(grid, i + 1, records[i]) || errors;
    // Removing from the bottom up keeps the indices of the rows still to remove unchanged.
    for (int row = k; row >= 1; --row) grid.RemoveRow(row);

    if (errors) {
        prompts.MessageBox(
            "Venquil found duties from an earlier tax year in this extract that contained "
            "errors.  The offending duties have been removed but they will not be appended "
            "to the March " +
                ctx.CurrentYearText + " Extract.",
            Buttons::Ok, Icon::Exclamation, "Errors in Extract...");
        return true;
    }
    const std::string& label = ctx.TaxYearLabel;
    // Each half of a label such as "10-11" is lowered by one to name the previous tax year's
    // folder; "00-01" has no earlier year to use.
    if (label != "00-01" && IsTaxYearLabel(label)) {
        const std::string previous =
            TwoDigits(static_cast<int>(LeadingNumber(label.substr(0, 2))) - 1 + 100) + "-" +
            TwoDigits(static_cast<int>(LeadingNumber(label.substr(3, 2))) - 1 + 100);
        // An in-memory extraction has no month files: nothing is appended then.
        if (!extractPath.empty()) {
            // Two parent_path calls go from the extract file past its tax-year folder to the user
            // folder.
            const fs::path userFolder = extractPath.parent_path().parent_path();
            try {
                AppendToMarch(userFolder / previous / ("03" + ctx.CurrentYearText + ".ext"),
                              records);
            } catch (const std::exception& e) {
                // The duties are already out of April: say so rather than lose them quietly.
                prompts.MessageBox(
                    "Venquil could not add the duties of 1 to 5 April to the March " +
                        ctx.CurrentYearText + " Extract.  " + e.what(),
                    Buttons::Ok, Icon::Exclamation, "Tax Year Overlap...");
            }
        }
    }
    prompts.MessageBox(
        "Venquil found duties from an earlier tax year in the " + ctx.CurrentMonthYear +
            " extract.  The duties have been removed and, where appropriate, appended to "
            "the March " +
            ctx.CurrentYearText + " Extract.",
        Buttons::Ok, Icon::Information, "Tax Year Overlap...");
    return true;
}

}  // namespace venquil
