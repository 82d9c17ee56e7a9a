// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The months' correction logs: recording each change as it is made, keeping the entries
// beside the working copy until the save commits them with the month, and telling the user
// of month files changed outside Venquil and of logs that could not be read.
#include <system_error>

#include "app/calendar.h"
#include "session/session.h"
#include "store/extract_record.h"
#include "util/files.h"
#include "util/sha256.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {
namespace {

std::string_view ClassName(StationType type) {
    switch (type) {
        case StationType::UK:
            return "UK";
        case StationType::Shorthaul:
            return "shorthaul";
        default:
            return "longhaul";
    }
}

std::string_view ReplyName(CorrectionReply::Kind kind) {
    switch (kind) {
        case CorrectionReply::Ok:
            return "OK";
        case CorrectionReply::DeleteRow:
            return "Delete Row";
        default:
            return "Cancel";
    }
}

// The file that stands at `target` once `steps` are made; nullopt when they remove it.
std::optional<fs::path> FileAfter(const std::vector<SaveStep>& steps, const fs::path& target) {
    std::optional<fs::path> now = target;
    for (const SaveStep& s : steps) {
        if (s.to != target) continue;
        if (s.kind == SaveStep::Replace) {
            now = s.from;
        } else {
            now.reset();
        }
    }
    return now;
}

std::optional<std::string> DigestAfter(const std::vector<SaveStep>& steps, const fs::path& target) {
    const std::optional<fs::path> file = FileAfter(steps, target);
    return file ? Sha256OfFile(*file) : std::nullopt;
}

// A hidden name beside `file` for what a save stages for it; stale ones are swept away as
// temporary files once no save needs them.
fs::path StagedFor(const fs::path& file) {
    return file.parent_path() / ("." + file.filename().string() + ".venquil-tmp-save");
}

// "0410.log.damaged", else the first of "0410.log.damaged-2", "-3", ... that is free: what
// was kept aside before is never replaced.
fs::path FreeDamagedName(const fs::path& log) {
    const std::string base = log.string() + ".damaged";
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(base, ec))) return base;
    for (int n = 2;; ++n) {
        const std::string name = base + "-" + std::to_string(n);
        if (!fs::exists(fs::symlink_status(name, ec))) return name;
    }
}

}  // namespace

void Session::Record(int month, CorrectionEntry entry) {
    if (month < 1 || month > 12) return;
    entry.time = UtcTimestamp();
    entry.by = changeBy_;
    pending_[month].push_back(std::move(entry));
    WritePendingLog(month);
}

void Session::WritePendingLog(int month) {
    if (options_.readOnly) return;
    const MonthPaths p = PathsOfMonth(month);
    try {
        // Written before the working copy that holds the change, so that a run stopped
        // between the two never leaves a change without its entry.
        WriteFileAtomic(p.strLogEditPath, EncodeCorrections(pending_[month]), FolderFlush::Later);
        pendingOnDisk_[month] = true;
        logFailed_ = false;
    } catch (const std::exception& e) {
        pendingOnDisk_[month] = false;
        // The entries stay in memory and go into the log at the save.
        if (logFailed_) return;
        logFailed_ = true;
        const std::string name = std::string(MonthName(month)) + " " +
                                 TwoDigits(YearOfMonthInLabel(month, ctx.TaxYearLabel));
        Fail(ProblemKind::Unwritable,
             "The record of the changes to " + name + " could not be kept on disk: " + e.what());
        TellFailure("The record of your changes to " + name +
                    " could not be written to disk as you made them.  It is kept and saved "
                    "with the month.  " +
                    e.what());
    }
}

void Session::RecordAnswer(const FieldAnswer& a) {
    CorrectionEntry e;
    e.row = a.row;
    e.column = a.column;
    e.before = a.before;
    if (a.kind == FieldAnswer::Station) {
        e.kind = CorrectionKind::Station;
        e.code = a.code;
        e.stationClass = ClassName(a.filedAs);
    } else {
        e.kind = CorrectionKind::Answer;
        e.caption = a.caption;
        e.question = a.question;
        e.offered = a.offered;
        e.reply = ReplyName(a.reply.kind);
        e.after = a.reply.text;
        e.accepted = a.accepted;
        e.cells = a.cells;
    }
    Record(ctx.CurrentMonth, std::move(e));
}

