// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's state and procedures without the window: the month store of one tax
// year, extraction, correction, the proportion pass, import, backup and closing. It talks
// to the user only through Prompts and View; the desktop program and venquil-cli own one.
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/calendar.h"
#include "app/context.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "app/view.h"
#include "editing/row_validation.h"
#include "extract/station_tables.h"
#include "schedule/schedule.h"
#include "store/correction_log.h"
#include "store/month_files.h"
#include "store/month_record.h"
#include "store/save_journal.h"
#include "update/update_check.h"
#include "util/problem.h"
#include "util/text_grid.h"

namespace venquil {

// Why a file of an import was not imported.
enum class SkipKind {
    NotARoster,    // not a roster (or a roster without a month): nothing to import
    OtherTaxYear,  // a roster of another tax year
    Unreadable,    // the file is there but could not be read: a failure
    Unchanged,     // the roster on file: its month was left as it was
    NotExtracted,  // a roster whose month or files could not be written: a failure
};

struct ImportReport {
    int imported = 0;
    bool partial = false;  // some rosters belonged to another tax year
    // Files that were not imported, each with the reason ("x.txt: it is not a roster").
    std::vector<std::string> skipped;
    // The same files by name (no folder) and kind, in the same order.
    std::vector<std::pair<std::string, SkipKind>> skippedKinds;
    std::vector<std::string> months;  // CurrentMonthYear of each imported roster
    // CurrentMonthYear of each roster that was the one on file: its month was left as it was.
    std::vector<std::string> unchanged;
    std::string text;  // the "Import Report" message, empty when none
};

// The question asked before a roster that is the one on file is read again over the
// corrections made since; No (the answer of a program that cannot ask) changes nothing.
inline constexpr const char* kRereadRosterTitle = "Roster Unchanged";

enum class ImportOutcome { Extracted, ChooseFolder, Cancelled };

// What a save did not do. Every month not named was saved whole.
struct SaveResult {
    bool complete = true;
    std::vector<Problem> problems;  // one line each, naming the month or file
    // Whether every month is saved: whole, or with only steps left that the next writer
    // makes (Unfinished), or not confirmed on the disk (Unconfirmed).
    bool Saved() const {
        return std::all_of(problems.begin(), problems.end(), [](const Problem& p) {
            return p.kind == ProblemKind::Unfinished || p.kind == ProblemKind::Unconfirmed;
        });
    }
};

// What a backup copied, and the files it could not copy (one message each).
struct BackupResult {
    int copied = 0;
    std::vector<Problem> failed;
};

// Placement of the main window as the settings keep it (twips); nullopt when minimised.
struct WindowPlacement {
    int state = 2;  // 0 normal, 2 maximised
    int left = 1000, top = 1000, width = 6500, height = 6500;
};

// How a program runs its Session; fixed at construction.
struct SessionOptions {
    // Whether months that could not be saved stay as unsaved work (the desktop program);
    // venquil-cli abandons them and says so itself.
    bool keepsUnsavedWork = true;
    // Whether a window shows the month; venquil-cli, which shows none, skips the reload of
    // the month after a save.
    bool showsMonth = true;
    // Whether Load offers back the working copies a stopped run left (the desktop program);
    // venquil-cli leaves them for it.
    bool offersLeftovers = true;
    // Whether a failure the caller is given (Failures, SaveResult) is also told in a message
    // box: the desktop program tells it there; venquil-cli lists what it is given itself.
    bool tellsFailures = true;
    // Opened while another Venquil holds the program folder: nothing is written, removed or
    // offered back; whatever would write says so and does nothing.
    bool readOnly = false;
    // The desktop program that holds the folder: the tax year and month in use are stored as
    // soon as the year changes (so a start after a crash, and a read-only Venquil, open the
    // year being worked on), and a station table is written as soon as a code is filed in it
    // (so venquil-cli sees it and a killed run keeps it). venquil-cli keeps its own.
    bool keepsPlaceAndTables = false;
    // Called before each file of a save is replaced; tests make it throw to stop a save
    // half-way, as a crash would.
    std::function<void(const std::filesystem::path&)> beforeSaveStep;
};

class Session {
public:
    Session(ProgramContext& ctx, StationTables& tables, SettingsStore& settings, Prompts& prompts,
            View& view, DiagnosticLog& log, SessionOptions options = {});

