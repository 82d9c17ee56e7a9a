// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Work between saves: what a run that stops leaves on disk, what the next start offers
// back, and what a roster that cannot be stored or read does to the saved month.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "session_fixture.h"
#include "store/extract_record.h"
#include "store/month_files.h"

namespace venquil::test {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
    return *ReadWholeFile(p);
}

std::string JuneRoster(const std::string& dep, const std::string& to = "EDI") {
    return RosterText(
        "Jun", "2010",
        {"07 MON    0700 LHR " + dep + " " + to + " 0930", "08 TUE    0701 EDI 1000 LHR 1130"});
}

// The program started again on the fixture's folder, as after a kill: a new session with
// the same settings, answering `answers`.
void StartAgain(SessionFixture& f, std::deque<Answer> answers) {
    f.prompts.answers = std::move(answers);
    f.prompts.messages.clear();
    f.session = std::make_unique<Session>(f.ctx, f.tables, f.settings, f.prompts, f.view, *f.log);
    f.session->Load();
}

// Sets or clears the immutable flag of a file or folder (root only); false when it cannot.
bool SetImmutable(const fs::path& p, bool on) {
    const int fd = ::open(p.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

void ShowJune(SessionFixture& f) {
    f.session->SelectMonth(ListIndexOfMonth(6));
}

bool Said(const SessionFixture& f, const std::string& words) {
    for (const auto& m : f.prompts.messages)
        if (m.text.find(words) != std::string::npos) return true;
    return false;
}

TEST(UnsavedWork, EachCommittedEditIsOnDiskAndComesBackAfterAKill) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    ASSERT_EQ(f.session->ImportCommand(JuneRoster("0800")), ImportOutcome::Extracted);
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    const std::string saved = Bytes(f.MonthFile(6, ".ext"));

    // Changes of every kind, each followed by a kill: the cell, an inserted row, a deletion.
    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0805"));
    ASSERT_TRUE(f.Exists(f.MonthFile(6, ".edt")));
    StartAgain(f, {Answer::Yes});
    EXPECT_TRUE(Said(f, "Unsaved changes from an earlier run were found for June 10"));
    ShowJune(f);
    EXPECT_EQ(f.session->ExtractGrid().Cell(1, kColDep), "0805");

    f.session->InsertRow(1);
    ASSERT_TRUE(f.session->CommitEdit(3, kColArr, "1135"));
    f.prompts.answers = {Answer::Yes};
    f.session->DeleteKey(2, kColDate);  // the second duty row goes
    StartAgain(f, {Answer::Yes});
    ShowJune(f);
    ASSERT_EQ(f.session->ExtractGrid().Rows(), 2);  // the blank row is not kept, nor the deleted
    EXPECT_EQ(f.session->ExtractGrid().Cell(1, kColArr), "1135");
    EXPECT_EQ(Bytes(f.MonthFile(6, ".ext")), saved);  // nothing saved until the user saves

    ASSERT_TRUE(f.session->SaveToDisk().complete);
    const TextGrid after = LoadExtractFile(f.MonthFile(6, ".ext"), nullptr);
    ASSERT_EQ(after.Rows(), 2);
    EXPECT_EQ(after.Cell(1, kColArr), "1135");
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".edt")));
}

