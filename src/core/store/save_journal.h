// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saving a tax year replaces several files: each month's roster and extract, and for April
// the previous March. The save first writes down every replacement it is about to make
// (the journal), then makes them, then removes the journal. A save stopped at any point is
// finished by the next writer that opens the program folder, so a month's roster and
// extract are always both the old version or both the new one.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "util/files.h"
#include "util/folder_lock.h"

namespace venquil {

struct SaveStep {
    enum Kind {
        Replace,  // `from` exists: rename it over `to`
        Remove,   // `from` (an empty working copy) exists: remove `to`, then `from`
    } kind = Replace;
    std::filesystem::path from, to;
};

// A save that CommitSave could not make whole. Before its journal was written nothing was
// replaced and nothing will be; once it was, the next writer finishes the save.
class SaveStopped : public FileError {
public:
    SaveStopped(const std::string& what, bool journalWritten)
        : FileError(what), journalWritten(journalWritten) {}
    bool journalWritten;
};

// The journal of the program folder's "User" folder.
std::filesystem::path SaveJournalPath(const std::filesystem::path& userFolder);

// Writes the journal, makes every step and removes the journal. Throws SaveStopped when the
// journal or a step could not be written; after a failed step the journal stays, and
// FinishInterruptedSave completes it later. A journal that cannot be removed once every
// step is made is no failure: the next writer finds its steps done and removes it.
// `beforeStep`, when given, is called before each step (tests stop a save there).
// `staged`, when given, holds files the save wrote for its steps that are not yet named: the
// journal joins them, one flush makes them all durable, and they get their names before the
// journal gets its own (see FlushBatch).
void CommitSave(const std::filesystem::path& userFolder, const std::vector<SaveStep>& steps,
                const std::function<void(const SaveStep&)>& beforeStep = {},
                FlushBatch* staged = nullptr);

// Completes a save that was stopped. Returns false when there was none; throws FileError
// when it cannot be completed now.
bool FinishInterruptedSave(const std::filesystem::path& userFolder);

}  // namespace venquil

namespace venquil {

struct FolderRecovery {
    bool finishedSave = false;      // a save stopped by a crash was finished
    int removedTemporaryFiles = 0;  // left behind by writers that were stopped
    int removedImportFiles = 0;     // working files of an import that was stopped
    std::string problem;            // empty when all went well
};

// What the writer that takes the program folder's lock does first: finishes a save that
// was stopped and removes the temporary files that stopped writers left behind, and the
// working files of an import that was stopped (store/import_mark.h). Holds the folder's
// files (HoldProgramFolderFiles) while it does.
FolderRecovery RecoverProgramFolder(const std::filesystem::path& programFolder);

// What a process that only reads holds while it reads: the folder's files, shared with other
// readers, with no save half made. A save that a stopped writer left is finished first when
// no writer holds the folder: the reader takes the folder's lock for that moment, and never
// otherwise. A writer that holds the folder finishes its own.
struct FolderRead {
    std::unique_ptr<FolderLock> lock;
    FolderRecovery recovery;       // what the reader finished for a stopped writer
    bool stoppedSaveLeft = false;  // a save stays half made: the files are read as they are
};
FolderRead ReadProgramFolder(const std::filesystem::path& programFolder);

}  // namespace venquil
