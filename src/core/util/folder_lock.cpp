// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "util/files.h"

namespace fs = std::filesystem;

namespace venquil {
namespace {

constexpr const char* kLockFile = "venquil.lock";
constexpr const char* kFilesLockFile = "venquil.files.lock";

class FlockLock : public FolderLock {
public:
    explicit FlockLock(int fd) : fd_(fd) {}
    ~FlockLock() override { ::close(fd_); }  // closing the descriptor releases the lock

private:
    int fd_;
};

int ReadHolder(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    return n > 0 ? std::atoi(buf) : 0;
}

std::string CannotLock(const fs::path& programFolder, int err) {
    return "Venquil cannot lock its program folder " + programFolder.string() + ": " +
           SystemReason(err) + ".";
}

// Opens a lock file, made when missing; a folder that cannot be written still gives one
// that is there to read. -1 when there is none.
int OpenLockFile(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd;
}

// Waits for `operation` (LOCK_SH or LOCK_EX) on `fd`; false when the system refuses it.
bool Flock(int fd, int operation) {
    while (::flock(fd, operation) != 0)
        if (errno != EINTR) return false;
    return true;
}

// The files locks this process holds alone, by lock file, with how many holds each has.
struct HeldFiles {
    int fd = -1;
    int holds = 0;
};
std::mutex heldMutex;
std::map<std::string, HeldFiles> heldFiles;

class FilesHold : public FolderLock {
public:
    explicit FilesHold(std::string key) : key_(std::move(key)) {}
    ~FilesHold() override {
        const std::lock_guard<std::mutex> guard(heldMutex);
        const auto it = heldFiles.find(key_);
        if (it == heldFiles.end() || --it->second.holds > 0) return;
        ::close(it->second.fd);
        heldFiles.erase(it);
    }

private:
    std::string key_;
};

// Holds nothing: the files lock could not be made, and the files are used without it.
class NoLock : public FolderLock {};

}  // namespace

std::string FolderInUseMessage(const fs::path& programFolder, int holderPid) {
    std::string text =
        "The program folder " + programFolder.string() + " is in use by another Venquil";
    if (holderPid > 0) text += " (process " + std::to_string(holderPid) + ")";
    return text + ".  Close it and try again.";
}

LockAttempt LockProgramFolder(const fs::path& programFolder, std::chrono::milliseconds wait) {
    LockAttempt attempt;
    const fs::path path = programFolder / kLockFile;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        attempt.message = CannotLock(programFolder, errno);
        return attempt;
    }
    const auto until = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR) continue;
        if (err == EWOULDBLOCK && std::chrono::steady_clock::now() < until) {
            // A reader finishing a stopped save lets go within moments; a writer does not.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (err == EWOULDBLOCK) {
            attempt.holderPid = ReadHolder(fd);
            attempt.message = FolderInUseMessage(programFolder, attempt.holderPid);
        } else {
            attempt.message = CannotLock(programFolder, err);
        }
        ::close(fd);
        return attempt;
    }
    // The holder's process id, for the message a second writer shows. Not user data.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    attempt.lock = std::make_unique<FlockLock>(fd);
    return attempt;
}

std::unique_ptr<FolderLock> ShareProgramFolderFiles(const fs::path& programFolder) {
    const int fd = OpenLockFile(programFolder / kFilesLockFile);
    if (fd < 0) return std::make_unique<NoLock>();
    if (!Flock(fd, LOCK_SH)) {
        ::close(fd);
        return std::make_unique<NoLock>();
    }
    return std::make_unique<FlockLock>(fd);
}

std::unique_ptr<FolderLock> HoldProgramFolderFiles(const fs::path& programFolder) {
    std::error_code ec;
    fs::path path = fs::weakly_canonical(programFolder / kFilesLockFile, ec);
    if (ec) path = (programFolder / kFilesLockFile).lexically_normal();
    const std::string key = path.string();
    const std::lock_guard<std::mutex> guard(heldMutex);
    if (const auto it = heldFiles.find(key); it != heldFiles.end()) {
        ++it->second.holds;
        return std::make_unique<FilesHold>(key);
    }
    const int fd = OpenLockFile(path);
    if (fd < 0) return std::make_unique<NoLock>();
    if (!Flock(fd, LOCK_EX)) {
        ::close(fd);
        return std::make_unique<NoLock>();
    }
    heldFiles[key] = {fd, 1};
    return std::make_unique<FilesHold>(key);
}

}  // namespace venquil
