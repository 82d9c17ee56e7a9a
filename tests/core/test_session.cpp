// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whole user stories on a Session in a temporary program folder.
#include <gtest/gtest.h>

#include <algorithm>

#include "extract/duty_parser.h"
#include "session_fixture.h"
#include "store/correction_log.h"
#include "store/month_files.h"
#include "store/save_journal.h"
#include "util/sha256.h"

using namespace venquil;
using namespace venquil::test;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kAprilLines = {
    "01 THU    0100 LHR 0900 EDI 1025", "03 SAT    0300 LHR 0900 EDI 1025",
    "05 MON    0500 EDI 1100 LHR 1225", "07 WED    0700 LHR 0800 JFK 1600",
    "09 FRI    0701 JFK 1800 LHR 0600",
};

std::string Bytes(const fs::path& p) {
    auto b = ReadWholeFile(p);
    return b ? *b : std::string("<missing>");
}

}  // namespace

TEST(SessionStory, AprilDutiesOfTheOldTaxYearReachMarchOnce) {
    SessionFixture f;
    fs::create_directories(f.dir.path() / "User" / "09-10");
    const fs::path march = f.MonthFile(3, ".ext", "09-10");
    WriteExtractFile(march, ExtractOf({{"31/MAR/10", "0099", "EDI", "0900", "LHR", "1000"}}));
    const std::string marchBefore = Bytes(march);

    const std::string roster = RosterText("Apr", "2010", kAprilLines);
    for (int run = 0; run < 2; ++run) {
        f.prompts.answers = {Answer::Yes};  // extract the clipboard roster
        EXPECT_EQ(f.session->ImportCommand(roster), ImportOutcome::Extracted);
    }
    EXPECT_EQ(f.ctx.CurrentMonthYear, "April 10");
    // The second roster equals the stored one: nothing was asked, and the month was left as
    // the first made it.
    EXPECT_EQ(f.Titles(),
              (std::vector<std::string>{"Data found on Clipboard...", "Tax Year Overlap...",
                                        "Data found on Clipboard...", "Import Report"}));
    // Nothing reaches the saved files before the year is saved.
    EXPECT_EQ(Bytes(march), marchBefore);
    EXPECT_FALSE(f.Exists(f.MonthFile(4, ".ros")));

    // April keeps 7 and 9 April, in its working copy, shown as edited and unsaved.
    ASSERT_EQ(f.session->ExtractGrid().Rows(), 3);
    EXPECT_EQ(f.session->ExtractGrid().Cell(1, kColDate), "07/APR/10");
    EXPECT_TRUE(f.session->MonthHasWorkingCopy(4));
    EXPECT_TRUE(f.Exists(f.MonthFile(4, ".edt")));
    EXPECT_FALSE(f.Exists(f.MonthFile(4, ".ext")));
    EXPECT_EQ(f.session->RosterView(), roster);
    EXPECT_EQ(f.view.panels[1].back(), "Data has been edited but is not yet saved to disk");
    EXPECT_EQ(f.session->ProportionPanel().substr(0, 24), "Non-UK Duty Proportion: ");
    EXPECT_NE(f.session->ProportionPanel(), "Non-UK Duty Proportion: NO DATA!");
    EXPECT_TRUE(f.session->YearChanged());

    ASSERT_TRUE(f.session->SaveToDisk().complete);
    const TextGrid marchRows = LoadExtractFile(march, nullptr);
    ASSERT_EQ(marchRows.Rows(), 5);  // the old row and 1, 3 and 5 April, once
    EXPECT_EQ(marchRows.Cell(4, kColDate), "05/APR/10");
    EXPECT_EQ(*ReadRosterFile(f.MonthFile(4, ".ros")), roster);
    EXPECT_FALSE(f.Exists(f.MonthFile(4, ".ros.edt")));
    EXPECT_FALSE(f.Exists(f.MonthFile(4, ".overlap.edt")));
}

TEST(SessionStory, RevisedAprilRosterReplacesItsDutiesInMarch) {
    // Two versions of an April roster imported in turn, each saved: March always holds its
    // own duty and the early April duties of the latest version, never both versions.
    SessionFixture f;
    fs::create_directories(f.dir.path() / "User" / "09-10");
    const fs::path march = f.MonthFile(3, ".ext", "09-10");
    WriteExtractFile(march, ExtractOf({{"31/MAR/10", "0099", "EDI", "0900", "LHR", "1000"}}));
    const std::string a = RosterText("Apr", "2010", kAprilLines);
    const std::string b =
        RosterText("Apr", "2010",
                   {"02 FRI    0200 LHR 0900 EDI 1025", "07 WED    0700 LHR 0800 JFK 1600",
                    "09 FRI    0701 JFK 1800 LHR 0600"});
    for (const std::string* roster : {&a, &b, &a, &b}) {
        f.prompts.answers = {Answer::Yes, Answer::Yes};  // clipboard, replace the roster
        ASSERT_EQ(f.session->ImportCommand(*roster), ImportOutcome::Extracted);
        ASSERT_TRUE(f.session->SaveToDisk().complete);
        const TextGrid rows = LoadExtractFile(march, nullptr);
        std::vector<std::string> dates;
        for (int r = 1; r < rows.Rows(); ++r) dates.push_back(rows.Cell(r, kColDate));
        if (roster == &a) {
            EXPECT_EQ(dates, (std::vector<std::string>{"31/MAR/10", "01/APR/10", "03/APR/10",
                                                       "05/APR/10"}));
        } else {
            EXPECT_EQ(dates, (std::vector<std::string>{"31/MAR/10", "02/APR/10"}));
        }
    }
}