    // ---- state the window shows; it changes only through the operations below
    const ProgramContext& Context() const { return ctx; }
    const StationTables& Tables() const { return tables; }
    // The extract grid of the month shown and its tax schedule. A window holds these
    // references and hears of every change through View.
    const TextGrid& ExtractGrid() const { return Fg1; }
    const TextGrid& ScheduleGrid() const { return Fg2; }
    Tab SelectedTab() const { return selectedTab_; }
    const MonthPaths& Paths() const { return paths; }             // the files of the month shown
    const std::string& RosterView() const { return rosterView; }  // what the roster view shows
    bool RosterOnFile() const { return rosterOnFile; }  // RosterView is the month's roster
    // The totals of the year's months, by calendar month - 1.
    const std::array<MonthTotals, 12>& YearTotals() const { return monthTotals; }
    std::optional<float> NonUKProportion() const { return nonUKProportion_; }
    const std::string& ProportionPanel() const { return proportionPanel; }
    // The twelve "April 10" ... "March 11", and the entry the list shows.
    const std::vector<std::string>& MonthList() const { return monthList; }
    int MonthListIndex() const { return monthListIndex; }
    bool YearChanged() const { return yearChanged_; }
    // The user chose to correct the rows of the month shown by hand.
    bool CorrectionCancelled() const { return correctionCancelled_; }
    bool RecalculatingAll() const { return recalculatingAll_; }  // the proportion pass runs
    bool BackupOnExit() const { return backupOnExit; }           // "Backup on Exit"
    // "Print Month/Year Header on Tax Schedules"
    bool PrintHeader() const { return printHeader; }
    const std::string& UpdateLocation() const { return updateLocation; }
    // Set by the update check of a capture, read at closing.
    const UpdateState& Update() const { return update; }
    const SessionOptions& Options() const { return options_; }

    // The options panel's check boxes, stored at closing.
    void SetBackupOnExit(bool on) { backupOnExit = on; }
    void SetPrintHeader(bool on) { printHeader = on; }
    void SetUpdate(UpdateState state) { update = std::move(state); }
    // Another Venquil holds (or gave up) the program folder: while read-only nothing is
    // written, removed or offered back.
    void SetReadOnly(bool readOnly) {
        options_.readOnly = readOnly;
        options_.offersLeftovers = !readOnly;
    }
    // Rosters captured online wait here, numbered for the run, until they are imported.
    TempRosterStore& TempRosters() { return tempRosters; }

    bool MonthEdited(int month) const { return edited_[month]; }
    bool MonthHasWorkingCopy(int month) const { return hasWorkingCopy_[month]; }
    bool MonthHasNewRoster(int month) const { return stagedRoster_[month]; }
    bool MonthNeedsTotals(int month) const { return needsTotals_[month]; }
    const MonthTotals& TotalsOf(int month) const { return monthTotals[month - 1]; }
    // Calendar month `month`'s tax schedule without showing the month: the month shown is
    // the grid in view, as edited; any other is built from its working copy when it has
    // one, else from its saved extract. Asks nothing; what of the file could not be read
    // is added to `problems`.
    TextGrid ScheduleOfMonth(int month, MonthTotals* totals = nullptr,
                             std::vector<Problem>* problems = nullptr) const;
    // The extract ScheduleOfMonth builds calendar month `month`'s schedule from.
    TextGrid ExtractOfMonth(int month, std::vector<Problem>* problems = nullptr) const;
    // The files of calendar month `month` of the loaded tax year.
    MonthPaths PathsOfMonth(int month) const;

    // The correction log of calendar month `month`: the entries committed by earlier saves
    // (as far as its file can be read) followed by those this session recorded since, which
    // the next save commits. Every change made to the month's extract after it was read from
    // its roster is there, in order, with the digests of its files at each save.
    std::vector<CorrectionEntry> CorrectionsOf(int month) const;
    // Whether calendar month `month`'s saved roster and extract are those its log's last
    // save recorded.
    MonthRecordCheck RecordCheckOf(int month) const;

    // Answers the field corrections: the prompts by default; venquil-cli puts its own.
    void SetCorrector(FieldCorrector* corrector) { corrector_ = corrector; }
    // The months of this tax year whose working files on disk no session has adopted ("April
    // 10, May 10"): work a run that stopped left unsaved. Work the user discarded is not
    // named. Empty when there is none.
    std::string LeftoverWorkText() const;
    // Whether calendar month `month` has working files on disk that no session adopted and
    // the user did not discard: work of an earlier run, which only the user may restore or
    // discard.
    bool HoldsLeftoverWork(int month) const;

