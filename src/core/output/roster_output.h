// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The roster commands of the menus that need no window: naming and saving the tax year's
// rosters as text files, copying a block of the extract grid, and the part of a roster that
// is printed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/prompts.h"
#include "util/text_grid.h"

namespace venquil {

// "0410.ros" -> "Apr 10.txt": the file name without its last four characters (the ".ros")
// must be MMYY with MM from 01 to 12. Any other name gives an empty string.
std::string RosterTextFileName(std::string_view rosFileName);

// Copies every "*.ros" file of the tax-year folder (extension in any letter case, in name
// order) byte for byte into `targetFolder` under its month name, replacing a file of that
// name. A roster whose name is not MMYY keeps its own base name with ".txt", so that it is
// still saved rather than silently dropped. A file that cannot be read or written is skipped
// and named in the message (and in `failed`, one line each, when given); a folder that
// cannot be listed counts 0. Always ends with the "Rosters Saved" message; returns the
// number of rosters saved.
int SaveRostersAsText(const std::filesystem::path& taxYearFolder,
                      const std::filesystem::path& targetFolder, Prompts& prompts,
                      std::vector<std::string>* failed = nullptr);

// The block between two opposite corners, in whichever order they are given: cells of a
// row separated by tabs, every row (the last too) ended by a bare CR. Cells outside the
// grid read as empty.
std::string CopyExtractCells(const TextGrid& grid, int row1, int col1, int row2, int col2);

// What "Print Roster" prints: the text from the first occurrence of `namecode` (exact,
// case-sensitive) to the end. A roster that does not mention the namecode, or an empty
// namecode, prints whole: a full roster is more use to the user than nothing.
std::string_view RosterPrintText(std::string_view rosterText, std::string_view namecode);

}  // namespace venquil
