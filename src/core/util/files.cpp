// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/files.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace venquil {

std::string SystemReason(int err) {
    return std::strerror(err);
}

namespace {

constexpr std::string_view kTempMark = ".venquil-tmp-";

std::string SizeText(size_t bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MB";
    return std::to_string(bytes) + " bytes";
}

// The refusal of a file over `maxBytes`.
std::nullopt_t TooLarge(size_t maxBytes, std::string& why, ReadFault& fault) {
    fault = ReadFault::TooLarge;
    why = "it is larger than " + SizeText(maxBytes);
    return std::nullopt;
}

// Reads a regular file whole. Opening without blocking keeps a FIFO from stopping the
// program; fstat on the open descriptor then refuses anything but a regular file.
std::optional<std::string> ReadRegular(const fs::path& path, size_t maxBytes, std::string& why,
                                       ReadFault& fault) {
    fault = ReadFault::System;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) fault = ReadFault::Missing;
        why = SystemReason(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = SystemReason(errno);
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        fault = ReadFault::NotAFile;
        why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not an ordinary file";
        ::close(fd);
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return TooLarge(maxBytes, why, fault);
    }
    std::string out;
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            // The file may have grown since fstat: read on, within the limit.
            if (out.size() >= maxBytes + 1) break;
            out.resize(std::min(maxBytes + 1, out.size() + 4096));
        }
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = SystemReason(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(done);
    if (done > maxBytes) return TooLarge(maxBytes, why, fault);
    fault = ReadFault::None;
    return out;
}

[[noreturn]] void Fail(const fs::path& path, const char* what, int err) {
    throw FileError(std::string("Cannot ") + what + " " + path.string() + ": " + SystemReason(err) +
                    ".");
}

// This process's id, asked of the system once (it is a system call every time, and a save
// names dozens of temporary files); the child of a fork asks again.
pid_t ThisProcess() {
    static std::atomic<pid_t> known{0};
    static std::once_flag watching;
    std::call_once(watching, [] { ::pthread_atfork(nullptr, nullptr, [] { known = 0; }); });
    pid_t pid = known;
    if (pid == 0) known = pid = ::getpid();
    return pid;
}

fs::path TempPathFor(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    return path.parent_path() / ("." + path.filename().string() + std::string(kTempMark) +
                                 std::to_string(ThisProcess()) + "-" + std::to_string(++counter));
}

// Folders whose new names wait for FlushFolders, shared by every thread of the process.
std::mutex waitingMutex;
std::set<std::string> waitingFolders;
// Folder flushes that failed, for TakeFailedFlushes; guarded by waitingMutex too.
std::vector<std::string> failedFlushes;

void AfterRename(const fs::path& folder, FolderFlush flush) {
    if (flush == FolderFlush::Now) {
        FlushFolder(folder);
    } else {
        FlushFolderLater(folder);
    }
}

}  // namespace

void FlushFolderLater(const fs::path& folder) {
    const std::lock_guard<std::mutex> guard(waitingMutex);
    waitingFolders.insert(folder.empty() ? std::string(".") : folder.lexically_normal().string());
}

void FlushFolder(const fs::path& folder) {
    const char* name = folder.empty() ? "." : folder.c_str();
    const int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::fsync(fd) != 0) err = errno;
        ::close(fd);
    }
    // A file system that keeps no folder data to flush says so with EINVAL. A folder that
    // is gone (a flush asked for by an earlier writer of a folder since removed) holds no
    // name left to make durable.
    if (err == 0 || err == EINVAL || err == ENOENT) return;
    const std::lock_guard<std::mutex> guard(waitingMutex);
    failedFlushes.push_back("Cannot flush the folder " + std::string(name) +
                            " to the disk: " + SystemReason(err) + ".");
}

std::vector<std::string> TakeFailedFlushes() {
    std::vector<std::string> failed;
    const std::lock_guard<std::mutex> guard(waitingMutex);
    failed.swap(failedFlushes);
    return failed;
}

void FlushFolders() {
    std::set<std::string> folders;
    {
        const std::lock_guard<std::mutex> guard(waitingMutex);
        folders.swap(waitingFolders);
    }
    for (const std::string& folder : folders) FlushFolder(folder);
}

