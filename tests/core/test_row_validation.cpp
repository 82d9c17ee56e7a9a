// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "editing/field_validation.h"
#include "editing/row_validation.h"
#include "extract/duty_parser.h"
#include "support.h"
#include "util/text.h"

using namespace venquil;

namespace {

// April 2010 as the validator sees it: the month name with its trailing space, the two-digit year
// text, and the label that the view is expected to show (checked through view.monthShown).
const MonthText kApril{"April ", "10", "April 10"};

using test::RecordingView;

}  // namespace

// One row in loose forms. Validation writes the normal forms back: the duty and stations in
// capitals, "09:30" as "0930", "jfkx" cut to "JFK" and "2400" as "0000". The date text "5/APR/10"
// stays as typed, and no correction prompt appears.
TEST(ValidateExtract, WritesNormalFormsBackButKeepsDates) {
    StationTables tables = test::SmallTables();
    TextGrid g = test::ExtractOf({{"5/APR/10", "ei123", "lhr", "09:30", "jfkx", "2400"}});
    test::ScriptedPrompts prompts;
    RecordingView view;
    PromptCorrector corrector(prompts, view, tables, kApril);
    EXPECT_TRUE(ValidateExtract(g, kApril, tables, corrector));
    EXPECT_EQ(test::RowOf(g, 1),
              (std::vector<std::string>{"5/APR/10", "EI123", "LHR", "0930", "JFK", "0000"}));
    EXPECT_TRUE(prompts.correctionCaptions.empty());
}

TEST(ValidateExtract, VerdictsMatchEditValidAtTheEdgesOfEachForm) {
    // Cells already in normal form are checked where they stand; every cell must still get
    // EditValid's verdict and text. Invalid cells reach the corrector, which skips them.
    class Recorder : public FieldCorrector {
    public:
        // One entry per call, so the test can check both how many cells reached the corrector and
        // which column each was in.
        std::vector<std::pair<int, std::string>> asked;  // column and offered text
        CorrectionOutcome Correct(TextGrid&, int, int col, const std::string& offered) override {
            asked.emplace_back(col, offered);
            // Skipped leaves the cell as it is and lets the walk go on, which is why every
            // ValidateExtract call below must still return true.
            return CorrectionOutcome::Skipped;
        }
    };
    const StationTables tables = test::SmallTables();
    // Values at the edges of each column's form. For Dep these are 0959/0960, 1959/1960, 2359/2360
    // and 2400/2401, along with short, punctuated, alphabetic and empty times. Stations include
    // the END and BEGIN words, lowercase, four letters and leading or trailing spaces.
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {kColDuty, {"0117", "1", "12345", "01A7", "EI123", "ei12", "UK", "ZZ", " 0117", ""}},
        {kColFrom, {"LHR", "JFK", "lhr", "XXX", "END", "BEGIN", "LHRX", "LH", " LHR", "L1R"}},
        {kColTo, {"LHR", "END", "end", "XXX", "BEGIN", "JFK "}},
        {kColDep,
         {"0000", "0959", "0960", "1959", "1960", "2000", "2359", "2360", "2400", "2401", "2500",
          "930", "09:30", "09:60", "abcd", ""}},
        {kColArr, {"2359", "2400", "1260", "0005"}},
    };
    // Every cell of the base row is valid, so only the cell under test can bring the corrector in.
    const std::vector<std::string> base = {"05/APR/10", "0117", "LHR", "1030", "JFK", "1800"};
    for (const auto& [col, texts] : cases) {
        for (const std::string& text : texts) {
            std::vector<std::string> row = base;
            row[col] = text;
            TextGrid g = test::ExtractOf({row});
            Recorder corrector;
            ASSERT_TRUE(ValidateExtract(g, kApril, tables, corrector));
            // EditValid is given the trimmed text. The grid is then compared with expected as it
            // stands after that call.
            std::string expected(TrimSpaces(text));
            const bool valid =
                EditValid(col, expected, {kApril.monthName, kApril.yearText, &tables, 1, {}});
            if (valid) {
                EXPECT_TRUE(corrector.asked.empty()) << col << " '" << text << "'";
                // A valid cell must end up holding exactly that text, with no correction asked.
                EXPECT_EQ(g.Cell(1, col), expected) << col << " '" << text << "'";
            } else {
                ASSERT_EQ(corrector.asked.size(), 1u) << col << " '" << text << "'";
                EXPECT_EQ(corrector.asked[0].first, col);
                // An invalid cell is offered once, in its own column, and keeps its untrimmed
                // original text because the corrector skipped it.
                EXPECT_EQ(g.Cell(1, col), text) << col;
            }
        }
    }
}

