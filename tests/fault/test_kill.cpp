// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// An import killed outright (kill -9, a power cut as far as the program can tell) at any
// moment, in its reading, its extraction or its save: each saved month must afterwards be
// wholly the version before or wholly the version after, its roster and extract agreeing.

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "fault_harness.h"

namespace venquil::fault {
namespace {

using Clock = std::chrono::steady_clock;

struct KillTally {
    // With `followWithWriter`, every run is followed by the next writer, which must finish
    // what the kill interrupted and remove stale temporary files; otherwise only broken runs
    // are, to say in the report whether the next writer mends them.
    explicit KillTally(bool followWithWriter) : followWithWriter(followWithWriter) {}

    bool followWithWriter;
    int runs = 0, killed = 0, intact = 0, leftoverRuns = 0, hangs = 0;
    int followed = 0, wholeAfterWriter = 0, temporariesAfterWriter = 0, edtAfterWriter = 0;
    Failures failures;

    void Record(const Lab& lab, const fs::path& home, const fs::path& scratch, const CliResult& run,
                const Verdict& v, const std::string& where) {
        ++runs;
        std::string problems;
        if (run.signal == SIGKILL && !run.hung) ++killed;
        if (v.leftovers) ++leftoverRuns;
        if (run.hung) {
            ++hangs;
            problems += "\n  the import hung";
        } else if (run.signal && run.signal != SIGKILL) {
            problems += "\n  the import crashed (" + run.Describe() + ")";
        } else if (!run.signal && run.exitCode != 0) {
            problems += "\n  the import, not killed, ended with " + run.Describe() + ": " +
                        LastLines(run.err, 3);
        }
        if (v.Intact()) ++intact;
        if (!v.Intact() || followWithWriter) {
            std::string writer;
            const Verdict after = lab.AfterNextWriter(home, scratch, &writer);
            ++followed;
            if (after.Intact()) ++wholeAfterWriter;
            if (after.temporaries) ++temporariesAfterWriter;
            if (after.workingCopies) ++edtAfterWriter;
            const std::string afterText =
                "\n  after the next writer (" + writer +
                "): " + (after.Intact() ? "every month old or new" : after.Text()) +
                (after.leftovers ? "; left: " + after.LeftoverText() : "");
            if (!v.Intact()) {
                problems += "\n  " + v.Text() + afterText;
            } else if (!after.Intact() || after.temporaries) {
                problems += afterText;
            }
        }
        if (!problems.empty()) failures.Add(where + problems);
    }

    std::string Summary(const std::string& name, int seed) const {
        return name + ": runs " + std::to_string(runs) + ", killed " + std::to_string(killed) +
               ", months intact " + std::to_string(intact) + "/" + std::to_string(runs) +
               ", runs leaving working or temporary files " + std::to_string(leftoverRuns) +
               "; followed by the next writer " + std::to_string(followed) +
               ", months whole after it " + std::to_string(wholeAfterWriter) +
               ", temporary files still left after it " + std::to_string(temporariesAfterWriter) +
               ", working copies left after it " + std::to_string(edtAfterWriter) +
               "; failing runs " + std::to_string(failures.Count()) + ", seed " +
               std::to_string(seed);
    }
};

// The numbers of the file operations of a clean import from each syncfs (a batch's flush)
// through the renames and folder flushes after it: the files' names, the folders flushed,
// the journal's name and the save's steps, up to the journal's removal.
std::vector<long> PointsAfterBatchFlushes(const Lab& lab, const fs::path& scratch) {
    const fs::path home = lab.FreshHomeWithYearA("kill-trace");
    const fs::path trace = scratch / "clean-trace";
    std::error_code ec;
    fs::remove(trace, ec);
    Env env = lab.ShimEnv(home);
    env.insert(env.end(), {{"VENQUIL_FAULT_CALL", "all"}, {"VENQUIL_FAULT_TRACE", trace.string()}});
    const CliResult run = RunCli(home, lab.ImportB(), env, scratch);
    EXPECT_EQ(run.exitCode, 0) << "the traced clean import failed: " << run.err;
    std::vector<long> points;
    bool inBatch = false;
    int flushes = 0;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const size_t t1 = line.find('\t');
        const size_t t2 = line.find('\t', t1 + 1);
        if (t1 == std::string::npos || t2 == std::string::npos) continue;
        const std::string call = line.substr(t1 + 1, t2 - t1 - 1);
        const size_t t3 = line.find('\t', t2 + 1);
        const fs::path path = line.substr(t2 + 1, t3 == std::string::npos ? t3 : t3 - t2 - 1);
        // A folder is opened to be flushed.
        const bool folderOpened = call.rfind("open", 0) == 0 && fs::is_directory(path, ec);
        if (call == "syncfs") {
            ++flushes;
            inBatch = true;
        } else if (call != "rename" && call != "fsync" && !folderOpened) {
            inBatch = false;
        }
        if (inBatch) points.push_back(std::stol(line.substr(0, t1)));
    }
    // The import's files and its save's wait for one flush: the one tax year of the import
    // is made durable at once, before any of its names is given.
    EXPECT_EQ(flushes, 1) << "the import of one tax year flushed its files more than once";
    return points;
}

// The shim kills the import just before its Nth file operation in the User tree, for N
// spread over every operation of a clean run (all of them when there are few enough); the
// next writer then finishes or undoes the interrupted save and clears away the temporary
// files and the working files of the import it stopped, which are nobody's unsaved work.
TEST_F(FaultTest, KillAtFileOperationsLeavesEveryMonthOldOrNew) {
    const fs::path scratch = lab_->Root() / "kill-nth";
    fs::create_directories(scratch);
    const long total = lab_->CountCalls("all", scratch);
    ASSERT_GT(total, 0) << "the shim saw no file operation of the import";

    constexpr long kRuns = 100;
    std::vector<long> points;
    for (long i = 0; i < std::min(kRuns, total); ++i)
        points.push_back(total <= kRuns ? i + 1 : 1 + i * (total - 1) / (kRuns - 1));
    // Every point from each batch's one flush through the renames and folder flushes that
    // follow it: the flush that lets the new names stand for data on the disk, and each
    // moment between two of those names.
    const std::vector<long> afterFlushes = PointsAfterBatchFlushes(*lab_, scratch);
    EXPECT_FALSE(afterFlushes.empty()) << "the import made no batch flush (syncfs)";
    points.insert(points.end(), afterFlushes.begin(), afterFlushes.end());
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());