TEST(SessionStory, InvalidDutyIsCorrectedThroughThePrompt) {
    SessionFixture f;
    std::string roster = RosterText(
        "May", "2010", {"04 TUE    0714 LHR 0900 EDI 2500", "05 WED    0715 EDI 1100 LHR 1225"});
    f.prompts.answers = {Answer::Yes};
    f.prompts.corrections = {{CorrectionReply::Ok, "25:00"}, {CorrectionReply::Ok, "10:25"}};
    EXPECT_EQ(f.session->ImportCommand(roster), ImportOutcome::Extracted);
    EXPECT_EQ(f.prompts.correctionCaptions,
              (std::vector<std::string>{"Invalid Data In Row 1...", "Invalid Data In Row 1..."}));
    EXPECT_EQ(f.prompts.correctionDefaults[0], "1234");
    EXPECT_NE(f.prompts.correctionMessages[0].find("The Arrival Time for row 1 is invalid"),
              std::string::npos);
    EXPECT_EQ(f.prompts.beeps, 1);
    EXPECT_EQ(f.session->ExtractGrid().Cell(1, kColArr), "1025");
    EXPECT_EQ(LoadExtractFile(f.MonthFile(5, ".edt"), nullptr).Cell(1, kColArr), "1025");
    // Two one-sector days: each a report, 1:25 of flight and a debrief.
    EXPECT_EQ(f.session->TotalsOf(5).uk, "5:50");
}

TEST(SessionStory, CancelledCorrectionKeepsTheUserOnTheMonth) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    f.session->ImportCommand(RosterText("Apr", "2010", {"07 WED    0700 LHR 0800 EDI 0930"}));
    const std::string aprilBefore = Bytes(f.MonthFile(4, ".edt"));

    // A new row with only a date: leaving April asks for its duty; Cancel keeps April.
    f.session->InsertRow(2);
    EXPECT_TRUE(f.session->CommitEdit(2, kColDate, "8"));
    f.prompts.corrections = {{CorrectionReply::Cancel, {}}};
    f.session->SelectMonth(ListIndexOfMonth(5));
    EXPECT_EQ(f.ctx.CurrentMonth, 4);
    EXPECT_EQ(f.session->MonthListIndex(), 0);
    EXPECT_EQ(f.view.listSelections.back(), 0);
    EXPECT_FALSE(f.session->CorrectionCancelled());
    EXPECT_EQ(f.session->ExtractGrid().Rows(), 3);
    EXPECT_EQ(f.prompts.correctionCaptions.back(), "Invalid Data In Row 2...");
    EXPECT_EQ(Bytes(f.MonthFile(4, ".edt")), aprilBefore);

    // Deleting the row through the prompt lets the user go.
    f.prompts.answers = {Answer::Yes};
    f.session->DeleteKey(2, kColDate);
    f.session->SelectMonth(ListIndexOfMonth(5));
    EXPECT_EQ(f.ctx.CurrentMonth, 5);
}

TEST(SessionStory, EditLeaveComeBackAndSave) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    f.session->ImportCommand(RosterText(
        "Jun", "2010", {"07 MON    0700 LHR 0800 EDI 0930", "08 TUE    0701 EDI 1000 LHR 1130"}));
    f.session->SaveToDisk();
    EXPECT_FALSE(f.session->YearChanged());
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".edt")));
    const TextGrid saved = LoadExtractFile(f.MonthFile(6, ".ext"), nullptr);
    ASSERT_EQ(saved.Rows(), 3);
    const std::string savedBytes = Bytes(f.MonthFile(6, ".ext"));

    EXPECT_TRUE(f.session->CommitEdit(1, kColDep, "745"));
    EXPECT_FALSE(f.session->CommitEdit(1, kColDep, "0745"));  // unchanged text: nothing
    EXPECT_FALSE(f.session->CommitEdit(1, kColArr, "2500"));  // refused with a beep
    EXPECT_EQ(f.prompts.beeps, 1);
    EXPECT_TRUE(f.session->MonthEdited(6));

    f.session->SelectMonth(ListIndexOfMonth(7));
    EXPECT_EQ(f.ctx.CurrentMonthYear, "July 10");
    EXPECT_EQ(f.view.panels[1].back(), "Data shown is saved to disk");
    EXPECT_EQ(LoadExtractFile(f.MonthFile(6, ".edt"), nullptr).Cell(1, kColDep), "0745");
    EXPECT_EQ(Bytes(f.MonthFile(6, ".ext")), savedBytes);  // leaving writes only the working copy

    f.session->SelectMonth(ListIndexOfMonth(6));
    EXPECT_EQ(f.session->ExtractGrid().Cell(1, kColDep), "0745");
    EXPECT_EQ(f.view.panels[1].back(), "Data has been edited but is not yet saved to disk");

    f.session->SaveToDisk();
    EXPECT_EQ(LoadExtractFile(f.MonthFile(6, ".ext"), nullptr).Cell(1, kColDep), "0745");
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".edt")));
    EXPECT_EQ(f.view.panels[1].back(), "Data shown is saved to disk");
    const size_t asked = f.prompts.messages.size();
    bool cancel = true;
    EXPECT_FALSE(f.session->CheckChanges(cancel));
    EXPECT_FALSE(cancel);
    EXPECT_EQ(f.prompts.messages.size(), asked);
}

TEST(SessionStory, NoAtClosingDiscardsWorkingCopies) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    f.session->ImportCommand(RosterText("Jun", "2010", {"07 MON    0700 LHR 0800 EDI 0930"}));
    f.session->SaveToDisk();
    const std::string saved = Bytes(f.MonthFile(6, ".ext"));
    f.session->CommitEdit(1, kColDep, "0710");
    f.session->SelectMonth(ListIndexOfMonth(7));
    ASSERT_TRUE(f.Exists(f.MonthFile(6, ".edt")));
    f.tables.AddCode(StationType::Shorthaul, "BCN");

    f.prompts.answers = {Answer::No};
    EXPECT_TRUE(f.session->Close(WindowPlacement{0, 1500, 1200, 9000, 7000}));
    EXPECT_EQ(f.Titles().back(), "Save Changes?");
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".edt")));
    EXPECT_EQ(Bytes(f.MonthFile(6, ".ext")), saved);
    EXPECT_EQ(*f.settings.Read("settings", "smonth"), "July ");
    EXPECT_EQ(*f.settings.Read("Settings", "Tax Year"), "10-11");
    EXPECT_EQ(*f.settings.Read("Settings", "MainLeft"), "1500");
    EXPECT_EQ(*f.settings.Read("Settings", "WindowState"), "0");
    EXPECT_NE(Bytes(f.dir.path() / "SHCodes.txt").find("BCN\r\n"), std::string::npos);
    // "Backup on Exit" is on by default.
    EXPECT_TRUE(f.Exists(f.dir.path() / "Backup" / "Backup10-11" / "0610.ext"));
    EXPECT_EQ(f.session->Update().UpdateUrl, "https://www.venquil.co.uk/update/venquil");
}