    // ---- the window's load and closing
    void Load();
    // The load at the program's start: when the year it opens holds no unsaved work of a run
    // that stopped but another year does, offers that year's work (naming the year) and on
    // Yes opens that year with it restored.
    void LoadAtStart();
    // Closing steps 1-7. False when the user cancelled and the program stays.
    bool Close(const std::optional<WindowPlacement>& placement);

    // ---- months
    void FillCombo();
    void ClickTheRightMonth();
    // The user picks list entry `index` (0 = April).
    void SelectMonth(int index);
    // Saves every month with changes. `staged`, when given, is a batch the caller has joined
    // whose files (an import's working copies) wait for their names: the save's own files
    // join it, and one flush makes them all durable before any is named (see CommitSave).
    SaveResult SaveToDisk(FlushBatch* staged = nullptr);
    // True when the year should be saved; `cancel` set when the user cancelled.
    bool CheckChanges(bool& cancel);
    // Asks whether to save the year's changes, then saves or discards them. False when the
    // user cancelled or the save did not complete (the working copies then stay).
    bool SaveOrDiscardChanges();
    // Deletes every working copy of the current tax year.
    void DiscardWorkingCopies();
    // Deletes the working copies this session wrote and forgets its unsaved changes.
    void AbandonChanges();

    // What could not be written or read since the last ClearFailures, one line each. The
    // user has been told through Prompts; callers that report differently (venquil-cli)
    // read them here.
    const std::vector<Problem>& Failures() const { return failures_; }
    void ClearFailures() { failures_.clear(); }

    // ---- month files
    void LoadExtractGrid();
    void LoadRosterText();
    // The rosters that new ones replaced in the month shown, kept beside its files at the
    // save (store/month_files.h), the latest first; and the text of one of them, or why it
    // cannot be read. The current roster is RosterView.
    std::vector<RosterVersion> RosterVersionsShown() const;
    std::string RosterVersionText(size_t index) const;
    // Stores a new roster, asking before replacing a different one; empties `roster` on
    // Cancel (no problem) and when it could not be stored (the problem).
    Outcome<> SaveRosterFile(std::string& roster);
    // Writes the grid as the month's working copy (all rows at once, atomically). With
    // `emptied`, a grid without duties is written as an empty working copy: the save then
    // removes the month's saved extract.
    Outcome<> WriteWorkingCopy(bool emptied = false);

    // ---- extraction and checking
    // Stores the roster and extracts it into the month shown. A problem when the roster was
    // refused or its rows could not be stored (the user has been told); no problem when the
    // user cancelled or chose to correct the rows by hand.
    // A roster that is the one on file changes nothing: the month is left as it is and
    // RosterUnchanged says so. When corrections were made since the roster was read, the
    // user is asked (title kRereadRosterTitle) whether to read it again and lose them.
    // A month holding unsaved work of an earlier run that nobody restored is refused.
    Outcome<> Extract(std::string& roster);
    // The last Extract left the month as it was: its roster is the one on file.
    bool RosterUnchanged() const { return rosterUnchanged_; }
    bool ValidateExtract();
    void ShowNonUKProportion(bool forceAll);
    void SortExtract();

    // ---- editing the extract grid
    // A finished cell edit; returns whether the cell took the text.
    bool CommitEdit(int row, int column, std::string text);
    // The Delete key on a cell.
    void DeleteKey(int row, int column);
    void InsertRow(int at);
    // Typing into the schedule grid: the shown cell takes the text as it is, unchecked and
    // unstored, until the schedule is next built. Enter on its last row adds an empty row.
    void EditScheduleCell(int row, int column, std::string text);
    void AppendScheduleRow();
    void SelectTab(Tab tab);

    // ---- tax years
    std::vector<std::string> TaxYearLabels() const;
    // Switches to another tax year; false when the user cancelled.
    bool LoadTaxYear(const std::string& label);
    BackupResult BackUpData();

