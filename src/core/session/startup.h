// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up of the program up to the main window: terms, personal details, the clipboard
// roster, the tax year and month, the station tables and the options. The windows it needs
// (terms, personal details) are asked for through StartupUi; the questions through Prompts.
#pragma once

#include <optional>
#include <string>

#include "app/context.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "extract/station_tables.h"

namespace venquil {

struct PersonalDetails {
    std::string namecode, firstName, lastName, rank;
};

class StartupUi {
public:
    virtual ~StartupUi() = default;
    virtual void ShowTerms() {}
    virtual void CloseTerms() {}
    // The personal details dialog; nullopt when cancelled.
    virtual std::optional<PersonalDetails> AskPersonalDetails() = 0;
};

// The personal details dialog's OK checks, in order; the message of the first that fails.
std::optional<std::string> CheckPersonalDetails(const PersonalDetails& d);

// Takes the clipboard text, recognises it and asks whether to extract a roster found there.
// Leaves ctx.RosterFound set only when the user wants it.
bool CheckClipboard(ProgramContext& ctx, Prompts& prompts, const std::string& clipboardText);

struct StartupResult {
    bool run = false;                // false: the program ends here
    bool clipboardAccepted = false;  // the last start-up step extracts ctx.ClipboardRoster
};

// Steps 1 to 11 of the start-up. An error ends it with the initialization message.
StartupResult RunStartup(ProgramContext& ctx, SettingsStore& settings, Prompts& prompts,
                         StartupUi& ui, DiagnosticLog& log, StationTables& tables,
                         const std::string& clipboardText);

}  // namespace venquil
