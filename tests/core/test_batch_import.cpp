// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The batch import (what `venquil-cli import` runs) on a real program folder, answered by
// scripted prompts: which rosters go where, and that an import that fails leaves nothing of
// its own behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "session/batch_import.h"
#include "store/import_mark.h"
#include "store/save_journal.h"
#include "support.h"
#include "util/files.h"

namespace venquil::test {
namespace {

namespace fs = std::filesystem;

// Holds the fixture program folder ("home") and the roster texts that the tests copy into the
// inbox by name.
const fs::path kFixtures = fs::path(VENQUIL_SOURCE_DIR) / "tests" / "fixtures" / "cli";

// Answers every field correction by stopping the walk, as a program that cannot ask does.
class StoppingCorrector : public FieldCorrector {
public:
    // Throws instead of returning an outcome, so a roster with a field to correct leaves
    // ImportRosterBatch as std::runtime_error; the Correction case below expects exactly that.
    CorrectionOutcome Correct(TextGrid&, int, int, const std::string&) override {
        throw std::runtime_error("a field needs correcting");
    }
};

// Each test gets its own TempDir holding a fresh copy of the fixture home and an empty inbox
// beside it, so no test sees another's saved months.
class BatchImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = dir_.path() / "home";
        fs::copy(kFixtures / "home", home_);
        inbox_ = dir_.path() / "inbox";
        fs::create_directories(inbox_);
        tables_ = LoadStationTables(home_);
        base_.programFolder = home_;
        // Pins the date the batch works from, so results do not follow the real clock.
        base_.today = SerialFromYmd({2011, 1, 15});
    }
    // A fresh batch per call over the shared context, tables, settings, prompts, corrector and
    // log; tests set taxYear, beforeRoster or beforeSave on it before importing.
    RosterBatch Batch() {
        return RosterBatch(base_, tables_, settings_, prompts_, corrector_, *log_);
    }
    // std::filesystem::copy_file throws when the target exists, which is why the failure loop
    // clears the inbox before each case.
    void Copy(const char* fixture, const char* as) {
        fs::copy_file(kFixtures / fixture, inbox_ / as);
    }
    // Every file under the User tree, as "10-11/0510.ext".
    std::vector<std::string> UserFiles() const {
        std::vector<std::string> out;
        const fs::path user = home_ / "User";
        // After a test removes the User tree, this gives an empty list instead of an iterator
        // error.
        if (!fs::exists(user)) return out;
        // Lists regular files only, so an empty tax-year folder left behind does not count.
        for (const auto& e : fs::recursive_directory_iterator(user))
            if (e.is_regular_file()) out.push_back(e.path().lexically_relative(user).string());
        // Sorted so that comparisons do not depend on directory iteration order.
        std::sort(out.begin(), out.end());
        return out;
    }

    TempDir dir_;
    fs::path home_, inbox_;
    StationTables tables_;
    MemorySettingsStore settings_;
    ScriptedPrompts prompts_;
    StoppingCorrector corrector_;
    // Initialised from dir_, which is declared earlier and so already exists; the log is given the
    // temp root, not home_.
    std::unique_ptr<DiagnosticLog> log_ = std::make_unique<DiagnosticLog>(dir_.path());
    ProgramContext base_;
};

TEST_F(BatchImportTest, EachRosterGoesIntoItsOwnTaxYearOrOnlyTheYearAskedFor) {
    Copy("may-worked-example.txt", "1.txt");
    Copy("june-turnround.txt", "2.txt");
    // The third roster is the June turnround with its first "2010" changed to "2011", so it is
    // June of the following tax year.
    std::string next = *ReadWholeFile(kFixtures / "june-turnround.txt");
    next.replace(next.find("2010"), 4, "2011");
    WriteFileAtomic(inbox_ / "3.txt", next);
    WriteFileAtomic(inbox_ / "4.txt", "shopping list");

    RosterBatch only = Batch();
    // Restricted to 11-12, only 3.txt is imported; 1.txt and 2.txt are skipped as 10-11, 4.txt as
    // not a roster.
    only.taxYear = "11-12";
    // Naming the inbox folder imports every file in it.
    const BatchResult first = ImportRosterBatch(only, {inbox_});
    EXPECT_EQ(first.outcome, BatchOutcome::Imported);
    EXPECT_EQ(first.imported, (std::vector<std::string>{"June 11"}));
    ASSERT_EQ(first.skipped.size(), 3u);
    EXPECT_NE(first.skipped[0].find("belongs to tax year 10-11, not 11-12"), std::string::npos);
    EXPECT_NE(first.skipped[2].find("4.txt: it is not a roster"), std::string::npos);
    // Only the 11-12 month is written: its .ext, .log and .ros, plus LogsKept.txt.
    EXPECT_EQ(UserFiles(), (std::vector<std::string>{"11-12/0611.ext", "11-12/0611.log",
                                                     "11-12/0611.ros", "11-12/LogsKept.txt"}));

    RosterBatch all = Batch();
    std::vector<std::string> told;
    // Called once per roster with the file and its month label, in import order.
    all.beforeRoster = [&](const fs::path& f, const std::string& m) {
        told.push_back(f.filename().string() + " " + m);
    };
    // Naming the two files reads only them; 3.txt and 4.txt are left alone, and the one tax year
    // holding both months is saved once.
    const BatchResult second = ImportRosterBatch(all, {inbox_ / "1.txt", inbox_ / "2.txt"});
    EXPECT_EQ(second.outcome, BatchOutcome::Imported);
    EXPECT_EQ(second.imported, (std::vector<std::string>{"May 10", "June 10"}));
    EXPECT_EQ(told, (std::vector<std::string>{"1.txt May 10", "2.txt June 10"}));
    EXPECT_EQ(second.savedYears, (std::vector<std::string>{"10-11"}));
}

