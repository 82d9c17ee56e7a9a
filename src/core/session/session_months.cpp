// Moving between months, the month files of the month shown, and saving the tax year.
#include <algorithm>
#include <system_error>

#include "app/dates.h"
#include "extract/duty_parser.h"
#include "session/overlap.h"
#include "store/extract_record.h"
#include "store/save_journal.h"
#include "session/session.h"
#include "util/files.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {

namespace {
constexpr const char* kReadOnlyText =
    "This tax year is open read-only because another Venquil is using the program folder.  "
    "Nothing can be saved.";

bool FileExists(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}
}  // namespace

Session::Session(ProgramContext& c, StationTables& t, SettingsStore& settings, Prompts& prompts,
                 View& view, DiagnosticLog& log)
    : ctx(c),
      tables(t),
      Fg1(NewExtractGrid()),
      Fg2(1, kScheduleCols),
      settings_(settings),
      prompts_(prompts),
      view_(view),
      log_(log),
      promptCorrector_(prompts, view, t, c) {
    paths = SetMonthPaths(ctx);
    promptCorrector_.selectedTab = [this] { return selectedTab_; };
    promptCorrector_.showTab = [this](Tab tab) { ShowTab(tab); };
}

FieldCorrector& Session::Corrector() {
    return corrector_ ? *corrector_ : promptCorrector_;
}

void Session::Load() {
    printHeader = GetSetting(settings_, settings_keys::kPrintHeader, ctx) == "1";
    backupOnExit = GetSetting(settings_, settings_keys::kBackup, ctx) != "0";
    updateLocation = GetSetting(settings_, settings_keys::kUpdateLocation, ctx);
    auto capitalise = [](std::string& name) {
        for (size_t i = 1; i < name.size(); ++i) name[i] = ToLower(name[i]);
    };
    capitalise(ctx.FirstName);
    capitalise(ctx.LastName);
    SetYearChanged(false);
    edited_.fill(false);
    hasWorkingCopy_.fill(false);
    stagedRoster_.fill(false);
    stagedOverlap_ = false;
    needsTotals_.fill(false);
    for (auto& t : monthTotals) t = MonthTotals();
    monthList.clear();
    monthListIndex = -1;
    loadedMonth_ = 0;
    view_.TaxYearChanged(ctx.TaxYearLabel);
    if (offersLeftovers && !readOnly) OfferLeftoverWork();
    FillCombo();
    ShowNonUKProportion(true);
    view_.SetStatusPanel(StatusPanel::TaxYear, TaxYearPanelText(ctx.TaxYearLabel));
}

void Session::OfferLeftoverWork() {
    // Working copies on disk at load were left by a run that stopped before the user saved
    // or discarded them: they are the user's work and are offered back, never ignored.
    std::vector<int> months;
    for (int m : {4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3}) {
        const MonthPaths p = PathsOfMonth(m);
        std::error_code ec;
        if (fs::is_regular_file(p.strEditPath, ec) || fs::is_regular_file(p.strRosterEditPath, ec))
            months.push_back(m);
    }
    if (months.empty()) return;
    std::string names;
    for (int m : months) {
        if (!names.empty()) names += ", ";
        names += std::string(MonthName(m)) + " " + TwoDigits(YearOfMonthInLabel(m, ctx.TaxYearLabel));
    }
    const Answer a = prompts_.MessageBox(
        "Unsaved changes from an earlier run were found for " + names + ": restore them?",
        Buttons::YesNo, Icon::Question, "Unsaved Changes...");
    if (a != Answer::Yes) {
        DiscardWorkingCopies();
        return;
    }
    for (int m : months) {
        const MonthPaths p = PathsOfMonth(m);
        std::error_code ec;
        hasWorkingCopy_[m] = fs::is_regular_file(p.strEditPath, ec);
        stagedRoster_[m] = fs::is_regular_file(p.strRosterEditPath, ec);
        if (m == 4) stagedOverlap_ = fs::is_regular_file(p.strOverlapPath, ec);
    }
    SetYearChanged(true);
}

