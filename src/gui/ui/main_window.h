// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmMain: the program's one main window. It shows one month of the tax year in three views
// on a tab strip (the roster text, the extract grid and the tax schedule), with the month
// list, a toolbar, menus and a status bar, and hosts the Internet Import bar, the Options
// panel and the folder chooser. It owns the Session and is its View and Prompts: every
// command goes to the session, and the session tells the window what to show.
//
// Its rooms: main_window.cpp builds and lays out the window and places, loads and closes
// it; main_window_actions.cpp holds the menus, the toolbar and the commands they run;
// main_window_capture.cpp the CrewLink Online capture and the import after it;
// main_window_view.cpp what the session asks the window to show.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/view.h"
#include "gui/ui/qt_prompts.h"
#include "gui/util/guards.h"
#include "session/session.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTextEdit;
class QTimer;
class QToolBar;

namespace venquil {

class ExtractEditing;
class ExtractGridView;
class GridModel;
class ImportFrame;
class OptionsPanel;
class OutputCommands;
class ScheduleGridView;
class TopStrip;
class frmYearGlance;

// The window's questions: the dialogs of QtPrompts, after whatever must step aside first
// (the splash, while the window loads).
class WindowPrompts final : public QtPrompts {
public:
    using QtPrompts::QtPrompts;

    std::function<void()> beforeQuestion;

    Answer MessageBox(std::string_view text, Buttons buttons, Icon icon,
                      std::string_view title) override {
        StepAside();
        return QtPrompts::MessageBox(text, buttons, icon, title);
    }
    std::optional<std::string> InputBox(std::string_view prompt, std::string_view title,
                                        std::string_view defaultText) override {
        StepAside();
        return QtPrompts::InputBox(prompt, title, defaultText);
    }
    CorrectionReply GetData(int row, std::string_view caption, std::string_view message,
                            std::string_view defaultText) override {
        StepAside();
        return QtPrompts::GetData(row, caption, message, defaultText);
    }
    StationType AskStationType(std::string_view code) override {
        StepAside();
        return QtPrompts::AskStationType(code);
    }

private:
    void StepAside() {
        if (beforeQuestion) beforeQuestion();
    }
};

class frmMain : public QMainWindow, public View {
    Q_OBJECT

public:
    frmMain(ProgramContext& ctx, StationTables& tables, SettingsStore& settings, DiagnosticLog& log,
            QWidget* parent = nullptr);
    ~frmMain() override;

    Session& GetSession() { return session_; }
    QtPrompts& GetPrompts() { return prompts_; }

    // The load: the ticks, the month list, the month shown and the proportion over the year.
    // Before the window is first shown it also places it as the settings say. Failures go
    // to the caller (at start-up they end the program).
    void LoadWindow();
    // Shows the window as placed by the first load and selects the start tab.
    void ShowAtStart();

    // Another Venquil writes the program folder: this one only shows it. Nothing that
    // would write can be done, the other's unsaved work is left alone, and closing stores
    // nothing.
    void SetReadOnly(bool readOnly);
    // Run before each question to the user (the start hides its splash with it).
    void SetBeforeQuestion(std::function<void()> step) {
        prompts_.beforeQuestion = std::move(step);
    }
    bool IsReadOnly() const { return readOnly_; }

    // ---- the commands of the menus and the toolbar
    void OpenTaxYear();  // File > Open, toolbar "Load"
    void Save();         // File > Save, toolbar "Save"
    void Import();       // File > Import, toolbar "Import"
    void Revert();       // toolbar "Revert"
    // "CrewLink Online": the online capture, then the import of what it captured (or, after
    // an accepted upgrade, the program's closing).
    void CrewLinkOnline();
    // The import that follows a capture: the rosters of the temporary roster folder.
    void ImportCapturedRosters();
    // Milliseconds from the start of the last capture to its browser window shown, and to
    // its first page loaded.
    qint64 LastCaptureShownMs() const { return lastCaptureShownMs_; }
    qint64 LastCaptureFirstPageMs() const { return lastCaptureFirstPageMs_; }
    void OpenOptions();      // View > Options
    void ShowCorrections();  // View > Corrections...
    // View > Year at a Glance, toolbar "Year": the year's window, made on first use.
    void ShowYearAtAGlance();
    frmYearGlance* YearWindow() const;  // null until first shown, and once closed
    // View > Roster Line: the Roster tab with the line the current row came from highlighted.
    void ShowRosterLine();
    void ChooseTab(Tab tab);      // the tab strip
    void ChooseMonth(int index);  // the month list

    // ---- the window's controls, by their names
    QTabBar* Ts1() const { return ts1_; }
    QComboBox* cmbMonthYr() const { return cmbMonthYr_; }
    QTextEdit* Rt1() const { return rt1_; }
    // The roster version shown: "Current" or a kept one; hidden when the month keeps none.
    QComboBox* RosterVersionBox() const { return rosterVersion_; }
    ExtractGridView* Fg1() const { return fg1_; }
    ScheduleGridView* Fg2() const { return fg2_; }
    GridModel* ExtractModel() const { return extractModel_; }
    GridModel* ScheduleModel() const { return scheduleModel_; }
    QProgressBar* ProgressBar1() const { return progressBar1_; }
    QToolBar* Toolbar1() const { return toolbar1_; }
    // Toolbar button 1 to 5 (3 is the separator).
    QAction* ToolbarButton(int position) const;
    // Toolbar button 4's key: "Import", "Revert" or "PP".
    QString Button4Key() const;
    QGroupBox* NavBar() const { return frame2_; }
    QPushButton* CrewLinkButton() const { return command2_; }
    QLabel* StatusPanelLabel(StatusPanel panel) const;
    QLabel* CorrectionMonthLabel() const { return correctionMonth_; }
    OptionsPanel* Options() const { return options_; }
    OutputCommands& Output() const { return *output_; }
    ImportFrame* FolderChooser() const { return chooser_; }
    // A menu item by its object name, such as "mnuFileSave" (for tests and tools; the window
    // itself keeps its items).
    QAction* MenuItem(const QString& name) const;

