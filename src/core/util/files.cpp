#include "util/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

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
        fault = ReadFault::TooLarge;
        why = "it is larger than " + SizeText(maxBytes);
        ::close(fd);
        return std::nullopt;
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
    if (done > maxBytes) {
        fault = ReadFault::TooLarge;
        why = "it is larger than " + SizeText(maxBytes);
        return std::nullopt;
    }
    fault = ReadFault::None;
    return out;
}

[[noreturn]] void Fail(const fs::path& path, const char* what, int err) {
    throw FileError(std::string("Cannot ") + what + " " + path.string() + ": " + SystemReason(err) +
                    ".");
}

fs::path TempPathFor(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    return path.parent_path() / ("." + path.filename().string() + std::string(kTempMark) +
                                 std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

// Folders whose new names wait for FlushFolders, shared by every thread of the process.
std::mutex waitingMutex;
std::set<std::string> waitingFolders;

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
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the rename itself has happened; the flush is best effort
    ::fsync(fd);
    ::close(fd);
}

void FlushFolders() {
    std::set<std::string> folders;
    {
        const std::lock_guard<std::mutex> guard(waitingMutex);
        folders.swap(waitingFolders);
    }
    for (const std::string& folder : folders) FlushFolder(folder);
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::string why;
    ReadFault fault;
    return ReadRegular(path, static_cast<size_t>(-1) / 2, why, fault);
}

std::optional<std::string> ReadUserFile(const fs::path& path, size_t maxBytes, std::string& why) {
    ReadFault fault;
    return ReadRegular(path, maxBytes, why, fault);
}

std::optional<std::string> ReadUserFile(const fs::path& path, size_t maxBytes, std::string& why,
                                        ReadFault& fault) {
    return ReadRegular(path, maxBytes, why, fault);
}

namespace {
// Writes `bytes` to a new temporary file beside `path` and flushes it; returns its name.
fs::path WriteTemporary(const fs::path& path, std::string_view bytes) {
    const fs::path temp = TempPathFor(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        Fail(path, "write", err);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail(path, "write", err);
    }
    return temp;
}
}  // namespace

void WriteFileAtomic(const fs::path& path, std::string_view bytes, FolderFlush flush) {
    const fs::path temp = WriteTemporary(path, bytes);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail(path, "replace", err);
    }
    AfterRename(path.parent_path(), flush);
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
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace venquil
