// Moving between months, the month files of the month shown, and saving the tax year.
#include <algorithm>
#include <system_error>

#include "app/dates.h"
#include "extract/duty_parser.h"
#include "extract/overlap.h"
#include "session/session.h"
#include "util/files.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {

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
}

FieldCorrector& Session::Corrector() {
    return corrector_ ? *corrector_ : promptCorrector_;
}

void Session::Load() {
    printHeader = settings_.Get("Options", "PrintHeader", "0") == "1";
    backupOnExit = settings_.Get("Options", "Backup", "1") != "0";
    auto capitalise = [](std::string& name) {
        for (size_t i = 1; i < name.size(); ++i) name[i] = ToLower(name[i]);
    };
    capitalise(ctx.FirstName);
    capitalise(ctx.LastName);
    YearChanged = false;
    edited_.fill(false);
    hasWorkingCopy_.fill(false);
    for (auto& t : monthTotals) t = MonthTotals();
    monthList.clear();
    monthListIndex = -1;
    FillCombo();
    ShowNonUKProportion(true);
    view_.SetStatusPanel(2, TaxYearPanelText(ctx.TaxYearLabel));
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
    OnMonthSelected();
}

void Session::SelectMonth(int index) {
    if (index < 0 || index >= static_cast<int>(monthList.size()) || index == monthListIndex) return;
    monthListIndex = index;
    view_.SelectMonthInList(index);
    OnMonthSelected();
}

void Session::OnMonthSelected() {
    // The month being left is the one whose grid is shown.
    const int p = loadedMonth_;
    if (p != 0 && edited_[p] && !SkipNextMonthClick) {
        ValidateExtract();
        if (p == 4 && MoveOverlapDuties(Fg1, ctx, paths.strExtractPath, prompts_))
            edited_[4] = true;
        if (!CorrectionCancelled) {
            SortExtract();
            hasWorkingCopy_[p] = true;
            WriteWorkingCopy();
        }
    }
    if (CorrectionCancelled) {
        CorrectionCancelled = false;
        SkipNextMonthClick = true;
        if (p != 0) ctx.CurrentMonth = p;
        ClickTheRightMonth();
        return;
    }
    if (SkipNextMonthClick) {
        SkipNextMonthClick = false;
        return;
    }
    LoadChosenMonth();
}

void Session::LoadChosenMonth() {
    Fg1 = NewExtractGrid();
    Fg2.Reset(1, kScheduleCols);
    const std::string& entry = monthList[monthListIndex];
    ctx.CurrentMonthName = entry.substr(0, entry.size() - 2);
    ctx.CurrentMonth = MonthOfListIndex(monthListIndex);
    ctx.CurrentYearText = entry.substr(entry.size() - 2);
    ctx.CurrentYear = static_cast<int>(LeadingNumber(ctx.CurrentYearText));
    ctx.CurrentMonthYear = ctx.CurrentMonthName + ctx.CurrentYearText;
    paths = SetMonthPaths(ctx);
    loadedMonth_ = ctx.CurrentMonth;
    LoadRosterText();
    LoadExtractGrid();
    if (!CorrectionCancelled) BuildSchedule(Fg1, tables, Fg2, monthTotals[ctx.CurrentMonth - 1]);
    view_.ScheduleGridChanged();
    if (!RecalculatingAll) ShowNonUKProportion(false);
}

void Session::LoadExtractGrid() {
    const bool working = hasWorkingCopy_[loadedMonth_ != 0 ? loadedMonth_ : ctx.CurrentMonth];
    std::vector<std::string> problems;
    Fg1 = LoadExtractFile(working ? paths.strEditPath : paths.strExtractPath, &problems);
    if (working) {
        view_.ShowEditedState();
        view_.SetStatusPanel(1, "Data has been edited but is not yet saved to disk");
    } else {
        view_.ShowSavedState();
        view_.SetStatusPanel(1, "Data shown is saved to disk");
    }
    view_.ExtractGridChanged();
    if (!problems.empty()) {
        std::string text = "Some of the " + ctx.CurrentMonthYear + " extract could not be read:";
        for (const std::string& p : problems) text += "\r\n" + p;
        prompts_.MessageBox(text, Buttons::Ok, Icon::Exclamation, "");
    }
}