// Three grid shapes, none of which may raise a correction prompt.
TEST(ValidateExtract, PlaceholderAndBlankRows) {
    StationTables tables = test::SmallTables();
    test::ScriptedPrompts prompts;
    RecordingView view;
    PromptCorrector corrector(prompts, view, tables, kApril);

    // The "No Extract Data" / "On File" placeholder passes as it is.
    TextGrid g = test::ExtractOf({{"No Extract Data", "On File"}});
    EXPECT_TRUE(ValidateExtract(g, kApril, tables, corrector));

    // The middle row counts as blank even though its date holds a single space. It is removed,
    // leaving the header row plus the two duty rows, three rows in all.
    g = test::ExtractOf({{"05/APR/10", "0714", "LHR", "0900", "EDI", "1025"},
                         {" ", "", "", "", "", ""},
                         {"06/APR/10", "0715", "EDI", "1100", "LHR", "1225"}});
    EXPECT_TRUE(ValidateExtract(g, kApril, tables, corrector));
    EXPECT_EQ(g.Rows(), 3);

    // A grid whose only row is blank is turned into the placeholder row.
    g = test::ExtractOf({{"", "", "", "", "", ""}});
    EXPECT_TRUE(ValidateExtract(g, kApril, tables, corrector));
    EXPECT_EQ(test::RowOf(g, 1),
              (std::vector<std::string>{"No Extract Data", "On File", "", "", "", ""}));
    EXPECT_TRUE(prompts.correctionCaptions.empty());
}

// Row 2's date "31" is invalid. The first answer "31" is still invalid, which costs one beep and a
// second prompt. The answer "6" is then stored as "06/APR/10".
TEST(ValidateExtract, CorrectionPromptRetriesUntilValid) {
    StationTables tables = test::SmallTables();
    TextGrid g = test::ExtractOf({{"05/APR/10", "0714", "LHR", "0900", "EDI", "1025"},
                                  {"31", "0715", "EDI", "1100", "LHR", "1225"}});
    test::ScriptedPrompts prompts;
    prompts.corrections = {{CorrectionReply::Ok, "31"}, {CorrectionReply::Ok, "6"}};
    RecordingView view;
    PromptCorrector corrector(prompts, view, tables, kApril);
    EXPECT_TRUE(ValidateExtract(g, kApril, tables, corrector));
    EXPECT_EQ(g.Cell(2, kColDate), "06/APR/10");
    EXPECT_EQ(prompts.beeps, 1);
    ASSERT_EQ(prompts.correctionCaptions.size(), 2u);
    EXPECT_EQ(prompts.correctionCaptions[0], "Invalid Data In Row 2...");
    EXPECT_EQ(
        prompts.correctionMessages[0],
        "   The Date for row 2 is invalid \x97\r   please correct the entry or delete the row.\r"
        "   Press 'Cancel' to edit the grid as normal.");
    // Both prompts offer the same default, and row 2 is highlighted once for each prompt.
    EXPECT_EQ(prompts.correctionDefaults[0], "06/Apr/10");
    EXPECT_EQ(prompts.correctionDefaults[1], "06/Apr/10");
    EXPECT_EQ(view.highlighted, (std::vector<int>{2, 2}));
    EXPECT_EQ(view.monthShown.front(), "April 10");
}

// Per column: the bad value, the field name the message must contain, the default offered, the
// text typed and the text stored. Typed times are normalised, so "930" becomes "0930" and "2400"
// becomes "0000".
TEST(ValidateExtract, DefaultsOfTheCorrectionPrompt) {
    StationTables tables = test::SmallTables();
    struct Case {
        int column;
        const char* bad;
        const char* field;
        const char* def;
        const char* typed;
        const char* stored;
    } cases[] = {
        {kColDuty, "EI12345", "Duty", "UK", "UK", "UK"},
        {kColDep, "2500", "Departure Time", "1234", "930", "0930"},
        {kColArr, "x", "Arrival Time", "1234", "2400", "0000"},
    };
    for (const auto& c : cases) {
        TextGrid g = test::ExtractOf({{"05/APR/10", "0714", "LHR", "0900", "EDI", "1025"}});
        g.Cell(1, c.column) = c.bad;
        test::ScriptedPrompts prompts;
        prompts.corrections = {{CorrectionReply::Ok, c.typed}};
        RecordingView view;
        PromptCorrector corrector(prompts, view, tables, kApril);
        EXPECT_TRUE(ValidateExtract(g, kApril, tables, corrector));
        EXPECT_EQ(g.Cell(1, c.column), c.stored);
        ASSERT_EQ(prompts.correctionDefaults.size(), 1u);
        EXPECT_EQ(prompts.correctionDefaults[0], c.def);
        EXPECT_NE(prompts.correctionMessages[0].find(std::string("The ") + c.field + " for row 1"),
                  std::string::npos);
    }
}

