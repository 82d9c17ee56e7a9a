// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the programs keep their data: the one rule venquil and venquil-cli share.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/program_home.h"
#include "support.h"
#include "util/files.h"

using namespace venquil;
namespace fs = std::filesystem;

namespace {

const char* const kTables[] = {"Codes.txt", "UKCodes.txt", "SHCodes.txt", "LHCodes.txt"};

void CopyTables(const fs::path& to) {
    fs::create_directories(to);
    for (const char* table : kTables)
        fs::copy_file(fs::path(VENQUIL_SOURCE_DIR) / "data" / table, to / table);
}

}  // namespace

TEST(ProgramHome, ChoosesTheFolderInOrder) {
    test::TempDir dir;
    const fs::path seed = dir.path() / "share" / "venquil";
    CopyTables(seed);
    const fs::path exe = dir.path() / "bin";
    fs::create_directories(exe);
    const fs::path perUser = dir.path() / "data" / "Venquil";

    // The folder named (--home, VENQUIL_HOME) first, made when missing, with its "User".
    ProgramFolderChoice c = ChooseProgramFolder(dir.path() / "home", exe, perUser, {seed});
    EXPECT_EQ(c.folder, dir.path() / "home");
    EXPECT_TRUE(fs::is_directory(dir.path() / "home" / "User"));
    EXPECT_FALSE(c.seeded);
    EXPECT_FALSE(fs::exists(dir.path() / "home" / "Codes.txt"));  // named by the user: not mended

    // An executable folder without the tables: the per-user folder, seeded once.
    c = ChooseProgramFolder({}, exe, perUser, {dir.path() / "nowhere", seed});
    EXPECT_EQ(c.folder, perUser);
    EXPECT_TRUE(c.seeded);
    for (const char* table : kTables) {
        EXPECT_EQ(ReadWholeFile(perUser / table), ReadWholeFile(seed / table)) << table;
    }
    EXPECT_TRUE(fs::is_directory(perUser / "User"));
    fs::remove(perUser / "LHCodes.txt");
    c = ChooseProgramFolder({}, exe, perUser, {seed});
    EXPECT_FALSE(c.seeded);
    EXPECT_FALSE(fs::exists(perUser / "LHCodes.txt"));

    // A half-seeded folder (stopped before Codes.txt) gets what it lacks, its own kept.
    fs::remove(perUser / "Codes.txt");
    WriteFileAtomic(perUser / "UKCodes.txt", "ABZ\r\n");
    c = ChooseProgramFolder({}, exe, perUser, {seed});
    EXPECT_TRUE(c.seeded);
    EXPECT_TRUE(fs::exists(perUser / "Codes.txt"));
    EXPECT_TRUE(fs::exists(perUser / "LHCodes.txt"));
    EXPECT_EQ(ReadWholeFile(perUser / "UKCodes.txt"), "ABZ\r\n");

    // An executable folder holding the tables and writable: a portable copy.
    fs::copy_file(seed / "Codes.txt", exe / "Codes.txt");
    c = ChooseProgramFolder({}, exe, perUser, {seed});
    EXPECT_EQ(c.folder, exe);
    EXPECT_TRUE(fs::is_directory(exe / "User"));

    // A trailing separator names the same folder.
    c = ChooseProgramFolder(dir.path() / "home" / "", exe, perUser, {seed});
    EXPECT_EQ(c.folder, dir.path() / "home");

    // venquil-cli makes only the per-user folder (seeded): a named folder is left as it is,
    // and no "User" folder is made, since its reading commands write nothing.
    const fs::path otherUser = dir.path() / "other" / "Venquil";
    c = ChooseProgramFolder(dir.path() / "missing", {}, otherUser, {seed},
                            FolderMaking::OnlyPerUser);
    EXPECT_EQ(c.folder, dir.path() / "missing");
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
    c = ChooseProgramFolder({}, {}, otherUser, {seed}, FolderMaking::OnlyPerUser);
    EXPECT_EQ(c.folder, otherUser);
    EXPECT_TRUE(c.seeded);
    EXPECT_TRUE(fs::exists(otherUser / "Codes.txt"));
    EXPECT_FALSE(fs::exists(otherUser / "User"));

    // A folder that cannot be made is said, not used.
    WriteFileAtomic(dir.path() / "file", "x");
    c = ChooseProgramFolder(dir.path() / "file" / "home", exe, perUser, {seed});
    EXPECT_TRUE(c.folder.empty());
    EXPECT_EQ(c.problem, "Venquil cannot create its program folder " +
                             (dir.path() / "file" / "home").string() + ".");
}

TEST(ProgramHome, PerUserFolderFollowsTheDataHome) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string data = savedData ? savedData : "", home = savedHome ? savedHome : "";
    const struct {
        const char* xdgDataHome;  // nullptr: unset
        const char* home;
        const char* expected;
    } cases[] = {
        {nullptr, "/home/pat", "/home/pat/.local/share/Venquil"},
        {"", "/home/pat/", "/home/pat/.local/share/Venquil"},
        {"/data/pat", "/home/pat", "/data/pat/Venquil"},
        {"relative/data", "/home/pat", "/home/pat/.local/share/Venquil"},
        {nullptr, "", "/.local/share/Venquil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdgDataHome ? c.xdgDataHome : "(unset)") + " " + c.home);
        if (c.xdgDataHome)
            setenv("XDG_DATA_HOME", c.xdgDataHome, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(PerUserDataFolder(), fs::path(c.expected));
    }
    if (savedData)
        setenv("XDG_DATA_HOME", data.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (savedHome)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
}
