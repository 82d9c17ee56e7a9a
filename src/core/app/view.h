// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the session tells the window to show. Every call is a request to show something;
// none of them asks the user anything (that is Prompts).
//
// The two grids are announced the way a table model announces its rows: every change of a
// grid the window shows comes as a pair, "about to" before the grid changes and the other
// half after it, with no question to the user between the two halves. A window keeps a
// reference to the grid (Session::ExtractGrid(), ScheduleGrid()) and never a copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace venquil {

enum class Tab { Roster = 1, Extract = 2, Schedule = 3 };

// The grids the session shows.
enum class Grid { Extract, Schedule };

// The status bar's panels.
enum class StatusPanel { Saved = 1, TaxYear = 2, Proportion = 3 };

// The grid notifications. They are pure: a view that shows the grids answers both halves of
// every pair, or it does not compile.
class GridNotifications {
public:
    virtual ~GridNotifications() = default;

    virtual void GridAboutToBeReset(Grid) = 0;
    virtual void GridReset(Grid) = 0;
    virtual void RowsAboutToBeInserted(Grid, int first, int last) = 0;
    virtual void RowsInserted(Grid, int first, int last) = 0;
    virtual void RowsAboutToBeRemoved(Grid, int first, int last) = 0;
    virtual void RowsRemoved(Grid, int first, int last) = 0;
    // Cells (top..bottom, left..right, inclusive) took new texts.
    virtual void CellsChanged(Grid, int top, int left, int bottom, int right) = 0;
};

// Everything else has nothing to do by default: a view shows what it has room for.
class View : public GridNotifications {
public:
    // ---- state of the year and the month shown
    // Whether the year has changes not yet saved (the window's modified mark, Save).
    virtual void UnsavedChangesChanged(bool) {}
    // The month shown, as its month list index (0 = April).
    virtual void CurrentMonthChanged(int /*listIndex*/) {}
    virtual void TaxYearChanged(std::string_view /*label*/) {}
    virtual void ProportionChanged(std::string_view /*panelText*/) {}

    // ---- what the window shows
    virtual void SelectTab(Tab) {}
    virtual void ShowRosterText(std::string_view /*text*/) {}
    // The kept versions of the month's roster (Session::RosterVersionsShown), latest first;
    // none when it has none. The roster text shown is the current roster.
    virtual void ShowRosterVersions(const std::vector<std::string>& /*labels*/) {}
    // Whether the view shows them at all: the month's folder is read for them otherwise.
    virtual bool ShowsRosterVersions() const { return true; }
    virtual void SetStatusPanel(StatusPanel, std::string_view /*text*/) {}
    virtual void ShowSavedState() {}
    virtual void ShowEditedState() {}
    virtual void SetBusy(bool) {}
    // The proportion pass: hide the roster box, month list and status bar, show progress.
    virtual void BeginRecalculation() {}
    virtual void SetProgress(int /*step*/, int /*of*/) {}
    virtual void EndRecalculation() {}
    // Extract row highlight of the correction prompt, and the month shown above it.
    virtual void HiLiteRow(int /*row*/) {}
    virtual void ClearRowHighlight() {}
    virtual void ShowCorrectionMonth(std::string_view /*monthYear*/) {}
    virtual void HideCorrectionMonth() {}
    // The month list shows list index `index` (0 = April). Only a selection to show: the
    // window must not call back into the session for it.
    virtual void SelectMonthInList(int /*index*/) {}
    virtual void FillMonthList(const std::string* /*labels*/, int /*count*/) {}
};

// A view of no window (venquil-cli, a tax year opened to import into): it shows no grid
// and no roster versions.
class WindowlessView : public View {
public:
    void GridAboutToBeReset(Grid) override {}
    void GridReset(Grid) override {}
    void RowsAboutToBeInserted(Grid, int, int) override {}
    void RowsInserted(Grid, int, int) override {}
    void RowsAboutToBeRemoved(Grid, int, int) override {}
    void RowsRemoved(Grid, int, int) override {}
    void CellsChanged(Grid, int, int, int, int) override {}
    bool ShowsRosterVersions() const override { return false; }
};

}  // namespace venquil