void Session::FillCombo() {
    monthList.clear();
    for (int i = 0; i < 12; ++i) {
        const int m = MonthOfListIndex(i);
        int year;
        if (ctx.CurrentMonth > 3) {
            year = m >= 4 ? ctx.CurrentYear : ctx.CurrentYear + 1;
        } else {
            year = m >= 4 ? ctx.CurrentYear - 1 + 100 : ctx.CurrentYear;
        }
        monthList.push_back(std::string(MonthName(m)) + " " + TwoDigits(year));
    }
    view_.FillMonthList(monthList.data(), static_cast<int>(monthList.size()));
    ClickTheRightMonth();
}

void Session::ClickTheRightMonth() {
    const int k = ListIndexOfMonth(ctx.CurrentMonth);
    if (monthListIndex != k) {
        monthListIndex = k;
        view_.SelectMonthInList(k);
    }
    LoadChosenMonth();
}

void Session::SelectMonth(int index) {
    if (index < 0 || index >= static_cast<int>(monthList.size()) || index == monthListIndex) return;
    CorrectionCancelled = false;
    if (!LeaveShownMonth()) {
        // The month shown stays; the list goes back to it.
        view_.SelectMonthInList(monthListIndex);
        return;
    }
    monthListIndex = index;
    view_.SelectMonthInList(index);
    LoadChosenMonth();
}

bool Session::LeaveShownMonth() {
    const int p = loadedMonth_;
    if (p == 0 || !edited_[p]) return true;
    ValidateExtract();
    if (CorrectionCancelled) {
        CorrectionCancelled = false;
        return false;
    }
    if (p == 4 && !MoveEarlyAprilDuties()) return false;
    SortExtract();
    // A month whose rows could not be written stays shown: they exist nowhere else.
    return WriteWorkingCopy(true);
}

bool Session::MoveEarlyAprilDuties() {
    std::string failure;
    if (!MoveOverlapDuties(Fg1, ctx, paths.strOverlapPath, prompts_, &view_, &failure))
        return true;
    edited_[4] = true;
    if (!failure.empty()) {
        Fail("The duties of 1 to 5 April could not be kept for March: " + failure);
        return false;
    }
    stagedOverlap_ = true;
    return true;
}

void Session::LoadChosenMonth() {
    const std::string& entry = monthList[monthListIndex];
    ctx.CurrentMonthName = entry.substr(0, entry.size() - 2);
    ctx.CurrentMonth = MonthOfListIndex(monthListIndex);
    ctx.CurrentYearText = entry.substr(entry.size() - 2);
    ctx.CurrentYear = static_cast<int>(LeadingNumber(ctx.CurrentYearText));
    ctx.CurrentMonthYear = ctx.CurrentMonthName + ctx.CurrentYearText;
    paths = SetMonthPaths(ctx);
    loadedMonth_ = ctx.CurrentMonth;
    view_.CurrentMonthChanged(monthListIndex);
    LoadRosterText();
    LoadExtractGrid();
    RebuildSchedule();
    if (!RecalculatingAll) ShowNonUKProportion(false);
}

void Session::LoadExtractGrid() {
    const int m = loadedMonth_ != 0 ? loadedMonth_ : ctx.CurrentMonth;
    if (hasWorkingCopy_[m] && !FileExists(paths.strEditPath)) {
        // Deleted behind the program's back: its changes are gone, and the month must not
        // look emptied when its saved extract is still there.
        hasWorkingCopy_[m] = false;
        const std::string problem = "The unsaved changes to " + ctx.CurrentMonthYear +
                                    " were lost: their file " + paths.strEditPath.string() +
                                    " has gone.";
        Fail(problem);
        prompts_.MessageBox(problem + "  The saved extract of " + ctx.CurrentMonthYear +
                                " is shown.",
                            Buttons::Ok, Icon::Exclamation, "");
    }
    const bool working = hasWorkingCopy_[m];
    std::vector<std::string> problems;
    ResetGrid(Grid::Extract, [&] {
        const MonthWindow window = MonthWindowOf(ctx.CurrentMonth, ctx.CurrentYear);
        Fg1 = LoadExtractFile(working ? paths.strEditPath : paths.strExtractPath, &window,
                              &problems);
    });
    if (working) {
        view_.ShowEditedState();
        view_.SetStatusPanel(StatusPanel::Saved, "Data has been edited but is not yet saved to disk");
    } else {
        view_.ShowSavedState();
        view_.SetStatusPanel(StatusPanel::Saved, "Data shown is saved to disk");
    }
    // A file the system could not read is a failure of the operation that needed it; damaged
    // records are only reported.
    for (const std::string& p : problems)
        if (p.rfind("Cannot read ", 0) == 0) Fail(p);
    if (!problems.empty()) {
        std::string text = "Some of the " + ctx.CurrentMonthYear + " extract could not be read:";
        for (const std::string& p : problems) text += "\r\n" + p;
        prompts_.MessageBox(text, Buttons::Ok, Icon::Exclamation, "");
    }
}

