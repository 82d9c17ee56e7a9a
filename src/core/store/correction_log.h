// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The correction log of a month ("MMYY.log" beside its roster and extract): every change
// made to the month's extract after it was read from the roster, one JSON object a line,
// and at each save the SHA-256 of the month's roster and extract as saved. The log is only
// ever appended to, by writing the old lines and the new ones to a new file that the save
// swaps in with the month's other files.
//
// The fields of each kind (texts are UTF-8 in the file, Windows-1252 in memory); every line
// starts with "time" (UTC, ISO 8601), "by" ("you", "import", "capture") and "kind":
//   edit      row, column ("Dep."), old, new
//   insert    row
//   delete    row, cells (the six texts of the row)
//   answer    row, column, caption, question (the correction prompt as asked), offered,
//             old, reply ("OK", "Delete Row", "Cancel"), text, accepted, [cells]
//   station   row, column, old, code, class ("UK", "shorthaul", "longhaul")
//   revert    (the month read again from the same roster)
//   roster    old, new (the rosters' SHA-256), stored
//   moved     cells (an April duty moved into March); moved-in: the same, in March's log
//   saved     roster, extract (SHA-256 of each as saved, null for a file not there),
//             [lines] (for each record of the extract as saved, the roster line its row came
//             from: 0 a row typed by hand, -1 one whose line is not known)
// such as
//   {"time":"2010-05-02T09:30:00Z","by":"you","kind":"edit","row":3,"column":"Dep.",
//    "old":"0935","new":"0940"}
// on one line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/problem.h"

namespace venquil {

enum class CorrectionKind {
    Edit,
    Insert,
    Delete,
    Answer,
    Station,
    Revert,
    Roster,
    Moved,
    MovedIn,
    Saved
};

// What made a change: the user in the windows, an import (folder, clipboard, venquil-cli),
// or the online capture.
enum class ChangeBy { You, Import, Capture };

struct CorrectionEntry {
    explicit CorrectionEntry(CorrectionKind kind = CorrectionKind::Edit) : kind(kind) {}

    CorrectionKind kind;
    std::string time;  // UTC, ISO 8601: "2010-05-02T09:30:00Z"
    ChangeBy by = ChangeBy::You;
    int row = 0;      // extract row, 1 the first duty (edit, insert, delete, answer, station)
    int column = -1;  // kColDate ... kColArr (edit, answer, station)
    // edit, answer, station: the cell's text before; roster: the old roster's SHA-256 ("" when
    // it could not be read).
    std::string before;
    // edit: the cell's new text; answer: the text typed; roster: the new roster's SHA-256.
    std::string after;
    // delete, moved, moved-in, and an answer "Delete Row": the row's six cells.
    std::vector<std::string> cells;
    // answer: the correction prompt as it was asked, and the button pressed ("OK",
    // "Delete Row", "Cancel"); accepted when the typed text went into the cell.
    std::string caption, question, offered, reply;
    bool accepted = false;
    // station: the code filed and its class ("UK", "shorthaul", "longhaul").
    std::string code, stationClass;
    // roster: whether the new roster replaced the old one (false: the old one was kept and
    // the new text only extracted).
    bool stored = false;
    // saved: the digests of the roster and extract as saved; nullopt for a file not there.
    std::optional<std::string> rosterDigest, extractDigest;
    // saved: each extract record's roster line (TextGrid::RowSource); empty when not known.
    std::vector<int> lines;

    bool operator==(const CorrectionEntry&) const = default;
};

// A log longer than this is not read: no month's corrections come near it.
inline constexpr size_t kMaxCorrectionLogBytes = 4 * 1024 * 1024;

std::string_view ChangeByName(ChangeBy by);           // "you", "import", "capture"
std::string_view CorrectionKindName(CorrectionKind);  // "edit", ..., "moved-in", "saved"

// The time now as entries carry it.
std::string UtcTimestamp();

// One entry as its line, without the line end.
std::string EncodeCorrection(const CorrectionEntry& entry);
// Lines of entries, each ended by "\n".
std::string EncodeCorrections(const std::vector<CorrectionEntry>& entries);
// One line back; the problem (Damaged) says what is wrong with it.
Outcome<CorrectionEntry> DecodeCorrection(std::string_view line);

// A line of a log that could not be read.
struct DamagedLogLine {
    int line = 0;     // 1 the first
    std::string why;  // what is wrong with it
};

// A log as read: every line that reads as an entry, in order; a damaged line is set aside
// alone, and the entries before and after it are kept.
struct CorrectionLogRead {
    bool exists = false;
    std::vector<CorrectionEntry> entries;
    std::vector<int> entryLines;  // the line each entry was read from
    // The bytes of the lines that hold `entries`; the damaged lines' bytes, in their order.
    std::string goodPart;
    std::string damagedPart;  // empty when the file was not read at all (`unread`)
    std::vector<DamagedLogLine> damaged;
    int damagedLine = 0;  // the first line that could not be read; 0 when none
    std::string why;      // what is wrong with that line
    bool unread = false;  // too large to be read: none of it was read
    // The system's reason when it would not read the file now: no damage, and nothing of the
    // file is known.
    std::string unreadable;
    bool Damaged() const { return damagedLine != 0; }
    // Whether a damaged line follows the last entry of a save, or the log holds no save
    // and some of it is damaged: that save may be the one that could not be read.
    bool LastSaveMayBeDamaged() const;
};
CorrectionLogRead ReadCorrectionLog(const std::filesystem::path& path);

// The last "saved" entry of a log, if any.
const CorrectionEntry* LastSave(const std::vector<CorrectionEntry>& entries);

}  // namespace venquil
