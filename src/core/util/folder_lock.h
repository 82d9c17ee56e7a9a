// One writer per program folder. A process that writes the month files, the station
// tables or the backup holds the folder's lock; the kernel releases it when the process
// ends, however it ends, so a crash never leaves the folder locked.
#pragma once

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

// Takes the lock of `programFolder` without waiting (an flock on "venquil.lock" in it).
LockAttempt LockProgramFolder(const std::filesystem::path& programFolder);

// "The program folder ... is in use by another Venquil (process 1234)."
std::string FolderInUseMessage(const std::filesystem::path& programFolder, int holderPid);

}  // namespace venquil