TEST(SessionStory, CancelAtClosingOrTaxYearChangeKeepsEverything) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    f.session->ImportCommand(RosterText("Jun", "2010", {"07 MON    0700 LHR 0800 EDI 0930"}));
    const std::string edt = Bytes(f.MonthFile(6, ".edt"));

    f.prompts.answers = {Answer::Cancel, Answer::Cancel};
    EXPECT_FALSE(f.session->LoadTaxYear("09-10"));
    EXPECT_FALSE(f.session->Close(std::nullopt));
    EXPECT_EQ(f.ctx.TaxYearLabel, "10-11");
    EXPECT_TRUE(f.session->YearChanged());
    EXPECT_TRUE(f.session->MonthHasWorkingCopy(6));
    EXPECT_EQ(Bytes(f.MonthFile(6, ".edt")), edt);
    EXPECT_FALSE(f.settings.Read("Settings", "SMonth"));

    // No: the working copies go and the other year opens on April.
    f.prompts.answers = {Answer::No};
    EXPECT_TRUE(f.session->LoadTaxYear("09-10"));
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".edt")));
    EXPECT_EQ(f.ctx.CurrentMonthYear, "April 09");
    EXPECT_EQ(f.session->MonthList().front(), "April 09");
    EXPECT_EQ(f.session->MonthList().back(), "March 10");
    EXPECT_EQ(f.view.panels[2].back(), "Tax Year: 2009-10");
    EXPECT_EQ(f.session->TaxYearLabels(), (std::vector<std::string>{"10-11", "09-10"}));
}

TEST(SessionStory, FolderImportWithRostersOfTwoTaxYears) {
    SessionFixture f;
    TempDir in;
    WriteFileAtomic(in.path() / "a-april.txt",
                    RosterText("Apr", "2010", {"07 WED    0700 LHR 0800 EDI 0930"}));
    WriteFileAtomic(in.path() / "b-may.txt",
                    RosterText("May", "2010", {"07 FRI    0700 LHR 0800 EDI 0930"}));
    WriteFileAtomic(in.path() / "c-april-next.txt",
                    RosterText("Apr", "2011", {"07 THU    0700 LHR 0800 EDI 0930"}));
    WriteFileAtomic(in.path() / "d-notes.txt", "shopping list");
    const ImportReport r = f.session->ImportRosterFolder(in.path());
    EXPECT_EQ(r.imported, 2);
    EXPECT_TRUE(r.partial);
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"Partial Import...", "Import Report"}));
    EXPECT_EQ(f.prompts.messages[1].text,
              "Venquil found and imported 2 rosters for the following months:\r\n\r\nApril "
              "10\r\nMay 10\r\n");
    EXPECT_TRUE(f.Exists(f.MonthFile(4, ".ros.edt")));  // stored with the next save
    EXPECT_TRUE(f.Exists(f.MonthFile(5, ".edt")));
    EXPECT_FALSE(f.Exists(f.dir.path() / "User" / "11-12"));
    EXPECT_EQ(r.skipped, (std::vector<std::string>{
                             "c-april-next.txt: its roster (April 11) belongs to another tax year",
                             "d-notes.txt: it is not a roster"}));

    // Only another year's rosters: partial, then nothing valid; the temporary folder is quiet.
    TempDir other;
    WriteFileAtomic(other.path() / "x.txt",
                    RosterText("Apr", "2011", {"07 THU    0700 LHR 0800 EDI 0930"}));
    f.prompts.messages.clear();
    f.session->ImportRosterFolder(other.path());
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"Partial Import...", "No Valid Files!"}));
    f.prompts.messages.clear();
    f.session->ImportRosterFolder(other.path(), true);
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"Partial Import..."}));
}

TEST(SessionStory, ClipboardRosterOfAnotherTaxYearSwitchesYear) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    EXPECT_EQ(
        f.session->ImportCommand(RosterText("Mar", "2012", {"07 WED    0700 LHR 0800 EDI 0930"})),
        ImportOutcome::Extracted);
    EXPECT_EQ(f.ctx.TaxYearLabel, "11-12");
    EXPECT_EQ(f.ctx.CurrentMonthYear, "March 12");
    EXPECT_TRUE(f.Exists(f.dir.path() / "User" / "11-12" / "0312.edt"));
    // Answering No to the clipboard question opens the folder chooser instead.
    f.prompts.answers = {Answer::No};
    EXPECT_EQ(
        f.session->ImportCommand(RosterText("Mar", "2012", {"07 WED    0700 LHR 0800 EDI 0930"})),
        ImportOutcome::ChooseFolder);
    EXPECT_EQ(f.session->ImportCommand("no roster here"), ImportOutcome::ChooseFolder);
}

TEST(SessionStory, BackupCopiesEveryTaxYearAndKeepsOldCopies) {
    SessionFixture f;
    const fs::path user = f.dir.path() / "User";
    fs::create_directories(user / "09-10");
    fs::create_directories(user / "temp");
    WriteFileAtomic(user / "09-10" / "0310.ros", "march");
    WriteFileAtomic(user / "10-11" / "0410.ext", "april");
    WriteFileAtomic(user / "10-11" / "0510.ros", "may");
    WriteFileAtomic(user / "temp" / "1", "captured");
    f.session->BackUpData();
    const fs::path backup = f.dir.path() / "Backup";
    EXPECT_EQ(Bytes(backup / "Backup09-10" / "0310.ros"), "march");
    EXPECT_EQ(Bytes(backup / "Backup10-11" / "0410.ext"), "april");
    EXPECT_FALSE(fs::exists(backup / "Backuptemp"));

    fs::remove(user / "10-11" / "0510.ros");
    WriteFileAtomic(user / "10-11" / "0410.ext", "april again");
    f.session->BackUpData();
    EXPECT_EQ(Bytes(backup / "Backup10-11" / "0410.ext"), "april again");
    EXPECT_EQ(Bytes(backup / "Backup10-11" / "0510.ros"), "may");
}