std::vector<CorrectionEntry> Session::CorrectionsOf(int month) const {
    if (month < 1 || month > 12) return {};
    std::vector<CorrectionEntry> entries =
        ReadCorrectionLog(PathsOfMonth(month).strLogPath).entries;
    entries.insert(entries.end(), pending_[month].begin(), pending_[month].end());
    return entries;
}

void Session::AdoptPendingLog(int month) {
    const MonthPaths p = PathsOfMonth(month);
    CorrectionLogRead left = ReadCorrectionLog(p.strLogEditPath);
    pending_[month] = std::move(left.entries);
    pendingOnDisk_[month] = left.exists && !left.Damaged();
}

MonthRecordCheck Session::RecordCheckOf(int month) const {
    if (month < 1 || month > 12) return {};
    const MonthPaths p = PathsOfMonth(month);
    return CheckMonthRecord(p, ReadCorrectionLog(p.strLogPath), LogKept(p.strLogPath));
}

namespace {

// "0610.log line 2 (it is not JSON)", "0610.log lines 2, 5 (...)": the first line's reason.
std::string DamagedLinesText(const std::string& logName, const CorrectionLogRead& log) {
    if (log.unread) return logName + " (" + log.why + ")";
    std::string lines;
    for (const DamagedLogLine& d : log.damaged)
        lines += (lines.empty() ? "" : ", ") + std::to_string(d.line);
    return logName + (log.damaged.size() == 1 ? " line " : " lines ") + lines + " (" + log.why +
           ")";
}

}  // namespace

void Session::ReviewMonthLogs() {
    // The desktop program brings the list of months that keep a log up to date as it opens a
    // year, should a save have been unable to write it; a program that only reads never writes.
    if (options_.keepsPlaceAndTables && !options_.readOnly) {
        const fs::path yearFolder = UserFolder(ctx.programFolder) / ctx.TaxYearLabel;
        std::error_code ec;
        if (fs::is_directory(yearFolder, ec)) NoteLogsKeptIn(yearFolder);
    }
    std::string changed, damaged;
    for (int m : {4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3}) {
        const MonthPaths p = PathsOfMonth(m);
        const CorrectionLogRead log = ReadCorrectionLog(p.strLogPath);
        const MonthRecordCheck check = CheckMonthRecord(p, log, LogKept(p.strLogPath));
        const std::string name =
            std::string(MonthName(m)) + " " + TwoDigits(YearOfMonthInLabel(m, ctx.TaxYearLabel));
        if (log.Damaged()) {
            damaged += "\r\n" + name + ": " + DamagedLinesText(check.logName, log);
            // What the damage hides cannot be called a change.
            if (check.state == MonthRecordCheck::Damaged)
                damaged +=
                    "; its last save may be among them: the month's files cannot be "
                    "checked";
        }
        if (!check.Unverified() || check.state == MonthRecordCheck::Damaged) continue;
        changed +=
            "\r\n" + name + " (" +
            (check.state == MonthRecordCheck::Changed ? check.ChangedFilesText() : check.Text()) +
            ")";
    }
    if (!changed.empty()) {
        prompts_.MessageBox(
            "The files of these months were changed outside Venquil since it last saved "
            "them, or the record of that save is gone; what is shown is what the files hold "
            "now:" +
                changed,
            Buttons::Ok, Icon::Exclamation, "Month Files Changed...");
    }
    if (!damaged.empty()) {
        prompts_.MessageBox(
            "Lines of these correction logs could not be read; the entries before and after "
            "them are kept, and the next save of the month keeps the damaged lines aside in "
            "its \".log.damaged\" file:" +
                damaged,
            Buttons::Ok, Icon::Exclamation, "Correction Log...");
    }
}