// The files an import writes wait in one batch until the save; a second roster of a month
// still finds the first under its names: it is asked about, replaces it, and the month is
// saved as the second gives it, with nothing waiting left behind.
TEST_F(BatchImportTest, ASecondRosterOfAMonthInOneImportReplacesTheFirst) {
    Copy("may-worked-example.txt", "1.txt");
    Copy("may-layovers.txt", "2.txt");
    // One Yes for the "Roster Already On File" question raised when the second May arrives; a
    // second question would fail the test as unexpected.
    prompts_.answers.push_back(Answer::Yes);
    RosterBatch batch = Batch();
    const BatchResult r = ImportRosterBatch(batch, {inbox_});
    EXPECT_EQ(r.outcome, BatchOutcome::Imported);
    EXPECT_EQ(r.imported, (std::vector<std::string>{"May 10", "May 10"}));
    EXPECT_EQ(
        std::count_if(prompts_.messages.begin(), prompts_.messages.end(),
                      [](const AskedMessage& m) { return m.title == "Roster Already On File"; }),
        1);
    // No working file is left waiting, only the saved month and LogsKept.txt.
    EXPECT_EQ(UserFiles(), (std::vector<std::string>{"10-11/0510.ext", "10-11/0510.log",
                                                     "10-11/0510.ros", "10-11/LogsKept.txt"}));

    // The second roster alone gives the same month.
    const fs::path may = home_ / "User" / "10-11" / "0510";
    const std::string roster = *ReadWholeFile(may.string() + ".ros");
    const std::string extract = *ReadWholeFile(may.string() + ".ext");
    EXPECT_NE(roster.find("Period: 01May-31May 2010"), std::string::npos);
    // Clearing the User tree and 1.txt, then importing may-layovers alone, must give the same
    // bytes, so the second roster replaced the first whole instead of mixing with it.
    fs::remove_all(home_ / "User");
    fs::remove(inbox_ / "1.txt");
    RosterBatch alone = Batch();
    ASSERT_EQ(ImportRosterBatch(alone, {inbox_}).outcome, BatchOutcome::Imported);
    EXPECT_EQ(ReadWholeFile(may.string() + ".ros"), roster);
    EXPECT_EQ(ReadWholeFile(may.string() + ".ext"), extract);
}

TEST_F(BatchImportTest, AnImportThatFailsLeavesNothingOfItsOwn) {
    // Each way an import can fail before its save, over a folder with one good roster.
    enum class Fault { Unreadable, Refused, Correction, NoRoster };
    const struct {
        const char* name;
        Fault fault;
        BatchOutcome outcome;
    } cases[] = {
        {"a file the system will not read", Fault::Unreadable, BatchOutcome::Unreadable},
        {"the caller refuses before the save", Fault::Refused, BatchOutcome::NothingSaved},
        {"a field that needs correcting (the corrector throws)", Fault::Correction,
         BatchOutcome::Imported},
        {"no roster at all", Fault::NoRoster, BatchOutcome::NothingImported},
    };
    // Each case starts from an empty inbox and no User tree.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(inbox_);
        fs::remove_all(home_ / "User");
        fs::create_directories(inbox_);
        // Every case but NoRoster holds a good roster, so the failure must undo real work.
        if (c.fault != Fault::NoRoster) Copy("may-worked-example.txt", "1.txt");
        // 2.txt becomes a file the import cannot read, beside the good roster in the same batch.
        if (c.fault == Fault::Unreadable) fs::create_symlink("/proc/self/mem", inbox_ / "2.txt");
        // A roster with an invalid time, which sends the walk to StoppingCorrector.
        if (c.fault == Fault::Correction) Copy("may-invalid-time.txt", "0.txt");
        if (c.fault == Fault::NoRoster) WriteFileAtomic(inbox_ / "1.txt", "not a roster");
        RosterBatch batch = Batch();
        if (c.fault == Fault::Refused)
            batch.beforeSave = [] {
                return Outcome<>(Problem{ProblemKind::Unwritable, "no room"});
            };

        if (c.fault == Fault::Correction) {
            // Even when the import unwinds by exception, the check below still finds the User tree
            // empty.
            EXPECT_THROW(ImportRosterBatch(batch, {inbox_}), std::runtime_error);
        } else {
            const BatchResult r = ImportRosterBatch(batch, {inbox_});
            EXPECT_EQ(r.outcome, c.outcome);
            if (c.fault == Fault::Refused) {
                EXPECT_EQ(r.problems, (std::vector<Problem>{{ProblemKind::Unwritable, "no room"}}));
            }
            if (c.fault == Fault::Unreadable) {
                ASSERT_EQ(r.problems.size(), 1u);
                EXPECT_EQ(r.problems[0].kind, ProblemKind::Unreadable);
                EXPECT_NE(r.problems[0].text.find("2.txt: "), std::string::npos);
            }
        }
        // No month saved and no working file left: only the tax-year folder may remain.
        EXPECT_EQ(UserFiles(), std::vector<std::string>{});
    }
}

