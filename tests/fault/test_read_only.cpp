// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The commands that only show figures leave the User tree as they found it: no write, flush,
// rename, removal or new folder there, while the month files they read are seen. This also
// shows that the shim watches the right files, which every other fault test leans on.

#include "fault_harness.h"

namespace venquil::fault {
namespace {

TEST_F(FaultTest, ReadOnlyCommandsChangeNothingInTheUserTree) {
    const fs::path scratch = lab_->Root() / "read-only";
    fs::create_directories(scratch);
    const std::vector<std::vector<std::string>> commands = {
        {"months", "--tax-year", Lab::kTaxYear},
        {"summary", "--tax-year", Lab::kTaxYear},
        {"csv", "--month", "May 12"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.front());
        const fs::path home = lab_->FreshHomeWithYearA("read-only-run");
        CliResult run;
        EXPECT_EQ(lab_->Count(home, args, "write,fsync,rename,unlink,mkdir", scratch, &run), 0);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_FALSE(run.out.empty());
        EXPECT_GT(lab_->Count(home, args, "open", scratch, &run), 0)
            << "the shim did not see the month files being read";
        const Snapshot after = TakeSnapshot(home);
        EXPECT_TRUE(after.months == lab_->YearA().months);
        EXPECT_EQ(after.others, lab_->YearA().others);
    }
}

}  // namespace
}  // namespace venquil::fault