std::vector<int> Session::SavedRowSources(int m) const {
    const MonthPaths p = PathsOfMonth(m);
    const CorrectionLogRead log = ReadCorrectionLog(p.strLogPath);
    const CorrectionEntry* last = LastSave(log.entries);
    if (!last || last->lines.empty()) return {};
    try {
        if (Sha256OfFile(p.strExtractPath) != last->extractDigest) return {};
    } catch (const FileError&) {
        return {};  // a file that cannot be read is reported where it is read
    }
    return last->lines;
}

void Session::StageRosterVersion(const MonthPaths& p, std::vector<SaveStep>& steps,
                                 std::vector<fs::path>& staged) const {
    const fs::path version = FreeRosterVersionName(p.strRosterPath, ctx.today);
    const fs::path stagedVersion = StagedFor(version);
    std::error_code ec;
    fs::remove(stagedVersion, ec);
    // A second name for the roster's own bytes; a copy where the folder takes no links.
    fs::create_hard_link(p.strRosterPath, stagedVersion, ec);
    if (ec) {
        const auto bytes = ReadWholeFile(p.strRosterPath);
        if (!bytes) throw FileError("Cannot read " + p.strRosterPath.string() + ".");
        WriteFileAtomic(stagedVersion, *bytes, FolderFlush::Later);
    }
    FlushFolderLater(stagedVersion.parent_path());
    staged.push_back(stagedVersion);
    steps.push_back({SaveStep::Replace, stagedVersion, version});
}

void Session::StageLog(const MonthPaths& p, std::vector<CorrectionEntry> entries,
                       std::vector<SaveStep>& steps, std::vector<fs::path>& staged,
                       const std::vector<int>* lines) const {
    const CorrectionLogRead old = ReadCorrectionLog(p.strLogPath);
    // Never taken for damage: the log is there, only not readable now.
    if (!old.unreadable.empty())
        throw FileError("Cannot read " + p.strLogPath.string() + ": " + old.unreadable + ".");
    CorrectionEntry saved;
    saved.kind = CorrectionKind::Saved;
    saved.time = UtcTimestamp();
    saved.by = changeBy_;
    saved.rosterDigest = DigestAfter(steps, p.strRosterPath);
    saved.extractDigest = DigestAfter(steps, p.strExtractPath);
    if (lines) {
        saved.lines = *lines;
    } else if (const CorrectionEntry* last = LastSave(old.entries);
               last && last->extractDigest == saved.extractDigest) {
        saved.lines = last->lines;  // the extract stays as that save left it
    }
    entries.push_back(std::move(saved));
    if (old.Damaged()) {
        // What could not be read is kept aside, never dropped.
        const fs::path aside = FreeDamagedName(p.strLogPath);
        const fs::path stagedAside = StagedFor(aside);
        if (old.unread) {
            // Too large to read: the whole file goes aside as it is.
            std::error_code ec;
            fs::remove(stagedAside, ec);
            fs::create_hard_link(p.strLogPath, stagedAside, ec);
            if (ec)
                throw FileError("Cannot keep " + p.strLogPath.string() + " aside: " + ec.message() +
                                ".");
            FlushFolderLater(stagedAside.parent_path());
        } else {
            WriteFileAtomic(stagedAside, old.damagedPart, FolderFlush::Later);
        }
        staged.push_back(stagedAside);
        steps.push_back({SaveStep::Replace, stagedAside, aside});
    }
    std::string text = old.goodPart;
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += EncodeCorrections(entries);
    const fs::path stagedLog = StagedFor(p.strLogPath);
    WriteFileAtomic(stagedLog, text, FolderFlush::Later);
    staged.push_back(stagedLog);
    steps.push_back({SaveStep::Replace, stagedLog, p.strLogPath});
    std::error_code ec;
    if (!p.strLogEditPath.empty() &&
        (FlushBatch::Waiting(p.strLogEditPath) || fs::is_regular_file(p.strLogEditPath, ec)))
        steps.push_back({SaveStep::Remove, p.strLogEditPath, p.strLogEditPath});
}

}  // namespace venquil
