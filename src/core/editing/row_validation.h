// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Walking the extract grid field by field, asking for a correction at each invalid field.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/context.h"
#include "app/prompts.h"
#include "app/view.h"
#include "extract/station_tables.h"
#include "util/text_grid.h"

namespace venquil {

enum class CorrectionOutcome {
    Corrected,  // the cell now holds a value the user gave
    Skipped,    // leave the field as it is and go on (used where nobody can be asked)
    Cancelled,  // stop validating
};

// One answer given about an invalid field, for the month's record of changes: a reply to
// the correction prompt, or a station code filed.
struct FieldAnswer {
    enum Kind { Prompt, Station };
    FieldAnswer(Kind kind, int row, int column, std::string before)
        : kind(kind), row(row), column(column), before(std::move(before)) {}

    Kind kind;
    int row = 0, column = 0;
    std::string before;  // the cell's text when asked
    // Prompt: the question as asked, the reply, and whether its text went into the cell;
    // for "Delete Row" the row's cells before it went.
    std::string caption, question, offered;
    CorrectionReply reply;
    bool accepted = false;
    std::vector<std::string> cells;
    // Station: the code filed and its class.
    std::string code;
    StationType filedAs = StationType::Cancel;
};

// Answers one invalid field. `offered` is the field's text in normal form, which the
// unrecognised-code dialog offers for filing.
class FieldCorrector {
public:
    virtual ~FieldCorrector() = default;
    virtual CorrectionOutcome Correct(TextGrid& grid, int row, int column,
                                      const std::string& offered) = 0;
    // After a walk over the whole grid that was not cancelled.
    virtual void ValidationFinished() {}

    // Told of every answer as it is given (the Session records them in the month's log).
    std::function<void(const FieldAnswer&)> answered;

protected:
    void Tell(const FieldAnswer& answer) const {
        if (answered) answered(answer);
    }
};

struct MonthText {
    std::string_view monthName;  // CurrentMonthName, "April "
    std::string_view yearText;   // CurrentYearText, "10"
    std::string_view monthYear;  // CurrentMonthYear, "April 10"
};

// Removes rows whose six cells are blank; a grid left without rows shows the placeholder.
// `view`, when given, hears of each change as of the extract grid it shows.
void RemoveBlankRows(TextGrid& grid, View* view = nullptr);

// Checks every field of the extract grid. Valid Duty, From, Dep., To and Arr. cells are
// written back in their normal form (so "lhr" becomes "LHR" and "09:30" becomes "0930");
// Date cells keep their text. Returns false when a correction was cancelled. `view`, when
// given, hears of every change before the next question is asked.
bool ValidateExtract(TextGrid& grid, const MonthText& month, const StationTables& tables,
                     FieldCorrector& corrector, View* view = nullptr);

// The correction prompt and the unrecognised-code dialog, through Prompts and View.
class PromptCorrector : public FieldCorrector {
public:
    PromptCorrector(Prompts& prompts, View& view, StationTables& tables, MonthText month)
        : prompts_(prompts), view_(view), tables_(tables), month_([month] { return month; }) {}
    // Follows the month shown in `ctx` as it changes.
    PromptCorrector(Prompts& prompts, View& view, StationTables& tables, const ProgramContext& ctx)
        : prompts_(prompts), view_(view), tables_(tables), month_([&ctx] {
              return MonthText{ctx.CurrentMonthName, ctx.CurrentYearText, ctx.CurrentMonthYear};
          }) {}
    CorrectionOutcome Correct(TextGrid& grid, int row, int column,
                              const std::string& offered) override;

    CorrectionOutcome CorrectRow(TextGrid& grid, int row, int column);
    CorrectionOutcome AskStationType(TextGrid& grid, int row, int column,
                                     const std::string& offered);

    // The tab the window shows; the missing-station message is given on the schedule tab.
    std::function<Tab()> selectedTab = [] { return Tab::Extract; };
    // Selects a tab (without it, the view is told directly). A question about a row is
    // asked with the extract grid in sight: from another tab the Extract tab is shown while
    // it asks, and the tab of before comes back once the field is corrected; after a cancel
    // the grid stays in sight, to be edited by hand.
    std::function<void(Tab)> showTab;

private:
    // Brings the extract grid into sight; returns the tab to go back to after a correction,
    // or nothing when the grid was in sight already.
    std::optional<Tab> RevealGrid();
    void RestoreTab(std::optional<Tab> tab);

    Prompts& prompts_;
    View& view_;
    StationTables& tables_;
    std::function<MonthText()> month_;
};

}  // namespace venquil
