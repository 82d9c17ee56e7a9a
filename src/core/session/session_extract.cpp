// Extraction, checking, the proportion pass and editing of the month shown.
#include <algorithm>
#include <climits>
#include <system_error>

#include "app/dates.h"
#include "editing/field_validation.h"
#include "extract/duty_parser.h"
#include "extract/overlap.h"
#include "extract/roster.h"
#include "schedule/proportion.h"
#include "session/session.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {

void Session::Extract(std::string& roster) {
    SaveRosterFile(roster);
    if (roster.empty()) return;
    Fg1 = NewExtractGrid();
    ParseDuties(CleanRoster(roster, ctx.SectionStart), ctx.RosterMonthName, ctx.RosterYearText,
                tables, Fg1);
    if (Fg1.Rows() == 1) SetPlaceholderRow(Fg1);
    ValidateExtract();
    if (CorrectionCancelled) {
        // The user chose to edit the grid by hand: keep every row in view, unsaved, so that
        // nothing the roster held is lost before it has been corrected.
        MarkEdited();
        view_.ExtractGridChanged();
        return;
    }
    if (ctx.CurrentMonth == 4 && MoveOverlapDuties(Fg1, ctx, paths.strOverlapPath, prompts_)) {
        edited_[4] = true;
        stagedOverlap_ = true;
    }
    if (!WriteWorkingCopy(true)) {
        // The rows stay in view, unsaved, until they can be written.
        MarkEdited();
        view_.ExtractGridChanged();
        return;
    }
    LoadExtractGrid();
    BuildSchedule(Fg1, tables, Fg2, monthTotals[ctx.CurrentMonth - 1]);
    view_.ScheduleGridChanged();
    ShowNonUKProportion(false);
}

bool Session::ValidateExtract() {
    const MonthText month{ctx.CurrentMonthName, ctx.CurrentYearText, ctx.CurrentMonthYear};
    view_.SuspendRedraw();
    const bool completed = venquil::ValidateExtract(Fg1, month, tables, Corrector());
    view_.ResumeRedraw();
    view_.ExtractGridChanged();
    if (!completed) CorrectionCancelled = true;
    return completed;
}

void Session::ShowNonUKProportion(bool forceAll) {
    view_.BeginRecalculation();
    view_.SetBusy(true);
    view_.SetProgress(0, 12);
    const int shown = ctx.CurrentMonth;
    bool stop = false;
    if (edited_[shown]) {
        if (!ValidateExtract()) {
            // The month shown cannot be written until its rows are corrected; visiting the
            // other months would only ask again for each of them.
            stop = true;
        } else {
            SortExtract();
            // An emptied month saves as empty. A month whose rows cannot be written keeps
            // them in view: the pass, which would reload the month, stops.
            if (!WriteWorkingCopy(true)) {
                stop = true;
            } else {
                // Its grid is written; the pass below rebuilds it as a month needing totals,
                // so that visiting months never treats another month's grid as the one being
                // left.
                edited_[shown] = false;
                needsTotals_[shown] = true;
            }
        }
    }
    if (!stop) {
        RecalculatingAll = true;
        std::array<MonthTotals, 12> used;
        for (int m = 1; m <= 12; ++m) {
            if (forceAll || edited_[m] || needsTotals_[m]) {
                ctx.CurrentMonth = m;
                ClickTheRightMonth();
            }
            used[m - 1] = monthTotals[m - 1];
            view_.SetProgress(m, 12);
            needsTotals_[m] = false;
        }
        const ProportionResult r = SumProportion(used);
        if (r.proportion) NonUKProportion = r.proportion;
        proportionPanel = r.panelText;
        view_.SetStatusPanel(3, proportionPanel);
        ctx.CurrentMonth = shown;
        ClickTheRightMonth();
        RecalculatingAll = false;
        edited_[shown] = false;
    }
    view_.SetBusy(false);
    view_.EndRecalculation();
}

