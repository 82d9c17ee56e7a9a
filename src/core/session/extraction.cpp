// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/extraction.h"

#include <utility>

#include "extract/duty_parser.h"
#include "extract/roster.h"
#include "session/overlap.h"
#include "store/extract_record.h"

namespace venquil {

InMemoryExtraction ExtractInMemory(std::string_view text, const ProgramContext& ctx,
                                   const StationTables& tables, FieldCorrector& corrector,
                                   Prompts& prompts) {
    TextGrid grid = NewExtractGrid();
    ParseDuties(CleanRoster(text, ctx.SectionStart), ctx.RosterMonthName, ctx.RosterYearText,
                tables, grid, text);
    // A grid of one row holds only its headings: nothing was parsed.
    if (grid.Rows() == 1) SetPlaceholderRow(grid);

    InMemoryExtraction result;
    const MonthText month{ctx.CurrentMonthName, ctx.CurrentYearText, ctx.CurrentMonthYear};
    // A cancelled correction is only recorded here; the overlap step and the record round trip
    // still run on the grid.
    result.cancelled = !ValidateExtract(grid, month, tables, corrector);
    // Only an April extract loses its 1 to 5 April duties.
    if (ctx.CurrentMonth == 4) MoveOverlapDuties(grid, ctx, {}, prompts);
    // The grid returned is what its stored records give back, so it matches what a reload of the
    // month would show.
    result.grid = ThroughRecords(std::move(grid));
    return result;
}

}  // namespace venquil
