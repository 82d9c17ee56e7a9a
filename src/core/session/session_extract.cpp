// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Extraction, checking, the proportion pass and editing of the month shown.
#include <algorithm>
#include <climits>
#include <system_error>

#include "app/dates.h"
#include "app/view_scopes.h"
#include "editing/field_validation.h"
#include "extract/duty_parser.h"
#include "extract/roster.h"
#include "schedule/proportion.h"
#include "session/overlap.h"
#include "session/session.h"
#include "store/extract_record.h"
#include "util/sha256.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {

void Session::ResetGrid(Grid grid, const std::function<void()>& change) {
    const GridResetScope reset(view_, grid);
    change();
}

void Session::RebuildSchedule() {
    ResetGrid(Grid::Schedule, [&] {
        Fg2.Reset(1, kScheduleCols);
        if (!correctionCancelled_)
            BuildSchedule(Fg1, tables, Fg2, monthTotals[ctx.CurrentMonth - 1]);
    });
}

namespace {
// The changes made by hand or by answer to the rows read from the month's roster, since
// they were last read.
int CorrectionsSinceRead(const std::vector<CorrectionEntry>& entries) {
    int count = 0;
    for (const CorrectionEntry& e : entries) {
        switch (e.kind) {
            case CorrectionKind::Roster:
            case CorrectionKind::Revert:
                count = 0;
                break;
            case CorrectionKind::Edit:
            case CorrectionKind::Insert:
            case CorrectionKind::Delete:
            case CorrectionKind::Answer:
                ++count;
                break;
            default:
                break;
        }
    }
    return count;
}
}  // namespace

Outcome<> Session::Extract(std::string& roster) {
    TextGrid rows = NewExtractGrid();
    ParseDuties(CleanRoster(roster, ctx.SectionStart), ctx.RosterMonthName, ctx.RosterYearText,
                tables, rows, roster);
    // What could not be read back is never stored: the saved month stays as it is.
    if (const size_t duties = static_cast<size_t>(rows.Rows() - 1); duties > kMostExtractRecords) {
        const std::string problem =
            "The " + ctx.RosterMonthName + ctx.RosterYearText + " roster gives " +
            std::to_string(duties) + " duty rows, more than a month can hold (at most " +
            std::to_string(kMostExtractRecords) + "), so it was not imported.";
        const Problem refused = Fail(ProblemKind::Refused, problem);
        prompts_.MessageBox(problem + "  The month on file is unchanged.", Buttons::Ok,
                            Icon::Exclamation, "");
        roster.clear();
        return refused;
    }
    rosterUnchanged_ = false;
    const int m = loadedMonth_ != 0 ? loadedMonth_ : ctx.CurrentMonth;
    if (!options_.readOnly && HoldsLeftoverWork(m)) {
        // Only the user may restore or discard it; nothing of it is touched here.
        const std::string problem = "Unsaved work from an earlier run waits for " +
                                    ctx.CurrentMonthYear +
                                    ", so its roster was not imported: restore or discard that "
                                    "work first.";
        const Problem refused = Fail(ProblemKind::NeedsAnswer, problem);
        // A program without windows reports its failures itself.
        if (options_.offersLeftovers)
            prompts_.MessageBox(problem, Buttons::Ok, Icon::Exclamation, "Unsaved Changes...");
        roster.clear();
        return refused;
    }
    // The roster the month held before: reading it again is a revert to its rows, another
    // roster replaces them (whether or not it is stored in place of the old one).
    const RosterRead onFile =
        ReadRosterFile(stagedRoster_[m] ? paths.strRosterEditPath : paths.strRosterPath);
    std::error_code ec;
    const bool hasExtract = hasWorkingCopy_[m] || FlushBatch::Waiting(paths.strExtractPath) ||
                            fs::is_regular_file(paths.strExtractPath, ec);
    if (!rereading_ && hasExtract && onFile && *onFile && **onFile == roster) {
        // The same roster again changes nothing, unless the user asks to lose the
        // corrections made since it was read.
        const int corrections = CorrectionsSinceRead(CorrectionsOf(m));
        const bool reread =
            corrections > 0 &&
            prompts_.MessageBox("The roster for " + ctx.CurrentMonthYear +
                                    " is the one on file.  Read it again and discard the " +
                                    std::to_string(corrections) + " correction" +
                                    (corrections == 1 ? "" : "s") +
                                    " made to its extract since it was read?",
                                Buttons::YesNo, Icon::Question, kRereadRosterTitle) == Answer::Yes;
        if (!reread) {
            rosterUnchanged_ = true;
            return {};
        }
    }
    if (Outcome<> stored = SaveRosterFile(roster); !stored) return stored;
    if (roster.empty()) return {};
    if (onFile && *onFile && **onFile == roster) {
        Record(m, CorrectionEntry(CorrectionKind::Revert));
    } else if (!onFile || *onFile) {
        CorrectionEntry replaced(CorrectionKind::Roster);
        replaced.before = onFile ? Sha256Hex(**onFile) : "";
        replaced.after = Sha256Hex(roster);
        const RosterRead now = ReadRosterFile(paths.strRosterEditPath);
        replaced.stored = stagedRoster_[m] && now && *now && **now == roster;
        Record(m, std::move(replaced));
    }
    // The month's first roster records no replacement; its log is still written before the
    // working copy, so that a working set without its log is known as not whole.
    if (stagedRoster_[m] && !pendingOnDisk_[m]) WritePendingLog(m);
    ResetGrid(Grid::Extract, [&] {
        Fg1 = std::move(rows);
        if (Fg1.Rows() == 1) SetPlaceholderRow(Fg1);
    });
    ValidateExtract();
    if (correctionCancelled_) {
        // The user chose to edit the grid by hand: keep every row in view, unsaved, so that
        // nothing the roster held is lost before it has been corrected.
        MarkEdited();
        return {};
    }
    if (ctx.CurrentMonth == 4) {
        if (Outcome<> moved = MoveEarlyAprilDuties(); !moved) {
            MarkEdited();  // the rows stay in view, unsaved
            return moved;
        }
    }
    if (Outcome<> written = WriteWorkingCopy(true); !written) {
        MarkEdited();  // the rows stay in view, unsaved, until they can be written
        return written;
    }
    LoadExtractGrid();
    RebuildSchedule();
    ShowNonUKProportion(false);
    return {};
}

