// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/program_home.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "build_info.h"
#include "extract/station_tables.h"
#include "util/files.h"

namespace fs = std::filesystem;

namespace venquil {
namespace {

// Codes.txt comes last: a folder that has it is taken as seeded, so the other tables must
// already be there when it appears.
constexpr const char* kSeedOrder[] = {kUKCodesFile, kSHCodesFile, kLHCodesFile, kCodesFile};

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool HoldsTables(const fs::path& folder) {
    for (const char* table : kSeedOrder)
        if (!IsFile(folder / table)) return false;
    return true;
}

bool MakeFolder(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec);
}

// The program folder in use; with `makeUser`, given its "User" folder (either spelling).
ProgramFolderChoice Use(const fs::path& folder, bool makeUser, bool seeded = false) {
    ProgramFolderChoice choice;
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec).lexically_normal();
    const fs::path where = ec ? folder : absolute;
    if (makeUser && !fs::is_directory(where / "User", ec) &&
        !fs::is_directory(where / "user", ec) && !MakeFolder(where / "User")) {
        choice.problem = "Venquil cannot create the folder " + (where / "User").string() + ".";
        return choice;
    }
    // "/a/b/" and "/a/b" name one folder; the lock and the messages use the second.
    choice.folder = where.has_filename() ? where : where.parent_path();
    choice.seeded = seeded;
    return choice;
}

ProgramFolderChoice CannotCreate(const fs::path& folder) {
    ProgramFolderChoice choice;
    choice.problem = "Venquil cannot create its program folder " + folder.string() + ".";
    return choice;
}

// Copies the default tables that `folder` lacks, each written whole and atomically, so a
// second Venquil starting at the same moment reads either no table or a whole one.
bool Seed(const fs::path& folder, const fs::path& seed) {
    for (const char* table : kSeedOrder) {
        if (IsFile(folder / table)) continue;
        const auto bytes = ReadWholeFile(seed / table);
        if (!bytes) return false;
        try {
            WriteFileAtomic(folder / table, *bytes);
        } catch (const FileError&) {
            return false;
        }
    }
    return true;
}

}  // namespace

ProgramFolderChoice ChooseProgramFolder(const fs::path& home, const fs::path& executableFolder,
                                        const fs::path& perUserFolder,
                                        const std::vector<fs::path>& seedFolders,
                                        FolderMaking making) {
    const bool makeNamed = making == FolderMaking::MakeNamedAndUser;
    if (!home.empty()) {
        // The folder the user named: a missing table there is an error to show, not to mend.
        if (makeNamed && !MakeFolder(home)) return CannotCreate(home);
        return Use(home, makeNamed);
    }
    if (!executableFolder.empty() && IsFile(executableFolder / kCodesFile) &&
        ::access(executableFolder.c_str(), W_OK) == 0)
        return Use(executableFolder, makeNamed);

    if (!MakeFolder(perUserFolder)) return CannotCreate(perUserFolder);
    bool seeded = false;
    if (!IsFile(perUserFolder / kCodesFile)) {
        // First use: the default station tables as installed.
        for (const fs::path& seed : seedFolders) {
            if (!HoldsTables(seed)) continue;
            seeded = Seed(perUserFolder, seed);
            break;
        }
    }
    return Use(perUserFolder, makeNamed, seeded);
}

fs::path PerUserDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data) / "Venquil";
    const char* home = std::getenv("HOME");
    const fs::path base = home && *home ? fs::path(home).lexically_normal() : fs::path("/");
    return base / ".local" / "share" / "Venquil";
}

fs::path ExecutableFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

std::vector<fs::path> InstalledDataFolders(const fs::path& executableFolder) {
    std::vector<fs::path> folders;
    if (!executableFolder.empty())
        folders.push_back(
            (executableFolder.parent_path() / "share" / "venquil").lexically_normal());
    folders.emplace_back(VENQUIL_INSTALLED_DATA_DIR);
    return folders;
}

ProgramFolderChoice ProgramFolderOfThisRun(const fs::path& home, FolderMaking making) {
    fs::path named = home;
    if (named.empty())
        if (const char* env = std::getenv("VENQUIL_HOME"); env && *env) named = env;
    const fs::path exe = ExecutableFolder();
    return ChooseProgramFolder(named, exe, PerUserDataFolder(), InstalledDataFolders(exe), making);
}

}  // namespace venquil