namespace {
// The batches this thread has joined, the innermost last.
thread_local std::vector<FlushBatch*> joinedBatches;

// The name as compared: the path made normal. A save asks after its files many times over,
// by names that are most often normal already (no "." or ".." part, no doubled separator):
// those are taken as they are.
std::string Key(const fs::path& path) {
    const std::string& name = path.native();
    bool normal = !name.empty() && name.find("//") == std::string::npos;
    for (size_t at = 0; normal && at <= name.size();) {
        const size_t end = std::min(name.find('/', at), name.size());
        const std::string_view part(name.data() + at, end - at);
        normal = part != "." && part != "..";
        at = end + 1;
    }
    return normal ? name : path.lexically_normal().string();
}

}  // namespace

// A file that waits in a joined batch for its name reads as what the batch wrote for it.
fs::path FlushBatch::AsWritten(const fs::path& path) {
    if (joinedBatches.empty()) return path;
    const Entry* e = WaitingEntry(path);
    return e ? e->temp : path;
}

const std::string* FlushBatch::WaitingBytes(const fs::path& path) {
    if (joinedBatches.empty()) return nullptr;
    const Entry* e = WaitingEntry(path);
    return e ? &e->bytes : nullptr;
}

namespace {
// A file waiting in a joined batch is read from the bytes the batch keeps: they are what
// its temporary file holds, and a save asks after its files many times over.
std::optional<std::string> ReadAsWritten(const fs::path& path, size_t maxBytes, std::string& why,
                                         ReadFault& fault) {
    if (const std::string* bytes = FlushBatch::WaitingBytes(path)) {
        if (bytes->size() > maxBytes) return TooLarge(maxBytes, why, fault);
        fault = ReadFault::None;
        return *bytes;
    }
    return ReadRegular(path, maxBytes, why, fault);
}
}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::string why;
    ReadFault fault;
    return ReadAsWritten(path, static_cast<size_t>(-1) / 2, why, fault);
}

std::optional<std::string> ReadUserFile(const fs::path& path, size_t maxBytes, std::string& why) {
    ReadFault fault;
    return ReadAsWritten(path, maxBytes, why, fault);
}

std::optional<std::string> ReadUserFile(const fs::path& path, size_t maxBytes, std::string& why,
                                        ReadFault& fault) {
    return ReadAsWritten(path, maxBytes, why, fault);
}

namespace {
// Writes `bytes` to a new temporary file beside `path`; returns its name and its open
// descriptor. Nothing is left behind when it throws.
fs::path WriteUnflushed(const fs::path& path, std::string_view bytes, int& fd) {
    const fs::path temp = TempPathFor(path);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) Fail(path, "write", errno);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            Fail(path, "write", err);
        }
        done += static_cast<size_t>(n);
    }
    return temp;
}

// Closes a temporary file written for `path`; throws (removing it) when the close reports
// a failed write.
void CloseTemporary(const fs::path& path, const fs::path& temp, int fd) {
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail(path, "write", err);
    }
}

// Writes `bytes` to a new temporary file beside `path` and flushes it; returns its name.
fs::path WriteTemporary(const fs::path& path, std::string_view bytes) {
    int fd = -1;
    const fs::path temp = WriteUnflushed(path, bytes, fd);
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        Fail(path, "write", err);
    }
    CloseTemporary(path, temp, fd);
    return temp;
}
}  // namespace

void WriteFileAtomic(const fs::path& path, std::string_view bytes, FolderFlush flush) {
    if (flush == FolderFlush::Later && !joinedBatches.empty()) {
        joinedBatches.back()->Write(path, bytes);
        return;
    }
    const fs::path temp = WriteTemporary(path, bytes);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail(path, "replace", err);
    }
    AfterRename(path.parent_path(), flush);
}

FlushBatch::~FlushBatch() {
    Discard();
}

FlushBatch::Joined::Joined(FlushBatch& batch) {
    joinedBatches.push_back(&batch);
}

FlushBatch::Joined::~Joined() {
    joinedBatches.pop_back();
}

const FlushBatch::Entry* FlushBatch::WaitingEntry(const fs::path& path) {
    const std::string key = Key(path);
    for (auto b = joinedBatches.rbegin(); b != joinedBatches.rend(); ++b)
        for (const Entry& e : (*b)->entries_)
            if (e.key == key) return &e;
    return nullptr;
}

