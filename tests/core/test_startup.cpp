// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "session/startup.h"
#include "session_fixture.h"

using namespace venquil;
using namespace venquil::test;
namespace fs = std::filesystem;

namespace {

// StartupUi double that counts how often the terms and the details dialogs are shown and returns
// the preset details; an empty optional stands for a cancelled dialog.
class ScriptedUi : public StartupUi {
public:
    std::optional<PersonalDetails> details;
    int termsShown = 0, detailsAsked = 0;
    void ShowTerms() override { ++termsShown; }
    std::optional<PersonalDetails> AskPersonalDetails() override {
        ++detailsAsked;
        return details;
    }
};

// Builds a program folder with a User subfolder and the four station-code files taken from
// SmallTables, with today fixed, so RunStartup has tables and settings to load.
struct StartupFixture {
    TempDir dir;
    ProgramContext ctx;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    ScriptedUi ui;
    StationTables tables;
    std::unique_ptr<DiagnosticLog> log;

    StartupFixture() {
        fs::create_directories(dir.path() / "User");
        const StationTables t = SmallTables();
        WriteFileAtomic(dir.path() / "Codes.txt", t.Codes());
        WriteFileAtomic(dir.path() / "UKCodes.txt", t.UKCodes());
        WriteFileAtomic(dir.path() / "SHCodes.txt", t.SHCodes());
        WriteFileAtomic(dir.path() / "LHCodes.txt", t.LHCodes());
        ctx.programFolder = dir.path();
        ctx.today = SerialFromYmd({2011, 1, 15});
        log = std::make_unique<DiagnosticLog>(dir.path());
    }
    // Empty clipboard text means no roster is offered.
    StartupResult Run(const std::string& clipboard = "") {
        return RunStartup(ctx, settings, prompts, ui, *log, tables, clipboard);
    }
};

}  // namespace

// First run: the terms question is answered Yes, the entered details are saved under User, and the
// settings then give the last month of today's tax year and create that year's folder.
TEST(Startup, FirstRunAsksTermsAndDetailsThenOpensTodaysYear) {
    StartupFixture f;
    f.prompts.answers = {Answer::Yes};
    f.ui.details = PersonalDetails{"SMITJ", "JOHN", "SMITH", "FO"};
    const StartupResult r = f.Run();
    ASSERT_TRUE(r.run);
    EXPECT_FALSE(r.clipboardAccepted);
    EXPECT_EQ(f.prompts.messages[0].text, "Do you accept these Terms and Conditions?");
    EXPECT_EQ(f.prompts.messages[0].title, "Continue?");
    EXPECT_EQ(f.ui.termsShown, 1);
    EXPECT_EQ(*f.settings.Read("Settings", "Disclaimer"), "True");
    EXPECT_EQ(*f.settings.Read("User", "NameCode"), "SMITJ");
    EXPECT_EQ(*f.settings.Read("User", "Rank"), "FO");
    EXPECT_EQ(f.ctx.TaxYearLabel, "10-11");
    EXPECT_EQ(f.ctx.CurrentMonthYear,
              "December 10");  // the month before today's, in today's tax year
    EXPECT_EQ(f.ctx.StartTab, 2);
    EXPECT_TRUE(fs::is_directory(f.dir.path() / "User" / "10-11"));
    EXPECT_TRUE(f.tables.IsLonghaulStation("JFK"));

    // The next start asks nothing.
    StartupFixture g;
    // A second fixture reuses the saved settings. Disclaimer and details are already there, so
    // nothing is asked and the stored first name is loaded.
    g.settings = f.settings;
    ASSERT_TRUE(g.Run().run);
    EXPECT_TRUE(g.prompts.messages.empty());
    EXPECT_EQ(g.ui.detailsAsked, 0);
    EXPECT_EQ(g.ctx.FirstName, "JOHN");
}

TEST(Startup, RefusingTermsOrDetailsEndsTheProgram) {
    StartupFixture f;
    // Answering No to the terms ends the run before details are asked and stores no Disclaimer.
    f.prompts.answers = {Answer::No};
    EXPECT_FALSE(f.Run().run);
    EXPECT_FALSE(f.settings.Read("Settings", "Disclaimer"));
    EXPECT_EQ(f.ui.detailsAsked, 0);

    StartupFixture g;
    // Yes to the terms but no preset details cancels the details dialog: the Disclaimer stays
    // stored, no Namecode is saved, and the run ends.
    g.prompts.answers = {Answer::Yes};
    EXPECT_FALSE(g.Run().run);  // details cancelled
    EXPECT_EQ(*g.settings.Read("Settings", "Disclaimer"), "True");
    EXPECT_FALSE(g.settings.Read("User", "NameCode"));
}