TEST(UnsavedWork, ARosterLeftWithoutItsExtractIsExtractedAgainOrRemovedWithAWord) {
    // A run stopped between writing a month's new roster and its extract. The roster is
    // extracted again when nothing needs asking; otherwise it is removed and the user told.
    struct Case {
        const char* name;
        std::string roster;
        bool extracted;
    };
    const Case cases[] = {
        {"a roster that extracts as it stands", JuneRoster("0815"), true},
        {"a roster with a station nobody has filed", JuneRoster("0815", "QQQ"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f;
        f.prompts.answers = {Answer::Yes};
        ASSERT_EQ(f.session->ImportCommand(JuneRoster("0800")), ImportOutcome::Extracted);
        ASSERT_TRUE(f.session->SaveToDisk().complete);
        const std::string oldRoster = Bytes(f.MonthFile(6, ".ros"));
        const std::string oldExtract = Bytes(f.MonthFile(6, ".ext"));
        WriteRosterFile(f.MonthFile(6, ".ros.edt"), c.roster);

        StartAgain(f, {Answer::Yes});
        EXPECT_TRUE(Said(f, "Unsaved changes from an earlier run were found for June 10"));
        EXPECT_EQ(Said(f, "It was removed: import it again."), !c.extracted);
        EXPECT_EQ(f.Exists(f.MonthFile(6, ".ros.edt")), c.extracted);
        ASSERT_TRUE(f.session->SaveToDisk().complete);

        if (c.extracted) {
            EXPECT_EQ(*ReadRosterFile(f.MonthFile(6, ".ros")), c.roster);
            const TextGrid rows = LoadExtractFile(f.MonthFile(6, ".ext"), nullptr);
            ASSERT_EQ(rows.Rows(), 3);
            EXPECT_EQ(rows.Cell(1, kColDep), "0815");
        } else {
            EXPECT_EQ(Bytes(f.MonthFile(6, ".ros")), oldRoster);
            EXPECT_EQ(Bytes(f.MonthFile(6, ".ext")), oldExtract);
        }
        // Either way nothing of it is offered again.
        StartAgain(f, {});
        EXPECT_FALSE(Said(f, "Unsaved changes"));
    }
}

TEST(UnsavedWork, ANewRosterTakesTheOldWorkingCopyWithIt) {
    // The working copy of the roster being replaced goes once the new roster is stored, so
    // that a stop before the new extract leaves no old rows beside the new roster.
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    ASSERT_EQ(f.session->ImportCommand(JuneRoster("0800")), ImportOutcome::Extracted);
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0805"));
    ASSERT_TRUE(f.Exists(f.MonthFile(6, ".edt")));

    // The new roster has a station nobody filed: the user cancels its correction.
    f.prompts.answers = {Answer::Yes, Answer::Yes};
    f.prompts.stationTypes = {StationType::Cancel};
    f.session->ImportCommand(JuneRoster("0815", "QQQ"));
    EXPECT_TRUE(f.Exists(f.MonthFile(6, ".ros.edt")));
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".edt")));
}

TEST(UnsavedWork, DiscardedWorkThatCannotBeRemovedIsNeverOfferedBack) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    ASSERT_EQ(f.session->ImportCommand(JuneRoster("0800")), ImportOutcome::Extracted);
    const fs::path edt = f.MonthFile(6, ".edt");
    ASSERT_TRUE(f.Exists(edt));
    // An immutable file (as root; others cannot set the flag) cannot be removed.
    if (!SetImmutable(edt, true)) GTEST_SKIP() << "a file cannot be made immutable here";
    StartAgain(f, {Answer::No});  // discard
    EXPECT_TRUE(Said(f, "The changes you discarded could not all be removed"));
    EXPECT_TRUE(Said(f, "Venquil will not offer them back."));
    StartAgain(f, {});  // no question: the scripted prompts fail on one
    EXPECT_FALSE(Said(f, "Unsaved changes"));
    EXPECT_EQ(f.session->LeftoverWorkText(), "");

    ASSERT_TRUE(SetImmutable(edt, false));
    // Once it can be removed it is, at the next start.
    StartAgain(f, {});
    EXPECT_FALSE(f.Exists(edt));
}

TEST(UnsavedWork, ARosterOnFileThatCannotBeReadIsNotShownAsAbsent) {
    SessionFixture f;
    fs::create_directory(f.MonthFile(6, ".ros"));  // there, but no file that can be read
    ShowJune(f);
    EXPECT_NE(f.session->RosterView().find("The roster on file for June 10 cannot be read"),
              std::string::npos)
        << f.session->RosterView();
    EXPECT_FALSE(f.session->RosterOnFile());
    // A new roster still asks before it replaces it.
    f.prompts.answers = {Answer::Yes, Answer::Cancel};
    f.session->ImportCommand(JuneRoster("0800"));
    EXPECT_EQ(f.Titles().back(), "Roster Already On File");
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".ros.edt")));
}

