// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// venquil-cli under the conditions a careful user's machine meets: files that are not
// rosters, a second writer, a backup that cannot be written, leftovers of a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "store/correction_log.h"
#include "store/extract_record.h"
#include "store/month_files.h"
#include "util/files.h"
#include "util/folder_lock.h"
#include "util/grid_columns.h"

namespace venquil {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;

const fs::path kFixtures = fs::path(VENQUIL_SOURCE_DIR) / "tests" / "fixtures" / "cli";

class CliSafetyTest : public test::CliFixture {
protected:
    void SetUp() override {
        CliFixture::SetUp();
        setenv("VENQUIL_SETTINGS", (dir_ / "settings.ini").c_str(), 1);
        inbox_ = dir_ / "inbox";
        fs::create_directories(inbox_);
        fs::create_directories(home_ / "User");
    }
    void TearDown() override {
        unsetenv("VENQUIL_SETTINGS");
        CliFixture::TearDown();
    }
    void Write(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    fs::path inbox_;
};

TEST_F(CliSafetyTest, FilesThatAreNotRostersAreNamedAndNothingImportedExitsOne) {
    Write(inbox_ / "empty.txt", "");
    std::string noise(4096, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) % 251);
    Write(inbox_ / "noise.bin", noise);
    Write(inbox_ / "nul.txt", std::string(100, '\0'));
    Write(inbox_ / "utf16.txt", std::string("\xFF\xFE"
                                            "F\0L\0I\0G\0H\0T\0",
                                            14));
    Write(inbox_ / "huge.txt", std::string(2 * 1024 * 1024, 'x'));
    fs::create_directories(inbox_ / "sub");
    ASSERT_EQ(mkfifo((inbox_ / "pipe").c_str(), 0644), 0);