// A roster on the clipboard overrides the stored tax year and month: March 2011 gives tax year
// 10-11 and March 11.
TEST(Startup, ClipboardRosterFixesYearAndMonthAndIsExtracted) {
    StartupFixture f;
    f.settings.Write("Settings", "Disclaimer", "True");
    f.settings.Write("User", "Namecode", "SMITJ");
    f.settings.Write("Settings", "Tax Year", "08-09");
    f.settings.Write("Settings", "SMonth", "June ");
    f.prompts.answers = {Answer::Yes};
    const std::string roster = RosterText("Mar", "2011", {"07 MON    0700 LHR 0800 EDI 0930"});
    const StartupResult r = f.Run(roster);
    ASSERT_TRUE(r.run);
    EXPECT_TRUE(r.clipboardAccepted);
    EXPECT_EQ(f.prompts.messages[0].text,
              "The clipboard contains a roster for March 11.  Would you like to extract this "
              "roster now?");
    EXPECT_EQ(f.prompts.messages[0].title, "Data found on Clipboard...");
    EXPECT_EQ(f.ctx.TaxYearLabel, "10-11");
    EXPECT_EQ(f.ctx.CurrentMonthYear, "March 11");

    // The last start-up step, once the main window has loaded.
    RecordingView view;
    Session session(f.ctx, f.tables, f.settings, f.prompts, view, *f.log);
    session.Load();
    session.ExtractClipboardRoster();
    EXPECT_EQ(view.tab, Tab::Extract);
    EXPECT_TRUE(fs::exists(f.dir.path() / "User" / "10-11" / "0311.edt"));
    EXPECT_EQ(session.ExtractGrid().Cell(1, kColDate), "07/MAR/11");
}

TEST(Startup, AClipboardRosterWithExtraCarriageReturnsReadsAsItsLinesSay) {
    StartupFixture f;
    f.settings.Write("Settings", "Disclaimer", "True");
    f.settings.Write("User", "Namecode", "SMITJ");
    f.prompts.answers = {Answer::Yes};
    std::string roster = RosterText(
        "Mar", "2011", {"07 MON    0700 LHR 0800 EDI 0930", "08 TUE    1010 EDI 1100 LHR 1230"});
    // Inserts an extra CR before each CRLF, making CR CR LF; stepping 3 past the match skips the
    // inserted CR and the original pair.
    for (size_t at = 0; (at = roster.find("\r\n", at)) != std::string::npos; at += 3)
        roster.insert(at, "\r");
    ASSERT_TRUE(f.Run(roster).clipboardAccepted);
    RecordingView view;
    Session session(f.ctx, f.tables, f.settings, f.prompts, view, *f.log);
    session.Load();
    session.ExtractClipboardRoster();
    const TextGrid& grid = session.ExtractGrid();
    // The two days sit in rows 1 and 2, so the extra CRs add no blank rows.
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.Cell(1, kColDate), "07/MAR/11");
    EXPECT_EQ(grid.Cell(2, kColDate), "08/MAR/11");
    EXPECT_EQ(grid.Cell(2, kColArr), "1230");
}

// A stored label spanning two years is rejected: today's tax year is used, one message quotes the
// bad label, and no folder is made for it.
TEST(Startup, AStoredImpossibleTaxYearOpensTodaysWithAWord) {
    StartupFixture f;
    f.settings.Write("Settings", "Disclaimer", "True");
    f.settings.Write("User", "Namecode", "SMITJ");
    f.settings.Write("Settings", "Tax Year", "10-12");
    ASSERT_TRUE(f.Run().run);
    EXPECT_EQ(f.ctx.TaxYearLabel, "10-11");
    ASSERT_EQ(f.prompts.messages.size(), 1u);
    EXPECT_NE(f.prompts.messages[0].text.find("\"10-12\" is not a tax year"), std::string::npos)
        << f.prompts.messages[0].text;
    EXPECT_FALSE(fs::exists(f.dir.path() / "User" / "10-12"));
}

// A missing station file ends start-up with one message that begins with the initialization-error
// text and names the Main routine and the missing file.
TEST(Startup, MissingStationTableEndsWithTheInitializationMessage) {
    StartupFixture f;
    f.settings.Write("Settings", "Disclaimer", "True");
    f.settings.Write("User", "Namecode", "SMITJ");
    fs::remove(f.dir.path() / "LHCodes.txt");
    EXPECT_FALSE(f.Run().run);
    ASSERT_EQ(f.prompts.messages.size(), 1u);
    const std::string& text = f.prompts.messages[0].text;
    EXPECT_EQ(
        text.rfind(
            "Venquil encountered initialization errors.  The program will now shut down.\r\n"
            "To fix the problem, try each of the following in turn:\r\n\r\n+ Email the following "
            "information to      ",
            0),
        0u);
    EXPECT_NE(text.find("Sub:    Main.\r\n"), std::string::npos);
    EXPECT_NE(text.find("LHCodes.txt"), std::string::npos);
}

TEST(Startup, PersonalDetailsChecks) {
    struct Case {
        PersonalDetails d;
        // A null pointer means the details pass; otherwise it is the exact message expected.
        const char* message;  // nullptr: accepted
    } cases[] = {
        {{"SMITJ", "JOHN", "SMITH", "CAPT"}, nullptr},
        {{"SMIT", "JOHN", "SMITH", "CAPT"}, "You must enter a valid Namecode!"},
        {{"SMIT1", "JOHN", "SMITH", "CAPT"}, "You must enter a valid Namecode!"},
        {{"smitj", "JOHN", "SMITH", "CAPT"}, "You must enter a valid Namecode!"},
        {{"SMITJ", "   ", "SMITH", "CAPT"}, "You must enter a First Name!"},
        {{"SMITJ", "JOHN", "", "CAPT"}, "You must enter a Last Name!"},
        {{"SMITJ", "JOHN", "SMITH", ""}, "You must choose a Rank!"},
    };
    // Namecodes of four letters, or with a digit, or in lower case, are rejected; a first name of
    // spaces counts as missing, and the last name and rank must not be empty.
    for (const auto& c : cases) {
        const auto m = CheckPersonalDetails(c.d);
        if (c.message) {
            EXPECT_EQ(m.value_or(""), c.message) << c.d.namecode;
        } else {
            EXPECT_FALSE(m) << c.d.namecode;
        }
    }
}