TEST(UnsavedWork, ARosterGivingMoreRowsThanAMonthHoldsIsRefusedAndTheMonthKept) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    ASSERT_EQ(f.session->ImportCommand(JuneRoster("0800")), ImportOutcome::Extracted);
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    const std::string roster = Bytes(f.MonthFile(6, ".ros"));
    const std::string extract = Bytes(f.MonthFile(6, ".ext"));

    std::vector<std::string> lines;
    for (size_t i = 0; i <= kMostExtractRecords; ++i)
        lines.push_back("07 MON    0700 LHR 0800 EDI 0930");
    f.prompts.answers = {Answer::Yes, Answer::Yes};
    f.session->ImportCommand(RosterText("Jun", "2010", lines));
    EXPECT_TRUE(Said(f, "more than a month can hold (at most 992), so it was not imported"));
    EXPECT_FALSE(f.session->Failures().empty());
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".ros.edt")));
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".edt")));
    f.session->SaveToDisk();
    EXPECT_EQ(Bytes(f.MonthFile(6, ".ros")), roster);
    EXPECT_EQ(Bytes(f.MonthFile(6, ".ext")), extract);
}

TEST(UnsavedWork, ASaveWhoseJournalCannotBeWrittenSaysNothingWasSaved) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    ASSERT_EQ(f.session->ImportCommand(JuneRoster("0800")), ImportOutcome::Extracted);
    // A folder that takes no new file: the save's journal cannot be written, so nothing is
    // replaced and nothing is left for a later run to finish.
    const fs::path user = f.dir.path() / "User";
    if (!SetImmutable(user, true)) GTEST_SKIP() << "a folder cannot be made immutable here";
    const SaveResult r = f.session->SaveToDisk();
    SetImmutable(user, false);
    EXPECT_FALSE(r.complete);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].kind, ProblemKind::Unwritable);
    EXPECT_EQ(r.problems[0].text.rfind("Nothing was saved: ", 0), 0u) << r.problems[0].text;
    EXPECT_EQ(r.problems[0].text.find("finishes it"), std::string::npos) << r.problems[0].text;
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".ext")));
    EXPECT_TRUE(f.Exists(f.MonthFile(6, ".edt")));  // the work waits as unsaved work
    EXPECT_TRUE(f.session->YearChanged());
    // What the save had staged beside the month files (its new log) went with it.
    for (const auto& entry : fs::directory_iterator(f.MonthFile(6, ".ext").parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".venquil-tmp"), std::string::npos)
            << entry.path();
}