void Session::LoadRosterText() {
    const int m = loadedMonth_ != 0 ? loadedMonth_ : ctx.CurrentMonth;
    auto text = ReadRosterFile(stagedRoster_[m] ? paths.strRosterEditPath : paths.strRosterPath);
    rosterOnFile = text.has_value();
    rosterView = text ? *text : "No Roster On File.";
    view_.ShowRosterText(rosterView);
}

void Session::SaveRosterFile(std::string& roster) {
    const int m = loadedMonth_ != 0 ? loadedMonth_ : ctx.CurrentMonth;
    if (auto stored =
            ReadRosterFile(stagedRoster_[m] ? paths.strRosterEditPath : paths.strRosterPath)) {
        if (*stored == roster) return;
        ShowTab(Tab::Roster);
        view_.ShowRosterText(roster);
        const Answer a =
            prompts_.MessageBox("Save this roster in place of the existing roster file for " +
                                    ctx.CurrentMonthYear + "?",
                                Buttons::YesNoCancel, Icon::Question, "Roster Already On File");
        ShowTab(Tab::Extract);
        if (a == Answer::Cancel) {
            roster.clear();
            return;
        }
        if (a == Answer::No) return;
    }
    if (readOnly) {
        Fail(ctx.CurrentMonthYear + ": " + kReadOnlyText);
        prompts_.MessageBox(kReadOnlyText, Buttons::Ok, Icon::Exclamation, "");
        roster.clear();
        return;
    }
    // The new roster waits beside the saved one and replaces it with the month's extract
    // when the year is saved, so that roster and extract always belong together.
    try {
        WriteRosterFile(paths.strRosterEditPath, roster);
        stagedRoster_[m] = true;
        SetYearChanged(true);
    } catch (const std::exception& e) {
        Fail("The " + ctx.CurrentMonthYear + " roster was not stored: " + e.what());
        prompts_.MessageBox("The " + ctx.CurrentMonthYear +
                                " roster could not be stored, so it was not extracted.  " +
                                e.what(),
                            Buttons::Ok, Icon::Exclamation, "");
        roster.clear();
        return;
    }
    LoadRosterText();
}

bool Session::WriteWorkingCopy(bool emptied) {
    const int m = loadedMonth_ != 0 ? loadedMonth_ : ctx.CurrentMonth;
    if (readOnly) {
        Fail(ctx.CurrentMonthYear + ": " + kReadOnlyText);
        prompts_.MessageBox(kReadOnlyText, Buttons::Ok, Icon::Exclamation, "");
        return false;
    }
    try {
        if (WriteExtractFile(paths.strEditPath, Fg1, emptied) == 0 && !emptied)
            return true;  // nothing storable and nothing to empty: no working copy
    } catch (const std::exception& e) {
        Fail("The changes to " + ctx.CurrentMonthYear + " were not written: " + e.what());
        prompts_.MessageBox(std::string("The changes to ") + ctx.CurrentMonthYear +
                                " could not be written.  They are still shown; free some space "
                                "or check the tax-year folder, then try again.  " +
                                e.what(),
                            Buttons::Ok, Icon::Exclamation, "");
        return false;
    }
    hasWorkingCopy_[m] = true;
    edited_[m] = false;
    SetYearChanged(true);
    return true;
}