    const test::CliRun r = Run({"import", inbox_.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    for (const char* line :
         {"empty.txt: it is not a roster", "noise.bin: it is not a roster",
          "nul.txt: it is not a roster", "utf16.txt: it is not a roster",
          "huge.txt: it is larger than 1 MB", "pipe: it is not an ordinary file"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    EXPECT_EQ(r.err.find("double-click"), std::string::npos);  // files and options, no clicking

    // A FIFO named as a roster is refused at once instead of waiting for a writer.
    const test::CliRun fifo = Run({"recognise", (inbox_ / "pipe").string()});
    EXPECT_EQ(fifo.exitCode, 1);
    EXPECT_NE(fifo.err.find("not an ordinary file"), std::string::npos) << fifo.err;
}

TEST_F(CliSafetyTest, WithoutTaxYearEachRosterGoesIntoItsOwnYear) {
    fs::copy_file(kFixtures / "may-worked-example.txt", inbox_ / "1.txt");
    std::string next = ReadBytes(kFixtures / "june-turnround.txt");
    next.replace(next.find("2010"), 4, "2011");
    Write(inbox_ / "2.txt", next);
    Write(inbox_ / "3.txt", "shopping list");

    const test::CliRun r = Run({"import", inbox_.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "Venquil found and imported 2 rosters for the following months:\n\nMay 10\nJune "
              "11\n");
    EXPECT_NE(r.err.find("3.txt: it is not a roster"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(home_ / "User" / "10-11" / "0510.ext"));
    EXPECT_TRUE(fs::exists(home_ / "User" / "10-11" / "0510.ros"));
    EXPECT_TRUE(fs::exists(home_ / "User" / "11-12" / "0611.ext"));
}

TEST_F(CliSafetyTest, SecondWriterIsRefusedWhileTheFolderIsLocked) {
    fs::copy_file(kFixtures / "may-worked-example.txt", inbox_ / "1.txt");
    {
        const LockAttempt held = LockProgramFolder(home_);  // this process stands for a Venquil
        ASSERT_TRUE(held.lock) << held.message;
        const test::CliRun r = Run({"import", inbox_.string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(
            r.err.find("is in use by another Venquil (process " + std::to_string(getpid()) + ")"),
            std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(home_ / "User" / "10-11" / "0510.ext"));
        // Reading needs no lock.
        EXPECT_EQ(Run({"months", "--tax-year", "10-11"}).exitCode, 0);
    }
    EXPECT_EQ(Run({"import", inbox_.string()}).exitCode, 0);  // released with its holder
}

TEST_F(CliSafetyTest, LeftoversOfACrashAreClearedAndNeverBackedUp) {
    fs::copy_file(kFixtures / "may-worked-example.txt", inbox_ / "1.txt");
    ASSERT_EQ(Run({"import", inbox_.string()}).exitCode, 0);
    const fs::path year = home_ / "User" / "10-11";
    Write(year / ".0510.ext.venquil-tmp-999-1", "half a record");
    Write(home_ / ".UKCodes.txt.venquil-tmp-999-2", "");

    const test::CliRun backup = Run({"backup"});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    EXPECT_FALSE(fs::exists(year / ".0510.ext.venquil-tmp-999-1"));
    EXPECT_FALSE(fs::exists(home_ / ".UKCodes.txt.venquil-tmp-999-2"));
    // The month's roster, extract and correction log, and the year's list of logs kept.
    EXPECT_NE(backup.out.find("Backed up 4 files to "), std::string::npos) << backup.out;
    // Station tables are written as they were read: no growth from import to import.
    const std::string uk = ReadBytes(home_ / "UKCodes.txt");
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Run({"import", inbox_.string(), "--yes"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(home_ / "UKCodes.txt"), uk);
}

TEST_F(CliSafetyTest, BackupAndSaveRostersThatCannotWriteSaySoAndFail) {
    fs::copy_file(kFixtures / "may-worked-example.txt", inbox_ / "1.txt");
    ASSERT_EQ(Run({"import", inbox_.string()}).exitCode, 0);
    // A file where the year's backup folder should be: nothing can be copied into it.
    fs::create_directories(dir_ / "bk");
    Write(dir_ / "bk" / "Backup10-11", "");
    std::ofstream(dir_ / "settings.ini")
        << "[Options]\nBackupFolder=" << (dir_ / "bk").string() << "\n";
    const test::CliRun backup = Run({"backup"});
    EXPECT_EQ(backup.exitCode, 1);
    EXPECT_EQ(backup.out, "");
    EXPECT_NE(backup.err.find("0 files copied, 4 could not be copied"), std::string::npos)
        << backup.err;

    Write(dir_ / "blocked", "");
    const test::CliRun rosters =
        Run({"save-rosters", (dir_ / "blocked" / "x").string(), "--tax-year", "10-11"});
    EXPECT_EQ(rosters.exitCode, 1);
    EXPECT_NE(rosters.err.find("May 10.txt"), std::string::npos) << rosters.err;
}

}  // namespace
}  // namespace venquil

namespace venquil {
namespace {

TEST_F(CliSafetyTest, WhatIsNotImportedOrWaitsIsSaidAndFailsAsItShould) {
    fs::copy_file(kFixtures / "may-worked-example.txt", inbox_ / "1.txt");
    // A roster that the system will not read (an I/O error on reading) among good ones: the
    // import fails whole, as the file alone would.
    fs::create_symlink("/proc/self/mem", inbox_ / "2.txt");
    const test::CliRun folder = Run({"import", inbox_.string()});
    EXPECT_EQ(folder.exitCode, 1) << folder.err;
    EXPECT_NE(folder.err.find("Nothing was imported: this file could not be read:"),
              std::string::npos)
        << folder.err;
    EXPECT_NE(folder.err.find("2.txt: "), std::string::npos) << folder.err;
    EXPECT_FALSE(fs::exists(home_ / "User" / "10-11" / "0510.ext"));
    EXPECT_EQ(Run({"import", (inbox_ / "2.txt").string()}).exitCode, 1);
    fs::remove(inbox_ / "2.txt");
    ASSERT_EQ(Run({"import", inbox_.string()}).exitCode, 0);

    // Unsaved work that a stopped desktop run left is named by every command of its year.
    Write(home_ / "User" / "10-11" / "0610.edt", "");
    const test::CliRun months = Run({"months", "--tax-year", "10-11"});
    EXPECT_EQ(months.exitCode, 0);
    EXPECT_NE(months.err.find("Unsaved work from an earlier run waits for June 10: open tax year "
                              "10-11 in Venquil to restore or discard it, or run venquil-cli "
                              "unsaved --tax-year 10-11 --restore (or --discard)."),
              std::string::npos)
        << months.err;

    // A settings file far larger than any Venquil writes is not read.
    Write(dir_ / "settings.ini", "[Settings]\nTax Year=10-11\n" + std::string(2 << 20, ';'));
    const test::CliRun big = Run({"months", "--tax-year", "10-11"});
    EXPECT_EQ(big.exitCode, 0) << big.err;
    EXPECT_NE(big.err.find("is larger than 1 MB"), std::string::npos) << big.err;
    EXPECT_EQ(Run({"months"}).exitCode, 1);  // the year it holds is not taken from it
}

// Work the desktop program left unsaved (a changed arrival time and its log entry) is never
// discarded by an import: the import stops; `unsaved` restores or discards it on request;
// and the roster on file imported again leaves the saved correction alone.
TEST_F(CliSafetyTest, UnsavedWorkIsTheUsersToRestoreOrDiscardAndTheSameRosterChangesNothing) {
    fs::copy_file(kFixtures / "may-worked-example.txt", inbox_ / "1.txt");
    const fs::path may = home_ / "User" / "10-11" / "0510";
    auto path = [&](const char* ext) { return fs::path(may.string() + ext); };
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restored" : "discarded");
        fs::remove_all(home_ / "User");
        ASSERT_EQ(Run({"import", inbox_.string()}).exitCode, 0);
        const std::string read = ReadBytes(path(".ext"));
        TextGrid rows = LoadExtractFile(path(".ext"), nullptr);
        CorrectionEntry edit(CorrectionKind::Edit);
        edit.row = 1;
        edit.column = kColArr;
        edit.before = rows.Cell(1, kColArr);
        edit.after = edit.before == "2359" ? "2358" : "2359";
        rows.Cell(1, kColArr) = edit.after;
        WriteExtractFile(path(".edt"), rows);
        WriteFileAtomic(path(".log.edt"), EncodeCorrections({edit}));
        const std::string work = ReadBytes(path(".edt")), entries = ReadBytes(path(".log.edt"));

        for (const char* yes : {"", "--yes"}) {
            std::vector<std::string> args{"import", (inbox_ / "1.txt").string()};
            if (*yes) args.push_back(yes);
            const test::CliRun r = Run(args);
            EXPECT_EQ(r.exitCode, 1) << r.err;
            EXPECT_NE(r.err.find("Unsaved work from an earlier run waits for May 10, so its "
                                 "roster was not imported"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(ReadBytes(path(".edt")), work);
            EXPECT_EQ(ReadBytes(path(".log.edt")), entries);
            EXPECT_EQ(ReadBytes(path(".ext")), read);
        }
        const test::CliRun listed = Run({"unsaved", "--tax-year", "10-11"});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_EQ(listed.out, "May 10\n");

        const test::CliRun done =
            Run({"unsaved", "--tax-year", "10-11", restore ? "--restore" : "--discard"});
        ASSERT_EQ(done.exitCode, 0) << done.err;
        EXPECT_FALSE(fs::exists(path(".edt")));
        EXPECT_FALSE(fs::exists(path(".log.edt")));
        const TextGrid saved = LoadExtractFile(path(".ext"), nullptr);
        EXPECT_EQ(saved.Cell(1, kColArr), restore ? edit.after : edit.before);
        EXPECT_EQ(Run({"unsaved", "--tax-year", "10-11"}).out, "");
        if (!restore) continue;

        // The roster on file again, without --yes, leaves the saved correction as it is.
        const std::string corrected = ReadBytes(path(".ext")), log = ReadBytes(path(".log"));
        for (int i = 0; i < 2; ++i) {
            const test::CliRun again = Run({"import", inbox_.string()});
            EXPECT_EQ(again.exitCode, 0) << again.err;
            EXPECT_EQ(again.out, "Left unchanged, their roster being the one on file:\n\nMay 10\n");
            EXPECT_EQ(ReadBytes(path(".ext")), corrected);
            EXPECT_EQ(ReadBytes(path(".log")), log);
        }
        // With --yes it is read again, over the correction.
        const test::CliRun reread = Run({"import", inbox_.string(), "--yes"});
        EXPECT_EQ(reread.exitCode, 0) << reread.err;
        EXPECT_NE(reread.err.find("discard the 1 correction made to its extract"),
                  std::string::npos)
            << reread.err;
        EXPECT_EQ(ReadBytes(path(".ext")), read);
    }
}

}  // namespace
}  // namespace venquil