void Session::SortExtract() {
    if (Fg1.Rows() < 3) return;
    struct Key {
        bool otherMonth;
        int date;
        int dep;
        int row;
    };
    std::vector<Key> keys;
    for (int r = 1; r < Fg1.Rows(); ++r) {
        const auto d = ParseDateParts(Fg1.Cell(r, kColDate));
        const bool other = !d || d->month != ctx.CurrentMonth;
        keys.push_back({other, d ? SerialFromYmd(*d) : INT_MAX,
                        static_cast<int>(LeadingNumber(Fg1.Cell(r, kColDep))), r});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.otherMonth != b.otherMonth) return !a.otherMonth;
        if (a.date != b.date) return a.date < b.date;
        return a.dep < b.dep;
    });
    TextGrid sorted = NewExtractGrid();
    sorted.SetRows(Fg1.Rows());
    for (size_t i = 0; i < keys.size(); ++i)
        for (int c = 0; c < kExtractCols; ++c)
            sorted.Cell(static_cast<int>(i) + 1, c) = std::move(Fg1.Cell(keys[i].row, c));
    Fg1 = std::move(sorted);
    view_.ExtractGridChanged();
}

void Session::MarkEdited() {
    edited_[ctx.CurrentMonth] = true;
    needsTotals_[ctx.CurrentMonth] = true;
    YearChanged = true;
    view_.ShowEditedState();
    view_.SetStatusPanel(1, "Data has been edited but is not yet saved to disk");
}

bool Session::CommitEdit(int row, int column, std::string text) {
    if (!Fg1.Valid(row, column) || row == 0) return false;
    if (text == Fg1.Cell(row, column)) return false;
    FieldContext fc{ctx.CurrentMonthName, ctx.CurrentYearText, &tables, row, DateAbove(Fg1, row)};
    if (EditValid(column, text, fc)) {
        Fg1.Cell(row, column) = text;
        MarkEdited();
        view_.ExtractGridChanged();
        return true;
    }
    if (column == kColTo || (column == kColFrom && text.size() == 3)) {
        PromptCorrector corrector(prompts_, view_, tables, ctx);
        if (corrector.AskStationType(Fg1, row, column, text) == CorrectionOutcome::Corrected) {
            MarkEdited();
            view_.ExtractGridChanged();
            return true;
        }
        CorrectionCancelled = true;
        return false;
    }
    prompts_.Beep();
    return false;
}

void Session::DeleteKey(int row, int column) {
    if (!Fg1.Valid(row, column) || row == 0) return;
    if (TrimSpaces(Fg1.Cell(row, column)).empty()) return;
    MarkEdited();
    Fg1.Cell(row, column).clear();
    const Answer a =
        prompts_.MessageBox("Delete this row?", Buttons::YesNo, Icon::Question, "Delete Method");
    if (a == Answer::Yes) {
        if (Fg1.Rows() == 2) {
            SetPlaceholderRow(Fg1);
        } else {
            Fg1.RemoveRow(row);
        }
    }
    view_.ExtractGridChanged();
}

void Session::InsertRow(int at) {
    if (at < 1) at = 1;
    if (at > Fg1.Rows()) at = Fg1.Rows();
    Fg1.InsertRow(at);
    view_.ExtractGridChanged();
}

void Session::SelectTab(Tab tab) {
    view_.SelectTab(tab);
    if (tab != Tab::Schedule) return;
    ValidateExtract();
    if (CorrectionCancelled) {
        CorrectionCancelled = false;
        SelectTab(Tab::Extract);
        return;
    }
    ShowNonUKProportion(false);
}

void Session::Revert() {
    std::string text = rosterView;
    ctx.RosterFound = false;
    FindRosterMonth(text, ctx, prompts_);
    if (!ctx.RosterFound) return;
    view_.SelectTab(Tab::Extract);
    if (!SelectRosterMonth()) return;
    Extract(text);
}

}  // namespace venquil