MonthPaths Session::PathsOfMonth(int month) const {
    ProgramContext monthCtx = ctx;
    SetCurrentMonth(monthCtx, month, YearOfMonthInLabel(month, ctx.TaxYearLabel));
    return SetMonthPaths(monthCtx);
}

SaveResult Session::SaveToDisk() {
    SaveResult result;
    if (readOnly) {
        result.complete = false;
        result.problems.push_back(kReadOnlyText);
        return result;
    }
    const fs::path user = UserFolder(ctx.programFolder);
    const int shown = ctx.CurrentMonth;
    auto problem = [&](std::string text) {
        result.complete = false;
        Fail(text);
        result.problems.push_back(std::move(text));
    };
    // Months whose waiting files are gone were saved by a save that finished late.
    auto forgetCommitted = [&] {
        for (int m = 1; m <= 12; ++m) {
            const MonthPaths p = PathsOfMonth(m);
            if (hasWorkingCopy_[m] && !FileExists(p.strEditPath)) hasWorkingCopy_[m] = false;
            if (stagedRoster_[m] && !FileExists(p.strRosterEditPath)) stagedRoster_[m] = false;
        }
        if (stagedOverlap_ && !FileExists(PathsOfMonth(4).strOverlapPath)) stagedOverlap_ = false;
    };
    try {
        if (FinishInterruptedSave(user)) forgetCommitted();
    } catch (const std::exception& e) {
        problem(std::string("An earlier save could not be finished: ") + e.what());
    }

    // The working copy of the month shown deleted behind the program's back: the rows in
    // view are its changes, and they are written again.
    if (result.complete && !edited_[shown] && hasWorkingCopy_[shown] && loadedMonth_ == shown &&
        !FileExists(paths.strEditPath))
        edited_[shown] = true;
    if (result.complete && edited_[shown]) {
        RemoveBlankRows(Fg1, &view_);
        // As when leaving the month: the grid, even emptied of every duty, is what gets saved.
        if (!WriteWorkingCopy(true)) problem(ctx.CurrentMonthYear + ": its changes could not be written.");
    }

    // Every replacement of the save is written down before the first is made; a save
    // stopped at any point is finished from that list (see store/save_journal.h).
    std::vector<SaveStep> steps;
    std::vector<int> committed;
    std::vector<fs::path> stagedMarch;
    for (int m = 1; m <= 12 && result.complete; ++m) {
        if (!hasWorkingCopy_[m] && !stagedRoster_[m]) continue;
        const MonthPaths p = PathsOfMonth(m);
        const std::string name = monthList.empty() ? MonthCode(m, YearOfMonthInLabel(m, ctx.TaxYearLabel))
                                                   : monthList[ListIndexOfMonth(m)];
        if (edited_[m]) continue;  // its rows are only in memory: named above
        std::vector<SaveStep> monthSteps;
        if (hasWorkingCopy_[m]) {
            std::error_code ec;
            if (!FileExists(p.strEditPath)) {
                // Removed behind the program's back: the saved extract stays as it is.
                problem(name + ": its working copy " + p.strEditPath.string() +
                        " has gone; the saved extract was kept.");
                continue;
            }
            const bool emptied = fs::file_size(p.strEditPath, ec) == 0 && !ec;
            monthSteps.push_back({emptied ? SaveStep::Remove : SaveStep::Replace, p.strEditPath,
                                  p.strExtractPath});
        }
        if (stagedRoster_[m]) {
            if (!FileExists(p.strRosterEditPath)) {
                problem(name + ": its new roster " + p.strRosterEditPath.string() +
                        " has gone; the saved month was kept.");
                continue;
            }
            monthSteps.push_back({SaveStep::Replace, p.strRosterEditPath, p.strRosterPath});
        }
        if (m == 4 && stagedOverlap_ && hasWorkingCopy_[4] && FileExists(p.strOverlapPath)) {
            // The duties of 1 to 5 April replace those an earlier April put into March.
            const fs::path march = PreviousMarchExtract(p.strMonthPath.parent_path(), ctx.TaxYearLabel);
            if (FileExists(march)) {
                try {
                    std::string why;
                    const auto marchBytes = ReadUserFile(march, 1 << 20, why);
                    if (!marchBytes) throw FileError("Cannot read " + march.string() + ": " + why + ".");
                    const auto overlap = ReadUserFile(p.strOverlapPath, 1 << 20, why);
                    if (!overlap)
                        throw FileError("Cannot read " + p.strOverlapPath.string() + ": " + why + ".");
                    const fs::path staged =
                        march.parent_path() / ("." + march.filename().string() + ".venquil-tmp-overlap");
                    WriteFileAtomic(staged, MarchWithOverlap(*marchBytes, *overlap,
                                                             YearOfMonthInLabel(4, ctx.TaxYearLabel)));
                    stagedMarch.push_back(staged);
                    monthSteps.push_back({SaveStep::Replace, staged, march});
                } catch (const std::exception& e) {
                    problem(name + ": the duties of 1 to 5 April could not be added to March: " + e.what());
                    continue;
                }
            }
            monthSteps.push_back({SaveStep::Remove, p.strOverlapPath, p.strOverlapPath});
        }
        steps.insert(steps.end(), monthSteps.begin(), monthSteps.end());
        committed.push_back(m);
    }

    if (result.complete) {
        try {
            CommitSave(user, steps, [&](const SaveStep& s) {
                if (beforeSaveStep) beforeSaveStep(s.to);
            });
        } catch (const FileError& e) {
            problem(std::string("The save was stopped: ") + e.what() +
                    "  Venquil finishes it the next time it saves or opens this folder.");
            committed.clear();
        }
    } else {
        for (const fs::path& p : stagedMarch) {
            std::error_code ec;
            fs::remove(p, ec);
        }
        committed.clear();
    }
    for (int m : committed) {
        hasWorkingCopy_[m] = false;
        stagedRoster_[m] = false;
        if (m == 4) stagedOverlap_ = false;
    }

    if (!result.complete) {
        std::string text = "Some of this year's changes could not be saved:";
        for (const std::string& p : result.problems) text += "\r\n" + p;
        if (keepsUnsavedWork)
            text += "\r\n\r\nThe months not saved keep their changes as unsaved work; check that "
                    "the tax-year folder can be written and save again.";
        prompts_.MessageBox(text, Buttons::Ok, Icon::Exclamation, "");
        return result;
    }
    SetYearChanged(false);
    edited_.fill(false);
    needsTotals_.fill(false);
    if (showsMonth) ClickTheRightMonth();  // reloads the month shown from its saved extract
    return result;
}