void Session::LoadRosterText() {
    auto text = ReadRosterFile(paths.strRosterPath);
    rosterView = text ? *text : "No Roster On File.";
    view_.ShowRosterText(rosterView);
}

void Session::SaveRosterFile(std::string& roster) {
    if (auto stored = ReadRosterFile(paths.strRosterPath)) {
        if (*stored == roster) return;
        view_.SelectTab(Tab::Roster);
        view_.ShowRosterText(roster);
        const Answer a =
            prompts_.MessageBox("Save this roster in place of the existing roster file for " +
                                    ctx.CurrentMonthYear + "?",
                                Buttons::YesNoCancel, Icon::Question, "Roster Already On File");
        view_.SelectTab(Tab::Extract);
        if (a == Answer::Cancel) {
            roster.clear();
            return;
        }
        if (a == Answer::No) return;
    }
    try {
        WriteRosterFile(paths.strRosterPath, roster);
    } catch (const std::exception& e) {
        prompts_.MessageBox(std::string("The roster could not be stored.  ") + e.what(),
                            Buttons::Ok, Icon::Exclamation, "");
    }
    LoadRosterText();
}

void Session::WriteWorkingCopy() {
    const int m = loadedMonth_ != 0 ? loadedMonth_ : ctx.CurrentMonth;
    try {
        if (WriteExtractFile(paths.strEditPath, Fg1) == 0)
            return;  // nothing storable: no working copy
    } catch (const std::exception& e) {
        prompts_.MessageBox(std::string("The changes to ") + ctx.CurrentMonthYear +
                                " could not be written.  " + e.what(),
                            Buttons::Ok, Icon::Exclamation, "");
        return;
    }
    hasWorkingCopy_[m] = true;
    edited_[m] = false;
    YearChanged = true;
}

void Session::SaveToDisk() {
    if (edited_[ctx.CurrentMonth]) {
        RemoveBlankRows(Fg1);
        // As when leaving the month: the grid, even emptied of every duty, is what gets saved.
        hasWorkingCopy_[ctx.CurrentMonth] = true;
        std::error_code ec;
        fs::remove(paths.strEditPath, ec);
        WriteWorkingCopy();
    }
    // Each month's working copy is renamed over its saved extract: a rename replaces the
    // file in one step, so a save stopped at any point leaves every month whole, either as
    // it was or as saved. A month whose working copy holds no rows has its extract removed.
    bool failed = false;
    for (int m = 1; m <= 12; ++m) {
        if (!hasWorkingCopy_[m]) continue;
        ProgramContext monthCtx = ctx;
        SetCurrentMonth(monthCtx, m, YearOfMonthInLabel(m, ctx.TaxYearLabel));
        const MonthPaths p = SetMonthPaths(monthCtx);
        if (beforeSaveStep) beforeSaveStep(p.strExtractPath);
        std::error_code ec;
        if (fs::exists(p.strEditPath, ec)) {
            fs::rename(p.strEditPath, p.strExtractPath, ec);
        } else {
            fs::remove(p.strExtractPath, ec);
        }
        if (ec) {
            failed = true;
        } else {
            hasWorkingCopy_[m] = false;
        }
    }
    if (failed) {
        prompts_.MessageBox(
            "Some months could not be saved.  Their changes are kept as unsaved work; "
            "check that the tax-year folder can be written and save again.",
            Buttons::Ok, Icon::Exclamation, "");
        return;
    }
    YearChanged = false;
    edited_.fill(false);
    needsTotals_.fill(false);
    ClickTheRightMonth();  // reloads the month shown from its saved extract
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
    std::error_code ec;
    const fs::path folder = TaxYearFolderPath();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (EqualsNoCase(it->path().extension().string(), ".edt")) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace venquil
