// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the month's corrections stand in its extract now: the cells changed by hand that
// still hold what the change left in them, for the grid to mark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/correction_log.h"
#include "util/text_grid.h"

namespace venquil {

struct CorrectedCell {
    int row = 0;         // extract row now, 1 the first duty
    int column = 0;      // kColDate ... kColArr
    std::string before;  // the text before the first change of the cell
    std::string after;   // what the last change left
    std::string time;    // of the last change, as the log holds it
    ChangeBy by = ChangeBy::You;
    bool operator==(const CorrectedCell&) const = default;
};

// The cells of `extract` that the log `entries` says were changed since its rows were last
// read from a roster. Each change is followed through the rows inserted, deleted and moved
// out after it; a cell is named only while it still holds the text its last change left (a
// reordering the log does not see, or a later read of the roster, drops the mark rather
// than put it on the wrong cell).
std::vector<CorrectedCell> CorrectedCells(const std::vector<CorrectionEntry>& entries,
                                          const TextGrid& extract);

// Line `number` (1 the first) of a roster text with CR LF, LF or CR line ends; empty when it
// has no such line.
std::string_view RosterLine(std::string_view roster, int number);

// What the tooltip of an extract or schedule row says of where it came from: "Roster line
// 12: 05 BA0123 ...", "Entered by hand", or empty when that is not known.
std::string RowSourceText(std::string_view roster, int source);

// One corrected cell as its tooltip tells it: "Changed by you on 2010-05-02 09:30 UTC; it
// was "0935"".
std::string CorrectedCellText(const CorrectedCell& cell);

}  // namespace venquil
