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

TEST(StationTables, SavingAddsOneLineBreakAndLeavesCodesAlone) {
    test::TempDir dir;
    for (const char* f : {"Codes.txt", "UKCodes.txt", "SHCodes.txt", "LHCodes.txt"})
        WriteFileAtomic(dir.path() / f, "AB\r\n");
    SaveStationTables(LoadStationTables(dir.path()), dir.path());
    for (const char* f : {"UKCodes.txt", "SHCodes.txt", "LHCodes.txt"})
        EXPECT_EQ(*ReadWholeFile(dir.path() / f), "AB\r\n\r\n") << f;
    EXPECT_EQ(*ReadWholeFile(dir.path() / "Codes.txt"), "AB\r\n");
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
