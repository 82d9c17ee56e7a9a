// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a new roster changes in the duties of the roster it replaces, as the replacement
// question tells it.
#include <gtest/gtest.h>

#include "extract/roster_diff.h"
#include "session_fixture.h"
#include "store/month_files.h"

using namespace venquil;
using namespace venquil::test;

TEST(RosterChanges, DutiesMatchedByDateCodeAndStations) {
    const std::vector<std::string> april = {
        "01 THU    0100 LHR 0900 EDI 1025",
        "03 SAT    0300 LHR 0900 EDI 1025",
        "07 WED    0700 LHR 0800 JFK 1600",
    };
    struct Case {
        const char* what;
        std::vector<std::string> oldLines, newLines;
        const char* told;
    } cases[] = {
        {"a duty added",
         april,
         {april[0], april[1], "05 MON    0500 EDI 1100 LHR 1225", april[2]},
         "Changes:\r\n+ 05 Apr 0500 EDI-LHR 11:00-12:25"},
        {"a duty removed",
         april,
         {april[0], april[2]},
         "Changes:\r\n- 03 Apr 0300 LHR-EDI 09:00-10:25"},
        {"a duty retimed",
         april,
         {april[0], "03 SAT    0300 LHR 0930 EDI 1055", april[2]},
         "Changes:\r\n~ 03 Apr 0300 LHR-EDI 09:00-10:25 -> 09:30-10:55"},
        // Another flight number, or another station, is another duty: the old one goes.
        {"a duty's code changed",
         april,
         {april[0], "03 SAT    0301 LHR 0900 EDI 1025", april[2]},
         "Changes:\r\n- 03 Apr 0300 LHR-EDI 09:00-10:25\r\n+ 03 Apr 0301 LHR-EDI 09:00-10:25"},
        {"a duty moved to another day",
         april,
         {april[0], april[2], "09 FRI    0300 LHR 0900 EDI 1025"},
         "Changes:\r\n- 03 Apr 0300 LHR-EDI 09:00-10:25\r\n+ 09 Apr 0300 LHR-EDI 09:00-10:25"},
        {"a duty moved to an earlier day",
         april,
         {april[0], "02 FRI    0300 LHR 0900 EDI 1025", april[2]},
         "Changes:\r\n+ 02 Apr 0300 LHR-EDI 09:00-10:25\r\n- 03 Apr 0300 LHR-EDI 09:00-10:25"},
        {"the same duties", april, april, "The duties are the same; only other text differs."},
        // The same flight twice a day: each is matched once, the second's times compared.
        {"a flight flown twice a day",
         {"04 SUN    0400 LHR 0700 EDI 0800 0400 LHR 1500 EDI 1600"},
         {"04 SUN    0400 LHR 0700 EDI 0800 0400 LHR 1530 EDI 1630"},
         "Changes:\r\n~ 04 Apr 0400 LHR-EDI 15:00-16:00 -> 15:30-16:30"},
    };
    for (const Case& c : cases) {
        std::string oldRoster = RosterText("Apr", "2010", c.oldLines);
        if (std::string(c.what) == "the same duties") oldRoster.insert(0, "Issued 20Mar10\r\n");
        const RosterChanges changes = CompareRosters(
            oldRoster, RosterText("Apr", "2010", c.newLines), "April ", "10", SmallTables());
        EXPECT_EQ(DescribeRosterChanges(changes), c.told) << c.what;
    }
}

TEST(RosterChanges, UnreadableOldRosterAndLongListsAreSaidSo) {
    const std::string roster = RosterText("Apr", "2010", {"01 THU    0100 LHR 0900 EDI 1025"});
    // Text with no duty section is no roster the parser can compare with.
    const RosterChanges unreadable =
        CompareRosters("Some notes, not a roster", roster, "April ", "10", SmallTables());
    EXPECT_TRUE(unreadable.oldUnreadable);
    EXPECT_EQ(DescribeRosterChanges(unreadable), UnreadableRosterOnFileText());

    // Changes come in date order, at most the lines asked for, then how many more.
    std::vector<std::string> many;
    for (int day = 10; day <= 28; day += 2)
        many.push_back(std::to_string(day) + " TUE    0" + std::to_string(day) +
                       "0 LHR 0900 EDI 1025");
    const RosterChanges added =
        CompareRosters(roster, RosterText("Apr", "2010", many), "April ", "10", SmallTables());
    ASSERT_EQ(added.changes.size(), 11u);  // ten added, the one of 1 April removed
    EXPECT_EQ(DescribeRosterChanges(added, 3),
              "Changes:\r\n- 01 Apr 0100 LHR-EDI 09:00-10:25\r\n+ 10 Apr 0100 LHR-EDI "
              "09:00-10:25\r\n+ 12 Apr 0120 LHR-EDI 09:00-10:25\r\nand 8 more");
}

TEST(RosterVersions, OnlyTheMonthsOwnVersionsLatestFirstAndNamesNeverReused) {
    TempDir dir;
    const std::filesystem::path roster = dir.path() / "0410.ros";
    for (const char* name :
         {"0410 replaced 2010-06-15.txt", "0410 replaced 2010-07-01.txt",
          "0410 replaced 2010-06-15 (2).txt",
          // Not versions of April 10's roster.
          "0510 replaced 2010-06-15.txt", "0410 replaced 2010-06-15.ros",
          "0410 replaced 2010-6-15.txt", "0410 replaced 2010-06-15 (x).txt", "0410.txt"})
        WriteFileAtomic(dir.path() / name, "text");
    // Only files count: a folder with a version's name is none.
    std::filesystem::create_directory(dir.path() / "0410 replaced 2010-08-01.txt");
    std::vector<std::string> labels;
    for (const RosterVersion& v : RosterVersions(roster)) labels.push_back(v.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Replaced 1 Jul 2010", "Replaced 15 Jun 2010 (2)",
                                                "Replaced 15 Jun 2010"}));
    EXPECT_EQ(FreeRosterVersionName(roster, SerialFromYmd({2010, 6, 15})).filename(),
              "0410 replaced 2010-06-15 (3).txt");
    EXPECT_EQ(FreeRosterVersionName(roster, SerialFromYmd({2010, 8, 2})).filename(),
              "0410 replaced 2010-08-02.txt");
}