    // ---- import
    bool CheckClipboard(const std::string& clipboardText);
    ImportOutcome ImportCommand(const std::string& clipboardText);
    // `by` says in the months' logs what made the changes: an import, or the online capture
    // whose captured rosters these are.
    ImportReport ImportRosterFolder(const std::filesystem::path& folder,
                                    bool temporaryFolder = false, ChangeBy by = ChangeBy::Import);
    // The folder import over a list of files; `folder` names them in the "No Valid Files!"
    // message, which the temporary roster folder does not give.
    ImportReport ImportRosterFiles(const std::vector<std::filesystem::path>& files,
                                   const std::filesystem::path& folder, bool temporaryFolder,
                                   ChangeBy by = ChangeBy::Import);
    // The roster recognised last (RosterFound) becomes the month shown; false when the
    // month could not be left (a correction was cancelled).
    bool SelectRosterMonth();
    void ExtractClipboardRoster();  // the last start-up step
    void Revert();

    // ---- output helpers
    std::string SaveRostersAsTextMessage(int count, const std::filesystem::path& folder) const;

private:
    ProgramContext& ctx;
    StationTables& tables;
    TextGrid Fg1;  // extract grid of the month shown
    TextGrid Fg2;  // its tax schedule
    Tab selectedTab_ = Tab::Extract;
    MonthPaths paths;
    std::string rosterView;
    bool rosterOnFile = false;
    std::array<MonthTotals, 12> monthTotals;
    std::optional<float> nonUKProportion_;
    std::string proportionPanel;
    std::vector<std::string> monthList;
    int monthListIndex = -1;
    bool yearChanged_ = false;  // changes go through SetYearChanged
    bool correctionCancelled_ = false;
    bool recalculatingAll_ = false;
    bool backupOnExit = true;
    bool printHeader = false;
    TempRosterStore tempRosters;
    UpdateState update;
    std::string updateLocation{kDefaultUpdateLocation};
    SessionOptions options_;

    // Leaves the month shown: validates, sorts and writes it when edited. False when it
    // cannot be left (a correction was cancelled, or its rows could not be written).
    bool LeaveShownMonth();
    // April's duties of 1 to 5 April set aside for the previous March; a problem when they
    // could not be kept (the month then stays as it is in view).
    Outcome<> MoveEarlyAprilDuties();
    void LoadChosenMonth();
    void OfferLeftoverWork();
    // Tells the user that the roster just imported left its month as it was.
    void SayRosterUnchanged();
    // The months of tax year `label` with working files on disk that the user has not
    // discarded.
    std::vector<int> LeftoverMonths(const std::string& label) const;
    // Stores the tax year and month in use, when they are this session's to store.
    void StoreYearInUse();
    // Writes the station table a code was just filed in; says so when it cannot.
    void StoreFiledStation(StationType type);
    // A new roster left without its extract by a run that stopped between writing the two:
    // extracted again when no question needs an answer (true), else false.
    bool ExtractLoneRoster(int month);
    // Whether the working files of a month were all left by one run: a new roster on its
    // own, or a log beside the extract whose last stored roster is the working roster.
    static bool WorkingSetIsWhole(const MonthPaths& p);
    // Renames a working file that cannot be restored to "<name>.aside" (or ".aside2", ...)
    // so that it is neither offered back nor lost; says where it went, or why it stayed.
    static std::string SetAside(const std::filesystem::path& file);
    // Writes the rows in view as the month's working copy after a change the user made, so
    // that a run that is killed loses at most the cell being typed.
    void KeepDraft();
    // Working files the user discarded that could not be removed, as "path|size|time"
    // entries of the settings, so that they are never offered back.
    std::vector<std::string> DiscardedWork() const;
    void SetDiscardedWork(const std::vector<std::string>& entries);
    void ShowTab(Tab tab);
    void SetYearChanged(bool changed) {
        if (yearChanged_ == changed) return;
        yearChanged_ = changed;
        view_.UnsavedChangesChanged(changed);
    }
    // Announces a change of a whole grid around `change`.
    void ResetGrid(Grid grid, const std::function<void()>& change);
    void RebuildSchedule();
    void TotalMonthFromFiles(int month);
    // Month `month`'s schedule built from its working copy when it has one, else from its
    // saved extract, whichever month is shown.
    TextGrid ScheduleFromFiles(int month, MonthTotals* totals,
                               std::vector<Problem>* problems) const;
    TextGrid ExtractFromFiles(int month, std::vector<Problem>* problems) const;
    void SetEdited(int month, bool edited) { edited_[month] = edited; }
    void MarkEdited();  // an accepted edit or deletion
    // A failure met again (a working copy written at each step of an extraction on a full
    // disk) is one line.
    const Problem& Fail(ProblemKind kind, std::string text) {
        Problem p{kind, std::move(text)};
        const auto known = std::find(failures_.begin(), failures_.end(), p);
        return known != failures_.end() ? *known : failures_.emplace_back(std::move(p));
    }
    // Tells the user of a failure the caller is also given, when this program tells them so.
    void TellFailure(const std::string& text) {
        if (options_.tellsFailures) prompts_.MessageBox(text, Buttons::Ok, Icon::Exclamation, "");
    }
    // A file the system could not read is a failure of the operation that needed it;
    // damaged records are only reported.
    void FailOnUnreadable(const std::vector<Problem>& problems) {
        for (const Problem& p : problems)
            if (p.kind == ProblemKind::Unreadable) failures_.push_back(p);
    }
    FieldCorrector& Corrector();

