// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One roster text through the whole rule engine, in memory: what an extraction of that
// roster for its own month leaves in the extract grid, without touching any month file.
#pragma once

#include <string_view>

#include "app/context.h"
#include "app/prompts.h"
#include "editing/row_validation.h"
#include "extract/station_tables.h"
#include "util/text_grid.h"

namespace venquil {

struct InMemoryExtraction {
    TextGrid grid;           // the extract as reloaded from its records
    bool cancelled = false;  // a correction was cancelled; the schedule is not built
};

// Cleans and parses the recognised roster `text` (FindRosterMonth must have run on it and
// its month be the current month of `ctx`), puts the placeholder row in when nothing was
// parsed, validates every field through `corrector`, takes 1 to 5 April out of an April
// extract (as if the previous March had no file) and passes the rows through their stored
// form.
InMemoryExtraction ExtractInMemory(std::string_view text, const ProgramContext& ctx,
                                   const StationTables& tables, FieldCorrector& corrector,
                                   Prompts& prompts);

}  // namespace venquil