TEST(SessionStory, SaveStoppedAtAnyStepIsFinishedByTheNextWriter) {
    // Three months saved with one version of their rosters, then a second version imported
    // and saved; the save is stopped before each of its file replacements in turn, as a
    // crash would stop it. The next writer to open the folder finishes it: every month
    // then holds the new roster with its own extract and the log that names them (its last
    // save's digests are theirs, and it tells of the roster replaced), and no temporary file
    // is left. Each month's save replaces its extract, its roster and its log, and removes
    // its waiting log entries.
    const int months[] = {4, 5, 6};
    const char* names[] = {"Apr", "May", "Jun"};
    auto rosterOf = [&](int i, const char* dep) {
        return RosterText(names[i], "2010",
                          {std::string("07 WED    0700 LHR ") + dep + " EDI 0930"});
    };
    for (int stopAt = 0; stopAt < 12; ++stopAt) {
        int step = 0;
        bool armed = false;  // for the second save only
        SessionOptions options;
        options.beforeSaveStep = [&](const fs::path&) {
            if (armed && step++ == stopAt) throw std::runtime_error("power cut");
        };
        SessionFixture f("10-11", options);
        for (int i = 0; i < 3; ++i) {
            f.prompts.answers = {Answer::Yes};
            ASSERT_EQ(f.session->ImportCommand(rosterOf(i, "0800")), ImportOutcome::Extracted);
        }
        ASSERT_TRUE(f.session->SaveToDisk().complete);
        std::map<int, std::string> oldExt;
        for (int m : months) oldExt[m] = Bytes(f.MonthFile(m, ".ext"));
        for (int i = 0; i < 3; ++i) {
            f.prompts.answers = {Answer::Yes, Answer::Yes};  // clipboard; replace the roster
            ASSERT_EQ(f.session->ImportCommand(rosterOf(i, "0815")), ImportOutcome::Extracted);
        }
        std::map<int, std::string> newExt;
        for (int m : months) newExt[m] = Bytes(f.MonthFile(m, ".edt"));

        armed = true;
        EXPECT_THROW(f.session->SaveToDisk(), std::runtime_error);
        EXPECT_TRUE(f.Exists(f.dir.path() / "User" / ".venquil-save"));

        const FolderRecovery r = RecoverProgramFolder(f.dir.path());
        EXPECT_TRUE(r.finishedSave) << r.problem;
        for (int i = 0; i < 3; ++i) {
            const int m = months[i];
            EXPECT_EQ(Bytes(f.MonthFile(m, ".ext")), newExt[m])
                << "month " << m << " stop " << stopAt;
            EXPECT_NE(Bytes(f.MonthFile(m, ".ext")), oldExt[m]);
            EXPECT_EQ(*ReadRosterFile(f.MonthFile(m, ".ros")), rosterOf(i, "0815"));
            EXPECT_FALSE(f.Exists(f.MonthFile(m, ".edt")));
            EXPECT_FALSE(f.Exists(f.MonthFile(m, ".ros.edt")));
            EXPECT_FALSE(f.Exists(f.MonthFile(m, ".log.edt")));
            const CorrectionLogRead log = ReadCorrectionLog(f.MonthFile(m, ".log"));
            ASSERT_FALSE(log.Damaged()) << log.why;
            const CorrectionEntry* saved = LastSave(log.entries);
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(saved->extractDigest, Sha256OfFile(f.MonthFile(m, ".ext")))
                << "month " << m << " stop " << stopAt;
            EXPECT_EQ(saved->rosterDigest, Sha256OfFile(f.MonthFile(m, ".ros")));
            ASSERT_EQ(log.entries.size(), 3u);  // first save, roster replaced, second save
            EXPECT_EQ(log.entries[1].kind, CorrectionKind::Roster);
            EXPECT_EQ(log.entries[1].after, Sha256Hex(rosterOf(i, "0815")));
        }
        EXPECT_FALSE(f.Exists(f.dir.path() / "User" / ".venquil-save"));
        for (const auto& e : fs::recursive_directory_iterator(f.dir.path()))
            EXPECT_FALSE(IsTemporaryFileName(e.path().filename().string())) << e.path();
    }
}

TEST(SessionStory, DeleteRowAskAndPlaceholder) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    f.session->ImportCommand(RosterText(
        "Jun", "2010", {"07 MON    0700 LHR 0800 EDI 0930", "08 TUE    0701 EDI 1000 LHR 1130"}));
    f.session->SaveToDisk();
    ASSERT_TRUE(f.Exists(f.MonthFile(6, ".ext")));
    f.prompts.answers = {Answer::No};
    f.session->DeleteKey(1, kColDuty);  // No: the cell is emptied all the same, the row stays
    EXPECT_EQ(f.prompts.messages.back().title, "Delete Method");
    EXPECT_EQ(f.prompts.messages.back().text, "Delete this row?");
    EXPECT_EQ(f.session->ExtractGrid().Rows(), 3);
    EXPECT_EQ(f.session->ExtractGrid().Cell(1, kColDuty), "");
    EXPECT_TRUE(f.session->MonthEdited(6));

    const size_t asked = f.prompts.messages.size();
    f.session->DeleteKey(1, kColDuty);  // an empty cell: nothing happens
    EXPECT_EQ(f.prompts.messages.size(), asked);

    f.prompts.answers = {Answer::Yes, Answer::Yes};
    f.session->DeleteKey(1, kColDate);
    f.session->DeleteKey(1, kColDate);
    EXPECT_TRUE(ShowsNoExtractData(f.session->ExtractGrid()));
    // Saving the emptied month removes its extract, whether it is saved at once or left first.
    f.session->SaveToDisk();
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".ext")));
    EXPECT_TRUE(ShowsNoExtractData(f.session->ExtractGrid()));
    EXPECT_EQ(f.view.panels[1].back(), "Data shown is saved to disk");

    f.prompts.answers = {Answer::Yes, Answer::Yes};
    f.session->ImportCommand(RosterText("Jul", "2010", {"07 WED    0700 LHR 0800 EDI 0930"}));
    f.session->SaveToDisk();
    ASSERT_TRUE(f.Exists(f.MonthFile(7, ".ext")));
    f.session->DeleteKey(1, kColDate);
    f.session->SelectMonth(ListIndexOfMonth(8));
    f.session->SaveToDisk();
    EXPECT_FALSE(f.Exists(f.MonthFile(7, ".ext")));
}