namespace {
// Passes each answer on, and keeps the rows on disk after every correction of an edited
// month, as after any other change the user makes.
class KeepingCorrector : public FieldCorrector {
public:
    KeepingCorrector(FieldCorrector& inner, std::function<void()> keep)
        : inner_(inner), keep_(std::move(keep)) {}
    CorrectionOutcome Correct(TextGrid& grid, int row, int column,
                              const std::string& offered) override {
        const CorrectionOutcome outcome = inner_.Correct(grid, row, column, offered);
        if (outcome == CorrectionOutcome::Corrected) keep_();
        return outcome;
    }
    void ValidationFinished() override { inner_.ValidationFinished(); }

private:
    FieldCorrector& inner_;
    std::function<void()> keep_;
};
}  // namespace

bool Session::ValidateExtract() {
    const MonthText month{ctx.CurrentMonthName, ctx.CurrentYearText, ctx.CurrentMonthYear};
    KeepingCorrector corrector(Corrector(), [this] {
        if (loadedMonth_ != 0 && edited_[loadedMonth_]) KeepDraft();
    });
    // Every answer goes into the month's log as it is given.
    struct Listening {
        FieldCorrector& corrector;
        std::function<void(const FieldAnswer&)> before;
        ~Listening() { corrector.answered = std::move(before); }
    } listening{Corrector(), std::move(Corrector().answered)};
    Corrector().answered = [this](const FieldAnswer& a) { Answered(a); };
    const bool completed = venquil::ValidateExtract(Fg1, month, tables, corrector, &view_);
    if (!completed) correctionCancelled_ = true;
    return completed;
}

// The totals of month `m` from its files, without showing it: the working copy when it
// has one, else the saved extract.
void Session::TotalMonthFromFiles(int m) {
    std::vector<Problem> problems;
    MonthTotals totals;
    ScheduleFromFiles(m, &totals, &problems);
    if (!problems.empty()) {
        // The proportion is only right when the user knows what it leaves out.
        const std::string name =
            std::string(MonthName(m)) + " " + TwoDigits(YearOfMonthInLabel(m, ctx.TaxYearLabel));
        FailOnUnreadable(problems);
        std::string text = "Some of the " + name + " extract could not be read:";
        for (const Problem& problem : problems) text += "\r\n" + problem.text;
        text += "\r\nThe Non-UK Duty Proportion leaves out what could not be read.";
        prompts_.MessageBox(text, Buttons::Ok, Icon::Exclamation, "");
    }
    monthTotals[m - 1] = totals;
}