TEST_F(BatchImportTest, AMonthHoldingUnsavedWorkOfAnotherRunStopsTheImportAndIsKept) {
    Copy("may-worked-example.txt", "1.txt");
    RosterBatch first = Batch();
    // A first import saves May 10, whose files are kept to compare afterwards.
    ASSERT_EQ(ImportRosterBatch(first, {inbox_ / "1.txt"}).outcome, BatchOutcome::Imported);
    Copy("june-turnround.txt", "2.txt");
    const fs::path may = home_ / "User" / "10-11" / "0510";
    const std::string roster = *ReadWholeFile(may.string() + ".ros");
    const std::string extract = *ReadWholeFile(may.string() + ".ext");
    // Each set is one kind of leftover from another run; any one of them alone must stop the
    // import.
    const std::vector<std::vector<const char*>> leftovers = {
        {".edt", ".log.edt"}, {".ros.edt"}, {".log.edt"}};
    for (const auto& files : leftovers) {
        SCOPED_TRACE(files.front());
        // 32 'w' bytes, later checked to be unchanged.
        for (const char* ext : files) WriteFileAtomic(may.string() + ext, std::string(32, 'w'));
        RosterBatch batch = Batch();
        const BatchResult r = ImportRosterBatch(batch, {inbox_});
        EXPECT_EQ(r.outcome, BatchOutcome::NotExtracted);
        ASSERT_FALSE(r.problems.empty());
        EXPECT_EQ(r.problems[0].text,
                  "Unsaved work from an earlier run waits for May 10, so its roster was not "
                  "imported: restore or discard that work first.");
        for (const char* ext : files) {
            EXPECT_EQ(ReadWholeFile(may.string() + ext), std::string(32, 'w')) << ext;
            // Removed after each round so the next case sees only its own leftovers.
            fs::remove(may.string() + ext);
        }
        EXPECT_EQ(ReadWholeFile(may.string() + ".ros"), roster);
        EXPECT_EQ(ReadWholeFile(may.string() + ".ext"), extract);
        // June is not imported either: the whole import stops, not just May.
        EXPECT_FALSE(fs::exists(home_ / "User" / "10-11" / "0610.ext"));  // nothing imported
    }
}

