// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Commands that only read, run beside a writer: they share the program folder, wait while a
// save is under way and then show the year wholly as it was or wholly as saved, never stop
// the writer, and never take the writer's place in finishing a save it stopped.

#include <chrono>
#include <sstream>
#include <thread>

#include "fault_harness.h"
#include "store/save_journal.h"
#include "util/folder_lock.h"

namespace venquil::fault {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What is wrong with what a `months` run beside a writer showed, or "".
std::string JudgeReader(const Lab& lab, const CliResult& run) {
    if (run.exitCode != 0)
        return "a reader failed: " + run.Describe() + ": " + LastLines(run.err, 2);
    const std::vector<std::string> lines = SplitLines(run.out);
    if (lines != lab.MonthsA() && lines != lab.MonthsB())
        return "a reader showed a year that is neither the old nor the new: " +
               LastLines(run.out, 12);
    for (const char* told : {"changed outside", "Unsaved work", "stopped half way"})
        if (run.err.find(told) != std::string::npos)
            return "a reader told of a save under way as \"" + std::string(told) +
                   "\": " + LastLines(run.err, 2);
    return "";
}

TEST_F(FaultTest, ReadersBesideAnImportNeitherStopItNorSeeItHalfDone) {
    const fs::path scratch = lab_->Root() / "readers";
    fs::create_directories(scratch);
    // How long an import takes here, so that the readers start while it runs.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(
        RunCli(lab_->FreshHomeWithYearA("readers-timing"), lab_->ImportB(), {}, scratch).exitCode,
        0);
    const auto importTime = std::max<long>(1, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - started)
                                                  .count());
    std::uniform_int_distribution<long> delay(0, importTime);

    constexpr int kRounds = 30;
    Failures failures;
    for (int round = 1; round <= kRounds; ++round) {
        const fs::path home = lab_->FreshHomeWithYearA("readers-run");
        Process writer(home, lab_->ImportB(), {}, scratch, "writer");
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(lab_->Random())));
        Process first(home, {"months", "--tax-year", Lab::kTaxYear}, {}, scratch, "reader1");
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(lab_->Random()) / 4));
        Process second(home, {"months", "--tax-year", Lab::kTaxYear}, {}, scratch, "reader2");
        const CliResult written = writer.Wait();
        const CliResult reads[2] = {first.Wait(), second.Wait()};

        std::string problems;
        if (written.exitCode != 0)
            problems +=
                "\n  the import failed: " + written.Describe() + ": " + LastLines(written.err, 2);
        for (const CliResult& read : reads)
            if (const std::string wrong = JudgeReader(*lab_, read); !wrong.empty())
                problems += "\n  " + wrong;
        if (const Verdict v = lab_->Check(home, scratch); !v.AllNew())
            problems += "\n  afterwards " + v.Text();
        if (!problems.empty()) failures.Add("round " + std::to_string(round) + problems);
    }
    std::cout << "readers beside an import: rounds " << kRounds << ", failing rounds "
              << failures.Count() << ", seed " << lab_->Seed() << std::endl;
    EXPECT_EQ(failures.Count(), 0) << failures.Examples();
}

TEST_F(FaultTest, AnImportWaitsForAReaderInsteadOfFailing) {
    const fs::path scratch = lab_->Root() / "writer-waits";
    fs::create_directories(scratch);
    // A reader reading the files, and a reader that holds the folder a moment to finish a
    // stopped save: the import waits for either, and changes nothing while it waits.
    for (const bool folderLock : {false, true}) {
        SCOPED_TRACE(folderLock ? "the folder's lock" : "the files, shared");
        const fs::path home = lab_->FreshHomeWithYearA("writer-waits-run");
        std::unique_ptr<FolderLock> held;
        if (folderLock) {
            held = LockProgramFolder(home, 0ms).lock;
        } else {
            held = ShareProgramFolderFiles(home);
        }
        ASSERT_NE(held, nullptr);
        Process writer(home, lab_->ImportB(), {}, scratch, "writer");
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(TakeSnapshot(home).months == lab_->YearA().months)
            << "the import changed the months while they were held";
        held.reset();
        const CliResult run = writer.Wait();
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(lab_->Check(home, scratch).AllNew());
    }
}

TEST_F(FaultTest, AReaderFinishesAStoppedSaveOnlyWhenNoWriterHoldsTheFolder) {
    const fs::path scratch = lab_->Root() / "reader-recovery";
    fs::create_directories(scratch);
    fs::path traced;
    const long journal = JournalRename(lab_->TraceCalls("rename", scratch, &traced), traced);
    ASSERT_GT(journal, 0) << "no rename named the journal";

    // The first replacement after the journal fails: the save stays half made.
    const fs::path home = lab_->FreshHomeWithYearA("reader-recovery-run");
    Env env = lab_->ShimEnv(home);
    env.insert(env.end(), {{"VENQUIL_FAULT_CALL", "rename"},
                           {"VENQUIL_FAULT_NTH", std::to_string(journal + 1)}});
    ASSERT_NE(RunCli(home, lab_->ImportB(), env, scratch).exitCode, 0);
    const fs::path journalFile = SaveJournalPath(home / "User");
    ASSERT_TRUE(fs::exists(journalFile));
    const Snapshot halfMade = TakeSnapshot(home);

    // A writer (the desktop program) holds the folder: the save is its own to finish.
    {
        const LockAttempt writer = LockProgramFolder(home, 0ms);
        ASSERT_NE(writer.lock, nullptr);
        const CliResult read = RunCli(home, {"months", "--tax-year", Lab::kTaxYear}, {}, scratch);
        EXPECT_EQ(read.exitCode, 0) << read.err;
        EXPECT_NE(read.err.find("stopped half way"), std::string::npos) << read.err;
        EXPECT_TRUE(fs::exists(journalFile)) << "a reader finished the writer's save";
        EXPECT_TRUE(TakeSnapshot(home).months == halfMade.months);
    }
    // No writer: the reader finishes it before it reads.
    const CliResult read = RunCli(home, {"months", "--tax-year", Lab::kTaxYear}, {}, scratch);
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_NE(read.err.find("interrupted earlier has been finished"), std::string::npos)
        << read.err;
    EXPECT_EQ(SplitLines(read.out), lab_->MonthsB());
    EXPECT_FALSE(fs::exists(journalFile));
}

}  // namespace
}  // namespace venquil::fault
