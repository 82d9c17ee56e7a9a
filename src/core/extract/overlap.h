// The UK tax year ends on 5 April: duties of 1 to 5 April in an April extract belong to
// the previous tax year's March extract.
#pragma once

#include <filesystem>

#include "app/context.h"
#include "app/prompts.h"
#include "util/text_grid.h"

namespace venquil {

// Takes the leading rows dated 1 to 5 April out of `grid` (never its last row) and appends
// them to the March extract of the previous tax year, once. `extractPath` is the April
// month's saved extract path; the March file lies beside its tax-year folder. Returns
// whether rows were taken out (the April month is then edited).
bool MoveOverlapDuties(TextGrid& grid, const ProgramContext& ctx,
                       const std::filesystem::path& extractPath, Prompts& prompts);

}  // namespace venquil
