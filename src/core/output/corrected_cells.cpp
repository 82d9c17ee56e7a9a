// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/corrected_cells.h"

#include <algorithm>

#include "output/evidence.h"
#include "util/text.h"

namespace venquil {

std::vector<CorrectedCell> CorrectedCells(const std::vector<CorrectionEntry>& entries,
                                          const TextGrid& extract) {
    // Only what came after the rows were last read from a roster still applies to them.
    auto from = entries.begin();
    // After the loop, `from` stands just past the last Roster or Revert entry. With no such entry,
    // the whole log is replayed.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->kind == CorrectionKind::Roster || it->kind == CorrectionKind::Revert) from = it + 1;

    std::vector<CorrectedCell> cells;
    // Drops the marks in the deleted row and moves later rows up one. Marks at rows 3 and 5 with
    // row 3 deleted leave a single mark at row 4.
    auto removeRow = [&cells](int row) {
        std::erase_if(cells, [row](const CorrectedCell& c) { return c.row == row; });
        for (CorrectedCell& c : cells)
            if (c.row > row) --c.row;
    };
    // A cell changed twice keeps the `before` of its first change but takes the text, time and
    // author of the latest one.
    auto change = [&cells](const CorrectionEntry& e, const std::string& after) {
        const auto same = std::find_if(cells.begin(), cells.end(), [&](const CorrectedCell& c) {
            return c.row == e.row && c.column == e.column;
        });
        if (same != cells.end()) {
            same->after = after;
            same->time = e.time;
            same->by = e.by;
            return;
        }
        cells.push_back({e.row, e.column, e.before, after, e.time, e.by});
    };
    for (auto it = from; it != entries.end(); ++it) {
        const CorrectionEntry& e = *it;
        switch (e.kind) {
            case CorrectionKind::Edit:
                change(e, e.after);
                break;
            case CorrectionKind::Insert:
                // An inserted row pushes the marks at and below its position down one row.
                for (CorrectedCell& c : cells)
                    if (c.row >= e.row) ++c.row;
                break;
            case CorrectionKind::Delete:
                removeRow(e.row);
                break;
            case CorrectionKind::Answer:
                // The reply "Delete Row" removes the row even if `accepted` is set. Any other
                // reply changes the cell only when accepted.
                if (e.reply == "Delete Row") {
                    removeRow(e.row);
                } else if (e.accepted) {
                    change(e, e.after);
                }
                break;
            case CorrectionKind::Station:
                // Filing a code that equals the cell's old text leaves nothing to mark.
                if (e.code != e.before) change(e, e.code);
                break;
            case CorrectionKind::Moved:
                removeRow(1);  // the leading April duties go to March, one entry each
                break;
            default:
                break;
        }
    }
    // A mark survives only if its cell exists, was not changed back to its first text, and still
    // holds what the last change left.
    std::erase_if(cells, [&extract](const CorrectedCell& c) {
        return c.row < 1 || !extract.Valid(c.row, c.column) || c.before == c.after ||
               extract.Cell(c.row, c.column) != c.after;
    });
    // Marks are sorted by row, then by column within a row.
    std::sort(cells.begin(), cells.end(), [](const CorrectedCell& a, const CorrectedCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return cells;
}

std::string_view RosterLine(std::string_view roster, int number) {
    size_t at = 0;
    for (int line = 1; at <= roster.size(); ++line) {
        size_t end = roster.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = roster.size();
        if (line == number) return roster.substr(at, end - at);
        if (end == roster.size()) break;
        at = end +
             (roster[end] == '\r' && end + 1 < roster.size() && roster[end + 1] == '\n' ? 2 : 1);
    }
    return {};
}

std::string RowSourceText(std::string_view roster, int source) {
    // The hand-entered mark is tested before the range check. Any other source below 1 gives an
    // empty text.
    if (source == kRowTypedByHand) return "Entered by hand";
    if (source < 1) return {};
    return "Roster line " + std::to_string(source) + ": " +
           std::string(TrimSpaces(RosterLine(roster, source)));
}

std::string CorrectedCellText(const CorrectedCell& cell) {
    // The time goes through WhenOf, so a log time such as "2010-05-02T09:30:00Z" is shown as
    // "2010-05-02 09:30".
    return "Changed by " + std::string(ChangeByName(cell.by)) + " on " + WhenOf(cell.time) +
           " UTC; it was \"" + cell.before + "\"";
}

}  // namespace venquil