TEST(SessionMonths, ListOfTheTaxYearAndReload) {
    SessionFixture f;
    f.ctx.CurrentMonth = 2;
    f.ctx.CurrentYear = 11;
    f.ctx.CurrentYearText = "11";
    f.session->FillCombo();
    ASSERT_EQ(f.session->MonthList().size(), 12u);
    EXPECT_EQ(f.session->MonthList()[0], "April 10");
    EXPECT_EQ(f.session->MonthList()[8], "December 10");
    EXPECT_EQ(f.session->MonthList()[9], "January 11");
    EXPECT_EQ(f.session->MonthList()[11], "March 11");
    EXPECT_EQ(f.session->MonthListIndex(), 10);
    EXPECT_EQ(f.ctx.CurrentMonthYear, "February 11");
    EXPECT_EQ(f.session->Paths().strRosterPath.filename(), "0211.ros");
    EXPECT_EQ(f.session->RosterView(), "No Roster On File.");

    // A roster stored behind the session's back shows after ClickTheRightMonth on the same month.
    WriteRosterFile(f.MonthFile(2, ".ros"), "stored roster");
    f.session->ClickTheRightMonth();
    EXPECT_EQ(f.session->RosterView(), "stored roster");
}

TEST(SessionMonths, ProportionPassRebuildsFlaggedMonthsOnly) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes, Answer::Yes};
    f.session->ImportCommand(RosterText(
        "May", "2010", {"04 TUE    0117 LHR 1030 JFK 1800", "05 WED    0112 JFK 1900 LHR 0200"}));
    f.session->ImportCommand(RosterText("Jun", "2010", {"07 MON    0700 LHR 0800 EDI 0930"}));
    // May: UK 2:00, Non-UK 21:23; June: UK 1:00 + 1:30 + 0:30 = 3:00.
    EXPECT_EQ(f.session->TotalsOf(5).nonUk, "21:23");
    EXPECT_EQ(f.session->TotalsOf(6).uk, "3:00");
    const float expected = 1283.0f / (1283.0f + 300.0f);
    ASSERT_TRUE(f.session->NonUKProportion());
    EXPECT_FLOAT_EQ(*f.session->NonUKProportion(), expected);
    EXPECT_EQ(f.session->ProportionPanel(), "Non-UK Duty Proportion: 81.05%");
    EXPECT_EQ(f.view.panels[3].back(), f.session->ProportionPanel());

    // Editing June's only sector to a UK duty code leaves May's totals as they were.
    EXPECT_TRUE(f.session->CommitEdit(1, kColDuty, "SB"));
    EXPECT_TRUE(f.session->MonthNeedsTotals(6));
    f.session->ShowNonUKProportion(false);
    EXPECT_FALSE(f.session->MonthNeedsTotals(6));
    EXPECT_EQ(f.session->TotalsOf(6).uk, "3:00");  // still report, 1:30 and debrief
    EXPECT_EQ(f.session->TotalsOf(5).nonUk, "21:23");
    EXPECT_EQ(f.ctx.CurrentMonth, 6);  // the pass comes back to the month shown
}

// A proportion pass that stops with an exception (here from the message about a damaged
// month) still ends: the busy pointer and the progress go, and the next pass runs.
TEST(SessionMonths, ProportionPassStoppedHalfWayEndsItsAnnouncements) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes, Answer::Yes};
    f.session->ImportCommand(RosterText("May", "2010", {"04 TUE    0117 LHR 1030 JFK 1800"}));
    f.session->ImportCommand(RosterText("Jun", "2010", {"07 MON    0700 LHR 0800 EDI 0930"}));
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    WriteFileAtomic(f.MonthFile(5, ".ext"), std::string(32, '\xff'));

    f.prompts.onMessage = [](std::string_view) { throw std::runtime_error("stopped"); };
    const int passes = f.view.recalculations;
    EXPECT_THROW(f.session->ShowNonUKProportion(true), std::runtime_error);
    EXPECT_EQ(f.view.recalculations, passes + 1);
    EXPECT_EQ(f.view.recalculationsEnded, f.view.recalculations);
    EXPECT_EQ(f.view.busy, 0);
    EXPECT_FALSE(f.session->RecalculatingAll());

    f.prompts.onMessage = nullptr;
    const size_t asked = f.prompts.messages.size();
    f.session->ShowNonUKProportion(true);
    EXPECT_EQ(f.prompts.messages.size(), asked + 1);  // May's damage told once more
    EXPECT_EQ(f.view.recalculationsEnded, f.view.recalculations);
}

