// What the session tells the window to show. Every call is a request to show something;
// none of them asks the user anything (that is Prompts).
#pragma once

#include <string>
#include <string_view>

namespace venquil {

enum class Tab { Roster = 1, Extract = 2, Schedule = 3 };

class View {
public:
    virtual ~View() = default;
    virtual void SelectTab(Tab) {}
    virtual Tab SelectedTab() const { return Tab::Extract; }
    virtual void ShowRosterText(std::string_view /*text*/) {}
    // Status bar panels: 1 saved/edited text, 2 tax year, 3 proportion.
    virtual void SetStatusPanel(int /*panel*/, std::string_view /*text*/) {}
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
    virtual void SuspendRedraw() {}
    virtual void ResumeRedraw() {}
    // The grids changed as a whole (new month, new extract, new schedule).
    virtual void ExtractGridChanged() {}
    virtual void ScheduleGridChanged() {}
    // The month list shows list index `index` (0 = April).
    virtual void SelectMonthInList(int /*index*/) {}
    virtual void FillMonthList(const std::string* /*labels*/, int /*count*/) {}
};

}  // namespace venquil