    KillTally tally(true);
    for (const long n : points) {
        const fs::path home = lab_->FreshHomeWithYearA("kill-nth-run");
        const fs::path trace = scratch / "trace";
        std::error_code ec;
        fs::remove(trace, ec);
        Env env = lab_->ShimEnv(home);
        env.insert(env.end(), {{"VENQUIL_FAULT_CALL", "all"},
                               {"VENQUIL_FAULT_NTH", std::to_string(n)},
                               {"VENQUIL_FAULT_KILL", "1"},
                               {"VENQUIL_FAULT_TRACE", trace.string()}});
        const CliResult run = RunCli(home, lab_->ImportB(), env, scratch);
        const Verdict v = lab_->Check(home, scratch);
        tally.Record(*lab_, home, scratch, run, v,
                     "killed at operation " + std::to_string(n) + " of " + std::to_string(total) +
                         " [" + LastTraceLine(trace) + "]");
        if (tally.hangs >= 3) break;  // stuck for good: report rather than wait on
    }
    std::cout << tally.Summary("kill at file operation", lab_->Seed()) << std::endl;
    RecordProperty("summary", tally.Summary("kill at file operation", lab_->Seed()));
    EXPECT_EQ(tally.failures.Count(), 0) << tally.failures.Examples();
    EXPECT_EQ(tally.edtAfterWriter, 0) << "runs whose working copies outlived the next writer";
}

// kill -9 after a random number of microseconds, spread over the time a clean run takes.
TEST_F(FaultTest, KillAtRandomMomentsLeavesEveryMonthOldOrNew) {
    const fs::path scratch = lab_->Root() / "kill-random";
    fs::create_directories(scratch);

    // How long a clean import of B over A takes here and now: the median of the last five
    // clean runs, measured again every ten kills as the machine's load changes.
    std::vector<long> took;
    const auto measure = [&] {
        const fs::path home = lab_->FreshHomeWithYearA("kill-random-run");
        const auto start = Clock::now();
        const CliResult run = RunCli(home, lab_->ImportB(), {}, scratch);
        took.push_back(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
        if (took.size() > 5) took.erase(took.begin());
        return run.exitCode == 0;
    };
    const auto typical = [&] {
        std::vector<long> sorted = took;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    };
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(measure()) << "a clean import failed";

    constexpr int kRuns = 100;
    KillTally tally(false);
    for (int i = 0; i < kRuns; ++i) {
        if (i % 10 == 0) {
            ASSERT_TRUE(measure()) << "a clean import failed";
        }
        const long span = typical();
        const long after = std::uniform_int_distribution<long>(0, span)(lab_->Random());
        const fs::path home = lab_->FreshHomeWithYearA("kill-random-run");
        Process p(home, lab_->ImportB(), {}, scratch);
        std::this_thread::sleep_for(std::chrono::microseconds(after));
        p.Kill();
        const CliResult run = p.Wait();
        const Verdict v = lab_->Check(home, scratch);
        tally.Record(
            *lab_, home, scratch, run, v,
            "killed after " + std::to_string(after) + " us of about " + std::to_string(span));
        if (tally.hangs >= 3) break;  // stuck for good: report rather than wait on
    }
    std::cout << tally.Summary("kill at random moments", lab_->Seed()) << std::endl;
    RecordProperty("summary", tally.Summary("kill at random moments", lab_->Seed()));
    EXPECT_EQ(tally.failures.Count(), 0) << tally.failures.Examples();
}

}  // namespace
}  // namespace venquil::fault