TextGrid Session::ScheduleOfMonth(int m, MonthTotals* totals,
                                  std::vector<Problem>* problems) const {
    if (loadedMonth_ != 0 && m == loadedMonth_) {
        if (totals) *totals = monthTotals[m - 1];
        return Fg2;
    }
    return ScheduleFromFiles(m, totals, problems);
}

TextGrid Session::ScheduleFromFiles(int m, MonthTotals* totals,
                                    std::vector<Problem>* problems) const {
    const TextGrid extract = ExtractFromFiles(m, problems);
    TextGrid schedule(1, kScheduleCols);
    MonthTotals built;
    BuildSchedule(extract, tables, schedule, built);
    if (totals) *totals = built;
    return schedule;
}

TextGrid Session::ExtractOfMonth(int m, std::vector<Problem>* problems) const {
    if (loadedMonth_ != 0 && m == loadedMonth_) return Fg1;
    return ExtractFromFiles(m, problems);
}

TextGrid Session::ExtractFromFiles(int m, std::vector<Problem>* problems) const {
    const MonthPaths p = PathsOfMonth(m);
    const MonthWindow window = MonthWindowOf(m, YearOfMonthInLabel(m, ctx.TaxYearLabel));
    return LoadExtractFile(hasWorkingCopy_[m] ? p.strEditPath : p.strExtractPath, &window,
                           problems);
}

void Session::ShowNonUKProportion(bool forceAll) {
    const int shown = ctx.CurrentMonth;
    if (edited_[shown]) {
        if (!ValidateExtract()) return;  // the month shown is written once it is corrected
        SortExtract();
        // An emptied month saves as empty. A month whose rows cannot be written keeps them
        // in view, and the proportion waits for them.
        if (!WriteWorkingCopy(true)) return;
        needsTotals_[shown] = true;
    }
    const RecalculationScope pass(view_);
    const BusyScope busy(view_);
    view_.SetProgress(0, 12);
    const RaisedFlag running(recalculatingAll_);
    for (int m = 1; m <= 12; ++m) {
        if (forceAll || needsTotals_[m]) {
            if (m == shown) {
                RebuildSchedule();  // the month shown is rebuilt from the grid in view
            } else {
                TotalMonthFromFiles(m);
            }
        }
        needsTotals_[m] = false;
        view_.SetProgress(m, 12);
    }
    const ProportionResult r = SumProportion(monthTotals);
    if (r.proportion) nonUKProportion_ = r.proportion;
    proportionPanel = r.panelText;
    view_.SetStatusPanel(StatusPanel::Proportion, proportionPanel);
    view_.ProportionChanged(proportionPanel);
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
    bool moved = false;
    for (size_t i = 0; i < keys.size() && !moved; ++i)
        moved = keys[i].row != static_cast<int>(i) + 1;
    if (!moved) return;
    ResetGrid(Grid::Extract, [&] {
        TextGrid sorted = NewExtractGrid();
        sorted.SetRows(Fg1.Rows());
        for (size_t i = 0; i < keys.size(); ++i) {
            const int to = static_cast<int>(i) + 1;
            for (int c = 0; c < kExtractCols; ++c)
                sorted.Cell(to, c) = std::move(Fg1.Cell(keys[i].row, c));
            sorted.SetRowSource(to, Fg1.RowSource(keys[i].row));
        }
        Fg1 = std::move(sorted);
    });
}

void Session::MarkEdited() {
    edited_[ctx.CurrentMonth] = true;
    needsTotals_[ctx.CurrentMonth] = true;
    SetYearChanged(true);
    view_.ShowEditedState();
    view_.SetStatusPanel(StatusPanel::Saved, "Data has been edited but is not yet saved to disk");
}

