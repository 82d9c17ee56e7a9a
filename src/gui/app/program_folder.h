// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the program's data lives, and the start of the desktop program on it (`Main`): the
// folder's lock, the terms and personal details, the clipboard roster, the splash while the
// main window loads, and what happens after the main window has gone.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/context.h"
#include "app/settings.h"
#include "extract/station_tables.h"
#include "store/program_home.h"
#include "util/folder_lock.h"

namespace venquil {

class frmMain;
class QtPrompts;
class IniSettingsStore;

// The station table files every program folder holds.
const QStringList& StationTableFiles();

// The program folder itself is chosen by ProgramFolderOfThisRun (store/program_home.h), the
// rule venquil-cli follows too.

// One run of the desktop program.
class Program {
public:
    struct Options {
        std::filesystem::path programFolder;
        int today = 0;  // serial date of today; 0 takes the system's date
        // The settings file; without one, $VENQUIL_SETTINGS or the user's own.
        std::optional<std::filesystem::path> settingsFile;
        // Tests that start the program many times: the splash slides and goes at once,
        // without its minimum time on the screen.
        bool quickSplash = false;
    };

    explicit Program(Options options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // `Main`: everything up to the main window shown, with the clipboard roster extracted
    // when the user wanted it. False when the program ends here: the terms or the details
    // were declined, the start failed (the user has been told), or the user chose to quit
    // because another Venquil holds the folder.
    bool Start();

    // After the main window has closed: starts the updater the user accepted and shows the
    // diagnostic log when logging was on.
    void Terminate();

    frmMain* Window() const { return window_.get(); }
    // Another Venquil holds the folder and the user chose to look without saving.
    bool ReadOnly() const { return readOnly_; }
    const ProgramContext& Context() const { return ctx_; }

private:
    bool TakeFolder();
    void ShowStartupError(const std::string& what);

    Options options_;
    ProgramContext ctx_;
    StationTables tables_;
    std::unique_ptr<IniSettingsStore> settings_;
    std::unique_ptr<DiagnosticLog> log_;
    std::unique_ptr<QtPrompts> prompts_;
    std::unique_ptr<FolderLock> lock_;
    bool readOnly_ = false;
    std::unique_ptr<frmMain> window_;
};

// Serial date of the system's today.
int TodaySerial();

}  // namespace venquil