TEST(SessionMonths, LeavingAnEditedAprilMovesNewEarlyDutiesToMarch) {
    SessionFixture f;
    fs::create_directories(f.dir.path() / "User" / "09-10");
    const fs::path march = f.MonthFile(3, ".ext", "09-10");
    WriteExtractFile(march, ExtractOf({{"31/MAR/10", "0099", "EDI", "0900", "LHR", "1000"}}));
    f.prompts.answers = {Answer::Yes};
    f.session->ImportCommand(RosterText("Apr", "2010", {"07 WED    0700 LHR 0800 EDI 0930"}));
    EXPECT_EQ(LoadExtractFile(march, nullptr).Rows(), 2);  // nothing early in the roster

    // A duty of 2 April typed in at the top, then the user leaves April.
    f.session->InsertRow(1);
    for (auto [col, text] : std::vector<std::pair<int, std::string>>{{kColDate, "2"},
                                                                     {kColDuty, "0002"},
                                                                     {kColFrom, "LHR"},
                                                                     {kColDep, "0900"},
                                                                     {kColTo, "EDI"},
                                                                     {kColArr, "1000"}})
        ASSERT_TRUE(f.session->CommitEdit(1, col, text)) << text;
    f.session->SelectMonth(ListIndexOfMonth(5));
    EXPECT_EQ(f.Titles().back(), "Tax Year Overlap...");
    EXPECT_EQ(LoadExtractFile(march, nullptr).Rows(), 2);  // waits for the save
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    const TextGrid marchRows = LoadExtractFile(march, nullptr);
    ASSERT_EQ(marchRows.Rows(), 3);
    EXPECT_EQ(marchRows.Cell(2, kColDate), "02/APR/10");
    const TextGrid april = LoadExtractFile(f.MonthFile(4, ".ext"), nullptr);
    ASSERT_EQ(april.Rows(), 2);
    EXPECT_EQ(april.Cell(1, kColDate), "07/APR/10");
}

TEST(SessionFailures, WorkingCopyThatCannotBeWrittenKeepsTheSavedMonthAndTheRows) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    ASSERT_EQ(f.session->ImportCommand(RosterText(
                  "Jun", "2010",
                  {"07 MON    0700 LHR 0800 EDI 0930", "08 TUE    0701 EDI 1000 LHR 1130"})),
              ImportOutcome::Extracted);
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    const std::string saved = Bytes(f.MonthFile(6, ".ext"));

    // A folder in the working copy's place: no write of it can succeed, as on a full disk.
    // The edit is taken all the same; the user hears that it is not yet on disk.
    fs::create_directories(f.MonthFile(6, ".edt") / "x");
    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0815"));
    EXPECT_NE(f.prompts.messages.back().text.find("could not be written to disk as you made them"),
              std::string::npos);
    f.session->SelectMonth(ListIndexOfMonth(7));
    EXPECT_EQ(f.ctx.CurrentMonth, 6);  // the month stays: its rows exist only on screen
    EXPECT_EQ(f.session->ExtractGrid().Cell(1, kColDep), "0815");

    const SaveResult r = f.session->SaveToDisk();
    EXPECT_FALSE(r.complete);
    ASSERT_FALSE(r.problems.empty());
    EXPECT_EQ(r.problems[0].kind, ProblemKind::Unwritable);
    EXPECT_NE(r.problems[0].text.find("June 10"), std::string::npos) << r.problems[0].text;
    EXPECT_EQ(Bytes(f.MonthFile(6, ".ext")), saved);
    EXPECT_EQ(f.session->ExtractGrid().Cell(1, kColDep), "0815");
    EXPECT_TRUE(f.session->MonthEdited(6));
    EXPECT_TRUE(f.session->YearChanged());
    EXPECT_EQ(f.prompts.messages.back().icon, Icon::Exclamation);

    // Closing with Yes after a save that did not complete keeps the program open.
    f.prompts.answers = {Answer::Yes};
    EXPECT_FALSE(f.session->Close(std::nullopt));

    // Once the folder can be written again the same save goes through.
    fs::remove_all(f.MonthFile(6, ".edt"));
    EXPECT_TRUE(f.session->SaveToDisk().complete);
    EXPECT_NE(Bytes(f.MonthFile(6, ".ext")), saved);
}

TEST(SessionFailures, WorkingCopyRemovedBehindTheProgramKeepsTheSavedExtract) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    f.session->ImportCommand(RosterText("Jun", "2010", {"07 MON    0700 LHR 0800 EDI 0930"}));
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    const std::string saved = Bytes(f.MonthFile(6, ".ext"));
    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0815"));
    f.session->SelectMonth(ListIndexOfMonth(7));
    ASSERT_TRUE(f.Exists(f.MonthFile(6, ".edt")));
    fs::remove(f.MonthFile(6, ".edt"));  // another program took it

    const SaveResult r = f.session->SaveToDisk();
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(Bytes(f.MonthFile(6, ".ext")), saved);
}

// A month whose extract holds damaged records is shown with them named; one whose extract
// the system cannot read is also a failure of the step that needed it.
TEST(SessionFailures, OnlyAnExtractTheSystemCannotReadFailsItsMonth) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    f.session->ImportCommand(RosterText("Jun", "2010", {"07 MON    0700 LHR 0800 EDI 0930"}));
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    f.session->ClearFailures();

    WriteFileAtomic(f.MonthFile(5, ".ext"), "junk!");
    const size_t messages = f.prompts.messages.size();
    f.session->SelectMonth(ListIndexOfMonth(5));
    EXPECT_EQ(f.prompts.messages.size(), messages + 1);  // "could not be read: ... 5 bytes"
    EXPECT_TRUE(f.session->Failures().empty());

    fs::create_symlink("/proc/self/mem", f.MonthFile(7, ".ext"));  // reads fail with EIO
    f.session->SelectMonth(ListIndexOfMonth(7));
    ASSERT_EQ(f.session->Failures().size(), 1u);
    EXPECT_EQ(f.session->Failures()[0].kind, ProblemKind::Unreadable);
    EXPECT_NE(f.session->Failures()[0].text.find("0710.ext"), std::string::npos)
        << f.session->Failures()[0].text;
}

TEST(SessionFailures, EmptiedMonthIsRemovedOnlyThroughItsEmptyWorkingCopy) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    f.session->ImportCommand(RosterText("Jun", "2010", {"07 MON    0700 LHR 0800 EDI 0930"}));
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    f.prompts.answers = {Answer::Yes};
    f.session->DeleteKey(1, kColDuty);  // the only row: the month is emptied
    f.session->SelectMonth(ListIndexOfMonth(7));
    EXPECT_TRUE(f.Exists(f.MonthFile(6, ".edt")));
    EXPECT_EQ(fs::file_size(f.MonthFile(6, ".edt")), 0u);
    EXPECT_TRUE(f.Exists(f.MonthFile(6, ".ext")));
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".ext")));
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".edt")));
}

