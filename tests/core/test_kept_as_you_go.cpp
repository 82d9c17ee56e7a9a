// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the desktop program keeps on disk as the user goes, so that a run that is killed
// loses nothing and the next start (or venquil-cli) finds it: the tax year and month in use,
// the station codes filed, and the settings at closing in one write.
#include <gtest/gtest.h>

#include "session_fixture.h"
#include "store/extract_record.h"

namespace venquil::test {
namespace {

namespace fs = std::filesystem;

SessionOptions Desktop() {
    SessionOptions options;
    options.keepsPlaceAndTables = true;
    return options;
}

std::string JuneRoster(const std::string& to = "EDI") {
    return RosterText(
        "Jun", "2010",
        {"07 MON    0700 LHR 0800 " + to + " 0930", "08 TUE    0701 " + to + " 1000 LHR 1130"});
}

bool Said(const SessionFixture& f, const std::string& words) {
    for (const auto& m : f.prompts.messages)
        if (m.text.find(words) != std::string::npos) return true;
    return false;
}

// The desktop program started again on the fixture's folder and settings, as after a kill:
// the year and month come from the settings, and the window's load runs.
void StartAgain(SessionFixture& f, std::deque<Answer> answers) {
    f.prompts.answers = std::move(answers);
    f.prompts.messages.clear();
    f.ctx.RosterFound = false;  // no roster on the clipboard at this start
    f.ctx.TaxYearLabel = GetText(f.settings, settings_keys::kTaxYear, f.ctx);
    GetSettings(f.ctx, f.settings, f.prompts, *f.log, false);
    fs::create_directories(f.dir.path() / "User" / f.ctx.TaxYearLabel);
    f.session = std::make_unique<Session>(f.ctx, f.tables, f.settings, f.prompts, f.view, *f.log,
                                          Desktop());
    f.session->LoadAtStart();
}

TEST(KeptAsYouGo, AnImportIntoAnotherYearStoresThatYearAndTheNextStartOpensIt) {
    SessionFixture f("11-12", Desktop());
    f.prompts.answers = {Answer::Yes};
    ASSERT_EQ(f.session->ImportCommand(JuneRoster()), ImportOutcome::Extracted);
    ASSERT_EQ(f.ctx.TaxYearLabel, "10-11");
    // Stored as the year changed, not at closing.
    EXPECT_EQ(f.settings.Read("Settings", "Tax Year"), "10-11");
    EXPECT_EQ(f.settings.Read("Settings", "SMonth"), "June ");
    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0805"));

    StartAgain(f, {Answer::Yes});
    EXPECT_EQ(f.ctx.TaxYearLabel, "10-11");
    EXPECT_TRUE(Said(f, "Unsaved changes from an earlier run were found for June 10: restore"));
    EXPECT_EQ(f.session->ExtractGrid().Cell(1, kColDep), "0805");
    EXPECT_TRUE(f.session->YearChanged());
}

TEST(KeptAsYouGo, WorkLeftInAnotherYearIsOfferedAtTheStartNamingItsYear) {
    // A run killed before its year was stored: the start opens another year, and says what
    // waits in the year the work is in.
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(answer == Answer::Yes ? "restored" : "left for later");
        SessionFixture f("10-11", Desktop());
        f.prompts.answers = {Answer::Yes};
        ASSERT_EQ(f.session->ImportCommand(JuneRoster()), ImportOutcome::Extracted);
        ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0805"));
        f.settings.Write("Settings", "Tax Year", "11-12");

        StartAgain(f, {answer});
        ASSERT_EQ(f.prompts.messages.size(), 1u);
        EXPECT_EQ(f.prompts.messages[0].text,
                  "Unsaved changes from an earlier run were found for June 10 in the tax year "
                  "2010-11: open that tax year and restore them?");
        EXPECT_EQ(f.prompts.messages[0].title, "Unsaved Changes...");
        const fs::path edt = f.dir.path() / "User" / "10-11" / "0610.edt";
        EXPECT_TRUE(fs::exists(edt));  // never discarded by this question
        if (answer == Answer::Yes) {
            EXPECT_EQ(f.ctx.TaxYearLabel, "10-11");
            EXPECT_EQ(f.ctx.CurrentMonthYear, "June 10");
            EXPECT_EQ(f.session->ExtractGrid().Cell(1, kColDep), "0805");
            EXPECT_TRUE(f.session->YearChanged());
            EXPECT_EQ(f.settings.Read("Settings", "Tax Year"), "10-11");
        } else {
            EXPECT_EQ(f.ctx.TaxYearLabel, "11-12");
            EXPECT_FALSE(f.session->YearChanged());
            // Opening that year offers it as before.
            f.prompts.answers = {Answer::Yes};
            ASSERT_TRUE(f.session->LoadTaxYear("10-11"));
            EXPECT_TRUE(Said(f, "were found for June 10: restore them?"));
            f.session->SelectMonth(ListIndexOfMonth(6));
            EXPECT_EQ(f.session->ExtractGrid().Cell(1, kColDep), "0805");
        }
    }
}

TEST(KeptAsYouGo, AFiledStationReachesItsTableAtOnceOrTheUserIsTold) {
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "table written" : "table cannot be written");
        SessionFixture f("10-11", Desktop());
        const fs::path lh = f.dir.path() / "LHCodes.txt";
        const std::string before = *ReadWholeFile(lh);
        if (!writable) {
            fs::remove(lh);
            fs::create_directory(lh);  // no file can be put in its place
        }
        f.prompts.answers = {Answer::Yes};
        f.prompts.stationTypes = {StationType::Longhaul};
        ASSERT_EQ(f.session->ImportCommand(JuneRoster("YQB")), ImportOutcome::Extracted);
        // The code counts in this run either way.
        EXPECT_TRUE(f.tables.IsLonghaulStation("YQB"));
        if (writable) {
            EXPECT_EQ(*ReadWholeFile(lh), f.tables.LHCodes());
            EXPECT_EQ(f.tables.LHCodes().substr(0, before.size()), before);
            EXPECT_TRUE(LoadStationTables(f.dir.path()).IsLonghaulStation("YQB"));
            EXPECT_FALSE(Said(f, "could not store the station tables"));
        } else {
            EXPECT_TRUE(Said(f, "Venquil could not store the station tables."));
        }
    }
}

