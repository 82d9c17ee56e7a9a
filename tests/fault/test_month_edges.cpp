// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A month's files at the edges of what an import promises. An import killed at each of its
// file operations, then the desktop program's next start on the folder: the working files
// the import left are its own, removed as the program takes the folder, so nothing is
// offered back as the user's work; the user saves the year. However the kill fell, each
// month's roster and extract must then belong together: both the version before the import
// or both the version after it. And a roster too long for a month's extract never replaces
// one.

#include <fstream>
#include <iostream>

#include "app/calendar.h"
#include "app/settings.h"
#include "extract/station_tables.h"
#include "fault_harness.h"
#include "session/session.h"
#include "store/save_journal.h"
#include "util/files.h"
#include "util/folder_lock.h"

namespace venquil::fault {
namespace {

// The user at the desktop program: Yes to restoring, OK to every message; nothing to
// correct is ever asked in these rosters.
class RestoringUser : public Prompts {
public:
    Answer MessageBox(std::string_view text, Buttons buttons, Icon, std::string_view) override {
        said += std::string(text) + "\n";
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view,
                                        std::string_view) override {
        return std::nullopt;
    }
    CorrectionReply GetData(int, std::string_view caption, std::string_view,
                            std::string_view) override {
        said += "asked to correct: " + std::string(caption) + "\n";
        return {};
    }
    StationType AskStationType(std::string_view) override { return StationType::Cancel; }
    void Beep() override {}
    std::string said;
};

// Starts a session on `home` as the desktop program does, restores and saves; returns what
// went wrong, empty when the save completed.
std::string RestoreAndSave(const fs::path& home, std::string* said) {
    LockAttempt lock = LockProgramFolder(home);
    if (!lock.lock) return "the folder could not be locked: " + lock.message;
    const FolderRecovery recovery = RecoverProgramFolder(home);
    if (!recovery.problem.empty()) return recovery.problem;
    ProgramContext ctx;
    ctx.programFolder = home;
    ctx.TaxYearLabel = Lab::kTaxYear;
    ctx.strBackup = (home / "Backup").string();
    SetCurrentMonth(ctx, 4, YearOfMonthInLabel(4, ctx.TaxYearLabel));
    StationTables tables = LoadStationTables(home);
    MemorySettingsStore settings;
    RestoringUser user;
    WindowlessView view;
    DiagnosticLog log(home);
    Session session(ctx, tables, settings, user, view, log);
    session.Load();
    const SaveResult saved = session.SaveToDisk();
    *said = user.said;
    std::string problems;
    for (const Problem& p : saved.problems) problems += p.text + "; ";
    return problems;
}

TEST_F(FaultTest, AKilledImportLeavesNoWorkToOfferAndEachRosterWithItsOwnExtract) {
    const fs::path scratch = lab_->Root() / "restore";
    fs::create_directories(scratch);
    const long total = lab_->CountCalls("all", scratch);
    ASSERT_GT(total, 0);

    Failures failures;
    int offeredRuns = 0;
    for (long n = 1; n <= total; ++n) {
        const fs::path home = lab_->FreshHomeWithYearA("restore-run");
        Env env = lab_->ShimEnv(home);
        env.insert(env.end(), {{"VENQUIL_FAULT_CALL", "all"},
                               {"VENQUIL_FAULT_NTH", std::to_string(n)},
                               {"VENQUIL_FAULT_KILL", "1"}});
        RunCli(home, lab_->ImportB(), env, scratch);
        std::string said;
        const std::string problem = RestoreAndSave(home, &said);
        const bool offered =
            said.find("Unsaved changes from an earlier run") != std::string::npos ||
            said.find("unsaved work an earlier run left") != std::string::npos;
        if (offered) ++offeredRuns;
        const Verdict v = lab_->Check(home, scratch);
        if (!problem.empty() || !v.Intact() || v.workingCopies || offered)
            failures.Add("killed at operation " + std::to_string(n) + " of " +
                         std::to_string(total) + ": " + (problem.empty() ? "" : problem + " ") +
                         v.Text() + (v.leftovers ? "; left: " + v.LeftoverText() : "") +
                         "\n  the program said: " + said);
    }
    std::cout << "restore after a kill: " << total << " kill points, " << offeredRuns
              << " left work that was offered back, failing " << failures.Count() << std::endl;
    EXPECT_EQ(offeredRuns, 0) << "an import's own files were offered as the user's work";
    EXPECT_EQ(failures.Count(), 0) << failures.Examples();
}

TEST_F(FaultTest, ARosterGivingMoreRowsThanAMonthHoldsLeavesTheSavedMonth) {
    const fs::path scratch = lab_->Root() / "oversized";
    fs::create_directories(scratch);
    const fs::path home = lab_->FreshHomeWithYearA("oversized-run");
    const std::string sample =
        ReadWholeFile(fs::path(VENQUIL_SOURCE_DIR) / "data" / "rosters" / "roster-april-2012.txt")
            .value_or("");
    // June's roster with each duty day written out a hundred times: well under the 1 MB
    // a roster may hold, but thousands of duty rows.
    const std::string june = RosterFor(sample, 6, 2012, true);
    std::string big;
    size_t start = 0;
    while (start < june.size()) {
        size_t end = june.find('\n', start);
        end = end == std::string::npos ? june.size() : end + 1;
        const std::string line = june.substr(start, end - start);
        for (int i = 0; i < (IsDutyDayLine(line) ? 100 : 1); ++i) big += line;
        start = end;
    }
    ASSERT_LT(big.size(), 1u << 20);
    const fs::path roster = scratch / "june.txt";
    std::ofstream(roster, std::ios::binary) << big;

    const CliResult run = RunCli(
        home, {"import", roster.string(), "--tax-year", Lab::kTaxYear, "--yes"}, {}, scratch);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("more than a month can hold"), std::string::npos) << run.err;
    const Verdict v = lab_->Check(home, scratch);
    EXPECT_TRUE(v.Intact()) << v.Text();
    EXPECT_EQ(v.oldMonths, v.months) << v.Text();
    EXPECT_EQ(v.leftovers, 0) << v.LeftoverText();
}

}  // namespace
}  // namespace venquil::fault
