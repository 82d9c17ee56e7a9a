// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Who may change a program folder, and when its files may be read.
//
// Two locks, each an flock on a file in the program folder; the kernel releases them when the
// process ends, however it ends, so a crash never leaves the folder locked.
//
// The folder's lock ("venquil.lock") is held by the one process that may write the month
// files, the station tables and the backup: the desktop program for its whole run, a writing
// command of venquil-cli for its run. A second writer is turned away.
//
// The files lock ("venquil.files.lock") keeps readers off files that are being changed. A
// reader holds it shared while it reads; the writer holds it alone only while the files are
// between one consistent state and the next (a save, the finishing of a stopped one). Readers
// are short, so the writer waits for them, and a reader waits for the save; readers never
// wait for the writer's whole run, so a command that only reads works beside the desktop
// program.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace venquil {

class FolderLock {
public:
    virtual ~FolderLock() = default;
};

struct LockAttempt {
    std::unique_ptr<FolderLock> lock;  // null when another process holds the folder
    int holderPid = 0;                 // that process, when it could be told
    std::string message;               // why the lock was not taken, for the user
};

// How long a writer waits for the folder's lock before it says the folder is in use. A reader
// that finds a stopped save takes the lock to finish it, which takes moments.
inline constexpr std::chrono::milliseconds kWaitForFolder{2000};

// Takes the lock of `programFolder`, waiting at most `wait` for another process to let it go.
LockAttempt LockProgramFolder(const std::filesystem::path& programFolder,
                              std::chrono::milliseconds wait = kWaitForFolder);

// "The program folder ... is in use by another Venquil (process 1234)."
std::string FolderInUseMessage(const std::filesystem::path& programFolder, int holderPid);

// The files lock, shared, for a reader: waits while a writer changes the files. A folder
// where the lock cannot be made (one that cannot be written) is read without it.
std::unique_ptr<FolderLock> ShareProgramFolderFiles(const std::filesystem::path& programFolder);

// The files lock, alone, for the writer: waits for the readers to finish. Only the holder of
// the folder's lock takes it. A process that holds it already takes it again at once, and
// keeps it until the last of its holds is released.
std::unique_ptr<FolderLock> HoldProgramFolderFiles(const std::filesystem::path& programFolder);

}  // namespace venquil
