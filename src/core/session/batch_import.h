// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Importing many roster files at once, without windows: each roster into its own tax year
// (or only the rosters of one year), every roster extracted before anything is saved, and
// the years saved only when every roster was extracted. An import that fails before its
// save leaves no file of its own behind.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/context.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "app/view.h"
#include "editing/row_validation.h"
#include "extract/station_tables.h"
#include "session/session.h"

namespace venquil {

// A program folder opened on one tax year as the desktop program opens it, without a
// window: nothing is shown, work a stopped run left is neither offered nor touched, and
// months that cannot be saved are abandoned by the caller.
struct WindowlessYear {
    ProgramContext ctx;
    WindowlessView view;
    std::unique_ptr<Session> session;

    // `base` gives the program folder and today; corrections go to `corrector`. With
    // `offersLeftovers` the work a stopped run left is offered back through `prompts` as the
    // desktop program offers it (restored, or discarded), for a caller that asked for that.
    WindowlessYear(const ProgramContext& base, const std::string& label, StationTables& tables,
                   SettingsStore& settings, Prompts& prompts, FieldCorrector& corrector,
                   DiagnosticLog& log, bool offersLeftovers = false);
};

struct RosterBatch {
    RosterBatch(ProgramContext base, StationTables& tables, SettingsStore& settings,
                Prompts& prompts, FieldCorrector& corrector, DiagnosticLog& log)
        : base(std::move(base)),
          tables(tables),
          settings(settings),
          prompts(prompts),
          corrector(corrector),
          log(log) {}

    ProgramContext base;  // the program folder and today
    StationTables& tables;
    SettingsStore& settings;
    Prompts& prompts;
    FieldCorrector& corrector;
    DiagnosticLog& log;
    // Only this tax year's rosters are imported; the others are named and skipped.
    std::optional<std::string> taxYear;
    // Told of each roster before it is extracted (venquil-cli names it in what it lists).
    std::function<void(const std::filesystem::path& file, const std::string& monthYear)>
        beforeRoster;
    // Told of each tax year opened, before its rosters are extracted.
    std::function<void(const WindowlessYear&)> yearOpened;
    // Runs once every roster is extracted and before any year is saved; a problem it
    // returns stops the import with nothing saved.
    std::function<Outcome<>()> beforeSave;
};

enum class BatchOutcome {
    Imported,         // every roster imported was saved
    Unreadable,       // a file asked for could not be read: nothing was imported
    NothingImported,  // no file held a roster that could be imported, nor the one on file
    NotExtracted,     // a roster could not be stored or extracted: nothing was imported
    NothingSaved,     // beforeSave refused: nothing was imported
    NotSavedWhole,    // some tax years could not be saved, or not surely (savedYears names
                      // the years saved, problems what is wrong)
};

struct BatchResult {
    BatchOutcome outcome = BatchOutcome::Imported;
    std::vector<std::string> imported;    // "April 10" of each roster imported, in order
    std::vector<std::string> unchanged;   // "April 10" of each roster that was the one on file
    std::vector<std::string> skipped;     // "file: why" of each file not imported
    std::vector<Problem> problems;        // what stopped or spoiled the import
    std::vector<std::string> savedYears;  // for NotSavedWhole
};

// Imports the files named and the files of the folders named (not their sub-folders), in
// order. Exceptions thrown by the prompts or the corrector (a question nobody can answer)
// leave nothing of the import behind and are passed on.
BatchResult ImportRosterBatch(RosterBatch& batch, const std::vector<std::filesystem::path>& paths);

}  // namespace venquil
