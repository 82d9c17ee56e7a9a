// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two imports started together on one program folder (a double click twice, or the desktop
// program and venquil-cli at once): nothing may be lost, and a writer that is turned away
// says that the folder is in use by another Venquil and exits non-zero.

#include <iostream>

#include "fault_harness.h"

namespace venquil::fault {
namespace {

TEST_F(FaultTest, TwoImportsAtOnceLoseNothingAndTheSecondIsRefused) {
    const fs::path scratch = lab_->Root() / "writers";
    fs::create_directories(scratch);
    constexpr int kRounds = 50;
    int rounds = 0, bothDone = 0, oneRefused = 0, intact = 0, hangs = 0;
    Failures failures;
    for (int round = 1; round <= kRounds; ++round) {
        const fs::path home = lab_->FreshHomeWithYearA("writers-run");
        Process first(home, lab_->ImportB(), {}, scratch, "first");
        Process second(home, lab_->ImportB(), {}, scratch, "second");
        const CliResult runs[2] = {first.Wait(), second.Wait()};
        const Verdict v = lab_->Check(home, scratch);
        ++rounds;
        if (v.Intact()) ++intact;

        const std::string where = "round " + std::to_string(round) + ": first " +
                                  runs[0].Describe() + ", second " + runs[1].Describe();
        std::string problems;
        int done = 0, refused = 0;
        for (const CliResult& run : runs) {
            if (run.hung) ++hangs;
            if (run.exitCode == 0) {
                ++done;
            } else if (run.exitCode > 0 && run.err.find("in use") != std::string::npos) {
                ++refused;
            } else {
                problems += "\n  a writer failed otherwise than refused as in use: " +
                            LastLines(run.err, 3);
            }
        }
        if (done == 2) ++bothDone;
        if (done == 1 && refused == 1) ++oneRefused;
        if (!v.Intact()) {
            problems += "\n  " + v.Text() + "\n  first stderr: " + LastLines(runs[0].err, 2) +
                        "\n  second stderr: " + LastLines(runs[1].err, 2);
        } else if (done > 0 && !v.AllNew()) {
            problems += "\n  an import reported success but " + v.Text();
        } else if (done == 0) {
            problems += "\n  neither import was done";
        }
        if (!problems.empty()) failures.Add(where + problems);
        if (hangs >= 3) break;  // stuck for good: report rather than wait on
    }
    const std::string summary = "two writers: rounds " + std::to_string(rounds) + ", both done " +
                                std::to_string(bothDone) + ", one refused as in use " +
                                std::to_string(oneRefused) + ", months intact " +
                                std::to_string(intact) + "/" + std::to_string(rounds) +
                                ", failing rounds " + std::to_string(failures.Count());
    std::cout << summary << std::endl;
    RecordProperty("summary", summary);
    EXPECT_EQ(failures.Count(), 0) << failures.Examples();
}

}  // namespace
}  // namespace venquil::fault
