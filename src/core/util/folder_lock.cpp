#include "util/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "util/files.h"

namespace fs = std::filesystem;

namespace venquil {
namespace {

constexpr const char* kLockFile = "venquil.lock";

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

}  // namespace

std::string FolderInUseMessage(const fs::path& programFolder, int holderPid) {
    std::string text =
        "The program folder " + programFolder.string() + " is in use by another Venquil";
    if (holderPid > 0) text += " (process " + std::to_string(holderPid) + ")";
    return text + ".  Close it and try again.";
}

LockAttempt LockProgramFolder(const fs::path& programFolder) {
    LockAttempt attempt;
    const fs::path path = programFolder / kLockFile;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        attempt.message = "Venquil cannot lock its program folder " + programFolder.string() +
                          ": " + SystemReason(errno) + ".";
        return attempt;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        if (err == EWOULDBLOCK) {
            attempt.holderPid = ReadHolder(fd);
            attempt.message = FolderInUseMessage(programFolder, attempt.holderPid);
        } else {
            attempt.message = "Venquil cannot lock its program folder " + programFolder.string() +
                              ": " + SystemReason(err) + ".";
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

}  // namespace venquil
