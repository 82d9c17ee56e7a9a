// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whole-file reading and atomic writing. Every file that holds the user's work is written
// to a temporary file in the same folder, flushed, and renamed over the old one, so a crash
// at any instant leaves the old file or the new one, never a mixture.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace venquil {

// A file operation that did not happen. The message names the file and the system's reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole of a regular file; nullopt when it is no regular file or cannot be read.
// Special files (FIFOs, devices) are never opened for reading, so they cannot hang a read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// As ReadWholeFile, refusing files over `maxBytes`; `why` receives the reason for a refusal
// in words ("it is a folder", "it is larger than 1 MB", the system's message).
std::optional<std::string> ReadUserFile(const std::filesystem::path& path, size_t maxBytes,
                                        std::string& why);

// Why a file was not read, for callers that treat the reasons differently: a file that is
// not there is no failure where a file that is there but cannot be read is.
enum class ReadFault {
    None,
    Missing,   // no such file
    NotAFile,  // a folder, FIFO, device
    TooLarge,  // over the limit asked for
    System,    // the system refused or failed the read (permissions, I/O error)
};
std::optional<std::string> ReadUserFile(const std::filesystem::path& path, size_t maxBytes,
                                        std::string& why, ReadFault& fault);

// The most a roster text may hold: a month's roster is a few kilobytes.
inline constexpr size_t kMaxRosterBytes = 1024 * 1024;

// When the folder that holds a new name is flushed to the disk. The data of a file is
// always flushed before its name replaces another; the folder's entry can wait when many
// files of one folder are written together, so that the folder is flushed once for all.
enum class FolderFlush {
    Now,    // flushed before the call returns
    Later,  // noted, and flushed by the next FlushFolders(); in a joined FlushBatch the
            // file itself waits for the batch's commit
};

// Throws FileError with a readable message when the file cannot be written; the old file,
// if any, is then unchanged and no temporary file is left behind. While a FlushBatch is joined
// on the calling thread (FlushBatch::Joined), a write with FolderFlush::Later joins it.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     FolderFlush flush = FolderFlush::Now);

// Many files written together with one flush for them all, where each on its own would
// wait for the disk once. Write() puts a file's bytes in its temporary file and starts their
// write-back; Commit() makes every file of the batch durable with one flush and only then
// gives each its name, in the order written, so that no name ever stands for data that is
// not on the disk. A file written twice is named once, with its later bytes. A batch
// destroyed before its commit (or whose commit failed) removes the temporary files it
// still holds: those files were not written.
class FlushBatch {
public:
    FlushBatch() = default;
    ~FlushBatch();
    FlushBatch(const FlushBatch&) = delete;
    FlushBatch& operator=(const FlushBatch&) = delete;

    // Throws FileError when the temporary file cannot be written.
    void Write(const std::filesystem::path& path, std::string_view bytes);
    // Whether no file waits in the batch.
    bool Empty() const { return entries_.empty(); }

    // Where the last file written stands in the order of names.
    enum class Last {
        InTurn,          // named in turn
        AfterTheOthers,  // named once the other names and every folder waiting for
                         // FlushFolders() are on the disk, its own folder flushed at once
                         // (a save's journal, which names the files before it)
    };
    // The one flush, then the names; their folders are left for FlushFolders(). Throws
    // FileError when the flush or a name fails; the files not named by then are removed.
    void Commit(Last last = Last::InTurn);

