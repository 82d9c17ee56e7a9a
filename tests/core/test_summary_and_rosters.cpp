// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "output/roster_output.h"
#include "output/summary.h"
#include "support.h"
#include "util/files.h"

using namespace venquil;
namespace fs = std::filesystem;

namespace {

// Months by calendar number (1 = January) to the array the summary takes.
std::array<std::string, 12> Months(std::initializer_list<std::pair<int, const char*>> values) {
    // Each pair stores its text at index month - 1, so January goes to a[0] and April to a[3].
    // Months that are not named stay as empty strings, which the summary functions treat as months
    // with nothing in them.
    std::array<std::string, 12> a;
    for (const auto& [month, text] : values) a[month - 1] = text;
    return a;
}

// Builds a run of n tab characters. The tests use it to spell out empty month cells: for example,
// Tabs(11) stands for the eleven months from May to March when only April has a value.
std::string Tabs(int n) {
    return std::string(static_cast<size_t>(n), '\t');
}

// Collects just the file names, without their folder, from the folder's direct entries. A std::set
// keeps them sorted, so comparisons do not depend on the order the directory is listed in.
std::set<std::string> FileNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

// Each of the twelve tax-year months is written with a tab before it, starting with April, and two
// tabs come before the total. So an April-only year is a tab, April's text, thirteen tabs, and
// then a total equal to April's text. The UK and non-UK arrays are built the same way.
TEST(SummaryValuesLine, AprilOnlyYear) {
    const auto nonUk = Months({{4, "20:45"}});
    const auto uk = Months({{4, "10:30"}});
    EXPECT_EQ(SummaryValuesLine(nonUk), "\t20:45\t" + Tabs(11) + "\t20:45");
    const std::string ukLine = SummaryValuesLine(uk);
    EXPECT_EQ(ukLine, "\t10:30\t" + Tabs(11) + "\t10:30");
}

// Worked total: the hours 4 + 5 + ... + 12 + 1 + 2 + 3 make 78. The minutes add up the same way
// and pass 60 once, after November (4 + ... + 11 = 60). That leaves 18 minutes and one more hour,
// giving 79:18.
TEST(SummaryValuesLine, MonthsRunAprilToMarchAndEmptyYearTotalsZero) {
    const auto year = Months({{1, "1:01"},
                              {2, "2:02"},
                              {3, "3:03"},
                              {4, "4:04"},
                              {5, "5:05"},
                              {6, "6:06"},
                              {7, "7:07"},
                              {8, "8:08"},
                              {9, "9:09"},
                              {10, "10:10"},
                              {11, "11:11"},
                              {12, "12:12"}});
    EXPECT_EQ(
        SummaryValuesLine(year),
        "\t4:04\t5:05\t6:06\t7:07\t8:08\t9:09\t10:10\t11:11\t12:12\t1:01\t2:02\t3:03\t\t79:18");
    // {} gives twelve empty months: the twelve leading tabs plus the two before the total make
    // fourteen, and an empty year still shows 0:00 rather than an empty total.
    EXPECT_EQ(SummaryValuesLine({}), Tabs(14) + "0:00");
}

TEST(SummaryYearTotal, AccumulatesInTaxYearOrderWithOneCarryPerMonth) {
    struct Case {
        std::array<std::string, 12> months;
        const char* total;
    } cases[] = {
        {Months({{4, "0:40"}, {5, "0:35"}}), "1:15"},
        {Months({{12, "0:40"}, {1, "0:35"}}), "1:15"},
        {Months({{4, "145:05"}, {3, "267:00"}}), "412:05"},
        {Months({{6, "0:05"}}), "0:05"},
        // Every month 0:59: the minutes never reach 120, so one carry a month is enough.
        {Months({{1, "0:59"},
                 {2, "0:59"},
                 {3, "0:59"},
                 {4, "0:59"},
                 {5, "0:59"},
                 {6, "0:59"},
                 {7, "0:59"},
                 {8, "0:59"},
                 {9, "0:59"},
                 {10, "0:59"},
                 {11, "0:59"},
                 {12, "0:59"}}),
         "11:48"},
        // Minutes beyond one hour in a month are carried by the months after it, empty ones
        // included, so the same text counts fully in April but not in March.
        {Months({{4, "0:125"}}), "2:05"},
        {Months({{3, "0:125"}}), "1:65"},
        // A text without ":" adds nothing; the hours are read as a leading number.
        {Months({{4, "12"}, {5, " 3:15"}}), "3:15"},
    };
    // Trace of the carry: after each month is added, 60 minutes are taken off once if there are at
    // least 60. For twelve months of 0:59, the second month reaches 118, which becomes 58 plus an
    // hour, and no month ever passes 119. The values line is streamed on failure so the month
    // layout shows in the report.
    for (const auto& c : cases)
        EXPECT_EQ(SummaryYearTotal(c.months), c.total) << SummaryValuesLine(c.months);
}

// The percentage has two decimals and at least two digits before the point, padded with zeros:
// 0.05 gives 05.00%. It widens to three digits at 1.0, and 0.99996 gives 99.996, which rounds to
// 100.00%; 0.123456 gives 12.3456, which rounds to 12.35%.
TEST(SummaryProportionText, TwoDigitsBeforeThePoint) {
    struct Case {
        float proportion;
        const char* text;
    } cases[] = {
        {0.4567f, "45.67%"}, {0.05f, "05.00%"}, {0.0f, "00.00%"},      {1.0f, "100.00%"},
        {0.0001f, "00.01%"}, {0.4f, "40.00%"},  {0.99996f, "100.00%"}, {0.123456f, "12.35%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SummaryProportionText(c.proportion), c.text) << c.proportion;
}

// Each MonthTotals gives the UK text first and the non-UK text second. January sits in the tenth
// tax-year column, so the UK line is April, eight tabs for the empty months from May to December,
// January's 1:00, two empty months, the two tabs before the total, and then 10:30 + 1:00 = 11:30.
TEST(SummaryDocument, AllTextsOfTheYear) {
    std::array<MonthTotals, 12> totals;
    totals[3] = {"10:30", "20:45"};  // April
    totals[0] = {"1:00", ""};        // January: UK time only
    const SummaryDocument doc = BuildSummaryValues("10-11", totals, 0.4567f, "First", "Last");
    // The short tax year "10-11" becomes " 2010-11", with a leading space and "20" added in front.
    EXPECT_EQ(doc.taxYearText, " 2010-11");
    EXPECT_EQ(doc.nonUkLine, "\t20:45\t" + Tabs(11) + "\t20:45");
    EXPECT_EQ(doc.ukLine, "\t10:30\t" + Tabs(8) + "1:00\t\t\t\t11:30");
    EXPECT_EQ(doc.proportionLine, "        Non-UK Duty Proportion = 45.67%");
    EXPECT_EQ(doc.creditLine, "Produced using Venquil for First Last.");
}

// A name of exactly four digits, mmyy with mm from 01 to 12, maps to a three-letter month and the
// two-digit year. The extension matches in any case. Anything else gives an empty string: a month
// of 00 or 13, three or five digits, a letter, or no digits at all.
TEST(RosterTextFileName, MonthNamesAndOtherNames) {
    struct Case {
        const char* ros;
        const char* txt;
    } cases[] = {
        {"0410.ros", "Apr 10.txt"},
        {"0311.ros", "Mar 11.txt"},
        {"0100.ROS", "Jan 00.txt"},
        {"1299.ros", "Dec 99.txt"},
        {"1310.ros", ""},
        {"0010.ros", ""},
        {"410.ros", ""},
        {"04100.ros", ""},
        {"04a0.ros", ""},
        {"notes.ros", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RosterTextFileName(c.ros), c.txt) << c.ros;
}

// Each test gets new year and target folders, and prompts that record every message instead of
// showing it.
class RosterSave : public ::testing::Test {
protected:
    test::TempDir year, target;
    test::ScriptedPrompts prompts;
    // Bytes a text-mode copy or a line-end fix would change.
    const std::string april{"ABCDE roster\r\nline two\n\0\xe9\r\n", 28};
    const std::string march{"March roster\r\n\x1a end", 19};

    // Roster files go into the year folder. Tests that need a file already in the target write it
    // there directly.
    void Write(const std::string& name, const std::string& bytes) {
        WriteFileAtomic(year.path() / name, bytes);
    }

    // ASSERT_EQ inside a void helper only returns from the helper, so the calling test carries on.
    // The success text starts with a space, then gives the count and the folder path as given.
    void ExpectMessage(int count, const fs::path& folder) {
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text,
                  " " + std::to_string(count) + " roster(s) saved to " + folder.string());
        EXPECT_EQ(prompts.messages[0].title, "Rosters Saved");
        EXPECT_EQ(prompts.messages[0].icon, Icon::Information);
        EXPECT_EQ(prompts.messages[0].buttons, Buttons::Ok);
    }
};

// Only files ending in .ros are copied. The .ext and .dat files with the same base name are left
// alone, and the return value counts the files written. Reading them back byte for byte shows that
// CR LF, the NUL, 0xE9 and 0x1A all pass through unchanged.
TEST_F(RosterSave, SavesEachRosterByteForByteUnderItsMonthName) {
    Write("0410.ros", april);
    Write("0311.ros", march);
    Write("0410.ext", "not a roster");
    Write("0410.dat", "extract");

    EXPECT_EQ(SaveRostersAsText(year.path(), target.path(), prompts), 2);
    EXPECT_EQ(FileNames(target.path()), (std::set<std::string>{"Apr 10.txt", "Mar 11.txt"}));
    EXPECT_EQ(*ReadWholeFile(target.path() / "Apr 10.txt"), april);
    EXPECT_EQ(*ReadWholeFile(target.path() / "Mar 11.txt"), march);
    ExpectMessage(2, target.path());
}

// The closing message is the only message, so no question was asked before the overwrite. The
// shorter new text leaves nothing of the longer old file behind.
TEST_F(RosterSave, ReplacesAnExistingTextFileWithoutAsking) {
    Write("0410.ros", "new");
    WriteFileAtomic(target.path() / "Apr 10.txt", "an older and much longer roster text");

    EXPECT_EQ(SaveRostersAsText(year.path(), target.path(), prompts), 1);
    EXPECT_EQ(*ReadWholeFile(target.path() / "Apr 10.txt"), "new");
    EXPECT_EQ(FileNames(target.path()), (std::set<std::string>{"Apr 10.txt"}));
    ExpectMessage(1, target.path());
}

// A year folder that is empty and one that does not exist both return 0 and still report. The
// messages are cleared between the two calls because ExpectMessage requires exactly one message.
TEST_F(RosterSave, EmptyOrMissingFolderCountsNothingButStillReports) {
    EXPECT_EQ(SaveRostersAsText(year.path(), target.path(), prompts), 0);
    EXPECT_TRUE(FileNames(target.path()).empty());
    ExpectMessage(0, target.path());

    prompts.messages.clear();
    EXPECT_EQ(SaveRostersAsText(year.path() / "absent", target.path(), prompts), 0);
    ExpectMessage(0, target.path());
}

// A name with no month form, like spare.Ros, keeps its base name with .txt. A directory whose name
// ends in .ros is neither copied nor counted.
TEST_F(RosterSave, ExtensionInAnyCaseAndOtherNamesKeepTheirBaseName) {
    Write("0510.ROS", "may");
    Write("spare.Ros", "spare");
    fs::create_directory(year.path() / "0610.ros");  // a folder, not a roster

    EXPECT_EQ(SaveRostersAsText(year.path(), target.path(), prompts), 2);
    EXPECT_EQ(FileNames(target.path()), (std::set<std::string>{"May 10.txt", "spare.txt"}));
    EXPECT_EQ(*ReadWholeFile(target.path() / "May 10.txt"), "may");
    EXPECT_EQ(*ReadWholeFile(target.path() / "spare.txt"), "spare");
}

// The target folder is not created, so every copy fails. The return value counts only successful
// copies. The names that failed are listed after a blank line, and the icon changes to
// Exclamation.
TEST_F(RosterSave, FailedCopiesAreNamedNotCounted) {
    Write("0410.ros", april);
    Write("0311.ros", march);
    const fs::path missing = target.path() / "no such folder";

    EXPECT_EQ(SaveRostersAsText(year.path(), missing, prompts), 0);
    EXPECT_FALSE(fs::exists(missing));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              " 0 roster(s) saved to " + missing.string() +
                  "\r\n\r\nThese could not be saved: Mar 11.txt, Apr 10.txt.");
    EXPECT_EQ(prompts.messages[0].title, "Rosters Saved");
    EXPECT_EQ(prompts.messages[0].icon, Icon::Exclamation);
}

// The block covers rows 1 and 2, columns 2 to 4. The four corner pairs name the same rectangle
// with the two corners given in different orders, so the function orders the bounds itself. Cells
// are joined by tabs and each row ends with CR. "left" and "below" sit just outside the block and
// must not appear.
TEST(CopyExtractCells, SameBlockFromEveryCorner) {
    TextGrid g(4, 6);
    const char* cells[2][3] = {{"a", "b", "c"}, {"d", "e", "f"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) g.Cell(r + 1, c + 2) = cells[r][c];
    g.Cell(1, 1) = "left";
    g.Cell(3, 3) = "below";

    const int corners[][4] = {{1, 2, 2, 4}, {2, 4, 1, 2}, {2, 2, 1, 4}, {1, 4, 2, 2}};
    for (const auto& k : corners)
        EXPECT_EQ(CopyExtractCells(g, k[0], k[1], k[2], k[3]), "a\tb\tc\rd\te\tf\r")
            << k[0] << "," << k[1] << " to " << k[2] << "," << k[3];

    EXPECT_EQ(CopyExtractCells(g, 3, 3, 3, 3), "below\r");
    // Rows 2 to 3 and columns 0 to 1 are all empty, so each row is one tab between two empty
    // cells, followed by CR.
    EXPECT_EQ(CopyExtractCells(g, 2, 0, 3, 1), "\t\r\t\r");
}

// The search is case-sensitive. "ABCDE" skips the lower-case match in the header, while "abcde"
// starts inside the header. A name that is not found, or an empty one, returns the whole roster,
// and an empty roster gives an empty result.
TEST(RosterPrintText, FromTheFirstNamecodeOn) {
    const std::string roster = "Header abcde\r\nABCDE duties\r\nABCDE again\r\n";
    struct Case {
        const char* namecode;
        size_t from;
    } cases[] = {
        {"ABCDE", roster.find("ABCDE duties")},
        {"abcde", roster.find("abcde")},
        {"ZZZZZ", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RosterPrintText(roster, c.namecode), roster.substr(c.from)) << c.namecode;
    EXPECT_EQ(RosterPrintText("", "ABCDE"), "");
}
