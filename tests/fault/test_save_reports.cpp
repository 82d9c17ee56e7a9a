// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What an import says when its save is made but not all is well afterwards: a replacement
// that fails once the save's journal is on the disk (the save is made, and its last steps
// wait for the next run), and a folder flush that fails (the save is made, but the disk did
// not confirm it). Each is told as it is, with a non-zero exit, and never as "not saved".

#include <cstring>
#include <sstream>

#include "fault_harness.h"

namespace venquil::fault {
namespace {

// Runs the import with the `nth` call of `calls` failing with EIO.
CliResult ImportFailing(const Lab& lab, const fs::path& home, const std::string& calls, long nth,
                        const fs::path& scratch) {
    Env env = lab.ShimEnv(home);
    env.insert(env.end(), {{"VENQUIL_FAULT_CALL", calls},
                           {"VENQUIL_FAULT_NTH", std::to_string(nth)},
                           {"VENQUIL_FAULT_ERRNO", "EIO"}});
    return RunCli(home, lab.ImportB(), env, scratch);
}

// What is wrong with how an import whose save was made reported a failure after it, or "".
std::string JudgeReport(const CliResult& run, const char* told) {
    std::string wrong;
    if (run.exitCode <= 0) wrong += " it exited " + run.Describe() + ";";
    for (const std::string& needed : {std::string(told), std::string(std::strerror(EIO)),
                                      std::string("Saved tax years: 12-13.")})
        if (run.err.find(needed) == std::string::npos)
            wrong += " it does not say \"" + needed + "\";";
    for (const char* untrue : {"No tax year was saved", "not saved whole"})
        if (run.err.find(untrue) != std::string::npos)
            wrong += " it says \"" + std::string(untrue) + "\";";
    return wrong.empty() ? "" : wrong + " stderr: " + LastLines(run.err, 4);
}

TEST_F(FaultTest, AReplacementFailingAfterTheJournalIsToldAsSavedAndFinishedNext) {
    const fs::path scratch = lab_->Root() / "unfinished";
    fs::create_directories(scratch);
    fs::path traced;
    const std::vector<std::string> renames = lab_->TraceCalls("rename", scratch, &traced);
    const long journal = JournalRename(renames, traced);
    ASSERT_GT(journal, 0) << "no rename named the journal";
    ASSERT_GT(static_cast<long>(renames.size()), journal) << "the save replaced nothing";

    Failures failures;
    for (long n = journal + 1; n <= static_cast<long>(renames.size()); ++n) {
        const fs::path home = lab_->FreshHomeWithYearA("unfinished-run");
        const CliResult run = ImportFailing(*lab_, home, "rename", n, scratch);
        std::string problems = JudgeReport(run, "was saved, but the last steps");
        const CliResult next = RunCli(home, {"months", "--tax-year", Lab::kTaxYear}, {}, scratch);
        if (next.err.find("interrupted earlier has been finished") == std::string::npos)
            problems += " the next run did not finish it: " + LastLines(next.err, 2) + ";";
        if (const Verdict v = lab_->Check(home, scratch); !v.AllNew())
            problems += " afterwards " + v.Text();
        if (!problems.empty()) failures.Add("rename " + std::to_string(n) + ":" + problems);
    }
    EXPECT_EQ(failures.Count(), 0) << failures.Examples();
}

TEST_F(FaultTest, AFolderFlushFailingIsToldAsSavedButNotConfirmed) {
    const fs::path scratch = lab_->Root() / "unconfirmed";
    fs::create_directories(scratch);
    fs::path traced;
    std::vector<long> folderFlushes;
    for (const std::string& line : lab_->TraceCalls("fsync", scratch, &traced)) {
        std::istringstream fields(line);
        std::string n, function, path;
        std::getline(fields, n, '\t');
        std::getline(fields, function, '\t');
        std::getline(fields, path, '\t');
        if (fs::is_directory(path)) folderFlushes.push_back(std::stol(n));
    }
    ASSERT_FALSE(folderFlushes.empty()) << "the import flushed no folder";

    Failures failures;
    for (const long n : folderFlushes) {
        const fs::path home = lab_->FreshHomeWithYearA("unconfirmed-run");
        const CliResult run = ImportFailing(*lab_, home, "fsync", n, scratch);
        std::string problems = JudgeReport(run, "did not confirm that it reached the disk");
        if (const Verdict v = lab_->Check(home, scratch); !v.AllNew())
            problems += " afterwards " + v.Text();
        if (!problems.empty()) failures.Add("folder flush " + std::to_string(n) + ":" + problems);
    }
    EXPECT_EQ(failures.Count(), 0) << failures.Examples();
}

}  // namespace
}  // namespace venquil::fault