TEST(UnsavedWork, OnlyAWorkingSetLeftWholeByOneRunIsOfferedTheRestIsSetAside) {
    // A disk that kept some of a run's renames and not others: a month is offered back only
    // when its working roster, extract and log go together; otherwise its files are set
    // aside, named, and the saved month stays as it is.
    struct Case {
        const char* name;
        std::vector<const char*> kept;  // the working files that survived
        bool otherRoster;               // the working roster is not the one the log stored
    };
    const Case cases[] = {
        {"the extract alone", {".edt"}, false},
        {"roster and extract without their log", {".ros.edt", ".edt"}, false},
        {"the log alone", {".log.edt"}, false},
        {"extract and log of a new roster that is not there", {".edt", ".log.edt"}, false},
        {"a roster the log did not store", {".ros.edt", ".edt", ".log.edt"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f;
        f.prompts.answers = {Answer::Yes};
        ASSERT_EQ(f.session->ImportCommand(JuneRoster("0800")), ImportOutcome::Extracted);
        ASSERT_TRUE(f.session->SaveToDisk().complete);
        const std::string savedRoster = Bytes(f.MonthFile(6, ".ros"));
        const std::string savedExtract = Bytes(f.MonthFile(6, ".ext"));
        // A new roster with its extract and log, as a run leaves them, then the losses.
        f.prompts.answers = {Answer::Yes, Answer::Yes};
        ASSERT_EQ(f.session->ImportCommand(JuneRoster("0815")), ImportOutcome::Extracted);
        for (const char* ext : {".ros.edt", ".edt", ".log.edt"})
            ASSERT_TRUE(f.Exists(f.MonthFile(6, ext))) << ext;
        if (c.otherRoster) WriteRosterFile(f.MonthFile(6, ".ros.edt"), JuneRoster("0830"));
        for (const char* ext : {".ros.edt", ".edt", ".log.edt"})
            if (std::find(c.kept.begin(), c.kept.end(), std::string_view(ext)) == c.kept.end())
                fs::remove(f.MonthFile(6, ext));

        StartAgain(f, {});  // nothing is asked: the scripted prompts fail on a question
        EXPECT_TRUE(Said(f, "The unsaved work an earlier run left for June 10 is not whole"));
        for (const char* ext : c.kept) {
            const fs::path file = f.MonthFile(6, ext);
            EXPECT_FALSE(f.Exists(file)) << ext;
            EXPECT_TRUE(f.Exists(file.string() + ".aside")) << ext;
            EXPECT_TRUE(Said(f, file.string() + ".aside")) << ext;
        }
        EXPECT_FALSE(f.session->YearChanged());
        EXPECT_EQ(f.session->LeftoverWorkText(), "");
        ASSERT_TRUE(f.session->SaveToDisk().complete);
        EXPECT_EQ(Bytes(f.MonthFile(6, ".ros")), savedRoster);
        EXPECT_EQ(Bytes(f.MonthFile(6, ".ext")), savedExtract);
    }
}

TEST(UnsavedWork, TheRosterOnFileAgainChangesNothingUnlessTheUserAsksToLoseCorrections) {
    SessionFixture f;
    f.prompts.answers = {Answer::Yes};
    ASSERT_EQ(f.session->ImportCommand(JuneRoster("0800")), ImportOutcome::Extracted);
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    const std::string read = Bytes(f.MonthFile(6, ".ext"));

    // Without corrections: nothing asked, nothing written, the user told.
    f.prompts.answers = {Answer::Yes};
    f.prompts.messages.clear();
    ASSERT_EQ(f.session->ImportCommand(JuneRoster("0800")), ImportOutcome::Extracted);
    EXPECT_TRUE(f.session->RosterUnchanged());
    EXPECT_TRUE(Said(f, "June 10 was left unchanged: its roster is the one on file."));
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".edt")));
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".log.edt")));
    EXPECT_FALSE(f.session->YearChanged());

    ASSERT_TRUE(f.session->CommitEdit(1, kColArr, "0935"));
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    const std::string corrected = Bytes(f.MonthFile(6, ".ext"));
    const std::string log = Bytes(f.MonthFile(6, ".log"));

    // With one: the question names it; No keeps the month, log and figures as they are.
    f.prompts.answers = {Answer::Yes, Answer::No};
    f.prompts.messages.clear();
    ASSERT_EQ(f.session->ImportCommand(JuneRoster("0800")), ImportOutcome::Extracted);
    ASSERT_GE(f.prompts.messages.size(), 2u);
    EXPECT_EQ(f.prompts.messages[1].title, kRereadRosterTitle);
    EXPECT_EQ(f.prompts.messages[1].text,
              "The roster for June 10 is the one on file.  Read it again and discard the 1 "
              "correction made to its extract since it was read?");
    EXPECT_EQ(f.session->ExtractGrid().Cell(1, kColArr), "0935");
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    EXPECT_EQ(Bytes(f.MonthFile(6, ".ext")), corrected);
    EXPECT_EQ(Bytes(f.MonthFile(6, ".log")), log);

    // Yes reads it again, as Revert does without asking.
    f.prompts.answers = {Answer::Yes, Answer::Yes};
    ASSERT_EQ(f.session->ImportCommand(JuneRoster("0800")), ImportOutcome::Extracted);
    EXPECT_FALSE(f.session->RosterUnchanged());
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    EXPECT_EQ(Bytes(f.MonthFile(6, ".ext")), read);
    ASSERT_TRUE(f.session->CommitEdit(1, kColArr, "0935"));
    f.session->Revert();
    EXPECT_EQ(f.session->ExtractGrid().Cell(1, kColArr), "0930");
}

}  // namespace
}  // namespace venquil::test
