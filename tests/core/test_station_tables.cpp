// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "extract/station_tables.h"
#include "support.h"
#include "util/files.h"

using namespace venquil;

TEST(StationTables, LookupsAreSubstringSearches) {
    StationTables t;
    t.Assign("", "LHR\r\nLGW\r\n", "", "");
    EXPECT_TRUE(t.IsUKStation("LH"));
    EXPECT_TRUE(t.IsUKStation("HR"));
    EXPECT_TRUE(t.IsUKStation("LHR"));
    EXPECT_FALSE(t.IsUKStation("lhr"));  // case-sensitive
    EXPECT_TRUE(t.IsUKStation(""));      // empty text is found in a non-empty table
    EXPECT_FALSE(t.IsDutyCode(""));      // ... and nothing in an empty one
    EXPECT_FALSE(t.IsIntStation("LHR"));
    // Codes filed later are found by the same rules, also across the join.
    t.AddCode(StationType::UK, "ABZ");
    for (const char* s : {"ABZ", "BZ", "\nAB", "Z\r\n", "GW\r\nABZ"})
        EXPECT_TRUE(t.IsUKStation(s)) << s;
    EXPECT_FALSE(t.IsUKStation("ZAB"));
}

TEST(StationTables, FiledCodeCountsAtOnceAndAfterRestart) {
    test::TempDir dir;
    for (const char* f : {"Codes.txt", "UKCodes.txt", "SHCodes.txt", "LHCodes.txt"})
        WriteFileAtomic(dir.path() / f,
                        std::string(f).substr(0, 2) == "LH" ? "JFK\r\n" : "LHR\r\n");
    StationTables t = LoadStationTables(dir.path());
    EXPECT_FALSE(t.IsIntStation("BCN"));
    t.AddCode(StationType::Shorthaul, "BCN");
    EXPECT_TRUE(t.IsIntStation("BCN"));
    EXPECT_FALSE(t.IsLonghaulStation("BCN"));
    t.AddCode(StationType::Cancel, "XXX");
    EXPECT_FALSE(t.IsIntStation("XXX") || t.IsUKStation("XXX"));
    SaveStationTables(t, dir.path());

    StationTables again = LoadStationTables(dir.path());
    EXPECT_TRUE(again.IsIntStation("BCN"));
    EXPECT_TRUE(again.IsIntStation("JFK"));
}

TEST(StationTables, SavingWritesWhatWasReadOverManyRuns) {
    // Each run of the program loads the tables and saves them when it closes; the files must
    // not grow a line break per run.
    test::TempDir dir;
    const std::string codes = "SB\r\nGD\r\n";
    const std::string uk = "LHR\r\nLGW\r\n";
    const std::string sh = "DUB\r\nCDG";       // last line without a line break, as hand-edited
    const std::string lh = "JFK\r\n\r\n\r\n";  // grown by earlier versions: kept, not trimmed
    WriteFileAtomic(dir.path() / "Codes.txt", codes);
    WriteFileAtomic(dir.path() / "UKCodes.txt", uk);
    WriteFileAtomic(dir.path() / "SHCodes.txt", sh);
    WriteFileAtomic(dir.path() / "LHCodes.txt", lh);
    for (int run = 0; run < 20; ++run) SaveStationTables(LoadStationTables(dir.path()), dir.path());
    EXPECT_EQ(*ReadWholeFile(dir.path() / "Codes.txt"), codes);
    EXPECT_EQ(*ReadWholeFile(dir.path() / "UKCodes.txt"), uk);
    EXPECT_EQ(*ReadWholeFile(dir.path() / "SHCodes.txt"), sh);
    EXPECT_EQ(*ReadWholeFile(dir.path() / "LHCodes.txt"), lh);

    // Filed codes add exactly their own line, also after a last line without a break.
    StationTables t = LoadStationTables(dir.path());
    t.AddCode(StationType::Shorthaul, "BCN");
    t.AddCode(StationType::UK, "ABZ");
    t.AddCode(StationType::Longhaul, "SIN");
    EXPECT_TRUE(t.IsIntStation("BCN"));
    EXPECT_TRUE(t.IsIntStation("SIN"));
    SaveStationTables(t, dir.path());
    for (int run = 0; run < 10; ++run) SaveStationTables(LoadStationTables(dir.path()), dir.path());
    EXPECT_EQ(*ReadWholeFile(dir.path() / "SHCodes.txt"), "DUB\r\nCDG\r\nBCN\r\n");
    EXPECT_EQ(*ReadWholeFile(dir.path() / "UKCodes.txt"), uk + "ABZ\r\n");
    EXPECT_EQ(*ReadWholeFile(dir.path() / "LHCodes.txt"), lh + "SIN\r\n");
    EXPECT_EQ(*ReadWholeFile(dir.path() / "Codes.txt"), codes);

    // An empty table takes a code as its first line; in memory too a code is never glued to
    // the last one, neither in its table nor in the international text.
    StationTables m;
    m.Assign("", "", "DUB", "JFK");
    m.AddCode(StationType::UK, "ABZ");
    m.AddCode(StationType::Shorthaul, "BCN");
    EXPECT_EQ(m.UKCodes(), "ABZ\r\n");
    EXPECT_EQ(m.SHCodes(), "DUB\r\nBCN\r\n");
    EXPECT_FALSE(m.IsIntStation("KBC"));
    EXPECT_TRUE(m.IsIntStation("BCN"));
}

TEST(StationTables, MissingFileIsNamed) {
    test::TempDir dir;
    for (const char* f : {"Codes.txt", "UKCodes.txt", "SHCodes.txt"})
        WriteFileAtomic(dir.path() / f, "AB\r\n");
    try {
        LoadStationTables(dir.path());
        FAIL() << "a missing LHCodes.txt must stop the load";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("LHCodes.txt"), std::string::npos);
    }
}
