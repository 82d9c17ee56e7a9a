// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstring>

#include "editing/row_validation.h"
#include "extract/duty_parser.h"
#include "store/extract_record.h"
#include "store/month_files.h"
#include "support.h"
#include "util/files.h"

using namespace venquil;

TEST(ExtractRecord, BytesOfTheWorkedRow) {
    TextGrid g = test::ExtractOf({{"05/APR/10", "EI123", "LHR", "0935", "JFK", "1435"}});
    ExtractRecord r;
    ASSERT_TRUE(RecordFromCells(g, 1, r));
    char bytes[kRecordSize];
    EncodeRecord(r, bytes);
    const unsigned char expected[kRecordSize] = {
        0x00, 0x00, 0x00, 0x00, 0x20, 0xAA, 0xE3, 0x40, 'E', 'I', '1', '2', '3',  ' ',  'L',  'H',
        'R',  ' ',  ' ',  0x00, 0xC0, 0x69, 0x44, 'J',  'F', 'K', ' ', ' ', 0x00, 0x60, 0xB3, 0x44};
    EXPECT_EQ(std::string(bytes, kRecordSize),
              std::string(reinterpret_cast<const char*>(expected), kRecordSize));
    std::array<std::string, 6> cells;
    ASSERT_TRUE(CellsFromRecord(DecodeRecord(bytes), cells));
    EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.end()), test::RowOf(g, 1));
}

TEST(ExtractRecord, WidthsAndTimes) {
    TextGrid g = test::ExtractOf({{"5/apr/10", "ABCDEFGH", "LHRXY", "0", "ABCD", "5"}});
    ExtractRecord r;
    ASSERT_TRUE(RecordFromCells(g, 1, r));
    std::array<std::string, 6> cells;
    ASSERT_TRUE(CellsFromRecord(r, cells));
    EXPECT_EQ(cells[0], "05/APR/10");
    EXPECT_EQ(cells[1], "ABCDEF");
    EXPECT_EQ(cells[2], "LHRXY");
    EXPECT_EQ(cells[3], "0000");
    EXPECT_EQ(cells[4], "ABCD");
    EXPECT_EQ(cells[5], "0005");
    // The placeholder and unreadable cells do not convert.
    EXPECT_FALSE(RecordFromCells(test::ExtractOf({{"No Extract Data", "On File"}}), 1, r));
    EXPECT_FALSE(RecordFromCells(
        test::ExtractOf({{"05/APR/10", "1", "LHR", "09:30", "JFK", "1000"}}), 1, r));
}

TEST(ExtractRecord, RowsInStoredFormAreCopiedAndTheRestGoThroughRecords) {
    // Rows already as a record gives them back, rows that change on the way (case, padding,
    // widths, short times, other date forms) and rows that cannot be stored at all.
    const TextGrid g = test::ExtractOf({
        {"05/APR/10", "0117", "LHR", "1030", "JFK", "1800"},
        {"05/APR/10", "", "", "0000", "", "2400"},
        {"05/apr/10", "0117", "LHR", "1030", "JFK", "1800"},
        {"5/APR/10", "0117", "LHR", "1030", "JFK", "1800"},
        {"05-APR-10", "0117", "LHR", "1030", "JFK", "1800"},
        {"05/APR/2010", "0117", "LHR", "1030", "JFK", "1800"},
        {"31/APR/10", "0117", "LHR", "1030", "JFK", "1800"},
        {"05/APR/10", " 0117", "LHR ", "930", "JFK", "1800"},
        {"05/APR/10", "ABCDEFG", "LHRXYZ", "1030", "J K", "18"},
        {"05/APR/10", "0117", "LHR", "10:30", "JFK", "1800"},
        {"05/APR/10", "0117", "LHR", "1030.5", "JFK", "12345"},
        {"06/APR/10", "UK", "LHR", "1030", "END", "1800"},
    });
    const TextGrid out = ThroughRecords(g);
    EXPECT_EQ(out, RoundTripThroughRecords(g));
    EXPECT_EQ(out.Rows(), 1 + 10);  // 31 April and 10:30 cannot be stored
    EXPECT_EQ(test::RowOf(out, 1), test::RowOf(g, 1));
    for (int row : {3, 4, 5, 6}) EXPECT_EQ(test::RowOf(out, row), test::RowOf(g, 1)) << row;
    EXPECT_EQ(test::RowOf(out, 7),
              (std::vector<std::string>{"05/APR/10", "0117", "LHR", "0930", "JFK", "1800"}));
    EXPECT_EQ(test::RowOf(out, 8),
              (std::vector<std::string>{"05/APR/10", "ABCDEF", "LHRXY", "1030", "J K", "0018"}));
    EXPECT_EQ(test::RowOf(out, 9),
              (std::vector<std::string>{"05/APR/10", "0117", "LHR", "1031", "JFK", "12345"}));

    // Nothing storable leaves the placeholder.
    const TextGrid none = ThroughRecords(test::ExtractOf({{"No Extract Data", "On File"}}));
    EXPECT_TRUE(ShowsNoExtractData(none));
    EXPECT_EQ(none, RoundTripThroughRecords(test::ExtractOf({{"No Extract Data", "On File"}})));

    // A grid handed over is worked in its own storage: the rows below a dropped one move up,
    // and the headings and plain presentation are those of a new grid.
    TextGrid handed = g;
    handed.Cell(0, 0) = "changed";
    handed.SetRowFlag(8, TextGrid::kBold);
    handed.SetFontSize(11, 2, 12);
    const TextGrid worked = ThroughRecords(std::move(handed));
    EXPECT_EQ(worked, out);
    for (int row = 0; row < worked.Rows(); ++row) {
        EXPECT_FALSE(worked.RowHas(row, TextGrid::kBold)) << row;
        for (int c = 0; c < kExtractCols; ++c) EXPECT_EQ(worked.FontSize(row, c), 0) << row;
    }
    EXPECT_EQ(ThroughRecords(test::ExtractOf({{"No Extract Data", "On File"}})), none);
    EXPECT_EQ(ThroughRecords(test::ExtractOf({{"31/APR/10", "0117", "LHR", "1030", "JFK", "1"}})),
              none);
}

