// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The UK tax year ends on 5 April: duties of 1 to 5 April in an April extract belong to
// the previous tax year's March extract.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/context.h"
#include "app/prompts.h"
#include "app/view.h"
#include "util/text_grid.h"

namespace venquil {

// Takes the leading rows dated 1 to 5 April out of `grid` (never its last row) and keeps
// them, as records, in `overlapPath` (the April month's ".overlap.edt"), from where the
// save puts them into the March extract of the previous tax year. An empty path keeps
// nothing (an extraction without month files). Returns whether rows were taken out (the
// April month is then edited). When the duties could not be kept, the user is told and
// `failure` receives why.
bool MoveOverlapDuties(TextGrid& grid, const ProgramContext& ctx,
                       const std::filesystem::path& overlapPath, Prompts& prompts,
                       View* view = nullptr, std::string* failure = nullptr);

// The previous March's extract file of the April month whose files lie in `aprilFolder`.
std::filesystem::path PreviousMarchExtract(const std::filesystem::path& aprilFolder,
                                           const std::string& taxYearLabel);

// The March extract `march` with the duties of 1 to 5 April `aprilYear` (two digits)
// replaced by `overlap` (both whole files of records): an April roster imported again
// replaces what it put there before, never adds beside it.
std::string MarchWithOverlap(std::string_view march, std::string_view overlap, int aprilYear);

}  // namespace venquil