TEST(SessionNotifications, EveryGridChangeIsAnnouncedBeforeTheNextQuestion) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    // 2500 is no time: the correction prompt asks while the new rows are already shown.
    f.prompts.corrections = {{CorrectionReply::Ok, "0800"}};
    ASSERT_EQ(f.session->ImportCommand(RosterText(
                  "Jun", "2010",
                  {"07 MON    0700 LHR 2500 EDI 0930", "08 TUE    0701 EDI 1000 LHR 1130"})),
              ImportOutcome::Extracted);
    const auto& ev = f.prompts.events;
    const auto at = [&](const std::string& e) {
        return std::find(ev.begin(), ev.end(), e) - ev.begin();
    };
    EXPECT_LT(at("reset! extract"), at("ask correction"));
    EXPECT_LT(at("ask correction"), at("cells extract 1-1 col 3-3"));

    f.prompts.events.clear();
    f.view.gridEvents.clear();
    f.session->InsertRow(2);
    f.prompts.answers = {Answer::Yes};
    f.session->DeleteKey(1, kColDuty);
    EXPECT_EQ(f.prompts.events,
              (std::vector<std::string>{"insert? extract 2-2", "insert! extract 2-2",
                                        "cells extract 1-1 col 1-1", "ask Delete Method",
                                        "remove? extract 1-1", "remove! extract 1-1"}));
    EXPECT_EQ(f.view.unsaved.back(), true);
    f.session->SaveToDisk();
    EXPECT_EQ(f.view.unsaved.back(), false);
    EXPECT_EQ(f.view.currentMonths.back(), ListIndexOfMonth(6));
}

TEST(SessionFailures, WorkOfAStoppedRunIsOfferedBack) {
    // A run that stopped before the user saved left a working copy and a new roster.
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        SessionFixture f;
        f.prompts.answers = {Answer::Yes};
        f.session->ImportCommand(RosterText("Jun", "2010", {"07 MON    0700 LHR 0800 EDI 0930"}));
        ASSERT_TRUE(f.Exists(f.MonthFile(6, ".edt")));
        ASSERT_TRUE(f.Exists(f.MonthFile(6, ".ros.edt")));
        const std::string work = Bytes(f.MonthFile(6, ".edt"));

        f.prompts.answers = {answer};
        f.prompts.messages.clear();
        f.session->Load();  // the next start
        ASSERT_FALSE(f.prompts.messages.empty());
        EXPECT_EQ(f.prompts.messages[0].text,
                  "Unsaved changes from an earlier run were found for June 10: restore them?");
        if (answer == Answer::Yes) {
            EXPECT_TRUE(f.session->YearChanged());
            ASSERT_TRUE(f.session->SaveToDisk().complete);
            EXPECT_EQ(Bytes(f.MonthFile(6, ".ext")), work);
            EXPECT_TRUE(f.Exists(f.MonthFile(6, ".ros")));
        } else {
            EXPECT_FALSE(f.session->YearChanged());
            EXPECT_FALSE(f.Exists(f.MonthFile(6, ".edt")));
            EXPECT_FALSE(f.Exists(f.MonthFile(6, ".ros.edt")));
            EXPECT_FALSE(f.Exists(f.MonthFile(6, ".ext")));
        }
    }
}

TEST(SessionFailures, ReadOnlyWritesAndRemovesNothing) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    f.session->ImportCommand(RosterText("Jun", "2010", {"07 MON    0700 LHR 0800 EDI 0930"}));
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0815"));
    f.session->SelectMonth(ListIndexOfMonth(7));  // the other Venquil's working copy
    const std::string saved = Bytes(f.MonthFile(6, ".ext"));
    const std::string work = Bytes(f.MonthFile(6, ".edt"));

    f.session->SetReadOnly(true);
    f.session->Load();
    EXPECT_FALSE(f.session->SaveToDisk().complete);
    f.session->DiscardWorkingCopies();
    EXPECT_EQ(f.session->BackUpData().copied, 0);
    EXPECT_TRUE(f.session->Close(std::nullopt));
    EXPECT_EQ(Bytes(f.MonthFile(6, ".ext")), saved);
    EXPECT_EQ(Bytes(f.MonthFile(6, ".edt")), work);
    EXPECT_FALSE(f.Exists(f.dir.path() / "Backup"));
}

