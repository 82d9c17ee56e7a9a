// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/month_record.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

#include "util/files.h"
#include "util/sha256.h"

namespace fs = std::filesystem;

namespace venquil {
namespace {

// The list sits in the tax-year folder itself, beside the month logs it names; LogsKeptPath joins
// this name to that folder.
constexpr const char* kLogsKeptName = "LogsKept.txt";
// The list holds a few dozen bytes; anything near this is not the list.
constexpr size_t kMaxLogsKeptBytes = 64 * 1024;

// "0610" of "0610.log"; empty for any other name.
std::string MonthCodeOfLog(const fs::path& log) {
    // Only a four-digit stem passes: "0610.log" gives "0610", while "610.log", "06a0.log" and
    // "0610.txt" all give an empty code.
    if (log.extension() != ".log") return {};
    const std::string stem = log.stem().string();
    if (stem.size() != 4 ||
        !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    return stem;
}

// When ReadUserFile returns nothing the set stays empty, which LogKept takes as the month not
// listed. Lines may end in LF or CR LF, and the set absorbs duplicates.
std::set<std::string> ReadLogsKept(const fs::path& folder) {
    std::set<std::string> codes;
    std::string why;
    const auto bytes = ReadUserFile(LogsKeptPath(folder), kMaxLogsKeptBytes, why);
    if (!bytes) return codes;
    size_t at = 0;
    while (at < bytes->size()) {
        size_t end = bytes->find('\n', at);
        // A last line without LF still counts: `end` becomes the size, `at` moves past it and the
        // loop stops.
        if (end == std::string::npos) end = bytes->size();
        std::string line = bytes->substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Adding ".log" runs each line through the same four-digit check, so blank or foreign
        // lines are skipped.
        if (!MonthCodeOfLog(line + ".log").empty()) codes.insert(line);
        at = end + 1;
    }
    return codes;
}

}  // namespace

std::string MonthRecordCheck::ChangedFilesText() const {
    std::string files;
    for (const std::string& f : changedFiles) files += (files.empty() ? "" : ", ") + f;
    return files;
}

std::string MonthRecordCheck::Text() const {
    switch (state) {
        case Changed:
            // The verb follows the count: one file gives "0610.ext was changed…", two give
            // "0610.ros, 0610.ext were changed…".
            return ChangedFilesText() + (changedFiles.size() == 1 ? " was" : " were") +
                   " changed outside Venquil since its last save";
        case Missing:
            return "its record " + logName + " is missing";
        case Unreadable:
            return "its record " + logName + " cannot be read: " + reason;
        case NoSave:
            return "its record " + logName + " holds no save";
        case Damaged:
            return "its record " + logName + " is damaged where its last save was";
        default:
            return {};
    }
}

MonthRecordCheck CheckMonthRecord(const MonthPaths& p, const CorrectionLogRead& log,
                                  bool logsKept) {
    MonthRecordCheck check;
    check.logName = p.strLogPath.filename().string();
    // A missing log is only Missing when the list names the month; otherwise the check stays
    // NotKept and has nothing to compare.
    if (!log.exists) {
        if (logsKept) check.state = MonthRecordCheck::Missing;
        return check;
    }
    if (!log.unreadable.empty()) {
        check.state = MonthRecordCheck::Unreadable;
        check.reason = log.unreadable;
        return check;
    }
    // Only Venquil writes a log, and every log it writes ends with a save: one without
    // any was emptied or damaged.
    const CorrectionEntry* last = LastSave(log.entries);
    // Damage is checked before the absence of a save, so a log whose last save may sit in damaged
    // lines is reported Damaged, not NoSave.
    if (log.LastSaveMayBeDamaged()) {
        check.state = MonthRecordCheck::Damaged;
        return check;
    }
    if (!last) {
        check.state = MonthRecordCheck::NoSave;
        return check;
    }
    try {
        // Both files are always compared, so either one, or both, can be listed as changed.
        if (Sha256OfFile(p.strRosterPath) != last->rosterDigest)
            check.changedFiles.push_back(p.strRosterPath.filename().string());
        if (Sha256OfFile(p.strExtractPath) != last->extractDigest)
            check.changedFiles.push_back(p.strExtractPath.filename().string());
    } catch (const FileError&) {
        // The partial list is dropped, so a month whose files could not be read is never reported
        // as Changed.
        check.state = MonthRecordCheck::Unchecked;
        check.changedFiles.clear();
        return check;
    }
    check.state =
        check.changedFiles.empty() ? MonthRecordCheck::AsSaved : MonthRecordCheck::Changed;
    return check;
}

fs::path LogsKeptPath(const fs::path& taxYearFolder) {
    return taxYearFolder / kLogsKeptName;
}

bool LogKept(const fs::path& log) {
    const std::string code = MonthCodeOfLog(log.filename());
    // A name that is not a month log returns false without reading the list.
    return !code.empty() && ReadLogsKept(log.parent_path()).count(code) > 0;
}

std::string NoteLogsKeptIn(const fs::path& folder) {
    const std::set<std::string> listed = ReadLogsKept(folder);
    std::set<std::string> codes = listed;
    // Logs saved before the list was kept count as well.
    std::error_code ec;
    // An error while listing ends the scan quietly, and entries whose type cannot be told are
    // skipped, so a failure can only leave codes out.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        if (std::string code = MonthCodeOfLog(it->path().filename()); !code.empty())
            codes.insert(code);
    }
    // `codes` starts from `listed`, so the list only grows; an unchanged list is not rewritten.
    if (codes == listed) return {};
    std::string text;
    for (const std::string& code : codes) text += code + "\n";
    try {
        WriteFileAtomic(LogsKeptPath(folder), text);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

void NoteLogsKept(const std::vector<SaveStep>& steps) {
    std::set<fs::path> folders;
    for (const SaveStep& s : steps)
        if (s.kind == SaveStep::Replace && !MonthCodeOfLog(s.to).empty())
            folders.insert(s.to.parent_path());
    // A list that cannot be written here is written by the next save.
    for (const fs::path& folder : folders) NoteLogsKeptIn(folder);
}

}  // namespace venquil
