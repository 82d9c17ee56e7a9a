// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/save_journal.h"

#include <chrono>
#include <optional>
#include <system_error>
#include <thread>

#include "app/calendar.h"
#include "store/import_mark.h"
#include "store/month_record.h"
#include "util/files.h"

namespace fs = std::filesystem;

namespace venquil {
namespace {

// Steps are kept relative to the "User" folder, so a moved program folder still finishes.
std::string Encode(const fs::path& userFolder, const std::vector<SaveStep>& steps) {
    std::string text;
    for (const SaveStep& s : steps) {
        text += s.kind == SaveStep::Replace ? "replace" : "remove";
        text += '\t' + s.from.lexically_relative(userFolder).generic_string();
        text += '\t' + s.to.lexically_relative(userFolder).generic_string();
        text += '\n';
    }
    return text + "end\n";
}

// A journal without its last line was not written whole, and nothing was replaced yet.
std::vector<SaveStep> Decode(const fs::path& userFolder, const std::string& text, bool& whole) {
    std::vector<SaveStep> steps;
    whole = false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line == "end") {
            whole = true;
            break;
        }
        const size_t t1 = line.find('\t');
        const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string::npos) return {};
        const std::string kind = line.substr(0, t1);
        const fs::path from = line.substr(t1 + 1, t2 - t1 - 1);
        const fs::path to = line.substr(t2 + 1);
        // Only files inside the "User" folder are ever named.
        for (const fs::path& p : {from, to}) {
            if (p.empty() || p.is_absolute()) return {};
            for (const auto& part : p)
                if (part == "..") return {};
        }
        steps.push_back({kind == "remove" ? SaveStep::Remove : SaveStep::Replace, userFolder / from,
                         userFolder / to});
    }
    return steps;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

void Apply(const std::vector<SaveStep>& steps,
           const std::function<void(const SaveStep&)>& beforeStep) {
    for (const SaveStep& s : steps) {
        if (!Exists(s.from)) continue;  // done before the save was stopped
        if (beforeStep) beforeStep(s);
        if (s.kind == SaveStep::Replace) {
            RenameFile(s.from, s.to, FolderFlush::Later);
        } else {
            RemoveFile(s.to);
            RemoveFile(s.from);
            FlushFolderLater(s.to.parent_path());
            FlushFolderLater(s.from.parent_path());
        }
    }
}

}  // namespace

fs::path SaveJournalPath(const fs::path& userFolder) {
    return userFolder / ".venquil-save";
}

void CommitSave(const fs::path& userFolder, const std::vector<SaveStep>& steps,
                const std::function<void(const SaveStep&)>& beforeStep, FlushBatch* staged) {
    const fs::path journal = SaveJournalPath(userFolder);
    // The files the journal names are on the disk, under their names, before it is; each
    // folder is flushed once however many files it got. The files still waiting in
    // `staged` and the journal are made durable by one flush; the journal is named last.
    for (const SaveStep& s : steps) FlushFolderLater(s.from.parent_path());
    std::optional<FlushBatch> own;
    FlushBatch& batch = staged ? *staged : own.emplace();
    try {
        if (steps.empty()) {
            // Nothing to replace: what waits in `staged` is only named.
            if (!batch.Empty()) {
                batch.Commit();
                FlushFolders();
            }
            return;
        }
        batch.Write(journal, Encode(userFolder, steps));
        batch.Commit(FlushBatch::Last::AfterTheOthers);
    } catch (const FileError& e) {
        throw SaveStopped(e.what(), false);
    }
    try {
        Apply(steps, beforeStep);
    } catch (const FileError& e) {
        throw SaveStopped(e.what(), true);
    }
    // Every replacement is on the disk before the journal goes. Its removal needs no flush:
    // a journal that comes back finds its steps done and is removed again.
    FlushFolders();
    std::error_code ec;
    fs::remove(journal, ec);
}

bool FinishInterruptedSave(const fs::path& userFolder) {
    const fs::path journal = SaveJournalPath(userFolder);
    if (!Exists(journal)) return false;
    auto text = ReadWholeFile(journal);
    if (!text) throw FileError("Cannot read " + journal.string() + ".");
    bool whole = false;
    const std::vector<SaveStep> steps = Decode(userFolder, *text, whole);
    if (whole) Apply(steps, {});
    FlushFolders();
    RemoveFile(journal);
    // A save finished here keeps its logs as the save begun would have: later loads are told
    // should one of them go missing.
    if (whole) NoteLogsKept(steps);
    return whole;
}

}  // namespace venquil

namespace venquil {

FolderRecovery RecoverProgramFolder(const fs::path& programFolder) {
    FolderRecovery r;
    const fs::path userFolder = UserFolder(programFolder);
    const std::unique_ptr<FolderLock> files = HoldProgramFolderFiles(programFolder);
    try {
        r.finishedSave = FinishInterruptedSave(userFolder);
    } catch (const std::exception& e) {
        r.problem = std::string("An interrupted save could not be finished: ") + e.what();
        return r;  // its staged files stay for the next attempt
    }
    r.removedTemporaryFiles = RemoveStaleTemporaryFiles(programFolder);
    r.removedImportFiles = RemoveAbandonedImport(userFolder);
    return r;
}

FolderRead ReadProgramFolder(const fs::path& programFolder) {
    FolderRead read;
    const fs::path journal = SaveJournalPath(UserFolder(programFolder));
    // Another reader may be finishing the stopped save: it is given a moment.
    const auto until = std::chrono::steady_clock::now() + kWaitForFolder / 2;
    for (;;) {
        read.lock = ShareProgramFolderFiles(programFolder);
        // Under the shared lock no save is under way: a journal is a stopped one's.
        if (!Exists(journal)) return read;
        read.lock.reset();
        const LockAttempt writer = LockProgramFolder(programFolder, std::chrono::milliseconds(0));
        if (writer.lock) read.recovery = RecoverProgramFolder(programFolder);
        if (writer.lock || std::chrono::steady_clock::now() >= until) {
            // Shared before the folder's lock goes, so that no writer comes between.
            read.lock = ShareProgramFolderFiles(programFolder);
            read.stoppedSaveLeft = Exists(journal);
            return read;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace venquil