TEST(KeptAsYouGo, AReadOnlySessionLooksAtAnotherYearWithoutStoringOrMakingIt) {
    SessionFixture f("10-11", Desktop());
    ASSERT_EQ(f.settings.Read("Settings", "Tax Year"), "10-11");
    f.session->SetReadOnly(true);
    ASSERT_TRUE(f.session->LoadTaxYear("09-10"));
    EXPECT_EQ(f.ctx.TaxYearLabel, "09-10");
    EXPECT_EQ(f.settings.Read("Settings", "Tax Year"), "10-11");  // the writer's year stays
    EXPECT_FALSE(fs::exists(f.dir.path() / "User" / "09-10"));    // looked at, not made
}

// A store that counts the writes that reach it.
class CountingStore : public MemorySettingsStore {
public:
    int writes = 0;
    void Write(std::string_view section, std::string_view key, std::string_view value) override {
        if (!batch_) ++writes;
        MemorySettingsStore::Write(section, key, value);
    }
    void WriteAll(const std::vector<SettingValue>& values) override {
        ++writes;
        batch_ = true;
        MemorySettingsStore::WriteAll(values);
        batch_ = false;
    }

private:
    bool batch_ = false;
};

TEST(KeptAsYouGo, TheSettingsOfTheClosingGoInOneWrite) {
    SessionFixture f("10-11", Desktop());
    CountingStore store;
    Session session(f.ctx, f.tables, store, f.prompts, f.view, *f.log, Desktop());
    session.Load();
    store.writes = 0;
    session.SelectTab(Tab::Schedule);
    ASSERT_TRUE(session.Close(WindowPlacement{0, 10, 20, 7000, 8000}));
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(store.Read("Settings", "Tab"), "3");
    EXPECT_EQ(store.Read("Settings", "MainHeight"), "8000");
    EXPECT_EQ(store.Read("Settings", "WindowState"), "0");
    EXPECT_EQ(store.Read("Settings", "Tax Year"), "10-11");
}

}  // namespace
}  // namespace venquil::test
