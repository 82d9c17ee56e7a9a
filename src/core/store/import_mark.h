// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The working files an import is about to name, written down before it names them. An
// import ends by saving its months (which renames those files) or by removing them; one that
// is stopped half-way leaves the mark, and the next writer of the program folder removes
// what of the list is still there, so that an import's own files are never taken for the
// user's unsaved work.
#pragma once

#include <filesystem>
#include <vector>

namespace venquil {

// The mark of the program folder's "User" folder.
std::filesystem::path ImportMarkPath(const std::filesystem::path& userFolder);

// Writes the mark, durably, listing `files` (working files inside `userFolder`). Throws
// FileError when it cannot be written.
void WriteImportMark(const std::filesystem::path& userFolder,
                     const std::vector<std::filesystem::path>& files);

// The import finished, whichever way: its files were saved or removed.
void RemoveImportMark(const std::filesystem::path& userFolder);

// After a stopped import (and after its save, when its journal was written, is finished):
// removes the working files the mark lists that are still there, then the mark. Returns how
// many files were removed. A mark that cannot be read whole is removed and nothing else.
int RemoveAbandonedImport(const std::filesystem::path& userFolder);

}  // namespace venquil