TEST(ExtractFile, MissingEmptyAndDamagedFiles) {
    test::TempDir dir;
    std::vector<Problem> problems;
    TextGrid g = LoadExtractFile(dir.path() / "0410.ext", &problems);
    EXPECT_TRUE(ShowsNoExtractData(g));

    WriteFileAtomic(dir.path() / "empty.ext", "");
    g = LoadExtractFile(dir.path() / "empty.ext", &problems);
    EXPECT_EQ(g.Rows(), 1);  // heading only, no placeholder
    EXPECT_TRUE(problems.empty());

    // Two good records, one with a NaN time, and 5 stray bytes.
    TextGrid rows = test::ExtractOf({{"05/APR/10", "0714", "LHR", "0900", "EDI", "1025"},
                                     {"06/APR/10", "0715", "EDI", "1100", "LHR", "1225"},
                                     {"07/APR/10", "0716", "LHR", "1300", "EDI", "1425"}});
    ASSERT_EQ(WriteExtractFile(dir.path() / "0410.ext", rows), 3);
    std::string bytes = *ReadWholeFile(dir.path() / "0410.ext");
    const unsigned char nan[4] = {0x00, 0x00, 0xC0, 0x7F};
    std::memcpy(bytes.data() + 32 + 19, nan, 4);
    bytes += "junk!";
    WriteFileAtomic(dir.path() / "0410.ext", bytes);
    g = LoadExtractFile(dir.path() / "0410.ext", &problems);
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.Cell(1, kColDuty), "0714");
    EXPECT_EQ(g.Cell(2, kColDuty), "0716");
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].text.find("5 bytes"), std::string::npos);
    EXPECT_NE(problems[1].text.find("record 2"), std::string::npos);
}

TEST(ExtractFile, RoundTripDropsRowsThatCannotBeStored) {
    TextGrid g = test::ExtractOf({{"5/APR/10", "0714", "LHR", "900", "EDI", "1025"}});
    EXPECT_EQ(test::RowOf(RoundTripThroughRecords(g), 1),
              (std::vector<std::string>{"05/APR/10", "0714", "LHR", "0900", "EDI", "1025"}));
    EXPECT_TRUE(ShowsNoExtractData(
        RoundTripThroughRecords(test::ExtractOf({{"No Extract Data", "On File"}}))));
}

TEST(RosterFiles, StoredWithLineEndAndReadBackWithout) {
    test::TempDir dir;
    WriteRosterFile(dir.path() / "0410.ros", "roster text");
    EXPECT_EQ(*ReadWholeFile(dir.path() / "0410.ros"), "roster text\r\n");
    EXPECT_EQ(*ReadRosterFile(dir.path() / "0410.ros"), "roster text");
    const RosterRead absent = ReadRosterFile(dir.path() / "0510.ros");
    ASSERT_TRUE(absent);  // no file is no problem: there is just no roster
    EXPECT_FALSE(*absent);
    // A roster that is there but cannot be read is not "no roster".
    std::filesystem::create_directory(dir.path() / "0610.ros");
    const RosterRead folder = ReadRosterFile(dir.path() / "0610.ros");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.problem(), (Problem{ProblemKind::Unreadable, "it is a folder"}));
}

TEST(RosterFiles, CapturedRostersNeverReplaceAnother) {
    // Each run numbers from 1, but a number a file already has (an earlier run's roster,
    // or one kept after a failed import) is passed over.
    test::TempDir dir;
    std::filesystem::create_directory(dir.path() / "User");
    TempRosterStore run1;
    EXPECT_EQ(run1.SaveTempRoster(dir.path(), "a").filename(), "1");
    EXPECT_EQ(run1.SaveTempRoster(dir.path(), "b").filename(), "2");
    TempRosterStore run2;
    EXPECT_EQ(run2.SaveTempRoster(dir.path(), "c").filename(), "3");
    EXPECT_EQ(*ReadRosterFile(dir.path() / "User" / "temp" / "1"), "a");
    EXPECT_EQ(*ReadRosterFile(dir.path() / "User" / "temp" / "2"), "b");
    EXPECT_EQ(*ReadRosterFile(dir.path() / "User" / "temp" / "3"), "c");
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "User" / "temp"))
        EXPECT_FALSE(IsTemporaryFileName(e.path().filename().string())) << e.path();

    // A folder that cannot be made is a failure, not a roster silently dropped.
    test::TempDir other;
    std::filesystem::create_directory(other.path() / "User");
    WriteFileAtomic(other.path() / "User" / "temp", "a file where the folder goes");
    TempRosterStore run3;
    EXPECT_THROW(run3.SaveTempRoster(other.path(), "d"), FileError);
}

TEST(RemoveBlankRows, MiddleAndOnlyRows) {
    TextGrid g = test::ExtractOf({{"05/APR/10", "1"}, {" ", " "}, {"06/APR/10", "2"}});
    RemoveBlankRows(g);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.Cell(2, kColDuty), "2");
    g = test::ExtractOf({{"", ""}});
    RemoveBlankRows(g);
    EXPECT_TRUE(ShowsNoExtractData(g));
}
