// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a Venquil program keeps its data (the program folder): one rule for the desktop
// program and venquil-cli, so both always work on the same folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace venquil {

struct ProgramFolderChoice {
    std::filesystem::path folder;  // empty when none could be prepared
    std::string problem;           // why, for the user
    bool seeded = false;           // created now and given the default station tables
};

// What choosing the folder may make besides the per-user folder, which is always made and
// seeded on first use.
enum class FolderMaking {
    // The desktop program: a named folder is made when missing, and the folder chosen gets
    // its "User" folder.
    MakeNamedAndUser,
    // venquil-cli: a named folder is used as it is (a reading command writes nothing); the
    // commands that write make the folders they write into.
    OnlyPerUser,
};

// The program folder: `home` (--home, or VENQUIL_HOME) when given; else `executableFolder`
// when it holds the station tables and can be written (a portable copy, the build tree);
// else `perUserFolder`, created on first use and given the default tables from the first
// of `seedFolders` that holds them.
ProgramFolderChoice ChooseProgramFolder(const std::filesystem::path& home,
                                        const std::filesystem::path& executableFolder,
                                        const std::filesystem::path& perUserFolder,
                                        const std::vector<std::filesystem::path>& seedFolders,
                                        FolderMaking making = FolderMaking::MakeNamedAndUser);

// The per-user data folder, as the desktop's toolkit names it for the application
// "Venquil": $XDG_DATA_HOME/Venquil when that is an absolute path, else
// $HOME/.local/share/Venquil.
std::filesystem::path PerUserDataFolder();

// The folder of the running executable; empty when it cannot be told.
std::filesystem::path ExecutableFolder();

// Where the default station tables are installed: the share folder beside the executable's
// bin folder (a relocated install), then the one the build was configured to install to.
std::vector<std::filesystem::path> InstalledDataFolders(
    const std::filesystem::path& executableFolder);

// The program folder of this run: `home` when not empty, else $VENQUIL_HOME, else as
// ChooseProgramFolder picks from the executable's folder and the per-user folder.
ProgramFolderChoice ProgramFolderOfThisRun(const std::filesystem::path& home = {},
                                           FolderMaking making = FolderMaking::MakeNamedAndUser);

}  // namespace venquil
