// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The ground the fault tests stand on: a real venquil-cli in a throwaway program folder, a
// tax year of rosters in two versions, the saved year before and after a clean import of the
// second version, and a verdict on what a disturbed run left behind.
//
// Run them with `ctest -L fault` (or the venquil_fault_tests program). Each prints a one-line
// summary of its runs. VENQUIL_FAULT_SEED repeats the random choices of an earlier run (the
// summaries give the seed), VENQUIL_FAULT_KEEP=1 keeps the folder the runs worked in, and
// VENQUIL_FAULT_TMPDIR puts it elsewhere than /dev/shm.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace venquil::fault {

namespace fs = std::filesystem;

using Env = std::vector<std::pair<std::string, std::string>>;

// How one venquil-cli process ended.
struct CliResult {
    int exitCode = -1;  // its exit status; -1 when a signal ended it
    int signal = 0;     // the signal that ended it, 0 when it exited
    bool hung = false;  // it outlived the watchdog and was killed by it
    std::string out, err;
    std::string Describe() const;  // "exit 3" / "killed by signal 9" / "hung"
};

// A venquil-cli process started in the background; its streams go to files in `scratch`.
class Process {
public:
    Process(const fs::path& home, const std::vector<std::string>& args, const Env& extraEnv,
            const fs::path& scratch, const std::string& tag = "cli");
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    void Kill();  // SIGKILL now (no-op when it has ended)
    // Waits for the end; a process still running after the watchdog period is killed and
    // reported as hung, so that no test can wait forever.
    CliResult Wait();

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    fs::path outPath_, errPath_;
};

CliResult RunCli(const fs::path& home, const std::vector<std::string>& args, const Env& extraEnv,
                 const fs::path& scratch);

// The bytes of one month's roster (.ros) and saved extract (.ext); nullopt when absent.
struct MonthFiles {
    std::optional<std::string> roster, extract;
    bool operator==(const MonthFiles&) const = default;
};

// Every month file under the program folder's User tree, keyed "12-13/0412", and whatever
// else lies there (working copies, temporary files).
struct Snapshot {
    std::map<std::string, MonthFiles> months;
    std::vector<std::string> others;
};
Snapshot TakeSnapshot(const fs::path& home);

// What a disturbed run left: each month must be wholly the old version or wholly the new one.
struct Verdict {
    std::vector<std::string> problems;  // one line per broken month or failed read-back
    int oldMonths = 0, newMonths = 0, months = 0;
    // Files that neither clean year holds: working copies (".edt", the program's own record
    // of unsaved work) and anything else, which can only be a stale temporary file.
    int leftovers = 0, workingCopies = 0, temporaries = 0;
    std::vector<std::string> leftoverFiles;
    bool Intact() const { return problems.empty(); }
    bool AllNew() const { return problems.empty() && newMonths == months; }
    std::string Text() const;
    std::string LeftoverText() const;  // the first few leftover files
};

// The test world, built once per test program: tables, rosters, the saved year "A" and the
// saved year after a clean import of the revised rosters "B" over it.
class Lab {
public:
    static constexpr const char* kTaxYear = "12-13";

    // Builds it; fatal gtest failures when the engine cannot even do a clean import.
    static Lab* Get();

    const fs::path& Root() const { return root_; }
    // A fresh copy of the saved year A as a program folder under Root()/name.
    fs::path FreshHomeWithYearA(const std::string& name) const;
    // The import that turns year A into year B.
    std::vector<std::string> ImportB() const;
    // LD_PRELOAD and VENQUIL_FAULT_DIR for the shim, watching `home`'s User tree.
    Env ShimEnv(const fs::path& home) const;
    // Runs `args` over `home` with the shim counting `calls`; -1 when it wrote no count.
    long Count(const fs::path& home, const std::vector<std::string>& args, const std::string& calls,
               const fs::path& scratch, CliResult* run) const;
    // Counts `calls` of a clean import of B over year A (which must succeed).
    long CountCalls(const std::string& calls, const fs::path& scratch) const;
    // The shim's trace of a clean import of B over year A that counts `calls`: one line per
    // call, "N<TAB>function<TAB>path[<TAB>second path]<TAB>ok". `home` receives its folder.
    std::vector<std::string> TraceCalls(const std::string& calls, const fs::path& scratch,
                                        fs::path* home) const;
    const Snapshot& YearA() const { return a_; }

    // Reads `home` back after a disturbed run: the read-only `months` command must succeed
    // and show each month as A or B shows it, and every month's files must be wholly A or
    // wholly B.
    Verdict Check(const fs::path& home, const fs::path& scratch) const;
    // For the report of a broken run: runs the next writer (`backup`, which takes the folder
    // as any writing command does and so finishes an interrupted save) and says how the
    // months stand after it.
    // `writer` receives how that command ended.
    Verdict AfterNextWriter(const fs::path& home, const fs::path& scratch,
                            std::string* writer) const;

    // The lines `months` prints for the saved year A and for year B.
    const std::vector<std::string>& MonthsA() const { return monthsA_; }
    const std::vector<std::string>& MonthsB() const { return monthsB_; }

    int Seed() const { return seed_; }
    std::mt19937& Random() { return random_; }

    ~Lab();

private:
    Lab() = default;
    void Build();

    fs::path root_;
    fs::path yearA_;
    fs::path rostersB_;
    Snapshot a_, b_;
    std::vector<std::string> monthsA_, monthsB_;
    int seed_ = 0;
    std::mt19937 random_;
};

// The sample April roster rewritten for `month` (1-12) of `year`: the month key of its
// period line and the days that month has; `revised` moves one duty by ten minutes.
std::string RosterFor(const std::string& sampleApril, int month, int year, bool revised);
// A line of the roster's duty days: it starts with the day's two digits and a space.
bool IsDutyDayLine(const std::string& line);

// Collects the failing runs of a loop and reports the first few in full.
class Failures {
public:
    void Add(std::string example) {
        if (count_++ < kShown) examples_ += "\n--- " + std::move(example);
    }
    int Count() const { return count_; }
    std::string Examples() const {
        return examples_ +
               (count_ > kShown ? "\n(" + std::to_string(count_ - kShown) + " more)" : "");
    }

private:
    static constexpr int kShown = 4;
    int count_ = 0;
    std::string examples_;
};

// The fault tests share one Lab; a failure to build it fails each test plainly.
class FaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        lab_ = Lab::Get();
        ASSERT_NE(lab_, nullptr) << "the clean imports the fault tests compare with failed";
    }
    Lab* lab_ = nullptr;
};

// The call of a trace (Lab::TraceCalls of "rename") that names the save's journal in `home`:
// the renames after it are the save's replacements. 0 when none does.
long JournalRename(const std::vector<std::string>& renames, const fs::path& home);

// The last line of a shim trace file (the call at which it failed or killed), or "".
std::string LastTraceLine(const fs::path& trace);
// The first call the shim trace shows failed by injection, or "" when none was.
std::string FirstInjection(const fs::path& trace);
// The last `lines` lines of a process's output, joined with " | " (messages come last).
std::string LastLines(const std::string& text, int lines);

}  // namespace venquil::fault