// Grid rows 3 and 4 have invalid departure times.
TEST(ValidateExtract, CancelAndDeleteRowStopTheWalk) {
    StationTables tables = test::SmallTables();
    auto grid = [] {
        return test::ExtractOf({{"05/APR/10", "0714", "LHR", "0900", "EDI", "1025"},
                                {"06/APR/10", "0715", "EDI", "1100", "LHR", "1225"},
                                {"07/APR/10", "0716", "LHR", "2500", "EDI", "1325"},
                                {"08/APR/10", "0717", "EDI", "xx", "LHR", "1425"},
                                {"09/APR/10", "0718", "LHR", "1500", "EDI", "1625"}});
    };
    TextGrid g = grid();
    test::ScriptedPrompts prompts;
    prompts.corrections = {{CorrectionReply::Cancel, {}}};
    RecordingView view;
    PromptCorrector corrector(prompts, view, tables, kApril);
    // Cancel returns false and leaves the grid untouched: the header plus five rows, with "2500"
    // still in row 3.
    EXPECT_FALSE(ValidateExtract(g, kApril, tables, corrector));
    EXPECT_EQ(g.Rows(), 6);
    EXPECT_EQ(g.Cell(3, kColDep), "2500");

    g = grid();
    prompts.corrections = {{CorrectionReply::DeleteRow, {}}};
    // DeleteRow removes row 3 and also returns false, so the old row 4 moves up to row 3.
    EXPECT_FALSE(ValidateExtract(g, kApril, tables, corrector));
    EXPECT_EQ(g.Rows(), 5);
    EXPECT_EQ(g.Cell(3, kColDate), "08/APR/10");
    // The next walk starts again from row 1 and meets row 3's (formerly row 4's) fault.
    prompts.corrections = {{CorrectionReply::Ok, ""}};
    EXPECT_FALSE(ValidateExtract(g, kApril, tables, corrector));
    EXPECT_EQ(prompts.correctionCaptions.back(), "Invalid Data In Row 3...");
}

// "bcnx" is trimmed to the unknown code "BCN", which opens the station dialog. Choosing Shorthaul
// files BCN so that IsIntStation finds it. Row 2's "BCN" then needs no second dialog.
TEST(ValidateExtract, UnknownStationGoesToTheCodeDialog) {
    StationTables tables = test::SmallTables();
    TextGrid g = test::ExtractOf({{"05/APR/10", "0714", "LHR", "0900", "bcnx", "1025"},
                                  {"06/APR/10", "0715", "BCN", "1100", "LHR", "1225"}});
    test::ScriptedPrompts prompts;
    prompts.stationTypes = {StationType::Shorthaul};
    RecordingView view;
    PromptCorrector corrector(prompts, view, tables, kApril);
    EXPECT_TRUE(ValidateExtract(g, kApril, tables, corrector));
    EXPECT_EQ(prompts.stationCodes,
              std::vector<std::string>{"BCN"});  // filed once, found the second time
    EXPECT_EQ(g.Cell(1, kColTo), "BCN");
    EXPECT_TRUE(tables.IsIntStation("BCN"));

    // Cancel leaves tables and cell alone.
    g = test::ExtractOf({{"05/APR/10", "0714", "LHR", "0900", "XYZ", "1025"}});
    // Cancelling the station dialog makes validation fail, and the cell and both tables stay as
    // they were.
    prompts.stationTypes = {StationType::Cancel};
    EXPECT_FALSE(ValidateExtract(g, kApril, tables, corrector));
    EXPECT_EQ(g.Cell(1, kColTo), "XYZ");
    EXPECT_FALSE(tables.IsUKStation("XYZ") || tables.IsIntStation("XYZ"));
}

