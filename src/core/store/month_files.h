// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The files of one month: the roster text (".ros"), the saved extract (".ext") and the
// working copy (".edt"), plus rosters captured online ("User/temp/1", "2", ...).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/problem.h"
#include "util/text_grid.h"

namespace venquil {

// The writers below replace their file atomically with its data on the disk; the folder's
// new entry is left for FlushFolders (util/files.h), which a save calls before it names the
// files in its journal. In a joined FlushBatch (an import's) the file waits for the batch's
// one flush and is named by its commit.

// A roster file holds the text followed by CR LF.
void WriteRosterFile(const std::filesystem::path& path, std::string_view text);
// A stored roster as read: its text without the CR LF the file adds, nullopt when there is
// no file, or the problem (Unreadable) of a file that is there but cannot be read. That is
// not the same as no file: the month has a roster, and a new one must still ask before
// replacing it.
using RosterRead = Outcome<std::optional<std::string>>;
RosterRead ReadRosterFile(const std::filesystem::path& path);

// A roster that a new one replaced at a save, kept beside the month files as
// "0410 replaced 2026-12-14.txt" (a later one of the same day "0410 replaced 2026-12-14
// (2).txt"): not a ".ros", so nothing that looks for month files takes it for one.
struct RosterVersion {
    std::filesystem::path path;
    std::string label;  // "Replaced 14 Dec 2026", "Replaced 14 Dec 2026 (2)"
};
// The first free name for a version of the roster `rosterPath` replaced on day `serial`.
std::filesystem::path FreeRosterVersionName(const std::filesystem::path& rosterPath, int serial);
// The versions kept of the roster `rosterPath`, the latest first.
std::vector<RosterVersion> RosterVersions(const std::filesystem::path& rosterPath);

struct MonthWindow;  // store/extract_record.h

// The extract grid of a file: heading row and one row per record; the placeholder row when
// the file does not exist, is not a plain file, cannot be read or holds more records than
// a month can. Records dated outside `month` (see MonthWindow) or with a time that is not
// a time of day are left out. What could not be read is added to `problems`, a few lines
// however damaged the file: Unreadable when the system could not read the file, Damaged for
// what the file holds.
TextGrid LoadExtractFile(const std::filesystem::path& path, const MonthWindow* month,
                         std::vector<Problem>* problems);
// The same for a file whose month is not known: dates are only checked to be 20yy dates.
TextGrid LoadExtractFile(const std::filesystem::path& path, std::vector<Problem>* problems);

// Writes every row of the grid that converts to a record, in grid order, atomically.
// Returns the number of records written. With none, an empty file is written when
// `keepEmpty` (an emptied month's working copy), else nothing is touched. When a file was
// written, `sources` (when given) receives the roster line (TextGrid::RowSource) of each
// record stored, in its order: what a reload of the file knows of each record only from this.
int WriteExtractFile(const std::filesystem::path& path, const TextGrid& grid,
                     bool keepEmpty = false, std::vector<int>* sources = nullptr);
// Gives the rows of `grid`, as loaded from an extract file, the roster lines `sources` kept
// for its records; leaves them unknown when `sources` does not hold one for each row.
void AttachRowSources(TextGrid& grid, const std::vector<int>& sources);

// The rows of `grid` as they come back from their records (the stored form): dates in
// "dd/MMM/yy", times of four digits. Rows that cannot be stored are dropped; with none
// left the grid shows the placeholder row. Every row really goes through its 32 bytes: this
// is the definition that ThroughRecords (the quick path the extraction takes) must agree with.
TextGrid RoundTripThroughRecords(const TextGrid& grid);

// Numbers captured rosters 1, 2, ... for the run of the program, passing over numbers
// that files already have.
class TempRosterStore {
public:
    // Stores one captured roster as "User/temp/<n>", creating the folder when missing.
    // Throws FileError when it cannot be written.
    std::filesystem::path SaveTempRoster(const std::filesystem::path& programFolder,
                                         std::string_view text);

private:
    int counter_ = 0;
};

}  // namespace venquil
