// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether a month's roster and extract are the files Venquil last saved, as the month's
// correction log records them, and the tax-year folder's list of the months saved with a
// log ("LogsKept.txt"), by which a month whose log has gone is told from one saved before
// logs were kept.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/calendar.h"
#include "store/correction_log.h"
#include "store/save_journal.h"

namespace venquil {

struct MonthRecordCheck {
    enum State {
        NotKept,     // saved before logs were kept (or never saved): nothing to check against
        AsSaved,     // the files are those of the last save
        Unchecked,   // a month file could not be read now; its reader reports it
        Changed,     // `changedFiles` differ from the last save
        Missing,     // saved with a log, and the log has gone
        Unreadable,  // the log is there but the system would not read it (`reason`)
        NoSave,      // the log holds no save at all: emptied, or not a log
        Damaged,     // the log's last save may be among its damaged lines
    };
    State state = NotKept;
    std::vector<std::string> changedFiles;  // "0610.ros", "0610.ext"
    std::string logName;                    // "0610.log"
    std::string reason;

    // The files cannot be taken as Venquil saved them.
    bool Unverified() const { return state >= Changed; }
    // The changed files as a list: "0610.ros, 0610.ext".
    std::string ChangedFilesText() const;
    // Why not, in a few words: "0610.ext changed outside Venquil since its last save",
    // "its record 0610.log is missing", ...; empty when they can.
    std::string Text() const;
};

// `log` is the month's log as read from `p.strLogPath`; `logsKept` whether the tax-year
// folder's list names the month.
MonthRecordCheck CheckMonthRecord(const MonthPaths& p, const CorrectionLogRead& log, bool logsKept);

// The list of a tax-year folder.
std::filesystem::path LogsKeptPath(const std::filesystem::path& taxYearFolder);
// Whether the list of the folder of `log` ("0610.log") names its month. A list that cannot
// be read names none: a month is never called changed on a guess.
bool LogKept(const std::filesystem::path& log);
// Adds to the tax-year folder's list every month whose log is in the folder now; the list
// only grows. Returns why the list could not be written (it is left as it was, and the
// next save writes it again), or nothing.
std::string NoteLogsKeptIn(const std::filesystem::path& taxYearFolder);
// After a save went through: the same for each folder whose logs `steps` replaced.
void NoteLogsKept(const std::vector<SaveStep>& steps);

}  // namespace venquil