bool FlushBatch::Waiting(const fs::path& path) {
    return !joinedBatches.empty() && WaitingEntry(path) != nullptr;
}

void FlushBatch::Discard() {
    for (Entry& e : entries_) {
        if (e.fd >= 0) ::close(e.fd);
        ::unlink(e.temp.c_str());
    }
    entries_.clear();
}

void FlushBatch::Write(const fs::path& path, std::string_view bytes) {
    Entry e;
    e.path = path;
    e.key = Key(path);
    e.temp = WriteUnflushed(path, bytes, e.fd);
    e.bytes = bytes;
    struct stat st {};
    if (::fstat(e.fd, &st) == 0) e.device = st.st_dev;
    // The write-back of the file written before this one starts now, beside the program's
    // other work, so that the commit's flush finds little left to do; its errors come back
    // from the commit's flush. A file is most often written again at once (a change record
    // that grows by an entry at a time): its write-back waits until another file is
    // written, since removing a file whose write-back is under way waits for the disk.
    if (!entries_.empty() && entries_.back().key != e.key)
        ::sync_file_range(entries_.back().fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    // A file written again is named once, with its last bytes.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key != e.key) continue;
        ::close(it->fd);
        ::unlink(it->temp.c_str());
        entries_.erase(it);
        break;
    }
    entries_.push_back(std::move(e));
}

void FlushBatch::Commit(Last last) {
    if (entries_.empty()) return;
    try {
        // The one flush, for each file system the batch wrote to; a file alone there is
        // flushed with its own fsync. For several, syncfs writes every file's data and the
        // file system's records of them (sizes, blocks, the temporary names), waits for
        // them and flushes the device's cache: whatever the file system, every file of the
        // batch is then on the disk whole, and a write-back that failed is reported (Linux
        // 5.8 on). An fsync of the last file written promises that for itself alone: ext4
        // and xfs take along only what their journal holds up to that file's last change,
        // and a size recorded when an earlier file's write-back ends may come after it.
        // Measured on a year's import to the disk, the two cost the same (the write-back
        // was started as each file was written); syncfs is the one that holds everywhere.
        std::vector<unsigned long long> flushed;
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (std::find(flushed.begin(), flushed.end(), it->device) != flushed.end()) continue;
            flushed.push_back(it->device);
            const bool alone = std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
                                   return e.device == it->device;
                               }) == 1;
            if ((alone ? ::fsync(it->fd) : ::syncfs(it->fd)) != 0) Fail(it->path, "write", errno);
        }
        for (Entry& e : entries_) {
            const int fd = e.fd;
            e.fd = -1;
            CloseTemporary(e.path, e.temp, fd);
        }
        // Then the names, in the order written.
        while (!entries_.empty()) {
            Entry& e = entries_.front();
            const bool lastOne = entries_.size() == 1;
            if (lastOne && last == Last::AfterTheOthers) FlushFolders();
            if (::rename(e.temp.c_str(), e.path.c_str()) != 0) Fail(e.path, "replace", errno);
            if (lastOne && last == Last::AfterTheOthers) {
                FlushFolder(e.path.parent_path());
            } else {
                FlushFolderLater(e.path.parent_path());
            }
            entries_.erase(entries_.begin());
        }
    } catch (...) {
        Discard();
        throw;
    }
}

bool WriteNewFile(const fs::path& path, std::string_view bytes) {
    const fs::path temp = WriteTemporary(path, bytes);
    // A hard link takes the name only when no file has it; the temporary name then goes.
    const int linked = ::link(temp.c_str(), path.c_str());
    const int err = errno;
    ::unlink(temp.c_str());
    if (linked != 0) {
        if (err == EEXIST) return false;
        Fail(path, "write", err);
    }
    AfterRename(path.parent_path(), FolderFlush::Now);
    return true;
}

void RenameFile(const fs::path& from, const fs::path& to, FolderFlush flush) {
    if (::rename(from.c_str(), to.c_str()) != 0) Fail(to, "replace", errno);
    AfterRename(to.parent_path(), flush);
}

void RemoveFile(const fs::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail(path, "remove", errno);
}