// Seven valid rows, except that row 7 has an empty To cell.
TEST(ValidateExtract, EmptyStationCancelsAndExplainsOnTheScheduleTab) {
    StationTables tables = test::SmallTables();
    std::vector<std::vector<std::string>> rows(7,
                                               {"05/APR/10", "0714", "LHR", "0900", "EDI", "1025"});
    rows[6][4] = "";
    test::ScriptedPrompts prompts;
    RecordingView view;
    PromptCorrector corrector(prompts, view, tables, kApril);

    TextGrid g = test::ExtractOf(rows);
    // With no selectedTab hook set, validation fails without any message.
    EXPECT_FALSE(ValidateExtract(g, kApril, tables, corrector));
    EXPECT_TRUE(prompts.messages.empty());

    // Once the selected tab reports Schedule, the same failure is explained in one message naming
    // the row.
    corrector.selectedTab = [] { return Tab::Schedule; };
    g = test::ExtractOf(rows);
    EXPECT_FALSE(ValidateExtract(g, kApril, tables, corrector));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "Row 7 contains no 'To' data.  Please correct the entry and try again.");
    EXPECT_EQ(prompts.messages[0].title, "Missing Data...");
    EXPECT_EQ(prompts.messages[0].icon, Icon::Exclamation);
}

TEST(ValidateExtract, QuestionsAreAskedWithTheExtractGridInSight) {
    // The tab shown when each question is asked, and afterwards: the Extract tab while the
    // prompt asks, the tab of before back after a correction, the grid kept after a cancel.
    class TabView : public RecordingView {
    public:
        // TabView logs each tab change into the same event list as the prompts, so the order of
        // tab switches and questions can be compared.
        explicit TabView(test::ScriptedPrompts& p) : prompts_(p) {}
        void SelectTab(Tab t) override {
            RecordingView::SelectTab(t);
            prompts_.events.push_back("tab " + std::to_string(static_cast<int>(t)));
        }

    private:
        test::ScriptedPrompts& prompts_;
    };
    struct Case {
        const char* name;
        Tab from;
        int column;  // the faulty cell of row 1
        const char* bad;
        bool answer;  // a valid correction (else Cancel)
        std::vector<std::string> events;
        Tab after;
    } cases[] = {
        {"duty corrected from the schedule",
         Tab::Schedule,
         kColDuty,
         "EI12345",
         true,
         {"tab 2", "ask correction", "tab 3"},
         Tab::Schedule},
        {"duty cancelled from the schedule",
         Tab::Schedule,
         kColDuty,
         "EI12345",
         false,
         {"tab 2", "ask correction"},
         Tab::Extract},
        {"time corrected from the roster",
         Tab::Roster,
         kColDep,
         "2500",
         true,
         {"tab 2", "ask correction", "tab 1"},
         Tab::Roster},
        {"station filed from the schedule",
         Tab::Schedule,
         kColTo,
         "XYZ",
         true,
         {"tab 2", "ask station", "tab 3"},
         Tab::Schedule},
        {"station cancelled from the schedule",
         Tab::Schedule,
         kColTo,
         "XYZ",
         false,
         {"tab 2", "ask station"},
         Tab::Extract},
        {"duty corrected on the extract",
         Tab::Extract,
         kColDuty,
         "EI12345",
         true,
         {"ask correction"},
         Tab::Extract},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StationTables tables = test::SmallTables();
        TextGrid g = test::ExtractOf({{"05/APR/10", "0714", "LHR", "0900", "EDI", "1025"}});
        g.Cell(1, c.column) = c.bad;
        test::ScriptedPrompts prompts;
        // A bad To station is answered through the station dialog. Other columns are answered
        // through the correction prompt, where "0930" is valid both as a duty and as a time.
        if (c.column == kColTo) {
            prompts.stationTypes = {c.answer ? StationType::UK : StationType::Cancel};
        } else {
            prompts.corrections = {c.answer ? CorrectionReply{CorrectionReply::Ok, "0930"}
                                            : CorrectionReply{CorrectionReply::Cancel, {}}};
        }
        TabView view(prompts);
        // The selectedTab and showTab hooks both read and write this one variable. This lets the
        // test see which tab the corrector leaves showing.
        Tab selected = c.from;
        PromptCorrector corrector(prompts, view, tables, kApril);
        corrector.selectedTab = [&] { return selected; };
        corrector.showTab = [&](Tab t) {
            selected = t;
            view.SelectTab(t);
        };
        // ValidateExtract succeeds exactly when a valid answer was given.
        EXPECT_EQ(ValidateExtract(g, kApril, tables, corrector), c.answer);
        EXPECT_EQ(prompts.events, c.events);
        EXPECT_EQ(selected, c.after);
    }
}
