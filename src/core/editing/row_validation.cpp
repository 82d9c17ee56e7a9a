// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/row_validation.h"

#include "editing/field_validation.h"
#include "extract/duty_parser.h"
#include "util/text.h"

namespace venquil {

namespace {
// Whether a Duty, From, Dep., To or Arr. cell is valid and already in the normal form
// EditValid would leave it in, so that it needs no copy to be checked: a flight number
// of digits, a known station in capitals, a time of four digits. Any other cell is left to
// EditValid.
bool ValidAsItStands(int col, std::string_view cell, const StationTables& tables) {
    // Only forms that are already normal pass here. Two-letter duty codes, BEGIN, END, lower-case
    // stations and times with colons all go on to EditValid, which may still accept them. Date
    // cells never pass here.
    switch (col) {
        case kColDuty:
            return !cell.empty() && cell.size() <= 4 && AllDigits(cell);
        case kColFrom:
        case kColTo:
            return cell.size() == 3 && IsUpper(cell[0]) && IsUpper(cell[1]) && IsUpper(cell[2]) &&
                   (tables.IsUKStation(cell) || tables.IsIntStation(cell));
        case kColDep:
        case kColArr: {
            int hhmm = 0;  // 2400 is valid but becomes 0000
            // Staying below 2400 keeps the hours within 00 to 23, and a third digit of at most 5
            // keeps the minutes below 60.
            return FourDigits(cell, hhmm) && hhmm < 2400 && cell[2] <= '5';
        }
        default:
            return false;
    }
}

void AnnounceCell(View* view, int row, int col) {
    if (view) view->CellsChanged(Grid::Extract, row, col, row, col);
}
// The pair brackets the removal, so a window sees the row go between the two halves.
void RemoveRowAnnounced(TextGrid& grid, int row, View* view) {
    if (view) view->RowsAboutToBeRemoved(Grid::Extract, row, row);
    grid.RemoveRow(row);
    if (view) view->RowsRemoved(Grid::Extract, row, row);
}
}  // namespace

void RemoveBlankRows(TextGrid& grid, View* view) {
    // Row 0 is the heading. A row is blank when every extract column is empty after trimming
    // spaces. After a removal the index stays put, because the next row has moved into its place.
    int row = 1;
    while (row < grid.Rows()) {
        bool blank = true;
        for (int c = 0; c < kExtractCols && blank; ++c) blank = TrimSpaces(grid.At(row, c)).empty();
        if (!blank) {
            ++row;
            continue;
        }
        // A blank row that is the only data row is not removed. The grid is set to the placeholder
        // row instead and announced as a whole reset, so it never loses its last row.
        if (grid.Rows() < 3) {
            if (view) view->GridAboutToBeReset(Grid::Extract);
            SetPlaceholderRow(grid);
            if (view) view->GridReset(Grid::Extract);
            return;
        }
        RemoveRowAnnounced(grid, row, view);
    }
}

bool ValidateExtract(TextGrid& grid, const MonthText& month, const StationTables& tables,
                     FieldCorrector& corrector, View* view) {
    if (ShowsNoExtractData(grid)) return true;
    RemoveBlankRows(grid, view);
    // This is checked again because removing blank rows can leave only the placeholder.
    if (ShowsNoExtractData(grid)) return true;

    const int rows = grid.Rows();
    std::string text;
    // The verdict on the last date read: the sectors of a day share its date text.
    std::string lastDate;
    bool lastDateValid = false;
    // The row count is taken once, but the live size is checked as well, because a corrector can
    // remove rows, as PromptCorrector does on a delete.
    for (int row = 1; row < rows && row < grid.Rows(); ++row) {
        for (int col = 0; col < kExtractCols; ++col) {
            if (col != kColDate && ValidAsItStands(col, grid.Cell(row, col), tables)) continue;
            text.assign(TrimSpaces(grid.Cell(row, col)));
            bool valid;
            if (col == kColDate) {
                // Date cells keep their text, so only the verdict is wanted; the text goes
                // to the corrector as EditValid would leave it.
                for (char& c : text) c = ToUpper(c);
                // The sectors of one day repeat the date text, so three rows of "12/" need only
                // one DateEntryValid call. Row 1 always forces a fresh verdict.
                if (row == 1 || text != lastDate) {
                    lastDate = text;
                    lastDateValid = DateEntryValid(text, month.monthName, month.yearText);
                }
                valid = lastDateValid;
            } else {
                valid = EditValid(col, text, {month.monthName, month.yearText, &tables, row, {}});
            }
            if (!valid) {
                // The corrector receives the normalised text. Cancelled ends the whole validation
                // with false and leaves the later cells unchecked. A correction moves on to the
                // next column without checking the cell again.
                const CorrectionOutcome outcome = corrector.Correct(grid, row, col, text);
                if (outcome == CorrectionOutcome::Cancelled) return false;
                continue;
            }
            // Date cells are never rewritten here. Other cells take their normal form only when
            // SameText finds that it differs from what they hold.
            if (col != kColDate && !SameText(grid.Cell(row, col), text)) {
                grid.Cell(row, col) = text;
                AnnounceCell(view, row, col);
            }
        }
    }
    corrector.ValidationFinished();
    return true;
}

CorrectionOutcome PromptCorrector::Correct(TextGrid& grid, int row, int column,
                                           const std::string& offered) {
    if (column == kColFrom || column == kColTo) return AskStationType(grid, row, column, offered);
    return CorrectRow(grid, row, column);
}

std::optional<Tab> PromptCorrector::RevealGrid() {
    // When Extract is already shown nothing changes, and nullopt makes RestoreTab do nothing.
    // Otherwise the tab that was left is returned so it can be shown again. The showTab hook, when
    // set, is used in place of the view.
    const Tab shown = selectedTab();
    if (shown == Tab::Extract) return std::nullopt;
    if (showTab) {
        showTab(Tab::Extract);
    } else {
        view_.SelectTab(Tab::Extract);
    }
    return shown;
}

void PromptCorrector::RestoreTab(std::optional<Tab> tab) {
    if (!tab) return;
    if (showTab) {
        showTab(*tab);
    } else {
        view_.SelectTab(*tab);
    }
}

CorrectionOutcome PromptCorrector::AskStationType(TextGrid& grid, int row, int column,
                                                  const std::string& offered) {
    const std::string label = column == kColFrom ? "'From'" : "'To'";
    const std::optional<Tab> before = RevealGrid();
    view_.HiLiteRow(row);
    // The dialog shows what the user just typed (the normal form), else the cell itself.
    const std::string code =
        offered.empty() ? std::string(TrimSpaces(grid.At(row, column))) : offered;
    // An empty code asks nothing and stays Cancelled. It shows a message only when the user came
    // from the Schedule tab.
    CorrectionOutcome outcome = CorrectionOutcome::Cancelled;
    if (!code.empty()) {
        const StationType type = prompts_.AskStationType(code);
        if (type != StationType::Cancel) {
            // The answer keeps the cell's text from before the cell is overwritten below.
            FieldAnswer filed(FieldAnswer::Station, row, column, grid.Cell(row, column));
            filed.code = code;
            filed.filedAs = type;
            // Filed first: whoever hears of the answer finds the code in its table.
            tables_.AddCode(type, code);
            Tell(filed);
            grid.Cell(row, column) = code;
            AnnounceCell(&view_, row, column);
            outcome = CorrectionOutcome::Corrected;
        }
    } else if (before == Tab::Schedule) {
        prompts_.MessageBox("Row " + std::to_string(row) + " contains no " + label +
                                " data.  Please correct the entry and try again.",
                            Buttons::Ok, Icon::Exclamation, "Missing Data...");
    }
    view_.ClearRowHighlight();
    // On Cancelled the Extract tab stays shown, which leaves the user at the highlighted row to
    // edit it.
    if (outcome == CorrectionOutcome::Corrected) RestoreTab(before);
    return outcome;
}

CorrectionOutcome PromptCorrector::CorrectRow(TextGrid& grid, int row, int column) {
    // The month text is read once for the whole exchange. The default branch covers Arr.; From and
    // To never reach here through Correct.
    const MonthText month = month_();
    std::string field, defaultText;
    switch (column) {
        case kColDate:
            field = "Date";
            defaultText = SuggestRowDate(grid, row, month.monthName, month.yearText);
            break;
        case kColDuty:
            field = "Duty";
            defaultText = "UK";
            break;
        case kColDep:
            field = "Departure Time";
            defaultText = "1234";
            break;
        default:
            field = "Arrival Time";
            defaultText = "1234";
            break;
    }
    const std::string rowText = std::to_string(row);
    const std::string message = "   The " + field + " for row " + rowText + " is invalid \x97\r" +
                                "   please correct the entry or delete the row.\r" +
                                "   Press 'Cancel' to edit the grid as normal.";
    const std::string caption = "Invalid Data In Row " + rowText + "...";
    const std::optional<Tab> before = RevealGrid();
    // The loop asks until the user deletes the row, cancels, gives an empty reply or gives an
    // accepted entry. Every reply is passed to Tell, and a refused reply beeps and asks again with
    // the same default.
    for (;;) {
        view_.HiLiteRow(row);
        view_.ShowCorrectionMonth(month.monthYear);
        CorrectionReply reply = prompts_.GetData(row, caption, message, defaultText);
        view_.ClearRowHighlight();
        view_.HideCorrectionMonth();
        FieldAnswer answer(FieldAnswer::Prompt, row, column, grid.Cell(row, column));
        answer.caption = caption;
        answer.question = message;
        answer.offered = defaultText;
        answer.reply = reply;
        // Every cell is recorded before the row goes. The result is Cancelled, so validation
        // stops, and the tab is not restored.
        if (reply.kind == CorrectionReply::DeleteRow) {
            for (int c = 0; c < kExtractCols; ++c) answer.cells.push_back(grid.Cell(row, c));
            Tell(answer);
            RemoveRowAnnounced(grid, row, &view_);
            return CorrectionOutcome::Cancelled;
        }
        if (reply.kind == CorrectionReply::Cancel || reply.text.empty()) {
            Tell(answer);
            return CorrectionOutcome::Cancelled;
        }
        // The row above is read from the grid, so a date earlier than that row rolls into the next
        // month.
        FieldContext fc{month.monthName, month.yearText, &tables_, row, DateAbove(grid, row)};
        answer.accepted = EditValid(column, reply.text, fc);
        // EditValid rewrites reply.text in place, while answer holds a copy taken before the call,
        // so a refused reply keeps what the user typed.
        if (answer.accepted) answer.reply.text = reply.text;  // as the cell takes it
        Tell(answer);
        if (answer.accepted) {
            grid.Cell(row, column) = reply.text;
            AnnounceCell(&view_, row, column);
            RestoreTab(before);
            return CorrectionOutcome::Corrected;
        }
        prompts_.Beep();
    }
}

}  // namespace venquil