    // While one lives, the calling thread's WriteFileAtomic with FolderFlush::Later joins
    // `batch`, and ReadWholeFile and ReadUserFile read a file waiting in it as written.
    class Joined {
    public:
        explicit Joined(FlushBatch& batch);
        ~Joined();
        Joined(const Joined&) = delete;
        Joined& operator=(const Joined&) = delete;
    };
    // Whether `path` waits for its name in a batch the calling thread has joined.
    static bool Waiting(const std::filesystem::path& path);
    // The file that holds what `path` reads as: its waiting temporary file, else `path`.
    // Code that looks at a file other than through ReadWholeFile and ReadUserFile (its size,
    // whether it is there) looks at this one.
    static std::filesystem::path AsWritten(const std::filesystem::path& path);
    // What a joined batch wrote for `path`, as its temporary file holds it; null when `path`
    // waits in no joined batch. Valid until the batch next writes a file or is done.
    static const std::string* WaitingBytes(const std::filesystem::path& path);

private:
    struct Entry {
        std::string key;  // the name as compared
        std::filesystem::path path, temp;
        std::string bytes;            // what the temporary file holds
        int fd = -1;                  // the temporary file, open until the commit
        unsigned long long device{};  // the file system it is on
    };
    std::vector<Entry> entries_;
    void Discard();
    // The entry of the innermost joined batch that waits to name `path`, if any.
    static const Entry* WaitingEntry(const std::filesystem::path& path);
};

// Writes `bytes` to a path the user named for a program's output (an export, a PDF, a
// calendar), by the rule every such writer keeps:
//   "-"               standard output;
//   a symbolic link   followed: its target is replaced atomically in the target's folder
//                     (a link whose target is missing makes the target);
//   a FIFO or a character device (a pipe, a terminal, /dev/null)
//                     written through, as any program writes to them;
//   any other thing that is there and is no ordinary file (a folder, a socket, a block
//                     device) is refused, and nothing is written.
// An ordinary file is written as WriteFileAtomic writes it, after temporary files that dead
// writers left in its folder are removed (RemoveDeadWritersTemporaryFiles). Throws FileError
// naming the path and the reason.
void WriteOutputFile(const std::filesystem::path& path, std::string_view bytes);
// Whether `path` names standard output for WriteOutputFile.
bool IsStandardOutput(const std::filesystem::path& path);

// As WriteFileAtomic, but never over another file: false, and nothing written, when `path`
// already exists.
bool WriteNewFile(const std::filesystem::path& path, std::string_view bytes);

// Renames `from` over `to`; throws FileError when it cannot.
void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to,
                FolderFlush flush = FolderFlush::Now);

// Flushes each folder that a write or rename with FolderFlush::Later left waiting, once.
// A flush that fails throws nothing: its renames have happened, only not surely on the disk.
// It is kept for TakeFailedFlushes, so that what was written is not called safe.
void FlushFolders();
// Flushes one folder now (a failure kept as above).
void FlushFolder(const std::filesystem::path& folder);
// The folder flushes of this process that failed since the last call, one message each
// naming the folder and the system's reason; the list is then empty.
std::vector<std::string> TakeFailedFlushes();
// Leaves a folder for the next FlushFolders(), as a write with FolderFlush::Later does.
void FlushFolderLater(const std::filesystem::path& folder);
// Removes a file; a file that is already gone is no failure. Throws FileError otherwise.
void RemoveFile(const std::filesystem::path& path);

// Temporary files are hidden and carry this mark: ".0410.ext.venquil-tmp-<pid>-<n>".
bool IsTemporaryFileName(std::string_view name);
// Removes the temporary files that writers stopped by a crash left under `folder` (one
// level of sub-folders deep is enough for the program folder's layout). Only a process
// holding the program folder's lock may call this. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

// Removes from `folder` (not its sub-folders) the temporary files of writers that are no
// longer running: an ordinary file of this user whose name is a temporary file's name in full
// and whose process id names no live process. A temporary file of a running writer, and
// anything else, is left alone. Returns how many were removed.
int RemoveDeadWritersTemporaryFiles(const std::filesystem::path& folder);

// Roster texts from elsewhere may end lines with LF alone, CR alone, or with CRs that a tool
// added around a CR LF; the roster rules expect CR LF. Every LF is one line end, and the CRs
// beside it belong to it; a run of CRs with no LF is one line end.
std::string NormaliseLineEnds(std::string_view text);

// The system's message for an error number, for the messages above.
std::string SystemReason(int err);

}  // namespace venquil