namespace {

// The process id of a temporary file's name in full (".NAME.venquil-tmp-PID-N"); 0 when the
// name is not one.
pid_t WriterOfTemporaryFile(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark < 2) return 0;
    std::string_view rest = name.substr(mark + kTempMark.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return 0;
    const std::string_view pid = rest.substr(0, dash), count = rest.substr(dash + 1);
    auto digits = [](std::string_view t) {
        return !t.empty() && t.size() <= 10 &&
               std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(pid) || !digits(count)) return 0;
    const unsigned long long n = std::stoull(std::string(pid));
    return n > 0 && n <= 0x7fffffffULL ? static_cast<pid_t>(n) : 0;
}

// Whether a process of that id is running (one this user may not signal is running too).
bool Running(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// The file a path names once its symbolic links are followed; a link whose target is missing
// names that target. Throws FileError for a loop of links.
fs::path FollowLinks(fs::path path) {
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        if (hops == 40) Fail(path, "write", ELOOP);
        std::error_code ec;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) Fail(path, "write", ec.value());
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
}

// Writes all of `bytes` to an open descriptor; the error number, or 0.
int WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

// A pipe or device the user named: written through, never replaced.
void WriteThrough(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) Fail(path, "write", errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        // It changed between the look and the open: nothing is written over a file.
        ::close(fd);
        throw FileError("Cannot write " + path.string() + ": it changed while it was opened.");
    }
    int err = WriteAll(fd, bytes);
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    if (err != 0) Fail(path, "write", err);
}

}  // namespace

bool IsStandardOutput(const fs::path& path) {
    return path.native() == "-";
}

void WriteOutputFile(const fs::path& path, std::string_view bytes) {
    if (path.empty()) throw FileError("Cannot write a file without a name.");
    if (IsStandardOutput(path)) {
        if (const int err = WriteAll(STDOUT_FILENO, bytes); err != 0)
            throw FileError("Cannot write to standard output: " + SystemReason(err) + ".");
        return;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) return WriteThrough(path, bytes);
        if (!S_ISREG(st.st_mode)) {
            const char* what = S_ISDIR(st.st_mode)    ? "it is a folder"
                               : S_ISSOCK(st.st_mode) ? "it is a socket"
                               : S_ISBLK(st.st_mode)  ? "it is a disk device"
                                                      : "it is not an ordinary file";
            throw FileError("Cannot write " + path.string() + ": " + what + ".");
        }
    } else if (errno != ENOENT) {
        Fail(path, "write", errno);
    }
    const fs::path target = FollowLinks(path);
    RemoveDeadWritersTemporaryFiles(target.parent_path());
    WriteFileAtomic(target, bytes);
}

int RemoveDeadWritersTemporaryFiles(const fs::path& folder) {
    int removed = 0;
    const fs::path dir = folder.empty() ? fs::path(".") : folder;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t writer = WriterOfTemporaryFile(it->path().filename().native());
        if (writer == 0 || writer == ThisProcess() || Running(writer)) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

bool IsTemporaryFileName(std::string_view name) {
    return !name.empty() && name[0] == '.' && name.find(kTempMark) != std::string_view::npos;
}

int RemoveStaleTemporaryFiles(const fs::path& folder) {
    int removed = 0;
    auto sweep = [&](const fs::path& dir, int depth, auto& self) -> void {
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code e2;
            const std::string name = it->path().filename().string();
            if (it->is_directory(e2) && !it->is_symlink(e2)) {
                if (depth > 0) self(it->path(), depth - 1, self);
            } else if (IsTemporaryFileName(name) && ::unlink(it->path().c_str()) == 0) {
                ++removed;
            }
        }
    };
    sweep(folder, 2, sweep);
    return removed;
}

std::string NormaliseLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '\r' && text[i] != '\n') {
            out += text[i++];
            continue;
        }
        // A run of line-end characters: one CR LF for each LF in it (a blank line stays a
        // blank line), one for a run of CRs alone.
        int ends = 0;
        for (; i < text.size() && (text[i] == '\r' || text[i] == '\n'); ++i)
            ends += text[i] == '\n';
        for (int n = std::max(ends, 1); n > 0; --n) out += "\r\n";
    }
    return out;
}

}  // namespace venquil