    // ---- the months' correction logs (session_log.cpp)
    // Adds an entry to `month`'s pending log, stamped with the time and changeBy_, and
    // writes the pending log beside the working copy.
    void Record(int month, CorrectionEntry entry);
    // Writes the month's pending log beside its working copy; a failure is told once and
    // the entries are kept for the save.
    void WritePendingLog(int month);
    void RecordAnswer(const FieldAnswer& answer);
    // An answer to a question about a field: recorded, and a filed code stored.
    void Answered(const FieldAnswer& answer);
    // Tells once, at the load of a tax year, of months whose files changed since their last
    // save or lost the record of it, and of logs that could not be read whole.
    void ReviewMonthLogs();
    // Reads back the pending log a stopped run left with the working copy of `month`.
    void AdoptPendingLog(int month);
    // Adds to `steps` the replacement of the log of the month whose files `p` names: its
    // readable lines, `entries` and the digests of the files as `steps` leave them. Files
    // written for it are added to `staged`. Throws FileError when they cannot be written.
    // `lines` are the roster lines of the extract's records as the save leaves them; without
    // them the last save's are kept when the extract is the one that save left.
    // Keeps the month's roster on file, which the save's next step replaces, as a version:
    // staged under a temporary name, named by a step of the save.
    void StageRosterVersion(const MonthPaths& p, std::vector<SaveStep>& steps,
                            std::vector<std::filesystem::path>& staged) const;
    void StageLog(const MonthPaths& p, std::vector<CorrectionEntry> entries,
                  std::vector<SaveStep>& steps, std::vector<std::filesystem::path>& staged,
                  const std::vector<int>* lines = nullptr) const;
    // The roster lines of the records of month `m`'s saved extract, as its log's last save
    // recorded them; empty when the log does not say or the file is not what was saved.
    std::vector<int> SavedRowSources(int m) const;
    std::filesystem::path TaxYearFolderPath() const { return paths.strEditPath.parent_path(); }

    SettingsStore& settings_;
    Prompts& prompts_;
    View& view_;
    DiagnosticLog& log_;
    std::array<bool, 13> edited_{}, hasWorkingCopy_{}, needsTotals_{};
    std::array<bool, 13> stagedRoster_{};  // a new roster waits in ".ros.edt"
    // Working copies offered back from a run that stopped: their rows may not have been
    // checked, so the month is checked when it is shown.
    std::array<bool, 13> unchecked_{};
    bool draftFailed_ = false;     // the user has been told that a draft could not be written
    bool restoreUnasked_ = false;  // the user chose at the start to restore the year's work
    bool stagedOverlap_ = false;   // April's 1-5 April duties wait for the save
    std::vector<Problem> failures_;
    // The month whose rows Fg1 holds and whose files `paths` name (0 before the first load).
    int loadedMonth_ = 0;
    FieldCorrector* corrector_ = nullptr;
    bool rereading_ = false;        // Revert: the roster on file is read again as asked
    bool rosterUnchanged_ = false;  // see RosterUnchanged
    PromptCorrector promptCorrector_;
    // Log entries waiting for the save, by calendar month, and whether the month's pending
    // log file holds them all.
    std::array<std::vector<CorrectionEntry>, 13> pending_;
    std::array<bool, 13> pendingOnDisk_{};
    // The roster line of each record of a month's working copy as this run wrote it; empty
    // when not known (a working copy left by a run that stopped).
    std::array<std::vector<int>, 13> draftLines_;
    bool logFailed_ = false;  // the user has been told that a pending log could not be written
    ChangeBy changeBy_ = ChangeBy::You;  // what makes the changes being recorded
};

}  // namespace venquil