bool Session::CheckChanges(bool& cancel) {
    cancel = false;
    if (!YearChanged) return false;
    const Answer a =
        prompts_.MessageBox("Do you want to save the changes you made to this year's data?",
                            Buttons::YesNoCancel, Icon::Question, "Save Changes?");
    if (a == Answer::No) return false;
    if (a == Answer::Cancel) cancel = true;
    return true;
}

void Session::DiscardWorkingCopies() {
    if (readOnly) return;  // they belong to the Venquil that holds the folder
    std::error_code ec;
    const fs::path folder = TaxYearFolderPath();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (EqualsNoCase(it->path().extension().string(), ".edt")) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
    hasWorkingCopy_.fill(false);
    stagedRoster_.fill(false);
    stagedOverlap_ = false;
}

void Session::AbandonChanges() {
    // A save that was stopped half-way still needs the files it lists to be finished.
    std::error_code jec;
    const bool savePending =
        readOnly || fs::exists(SaveJournalPath(UserFolder(ctx.programFolder)), jec);
    for (int m = 1; m <= 12 && !savePending; ++m) {
        const MonthPaths p = PathsOfMonth(m);
        std::error_code ec;
        if (hasWorkingCopy_[m]) fs::remove(p.strEditPath, ec);
        if (stagedRoster_[m]) fs::remove(p.strRosterEditPath, ec);
        if (m == 4 && stagedOverlap_) fs::remove(p.strOverlapPath, ec);
    }
    hasWorkingCopy_.fill(false);
    stagedRoster_.fill(false);
    stagedOverlap_ = false;
    edited_.fill(false);
    SetYearChanged(false);
}

}  // namespace venquil
