// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Files written in one batch: named only by the commit, after their one flush, in the order
// written; read as written while the batch is joined; gone without a trace when the batch
// is dropped or its commit fails.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "store/save_journal.h"
#include "support.h"
#include "util/files.h"
#include "util/sha256.h"

namespace venquil::test {
namespace {

namespace fs = std::filesystem;

// The temporary files left in `folder`.
int TemporaryFiles(const fs::path& folder) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (IsTemporaryFileName(entry.path().filename().string())) ++n;
    return n;
}

TEST(FlushBatch, FilesAreNamedByTheCommitAndReadAsWrittenUntilThen) {
    TempDir dir;
    const fs::path a = dir.path() / "a.ext", b = dir.path() / "sub" / "b.ros";
    fs::create_directories(b.parent_path());
    WriteFileAtomic(a, "old a");
    FlushBatch batch;
    {
        const FlushBatch::Joined join(batch);
        WriteFileAtomic(a, "new a", FolderFlush::Later);
        WriteFileAtomic(b, "new b", FolderFlush::Later);
        // Written now, whatever the batch: the caller asked for the name on the disk.
        WriteFileAtomic(dir.path() / "now.txt", "now");
        EXPECT_EQ(ReadWholeFile(dir.path() / "now.txt"), "now");
        // The names still stand for the old files; the program reads what it wrote.
        EXPECT_TRUE(FlushBatch::Waiting(a));
        EXPECT_FALSE(fs::exists(b));
        EXPECT_EQ(ReadWholeFile(a), "new a");
        std::string why;
        EXPECT_EQ(ReadUserFile(b, 100, why), "new b");
        // The limit holds as for a file on the disk, and a digest is of what was written,
        // which is what the temporary file holds.
        ReadFault fault = ReadFault::None;
        EXPECT_EQ(ReadUserFile(b, 3, why, fault), std::nullopt);
        EXPECT_EQ(fault, ReadFault::TooLarge);
        EXPECT_EQ(why, "it is larger than 3 bytes");
        EXPECT_EQ(Sha256OfFile(a), Sha256Hex("new a"));
        EXPECT_NE(FlushBatch::AsWritten(a), a);
        EXPECT_EQ(ReadWholeFile(FlushBatch::AsWritten(a)), "new a");
        // Written again, it reads as its last bytes.
        WriteFileAtomic(a, "newer a", FolderFlush::Later);
        EXPECT_EQ(ReadWholeFile(a), "newer a");
        EXPECT_EQ(Sha256OfFile(a), Sha256Hex("newer a"));
        WriteFileAtomic(a, "new a", FolderFlush::Later);
    }
    // Out of the batch a read sees the files on the disk.
    EXPECT_FALSE(FlushBatch::Waiting(a));
    EXPECT_EQ(ReadWholeFile(a), "old a");
    // Outside a joined batch FolderFlush::Later writes at once.
    WriteFileAtomic(dir.path() / "later.txt", "later", FolderFlush::Later);
    EXPECT_EQ(ReadWholeFile(dir.path() / "later.txt"), "later");

    batch.Commit();
    FlushFolders();
    EXPECT_EQ(ReadWholeFile(a), "new a");
    EXPECT_EQ(ReadWholeFile(b), "new b");
    EXPECT_EQ(TemporaryFiles(dir.path()), 0);
    EXPECT_EQ(TemporaryFiles(b.parent_path()), 0);
    batch.Commit();  // nothing left: nothing happens
    EXPECT_EQ(ReadWholeFile(a), "new a");
}

TEST(FlushBatch, AFileWrittenTwiceIsNamedOnceWithItsLastBytes) {
    TempDir dir;
    const fs::path log = dir.path() / "0410.log.edt";
    FlushBatch batch;
    for (const char* text : {"one", "one two", "one two three"}) {
        batch.Write(log, text);
        EXPECT_EQ(TemporaryFiles(dir.path()), 1) << "after writing " << text;
    }
    batch.Commit();
    EXPECT_EQ(ReadWholeFile(log), "one two three");
    EXPECT_EQ(TemporaryFiles(dir.path()), 0);
}

// Temporary names carry the id of the process that wrote them, so that two processes never
// take the same one: the child of a fork has its own.
TEST(FlushBatch, TemporaryNamesCarryTheWritingProcessAlsoAfterAFork) {
    TempDir dir;
    const auto carriesThisProcess = [&](const char* name) {
        FlushBatch batch;
        const FlushBatch::Joined join(batch);
        WriteFileAtomic(dir.path() / name, "x", FolderFlush::Later);
        const std::string temp = FlushBatch::AsWritten(dir.path() / name).filename().string();
        return temp.find("-" + std::to_string(::getpid()) + "-") != std::string::npos;
    };
    EXPECT_TRUE(carriesThisProcess("parent"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(carriesThisProcess("child") ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(carriesThisProcess("parent again"));
    EXPECT_EQ(TemporaryFiles(dir.path()), 0);
}

TEST(FlushBatch, ABatchDroppedBeforeItsCommitLeavesNothing) {
    TempDir dir;
    const fs::path a = dir.path() / "a.ext";
    WriteFileAtomic(a, "old a");
    {
        FlushBatch batch;
        batch.Write(a, "new a");
        batch.Write(dir.path() / "b.ext", "new b");
        EXPECT_EQ(TemporaryFiles(dir.path()), 2);
    }
    EXPECT_EQ(ReadWholeFile(a), "old a");
    EXPECT_FALSE(fs::exists(dir.path() / "b.ext"));
    EXPECT_EQ(TemporaryFiles(dir.path()), 0);
}

TEST(FlushBatch, ANameThatCannotBeGivenStopsTheCommitAndRemovesTheRest) {
    TempDir dir;
    const fs::path first = dir.path() / "first.ext", blocked = dir.path() / "blocked",
                   after = dir.path() / "after.ext";
    // A folder with a file in it cannot be replaced by a file.
    fs::create_directories(blocked / "inside");
    FlushBatch batch;
    batch.Write(first, "first");
    batch.Write(blocked, "blocked");
    batch.Write(after, "after");
    try {
        batch.Commit();
        FAIL() << "the commit named a file over a folder";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(blocked.string()), std::string::npos) << e.what();
    }
    // Named in the order written: the file before the failure has its name, the one after
    // was never named, and no temporary file stays.
    EXPECT_EQ(ReadWholeFile(first), "first");
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_FALSE(fs::exists(after));
    EXPECT_EQ(TemporaryFiles(dir.path()), 0);
}

TEST(FlushBatch, AJournalNamedLastComesAfterTheFilesItNames) {
    TempDir dir;
    const fs::path staged = dir.path() / ".0410.log.venquil-tmp-save",
                   journal = dir.path() / ".venquil-save";
    FlushBatch batch;
    batch.Write(staged, "log");
    batch.Write(journal, "replace\t.0410.log.venquil-tmp-save\t0410.log\nend\n");
    batch.Commit(FlushBatch::Last::AfterTheOthers);
    EXPECT_EQ(ReadWholeFile(staged), "log");
    EXPECT_EQ(ReadWholeFile(journal), "replace\t.0410.log.venquil-tmp-save\t0410.log\nend\n");
}

// A save given the batch its files wait in (an import's working copies) flushes them with
// its journal and names them before the journal; with nothing to replace it only names them.
TEST(FlushBatch, ASaveNamesTheFilesWaitingInItsBatchBeforeItsSteps) {
    TempDir dir;
    const fs::path user = dir.path() / "User", month = user / "10-11";
    fs::create_directories(month);
    const fs::path extract = month / "0410.ext", copy = month / "0410.edt";
    WriteFileAtomic(extract, "old");
    {
        FlushBatch batch;
        const FlushBatch::Joined join(batch);
        WriteFileAtomic(copy, "new", FolderFlush::Later);
        EXPECT_FALSE(fs::exists(copy));
        CommitSave(user, {{SaveStep::Replace, copy, extract}}, {}, &batch);
        EXPECT_TRUE(batch.Empty());
    }
    EXPECT_EQ(ReadWholeFile(extract), "new");
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(SaveJournalPath(user)));
    EXPECT_EQ(TemporaryFiles(month), 0);
    EXPECT_EQ(TemporaryFiles(user), 0);

    FlushBatch batch;
    batch.Write(copy, "waiting");
    CommitSave(user, {}, {}, &batch);
    EXPECT_EQ(ReadWholeFile(copy), "waiting");
    EXPECT_FALSE(fs::exists(SaveJournalPath(user)));
    EXPECT_EQ(TemporaryFiles(month), 0);
}

}  // namespace
}  // namespace venquil::test