    // ---- View
    void GridAboutToBeReset(Grid grid) override;
    void GridReset(Grid grid) override;
    void RowsAboutToBeInserted(Grid grid, int first, int last) override;
    void RowsInserted(Grid grid, int first, int last) override;
    void RowsAboutToBeRemoved(Grid grid, int first, int last) override;
    void RowsRemoved(Grid grid, int first, int last) override;
    void CellsChanged(Grid grid, int top, int left, int bottom, int right) override;
    void UnsavedChangesChanged(bool unsaved) override;
    void CurrentMonthChanged(int listIndex) override;
    void TaxYearChanged(std::string_view label) override;
    void ProportionChanged(std::string_view panelText) override;
    void SelectTab(Tab tab) override;
    void ShowRosterText(std::string_view text) override;
    void ShowRosterVersions(const std::vector<std::string>& labels) override;
    void SetStatusPanel(StatusPanel panel, std::string_view text) override;
    void ShowSavedState() override;
    void ShowEditedState() override;
    void SetBusy(bool busy) override;
    void BeginRecalculation() override;
    void SetProgress(int step, int of) override;
    void EndRecalculation() override;
    void HiLiteRow(int row) override;
    void ClearRowHighlight() override;
    void ShowCorrectionMonth(std::string_view monthYear) override;
    void HideCorrectionMonth() override;
    void SelectMonthInList(int index) override;
    void FillMonthList(const std::string* labels, int count) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbar();
    QWidget* BuildTopStrip();
    QWidget* BuildViews();
    void BuildStatusBar();
    // What toolbar button 4 does: it follows the tab shown.
    enum class Button4 { Import, Revert, Preview };
    void SetButton4(Button4 kind);
    void Button4Clicked();
    void ApplyTab(Tab tab);
    // The focus to the view of the tab shown.
    void FocusCurrentView();
    void PlaceOverlays();
    void FolderChooserClicked(int index);
    void ImportFolder(const QString& folder);
    void ShowHelp();
    void ApplyPlacementFromSettings();
    std::optional<WindowPlacement> PlacementNow() const;
    GridModel* ModelOf(Grid grid) const;
    // The year's window follows every change the session announces, a moment later and
    // once for a burst of them.
    void FollowYear();
    void UpdateWriteActions();
    // Runs a command; whatever it throws is told to the user and goes no further.
    void Guard(const std::function<void()>& command) { RunGuarded(prompts_, command); }
    // Connects `action` to `command`, run guarded.
    template <class Command>
    void OnTriggered(QAction* action, Command command);

    ProgramContext& ctx_;
    SettingsStore& settings_;
    DiagnosticLog& log_;
    WindowPrompts prompts_;
    Session session_;
    std::unique_ptr<ExtractEditing> editing_;
    std::unique_ptr<OutputCommands> output_;
    qint64 lastCaptureShownMs_ = -1;
    qint64 lastCaptureFirstPageMs_ = -1;

    GridModel* extractModel_ = nullptr;
    GridModel* scheduleModel_ = nullptr;
    TopStrip* topStrip_ = nullptr;
    QToolBar* toolbar1_ = nullptr;
    // The menu items and toolbar buttons whose state follows the tab and the read-only mode.
    QAction* mnuFileOpen_ = nullptr;
    QAction* mnuFileSave_ = nullptr;
    QAction* mnuFileImport_ = nullptr;
    QAction* mnuFileExport_ = nullptr;
    QAction* mnuFilePrintPreview_ = nullptr;
    QAction* mnuFilePrintRoster_ = nullptr;
    QAction* mnuViewRosterLine_ = nullptr;
    QAction* mnuViewCorrections_ = nullptr;
    QPointer<frmYearGlance> yearWindow_;
    QTimer* yearRefresh_ = nullptr;
    QAction* tbLoad_ = nullptr;
    QAction* tbSave_ = nullptr;
    QAction* button4_ = nullptr;
    Button4 button4Kind_ = Button4::Revert;
    QComboBox* cmbMonthYr_ = nullptr;
    QLabel* correctionMonth_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    QTabBar* ts1_ = nullptr;
    QStackedWidget* views_ = nullptr;
    QWidget* rosterPage_ = nullptr;
    QTextEdit* rt1_ = nullptr;
    QWidget* rosterVersionRow_ = nullptr;
    QComboBox* rosterVersion_ = nullptr;
    void SetRosterShown(std::string_view text);
    void ChooseRosterVersion(int index);
    ExtractGridView* fg1_ = nullptr;
    ScheduleGridView* fg2_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* endAutoImport_ = nullptr;
    QLabel* label1_ = nullptr;
    OptionsPanel* options_ = nullptr;
    ImportFrame* chooser_ = nullptr;
    QLabel* panels_[3] = {nullptr, nullptr, nullptr};

    bool readOnly_ = false;
    bool recalculating_ = false;
    std::optional<FrozenUpdates> frozen_;  // the views and the month list, during the pass
    bool startMaximized_ = true;
    bool placed_ = false;
    int busyDepth_ = 0;
    Tab shownTab_ = Tab::Extract;
};

}  // namespace venquil