bool Session::CommitEdit(int row, int column, std::string text) {
    if (!Fg1.Valid(row, column) || row == 0) return false;
    if (text == Fg1.Cell(row, column)) return false;
    FieldContext fc{ctx.CurrentMonthName, ctx.CurrentYearText, &tables, row, DateAbove(Fg1, row)};
    if (EditValid(column, text, fc)) {
        CorrectionEntry edit(CorrectionKind::Edit);
        edit.row = row;
        edit.column = column;
        edit.before = Fg1.Cell(row, column);
        edit.after = text;
        Record(ctx.CurrentMonth, std::move(edit));
        Fg1.Cell(row, column) = text;
        view_.CellsChanged(Grid::Extract, row, column, row, column);
        MarkEdited();
        KeepDraft();
        return true;
    }
    if (column == kColTo || (column == kColFrom && text.size() == 3)) {
        PromptCorrector corrector(prompts_, view_, tables, ctx);
        corrector.selectedTab = [this] { return selectedTab_; };
        corrector.answered = [this](const FieldAnswer& a) { Answered(a); };
        if (corrector.AskStationType(Fg1, row, column, text) == CorrectionOutcome::Corrected) {
            MarkEdited();
            KeepDraft();
            return true;
        }
        correctionCancelled_ = true;
        return false;
    }
    prompts_.Beep();
    return false;
}

void Session::DeleteKey(int row, int column) {
    if (!Fg1.Valid(row, column) || row == 0) return;
    if (TrimSpaces(Fg1.Cell(row, column)).empty()) return;
    // The cell is emptied whatever the answer; the window hears of it before the question.
    CorrectionEntry change(CorrectionKind::Edit);
    change.row = row;
    change.column = column;
    change.before = Fg1.Cell(row, column);
    for (int c = 0; c < kExtractCols; ++c) change.cells.push_back(Fg1.Cell(row, c));
    Fg1.Cell(row, column).clear();
    view_.CellsChanged(Grid::Extract, row, column, row, column);
    MarkEdited();
    const Answer a =
        prompts_.MessageBox("Delete this row?", Buttons::YesNo, Icon::Question, "Delete Method");
    if (a == Answer::Yes) {
        change.kind = CorrectionKind::Delete;
        change.column = -1;  // the whole row went, as the log reads back
    } else {
        change.cells.clear();  // the emptied cell is the change
    }
    Record(ctx.CurrentMonth, std::move(change));
    if (a == Answer::Yes) {
        if (Fg1.Rows() == 2) {
            ResetGrid(Grid::Extract, [&] { SetPlaceholderRow(Fg1); });
        } else {
            view_.RowsAboutToBeRemoved(Grid::Extract, row, row);
            Fg1.RemoveRow(row);
            view_.RowsRemoved(Grid::Extract, row, row);
        }
    }
    KeepDraft();
}

void Session::InsertRow(int at) {
    if (at < 1) at = 1;
    if (at > Fg1.Rows()) at = Fg1.Rows();
    CorrectionEntry inserted(CorrectionKind::Insert);
    inserted.row = at;
    Record(ctx.CurrentMonth, std::move(inserted));
    view_.RowsAboutToBeInserted(Grid::Extract, at, at);
    Fg1.InsertRow(at);
    view_.RowsInserted(Grid::Extract, at, at);
    // A blank row stores nothing; the draft is written only once the month has changes.
    if (loadedMonth_ != 0 && edited_[loadedMonth_]) KeepDraft();
}

void Session::EditScheduleCell(int row, int column, std::string text) {
    if (!Fg2.Valid(row, column) || row == 0 || Fg2.Cell(row, column) == text) return;
    Fg2.Cell(row, column) = std::move(text);
    view_.CellsChanged(Grid::Schedule, row, column, row, column);
}

void Session::AppendScheduleRow() {
    const int at = Fg2.Rows();
    view_.RowsAboutToBeInserted(Grid::Schedule, at, at);
    Fg2.InsertRow(at);
    view_.RowsInserted(Grid::Schedule, at, at);
}

void Session::ShowTab(Tab tab) {
    selectedTab_ = tab;
    view_.SelectTab(tab);
}

void Session::SelectTab(Tab tab) {
    ShowTab(tab);
    correctionCancelled_ = false;
    if (tab != Tab::Schedule) return;
    ValidateExtract();
    if (correctionCancelled_) {
        correctionCancelled_ = false;
        ShowTab(Tab::Extract);
        return;
    }
    ShowNonUKProportion(false);
}

void Session::Revert() {
    std::string text = rosterView;
    ctx.RosterFound = false;
    FindRosterMonth(text, ctx, prompts_);
    if (!ctx.RosterFound) return;
    ShowTab(Tab::Extract);
    if (!SelectRosterMonth()) return;
    const RaisedFlag asked(rereading_);
    (void)Extract(text);  // the user has been told of any problem
}

}  // namespace venquil
