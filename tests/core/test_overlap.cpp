// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "app/calendar.h"
#include "extract/duty_parser.h"
#include "session/overlap.h"
#include "store/month_files.h"
#include "support.h"
#include "util/files.h"

using namespace venquil;
namespace fs = std::filesystem;

namespace {

// The fixture sets up April 10 in tax year 10-11, with the user folders for both that year and the
// year before, under a temporary program folder.
struct AprilFixture {
    test::TempDir dir;
    ProgramContext ctx;
    fs::path marchPath;
    fs::path aprilOverlap;  // where the early April duties wait for the save

    AprilFixture() {
        ctx.programFolder = dir.path();
        SetCurrentMonth(ctx, 4, 10);
        ctx.TaxYearLabel = "10-11";
        fs::create_directories(dir.path() / "User" / "09-10");
        fs::create_directories(dir.path() / "User" / "10-11");
        // The previous tax year's March extract is where moved April duties end up.
        marchPath = dir.path() / "User" / "09-10" / "0310.ext";
        aprilOverlap = SetMonthPaths(ctx).strOverlapPath;
    }
};

// The rows fall on 1, 3, 5 and 7 April, so three of them lie in the first five days and the last
// one does not.
TextGrid AprilRows() {
    return test::ExtractOf({{"01/APR/10", "0001", "LHR", "0900", "EDI", "1000"},
                            {"03/APR/10", "0003", "LHR", "0900", "EDI", "1000"},
                            {"05/APR/10", "0005", "LHR", "0900", "EDI", "1000"},
                            {"07/APR/10", "0007", "LHR", "0900", "EDI", "1000"}});
}

}  // namespace

TEST(MoveOverlapDuties, MovesFirstFiveDaysToMarchOnce) {
    AprilFixture f;
    WriteExtractFile(f.marchPath,
                     test::ExtractOf({{"30/MAR/10", "0999", "EDI", "0900", "LHR", "1000"}}));
    const fs::path overlap = f.aprilOverlap;
    // The March extract is looked for in the previous tax year's folder, beside the April overlap
    // file's folder.
    EXPECT_EQ(PreviousMarchExtract(f.aprilOverlap.parent_path(), "10-11"), f.marchPath);
    // The move and save run twice, to show that a second April run replaces what the first one put
    // into March instead of adding it again.
    for (int run = 0; run < 2; ++run) {
        TextGrid g = AprilRows();
        test::ScriptedPrompts prompts;
        EXPECT_TRUE(MoveOverlapDuties(g, f.ctx, overlap, prompts));
        // Two rows remain: the header row and 07/APR/10.
        ASSERT_EQ(g.Rows(), 2);
        EXPECT_EQ(g.Cell(1, kColDate), "07/APR/10");
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text,
                  "Venquil found duties from an earlier tax year in the April 10 extract.  The "
                  "duties have been "
                  "removed and, where appropriate, appended to the March 10 Extract.");
        EXPECT_EQ(prompts.messages[0].title, "Tax Year Overlap...");
        EXPECT_EQ(prompts.messages[0].icon, Icon::Information);
        // The save puts them into March in place of those an earlier April put there.
        WriteFileAtomic(f.marchPath,
                        MarchWithOverlap(*ReadWholeFile(f.marchPath), *ReadWholeFile(overlap), 10));
    }
    const TextGrid march = LoadExtractFile(f.marchPath, nullptr);
    // The five rows are the header, 30/MAR/10, and then the April rows for the 1st, 3rd and 5th.
    ASSERT_EQ(march.Rows(), 5);  // the old record and the three moved ones, once
    EXPECT_EQ(march.Cell(2, kColDate), "01/APR/10");
    EXPECT_EQ(march.Cell(4, kColDuty), "0005");
}

TEST(MoveOverlapDuties, NothingToMoveAndLastRowStays) {
    AprilFixture f;
    TextGrid g = test::ExtractOf({{"06/APR/10", "0006", "LHR", "0900", "EDI", "1000"},
                                  {"02/APR/10", "0002", "LHR", "0900", "EDI", "1000"}});
    test::ScriptedPrompts prompts;
    // 06/APR/10 lies after the fifth, and 02/APR/10 is the grid's last row and is kept, so nothing
    // moves and no message is shown.
    EXPECT_FALSE(MoveOverlapDuties(g, f.ctx, f.aprilOverlap, prompts));
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_TRUE(prompts.messages.empty());

    // Every row in 1 to 5 April: all but the last move; no March file, so only the message.
    g = test::ExtractOf({{"01/APR/10", "1"}, {"02/APR/10", "2"}, {"03/APR/10", "3"}});
    for (int r = 1; r <= 3; ++r) {
        g.Cell(r, kColFrom) = "LHR";
        g.Cell(r, kColDep) = "0900";
        g.Cell(r, kColTo) = "EDI";
        g.Cell(r, kColArr) = "1000";
    }
    // All three rows fall in 1 to 5 April, yet the last one, duty 3, stays. The March file is not
    // created, but the message still shows.
    EXPECT_TRUE(MoveOverlapDuties(g, f.ctx, f.aprilOverlap, prompts));
    ASSERT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Cell(1, kColDuty), "3");
    EXPECT_FALSE(fs::exists(f.marchPath));
    EXPECT_EQ(prompts.messages.size(), 1u);
}

// Tax year 00-01 with year 0 still treats the early April duties as overlap.
TEST(MoveOverlapDuties, TaxYearZeroAndRowsWithErrors) {
    AprilFixture f;
    f.ctx.TaxYearLabel = "00-01";
    SetCurrentMonth(f.ctx, 4, 0);
    TextGrid g = AprilRows();
    test::ScriptedPrompts prompts;
    EXPECT_TRUE(MoveOverlapDuties(g, f.ctx, f.aprilOverlap, prompts));
    EXPECT_EQ(g.Rows(), 2);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].title, "Tax Year Overlap...");

    AprilFixture e;
    WriteExtractFile(e.marchPath,
                     test::ExtractOf({{"30/MAR/10", "0999", "EDI", "0900", "LHR", "1000"}}));
    g = AprilRows();
    // One bad time makes the move drop the overlap rows without appending any of them to March,
    // and a different message is shown.
    g.Cell(2, kColDep) = "09:00";  // cannot be stored
    test::ScriptedPrompts p2;
    EXPECT_TRUE(MoveOverlapDuties(g, e.ctx, e.aprilOverlap, p2));
    EXPECT_EQ(g.Rows(), 2);
    ASSERT_EQ(p2.messages.size(), 1u);
    EXPECT_EQ(p2.messages[0].text,
              "Venquil found duties from an earlier tax year in this extract that contained "
              "errors.  The offending "
              "duties have been removed but they will not be appended to the March 10 Extract.");
    EXPECT_EQ(p2.messages[0].title, "Errors in Extract...");
    // March is unchanged: its header and the single 30/MAR/10 record.
    EXPECT_EQ(LoadExtractFile(e.marchPath, nullptr).Rows(), 2);
}