// Printing reads every month's schedule without showing it: the same schedule the month
// shows, nothing asked, the window left as it was, even when the month shown holds a row
// that would raise a correction when left.
TEST(SessionMonths, ScheduleOfAnyMonthLeavesTheMonthShownAlone) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    f.session->ImportCommand(RosterText(
        "May", "2010", {"04 TUE    0117 LHR 1030 JFK 1800", "05 WED    0112 JFK 1900 LHR 0200"}));
    f.session->ImportCommand(RosterText("Jun", "2010", {"07 MON    0700 LHR 0800 EDI 0930"}));
    f.session->SaveToDisk();
    // May edited and left: its working copy holds the change, its saved extract does not.
    f.session->SelectMonth(ListIndexOfMonth(5));
    EXPECT_TRUE(f.session->CommitEdit(1, kColDuty, "SB"));
    f.session->SelectMonth(ListIndexOfMonth(6));
    // June, shown, gets a row with only a date: leaving it would ask for the duty.
    f.session->InsertRow(2);
    EXPECT_TRUE(f.session->CommitEdit(2, kColDate, "8"));

    struct Shown {
        int month, listIndex;
        size_t listSelections, messages, corrections, events;
    };
    auto now = [&] {
        return Shown{f.ctx.CurrentMonth,
                     f.session->MonthListIndex(),
                     f.view.listSelections.size(),
                     f.prompts.messages.size(),
                     f.prompts.correctionCaptions.size(),
                     f.prompts.events.size()};
    };
    const Shown before = now();
    const TextGrid shownSchedule = f.session->ScheduleGrid();
    MonthTotals mayTotals, juneTotals;
    const TextGrid may = f.session->ScheduleOfMonth(5, &mayTotals);
    const TextGrid june = f.session->ScheduleOfMonth(6, &juneTotals);
    const TextGrid july = f.session->ScheduleOfMonth(7);
    const Shown after = now();
    EXPECT_EQ(after.month, before.month);
    EXPECT_EQ(after.listIndex, before.listIndex);
    EXPECT_EQ(after.listSelections, before.listSelections);
    EXPECT_EQ(after.messages, before.messages);
    EXPECT_EQ(after.corrections, before.corrections);
    EXPECT_EQ(after.events, before.events);  // no grid of the window touched
    EXPECT_TRUE(f.session->MonthEdited(6));
    EXPECT_TRUE(june == shownSchedule);  // the month shown: the grid in view, as edited
    EXPECT_EQ(juneTotals.uk, f.session->TotalsOf(6).uk);
    EXPECT_LE(july.Rows(), 1);  // no duties, no schedule rows

    // May as showing it builds it: from its working copy, the edit included.
    f.prompts.answers = {Answer::Yes};
    f.session->DeleteKey(2, kColDate);
    f.session->SelectMonth(ListIndexOfMonth(5));
    ASSERT_EQ(f.ctx.CurrentMonth, 5);
    EXPECT_TRUE(may == f.session->ScheduleGrid());
    EXPECT_EQ(mayTotals.uk, f.session->TotalsOf(5).uk);
    EXPECT_EQ(mayTotals.nonUk, f.session->TotalsOf(5).nonUk);
    EXPECT_GT(may.Rows(), 4);

    // June, left with its rows, reads from its working copy; one that cannot be read is
    // said to the caller only.
    ASSERT_TRUE(f.session->MonthHasWorkingCopy(6));
    fs::remove(f.MonthFile(6, ".edt"));
    fs::create_directory(f.MonthFile(6, ".edt"));
    std::vector<Problem> problems;
    const size_t messages = f.prompts.messages.size();
    f.session->ScheduleOfMonth(6, nullptr, &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text.find("0610.edt is not a file"), std::string::npos)
        << problems[0].text;
    EXPECT_EQ(f.prompts.messages.size(), messages);
}

TEST(SessionStory, ReplacedRostersAreKeptAsVersionsAndBackedUp) {
    SessionFixture f;
    const std::string a =
        RosterText("Apr", "2010",
                   {"07 WED    0700 LHR 0800 JFK 1600", "09 FRI    0900 LHR 0900 EDI 1025",
                    "12 MON    1200 EDI 1100 LHR 1225"});
    // 7 April retimed, 9 April gone.
    const std::string b = RosterText(
        "Apr", "2010", {"07 WED    0700 LHR 0830 JFK 1630", "12 MON    1200 EDI 1100 LHR 1225"});
    const std::string c = RosterText("Apr", "2010", {"07 WED    0700 LHR 0800 JFK 1600"});
    const fs::path year = f.dir.path() / "User" / "10-11";
    const fs::path first = year / "0410 replaced 2010-06-15.txt";
    const fs::path second = year / "0410 replaced 2010-06-15 (2).txt";

    f.prompts.answers = {Answer::Yes};  // the clipboard's roster
    ASSERT_EQ(f.session->ImportCommand(a), ImportOutcome::Extracted);
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    EXPECT_TRUE(f.session->RosterVersionsShown().empty());
    EXPECT_EQ(f.view.rosterVersions.back(), std::vector<std::string>{});

    // The question tells what changes, under its own line.
    f.prompts.messages.clear();
    f.prompts.answers = {Answer::Yes, Answer::Yes};  // the clipboard's roster, replace it
    ASSERT_EQ(f.session->ImportCommand(b), ImportOutcome::Extracted);
    const auto asked =
        std::find_if(f.prompts.messages.begin(), f.prompts.messages.end(),
                     [](const auto& m) { return m.title == "Roster Already On File"; });
    ASSERT_NE(asked, f.prompts.messages.end());
    EXPECT_EQ(asked->text,
              "Save this roster in place of the existing roster file for April 10?\r\n\r\n"
              "Changes:\r\n~ 07 Apr 0700 LHR-JFK 08:00-16:00 -> 08:30-16:30\r\n"
              "- 09 Apr 0900 LHR-EDI 09:00-10:25");
    // Nothing is kept until the save replaces the roster.
    EXPECT_FALSE(f.Exists(first));
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    EXPECT_EQ(*ReadRosterFile(f.MonthFile(4, ".ros")), b);
    EXPECT_EQ(*ReadRosterFile(first), a);

    f.prompts.answers = {Answer::Yes, Answer::Yes};
    ASSERT_EQ(f.session->ImportCommand(c), ImportOutcome::Extracted);
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    EXPECT_EQ(*ReadRosterFile(first), a);  // never overwritten
    EXPECT_EQ(*ReadRosterFile(second), b);
    const std::vector<std::string> labels = {"Replaced 15 Jun 2010 (2)", "Replaced 15 Jun 2010"};
    EXPECT_EQ(f.view.rosterVersions.back(), labels);
    ASSERT_EQ(f.session->RosterVersionsShown().size(), 2u);
    EXPECT_EQ(f.session->RosterVersionText(0), b);
    EXPECT_EQ(f.session->RosterVersionText(1), a);
    EXPECT_EQ(f.session->RosterView(), c);  // the roster shown and acted on is the current one
    // The versions are no month: the year still shows April's own roster and rows only.
    EXPECT_EQ(f.session->ExtractGrid().Cell(1, kColDate), "07/APR/10");

    f.session->BackUpData();
    const fs::path backup = f.dir.path() / "Backup" / "Backup10-11";
    EXPECT_EQ(Bytes(backup / first.filename()), Bytes(first));
    EXPECT_EQ(Bytes(backup / second.filename()), Bytes(second));
}
