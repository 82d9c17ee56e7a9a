// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A whole program folder in a temporary directory with a Session on it: station tables,
// the "User" tree, an in-memory settings store, scripted prompts and a recording view.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/calendar.h"
#include "app/settings.h"
#include "session/session.h"
#include "support.h"
#include "util/files.h"

namespace venquil::test {

// A roster text in the crew portal's layout for `month` ("Apr") of `year` ("2010").
inline std::string RosterText(const std::string& month, const std::string& year,
                              const std::vector<std::string>& lines) {
    std::string text = "FLIGHT CREW ROSTER\r\nPeriod: 01" + month + "-28" + month + " " + year +
                       "\r\n\r\nDATE DAY  S  E  Q  U  E  N  C  E\r\n";
    for (const auto& l : lines) text += l + "\r\n";
    return text + "Crew notices: none\r\n          End of roster\r\n";
}

struct SessionFixture {
    TempDir dir;
    ProgramContext ctx;
    StationTables tables;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    RecordingView view{&prompts};
    std::unique_ptr<DiagnosticLog> log;
    std::unique_ptr<Session> session;

    explicit SessionFixture(const std::string& label = "10-11", SessionOptions options = {}) {
        const auto& home = dir.path();
        std::filesystem::create_directories(home / "User" / label);
        const StationTables t = SmallTables();
        WriteFileAtomic(home / "Codes.txt", t.Codes());
        WriteFileAtomic(home / "UKCodes.txt", t.UKCodes());
        WriteFileAtomic(home / "SHCodes.txt", t.SHCodes());
        WriteFileAtomic(home / "LHCodes.txt", t.LHCodes());
        tables = LoadStationTables(home);
        ctx.programFolder = home;
        ctx.today = SerialFromYmd({2010, 6, 15});
        ctx.TaxYearLabel = label;
        ctx.strBackup = (home / "Backup").string();
        ctx.FirstName = "JANE";
        ctx.LastName = "DOE";
        SetCurrentMonth(ctx, 4, YearOfMonthInLabel(4, label));
        log = std::make_unique<DiagnosticLog>(home);
        session = std::make_unique<Session>(ctx, tables, settings, prompts, view, *log,
                                            std::move(options));
        session->Load();
    }

    // Every story keeps the window's grids in step: no half-announced change.
    ~SessionFixture() { EXPECT_EQ(UnpairedNotification(prompts.events), ""); }

    std::filesystem::path MonthFile(int month, const char* ext,
                                    const std::string& label = "10-11") const {
        return dir.path() / "User" / label /
               (MonthCode(month, YearOfMonthInLabel(month, label)) + ext);
    }
    bool Exists(const std::filesystem::path& p) const { return std::filesystem::exists(p); }
    std::vector<std::string> Titles() const {
        std::vector<std::string> out;
        for (const auto& m : prompts.messages) out.push_back(m.title);
        return out;
    }
};

}  // namespace venquil::test