TEST_F(BatchImportTest, TheRosterOnFileAgainLeavesASavedCorrectionUntouchedUnlessAsked) {
    Copy("may-worked-example.txt", "1.txt");
    RosterBatch first = Batch();
    ASSERT_EQ(ImportRosterBatch(first, {inbox_}).outcome, BatchOutcome::Imported);
    const fs::path may = home_ / "User" / "10-11" / "0510";
    const std::string read = *ReadWholeFile(may.string() + ".ext");
    {
        // Opens 10-11 as the program does without a window and saves a correction to May's first
        // row.
        WindowlessYear y(base_, "10-11", tables_, settings_, prompts_, corrector_, *log_);
        y.session->SelectMonth(ListIndexOfMonth(5));
        const std::string arr = y.session->ExtractGrid().Cell(1, kColArr);
        // Picks a value different from the current arrival so the edit is always a change.
        ASSERT_TRUE(y.session->CommitEdit(1, kColArr, arr == "2359" ? "2358" : "2359"));
        ASSERT_TRUE(y.session->SaveToDisk().complete);
    }
    const std::string corrected = *ReadWholeFile(may.string() + ".ext");
    const std::string log = *ReadWholeFile(may.string() + ".log");
    ASSERT_NE(corrected, read);

    // Named alone or in its folder, again and again: the question answered No (as a program
    // that cannot ask answers it), nothing changed.
    for (const fs::path& path : {inbox_ / "1.txt", inbox_, inbox_}) {
        prompts_.answers = {Answer::No};
        prompts_.messages.clear();
        RosterBatch again = Batch();
        const BatchResult r = ImportRosterBatch(again, {path});
        EXPECT_EQ(r.outcome, BatchOutcome::Imported);
        EXPECT_TRUE(r.imported.empty());
        // A roster declined on reread counts as unchanged, neither imported nor skipped.
        EXPECT_EQ(r.unchanged, (std::vector<std::string>{"May 10"}));
        EXPECT_TRUE(r.skipped.empty());
        ASSERT_FALSE(prompts_.messages.empty());
        EXPECT_EQ(prompts_.messages[0].title, kRereadRosterTitle);
        EXPECT_NE(prompts_.messages[0].text.find("discard the 1 correction made"),
                  std::string::npos);
        // The saved correction and its log stay byte for byte.
        EXPECT_EQ(ReadWholeFile(may.string() + ".ext"), corrected);
        EXPECT_EQ(ReadWholeFile(may.string() + ".log"), log);
    }
    EXPECT_EQ(UserFiles(), (std::vector<std::string>{"10-11/0510.ext", "10-11/0510.log",
                                                     "10-11/0510.ros", "10-11/LogsKept.txt"}));

    // Asked for (the question answered Yes), the roster is read again over the correction.
    prompts_.answers.push_back(Answer::Yes);
    RosterBatch reread = Batch();
    const BatchResult r = ImportRosterBatch(reread, {inbox_});
    EXPECT_EQ(r.imported, (std::vector<std::string>{"May 10"}));
    EXPECT_TRUE(std::any_of(prompts_.messages.begin(), prompts_.messages.end(),
                            [](const AskedMessage& m) { return m.title == kRereadRosterTitle; }));
    // Answered Yes, the extract goes back to the fresh read and the correction is dropped.
    EXPECT_EQ(ReadWholeFile(may.string() + ".ext"), read);
}

TEST_F(BatchImportTest, ARosterTheSystemFailsToReadWhenItIsExtractedFailsTheImport) {
    // The file read well when the import looked at it and fails when it is read for its
    // month: the import fails whole, as a file that could not be read at all does.
    Copy("may-worked-example.txt", "1.txt");
    Copy("june-turnround.txt", "2.txt");
    RosterBatch batch = Batch();
    // Runs between the import's first look and the read for the month; swapping 2.txt for an
    // unreadable file here makes that second read fail.
    batch.beforeRoster = [&](const fs::path& file, const std::string&) {
        if (file.filename() != "2.txt") return;
        fs::remove(file);
        fs::create_symlink("/proc/self/mem", file);
    };
    const BatchResult r = ImportRosterBatch(batch, {inbox_});
    EXPECT_EQ(r.outcome, BatchOutcome::Unreadable);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].text.find("2.txt: "), std::string::npos) << r.problems[0].text;
    // May from 1.txt is not saved either; the import fails whole.
    EXPECT_EQ(UserFiles(), std::vector<std::string>{});
}

TEST_F(BatchImportTest, TheNextWriterRemovesTheWorkingFilesOfAStoppedImportAndNothingElse) {
    const fs::path user = home_ / "User";
    const fs::path year = user / "10-11";
    fs::create_directories(year);
    struct Case {
        const char* name;
        std::string mark;
        bool removed;
    };
    const Case cases[] = {
        {"a whole mark", "venquil import 1\n10-11/0510.edt\n10-11/0510.log.edt\nend\n", true},
        {"a mark cut short", "venquil import 1\n10-11/0510.edt\n10-11/0510.log.edt\n", false},
        {"a mark naming a file outside", "venquil import 1\n10-11/0510.edt\n../x.edt\nend\n",
         false},
    };
    // Each round rewrites three working files and a mark naming two of them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"0510.edt", "0510.log.edt", "0610.edt"})
            WriteFileAtomic(year / f, "work");
        WriteFileAtomic(ImportMarkPath(user), c.mark);
        // Only a mark ending with "end" that names files inside User has those files removed: 2
        // here, otherwise none.
        const FolderRecovery r = RecoverProgramFolder(home_);
        EXPECT_EQ(r.removedImportFiles, c.removed ? 2 : 0);
        EXPECT_EQ(fs::exists(year / "0510.edt"), !c.removed);
        EXPECT_EQ(fs::exists(year / "0510.log.edt"), !c.removed);
        // 0610.edt is in no mark, so every case keeps it.
        EXPECT_TRUE(fs::exists(year / "0610.edt"));  // not the import's
        // The mark is removed in every case, even when the files it names are kept.
        EXPECT_FALSE(fs::exists(ImportMarkPath(user)));
    }
}

}  // namespace
}  // namespace venquil::test
