// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmMain's menus and toolbar, the state of their items as the tab and the read-only mode
// change, and the commands they run.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include "gui/editing/extract_grid_view.h"
#include "gui/editing/grid_model.h"
#include "gui/editing/schedule_grid_view.h"
#include "gui/import/import_frame.h"
#include "gui/output/year_window.h"
#include "gui/store/load_tax_year_dialog.h"
#include "gui/ui/about_dialog.h"
#include "gui/ui/corrections_dialog.h"
#include "gui/ui/help_window.h"
#include "gui/ui/main_window.h"
#include "gui/ui/options_panel.h"
#include "gui/ui/output_commands.h"
#include "gui/ui/top_strip.h"
#include "gui/util/colours.h"
#include "gui/util/twips.h"
#include "gui/util/version.h"
#include "print/text_codec.h"

namespace venquil {

namespace {

QIcon StyleIcon(QStyle* style, const char* themeName, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QLatin1String(themeName), style->standardIcon(fallback));
}

}  // namespace

// The command is moved into the guarded slot, so what it throws is reported through the window's
// prompts. Because the connection's context is this window, the slot goes when the window does.
template <class Command>
void frmMain::OnTriggered(QAction* action, Command command) {
    connect(action, &QAction::triggered, this, GuardedSlot(prompts_, std::move(command)));
}

// ---- the menus and the toolbar

void frmMain::BuildMenus() {
    // Every item gets an object name, which MenuItem looks items up by. A shortcut is set only
    // when one is given; the empty default leaves the item with none.
    auto add = [](QMenu* menu, const char* name, const QString& text,
                  const QKeySequence& key = {}) {
        auto* action = menu->addAction(text);
        action->setObjectName(name);
        if (!key.isEmpty()) action->setShortcut(key);
        return action;
    };

    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    mnuFileOpen_ = add(file, "mnuFileOpen", "&Open", QKeySequence("Ctrl+O"));
    // Open, Save, Import and Options connect straight to their commands, without OnTriggered,
    // because those commands run their own Guard (Save and Import also return early when
    // read-only).
    connect(mnuFileOpen_, &QAction::triggered, this, &frmMain::OpenTaxYear);
    file->addSeparator();
    mnuFileSave_ = add(file, "mnuFileSave", "&Save", QKeySequence("Ctrl+S"));
    connect(mnuFileSave_, &QAction::triggered, this, &frmMain::Save);
    // The output commands finish what is being typed first, so that they see it.
    auto output = [this](QAction* action, std::function<void(OutputCommands&)> command) {
        OnTriggered(action, [this, command] {
            fg1_->CommitPendingEdit();
            fg2_->CommitPendingEdit();
            command(*output_);
        });
        return action;
    };
    // Each output command commits a pending edit in both grids before it runs, whichever tab is
    // shown.
    output(add(file, "mnuFileSaveRosters", "Save &Rosters To...", QKeySequence("Ctrl+R")),
           [](OutputCommands& o) { o.SaveRosters(); });
    file->addSeparator();
    mnuFileImport_ = add(file, "mnuFileImport", "&Import");
    connect(mnuFileImport_, &QAction::triggered, this, &frmMain::Import);
    // The Export item is kept because ApplyTab enables it only on the Schedule tab.
    mnuFileExport_ =
        output(add(file, "mnuFileExport", "&Export"), [](OutputCommands& o) { o.ExportCsv(); });
    output(add(file, "mnuFileExportPdf", "Export P&DF..."),
           [](OutputCommands& o) { o.ExportPdf(); });
    output(add(file, "mnuFileExportEvidence", "Export Evidence Pac&k..."),
           [this](OutputCommands& o) {
               // The rank setting is read when the item is clicked, not when the menu is built, so
               // a change in Options takes effect at once.
               o.ExportEvidencePack(GetText(settings_, settings_keys::kRank));
           });
    output(add(file, "mnuFileExportCalendar", "Export Ca&lendar..."),
           [](OutputCommands& o) { o.ExportCalendar(); });
    file->addSeparator();
    output(add(file, "mnuFilePageSetup", "Page Set&up..."),
           [](OutputCommands& o) { o.PageSetup(); });
    mnuFilePrintPreview_ = output(add(file, "mnuFilePrintPreview", "Print Pre&view"),
                                  [](OutputCommands& o) { o.PrintPreview(); });
    mnuFilePrintRoster_ =
        output(add(file, "mnuFilePrintRoster", "&Print Roster...", QKeySequence("Ctrl+P")),
               [](OutputCommands& o) { o.PrintRoster(); });
    file->addSeparator();
    // Room for recently used files, never shown.
    for (int i = 0; i < 4; ++i) {
        auto* recent = file->addAction(QString());
        recent->setObjectName(QStringLiteral("mnuFileMRU%1").arg(i));
        recent->setVisible(false);
    }
    file->addSeparator()->setVisible(false);
    // Exit goes through QWidget::close, so closeEvent runs just as it does for the title bar's
    // close button.
    connect(add(file, "mnuFileExit", "E&xit"), &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("mnuEdit");
    // Copy is always given the extract grid, whichever tab is in front.
    output(add(edit, "mnuEditCopy", "&Copy", QKeySequence("Ctrl+C")),
           [this](OutputCommands& o) { o.Copy(fg1_); });

    QMenu* view = menuBar()->addMenu("&View");
    view->setObjectName("mnuView");
    mnuViewCorrections_ = add(view, "mnuViewCorrections", "&Corrections...");
    OnTriggered(mnuViewCorrections_, [this] { ShowCorrections(); });
    mnuViewRosterLine_ = add(view, "mnuViewRosterLine", "Roster &Line", QKeySequence("Ctrl+L"));
    OnTriggered(mnuViewRosterLine_, [this] { ShowRosterLine(); });
    OnTriggered(add(view, "mnuViewYearAtAGlance", "Year at a &Glance", QKeySequence("Ctrl+G")),
                [this] { ShowYearAtAGlance(); });
    view->addSeparator();
    connect(add(view, "mnuViewOptions", "&Options", QKeySequence("F12")), &QAction::triggered, this,
            &frmMain::OpenOptions);

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("mnuHelp");
    OnTriggered(add(help, "mnuHelpContents", "&Contents"), [this] { ShowHelpContents(this); });
    OnTriggered(add(help, "mnuHelpSearchForHelpOn", "&Search For Help On..."),
                [this] { ShowHelpSearch(this); });
    help->addSeparator();
    // The About dialog lives on the stack and runs modally, so it is gone by the time the slot
    // returns.
    OnTriggered(add(help, "mnuHelpAbout", "&About Venquil..."), [this] {
        frmAbout about(CurrentVersion(), this);
        about.exec();
    });
    // F1: the help page of what is in front.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // F1 runs guarded, like the menu items.
    connect(f1, &QShortcut::activated, this, GuardedSlot(prompts_, [this] { ShowHelp(); }));
}

// The order of the adds is the order on the toolbar: Load, Save, the separator, button 4, Summary,
// Year.
void frmMain::BuildToolbar() {
    toolbar1_ = new QToolBar("Toolbar1", this);
    toolbar1_->setObjectName("Toolbar1");
    toolbar1_->setAccessibleName("Toolbar");
    toolbar1_->setMovable(false);
    toolbar1_->setFloatable(false);
    toolbar1_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar1_->setIconSize(QSize(24, 24));
    QStyle* s = style();

    tbLoad_ =
        toolbar1_->addAction(StyleIcon(s, "document-open", QStyle::SP_DialogOpenButton), "Load");
    tbLoad_->setObjectName("tbLoad");
    tbLoad_->setData("Load");
    tbLoad_->setToolTip("Load New Tax Year");
    connect(tbLoad_, &QAction::triggered, this, &frmMain::OpenTaxYear);

    tbSave_ =
        toolbar1_->addAction(StyleIcon(s, "document-save", QStyle::SP_DialogSaveButton), "Save");
    tbSave_->setObjectName("tbSave");
    tbSave_->setData("Save");
    tbSave_->setToolTip("Save All Changes");
    connect(tbSave_, &QAction::triggered, this, &frmMain::Save);

    toolbar1_->addSeparator()->setObjectName("tbSeparator");

    button4_ = toolbar1_->addAction(QString());
    button4_->setObjectName("tbButton4");
    // Button 4 is one action whose meaning changes. SetButton4 sets its text, icon, shortcut and
    // button4Kind_, and Button4Clicked dispatches on that kind.
    connect(button4_, &QAction::triggered, this, &frmMain::Button4Clicked);

    auto* summary = toolbar1_->addAction(
        StyleIcon(s, "x-office-spreadsheet", QStyle::SP_FileDialogDetailedView), "Summary");
    summary->setObjectName("tbSummary");
    summary->setData("Summary");
    summary->setToolTip("View Summary");
    OnTriggered(summary, [this] {
        fg1_->CommitPendingEdit();
        fg2_->CommitPendingEdit();
        output_->ShowSummary();
    });
    auto* year = toolbar1_->addAction(
        StyleIcon(s, "office-chart-bar", QStyle::SP_FileDialogContentsView), "Year");
    year->setObjectName("tbYearAtAGlance");
    year->setData("Year");
    year->setToolTip("Year at a Glance");
    OnTriggered(year, [this] { ShowYearAtAGlance(); });
    // This runs before the width loop below, so button 4 already has its text and icon when the
    // minimum widths are set. Separators are skipped, and 1000 twips are converted to pixels for
    // this window's screen.
    SetButton4(Button4::Revert);
    // The buttons keep one width, so the toolbar stays put as button 4 changes.
    for (QAction* action : toolbar1_->actions())
        if (QWidget* button = toolbar1_->widgetForAction(action); button && !action->isSeparator())
            button->setMinimumWidth(TwipsToPixels(1000, this));
}

// Import and Revert guard themselves, so only Preview is wrapped here. Preview appears only on the
// Schedule tab, so only the schedule grid's pending edit is committed first.
void frmMain::Button4Clicked() {
    switch (button4Kind_) {
        case Button4::Import:
            Import();
            break;
        case Button4::Revert:
            Revert();
            break;
        case Button4::Preview:
            Guard([this] {
                fg2_->CommitPendingEdit();
                output_->PrintPreview();
            });
            break;
    }
}

// Import and Revert would change data, so they are disabled when read-only; Preview writes nothing
// and is always enabled. topStrip_ is null until the strip has been built, hence the check. Once
// built, it re-lays itself out after the button changes.
void frmMain::SetButton4(Button4 kind) {
    QStyle* s = style();
    button4Kind_ = kind;
    switch (kind) {
        case Button4::Import:
            button4_->setText("Import");
            button4_->setIcon(StyleIcon(s, "document-import", QStyle::SP_ArrowDown));
            button4_->setToolTip("Import New Roster/Rosters");
            button4_->setShortcut(QKeySequence("Alt+I"));
            button4_->setEnabled(!readOnly_);
            break;
        case Button4::Preview:
            button4_->setText("Preview");
            button4_->setIcon(
                StyleIcon(s, "document-print-preview", QStyle::SP_FileDialogContentsView));
            button4_->setToolTip("View Print Preview");
            button4_->setShortcut(QKeySequence("Alt+P"));
            button4_->setEnabled(true);
            break;
        case Button4::Revert:
            button4_->setText("Revert");
            button4_->setIcon(StyleIcon(s, "document-revert", QStyle::SP_BrowserReload));
            button4_->setToolTip("Revert To Original Roster Data - Undo Editing");
            button4_->setShortcut(QKeySequence("Alt+R"));
            button4_->setEnabled(!readOnly_);
            break;
    }
    if (topStrip_) {
        topStrip_->updateGeometry();
        topStrip_->Arrange();
    }
}

// The tab index is the enum value minus one, so the Tab values must follow the strip's order
// starting at 1. The signal blocker keeps this change from firing the strip's own handler and
// reaching ChooseTab again.
void frmMain::ApplyTab(Tab tab) {
    shownTab_ = tab;
    {
        const QSignalBlocker block(ts1_);
        ts1_->setCurrentIndex(static_cast<int>(tab) - 1);
    }
    // Everything that depends on the tab is first reset to the Extract state (four items off, nav
    // bar hidden, button 4 Revert). Each case then turns on only its own items. For example,
    // Schedule ends with Export and Print Preview enabled and button 4 as Preview, while Extract
    // changes nothing beyond Roster Line.
    for (QAction* item :
         {mnuFileExport_, mnuFileImport_, mnuFilePrintPreview_, mnuFilePrintRoster_})
        item->setEnabled(false);
    frame2_->hide();
    SetButton4(Button4::Revert);
    // The focus leaves the view going out of sight through the tab strip, not through the
    // month list (whose focus would drop an edit under way).
    if (views_->isAncestorOf(QApplication::focusWidget())) ts1_->setFocus(Qt::OtherFocusReason);
    switch (tab) {
        case Tab::Roster:
            mnuViewRosterLine_->setEnabled(false);
            views_->setCurrentWidget(rosterPage_);
            frame2_->show();
            // UpdateWriteActions below applies the same rule to Import again, using shownTab_ as
            // set above.
            mnuFileImport_->setEnabled(!readOnly_);
            mnuFilePrintRoster_->setEnabled(true);
            SetButton4(Button4::Import);
            break;
        case Tab::Extract:
            mnuViewRosterLine_->setEnabled(true);
            views_->setCurrentWidget(fg1_);
            break;
        case Tab::Schedule:
            mnuViewRosterLine_->setEnabled(true);
            views_->setCurrentWidget(fg2_);
            mnuFileExport_->setEnabled(true);
            mnuFilePrintPreview_->setEnabled(true);
            SetButton4(Button4::Preview);
            break;
    }
    // The stacked widget has already switched, so the focus goes to the view now in sight.
    FocusCurrentView();
    UpdateWriteActions();
}

// Open and Load stay enabled in every mode. Save, Import and the CrewLink button follow read-only
// mode, and Import also requires the Roster tab.
void frmMain::UpdateWriteActions() {
    // Save is there with nothing edited too: it reloads the month and works out the
    // proportion again.
    const bool canSave = !readOnly_;
    mnuFileSave_->setEnabled(canSave);
    tbSave_->setEnabled(canSave);
    // A read-only window can look at any tax year.
    mnuFileOpen_->setEnabled(true);
    tbLoad_->setEnabled(true);
    mnuFileImport_->setEnabled(!readOnly_ && shownTab_ == Tab::Roster);
    command2_->setEnabled(!readOnly_);
}

// ---- commands

void frmMain::ShowHelp() {
    // ShowHelpContents may return null, in which case nothing more is done. When the Options panel
    // is showing, its own page is opened instead of the contents.
    HelpWindow* help = ShowHelpContents(this);
    if (help && options_->isVisible()) help->ShowPage("options.html");
}

// The pending extract edit is committed before the dialog can replace the year. The callback has
// its own Guard, so a throw from LoadTaxYear is reported there and the callback returns false
// rather than unwinding through the dialog.
void frmMain::OpenTaxYear() {
    Guard([this] {
        fg1_->CommitPendingEdit();
        QStringList labels;
        for (const std::string& label : session_.TaxYearLabels()) labels << FromCore(label);
        frmLoadTaxYear::Ask(labels, this, [this](const QString& label) {
            bool loaded = false;
            Guard([&] { loaded = session_.LoadTaxYear(ToCore(label)); });
            return loaded;
        });
    });
}

void frmMain::Save() {
    if (readOnly_) return;
    // The edit under way is committed first so that SaveToDisk sees the typed value.
    Guard([this] {
        fg1_->CommitPendingEdit();
        session_.SaveToDisk();
    });
}

void frmMain::Import() {
    if (readOnly_) return;
    // The clipboard text goes to the session, which decides what happens. The folder chooser opens
    // only when the outcome is ChooseFolder. It opens in Import mode so FolderChooserClicked
    // routes its answer to ImportFolder, and the Options panel is hidden so the two overlays never
    // show together.
    Guard([this] {
        fg1_->CommitPendingEdit();
        const QString clipboard = QGuiApplication::clipboard()->text();
        if (session_.ImportCommand(ToCore(clipboard)) != ImportOutcome::ChooseFolder) return;
        options_->hide();
        chooser_->SetMode(ImportFrame::Mode::Import);
        chooser_->show();
        chooser_->raise();
        PlaceOverlays();
    });
}

// The chooser serves two callers, told apart by its mode. Index 0 counts as accepted: in Backup
// mode the answer goes to the Options panel, and in Import mode only index 0 starts an import.
void frmMain::FolderChooserClicked(int index) {
    chooser_->hide();
    if (chooser_->GetMode() == ImportFrame::Mode::Backup) {
        options_->BackupChooserClosed(index == 0);
        return;
    }
    if (index == 0) ImportFolder(chooser_->Folder());
}

void frmMain::ImportFolder(const QString& folder) {
    // Capturing by reference is fine because Guard runs the command at once. QFile::encodeName
    // turns the folder into the local file-system encoding for std::filesystem::path. When no file
    // is imported, the chooser is shown again.
    Guard([&] {
        const ImportReport report = session_.ImportRosterFolder(
            std::filesystem::path(QFile::encodeName(folder).toStdString()));
        if (report.imported == 0) {
            // "No Valid Files!": the user may open the right folder now.
            chooser_->show();
            chooser_->raise();
            PlaceOverlays();
        }
    });
}

// The edit under way is abandoned rather than committed, since Revert throws away edits anyway.
void frmMain::Revert() {
    if (readOnly_) return;
    Guard([this] {
        fg1_->AbandonEdit();
        session_.Revert();
    });
}

void frmMain::OpenOptions() {
    Guard([this] {
        options_->Open();
        PlaceOverlays();
    });
}

// The dialog shows the corrections of the session's current month, captioned with that month's
// label.
void frmMain::ShowCorrections() {
    const int month = session_.Context().CurrentMonth;
    CorrectionsDialog dialog(session_.Context().CurrentMonthYear, session_.CorrectionsOf(month),
                             this);
    dialog.exec();
}

// Both grids are committed so the year's figures include what is being typed. WA_DeleteOnClose
// deletes the window on close, the QPointer then turns null, and the next call builds a new one. A
// window that already exists is refreshed instead.
void frmMain::ShowYearAtAGlance() {
    fg1_->CommitPendingEdit();
    fg2_->CommitPendingEdit();
    if (!yearWindow_) {
        const WaitCursor busy;  // the charts module loads with the first window
        yearWindow_ = new frmYearGlance(session_, prompts_, this);
        yearWindow_->setAttribute(Qt::WA_DeleteOnClose);
        // Picking a month in the year's window selects it here and brings the main window to the
        // front.
        yearWindow_->OnMonthChosen([this](int index) {
            ChooseMonth(index);
            activateWindow();
            raise();
        });
    } else {
        yearWindow_->Refresh();
    }
    yearWindow_->show();
    yearWindow_->raise();
    yearWindow_->activateWindow();
}

frmYearGlance* frmMain::YearWindow() const {
    return yearWindow_;
}

// The single-shot timer is made on first use. Each call restarts it, so a burst of calls gives one
// refresh 150 ms after the last call. While a proportion pass or busy period is running, the
// timeout re-arms itself and retries every 150 ms. yearWindow_ is checked again because the window
// may close while waiting.
void frmMain::FollowYear() {
    if (!yearWindow_) return;
    if (!yearRefresh_) {
        yearRefresh_ = new QTimer(this);
        yearRefresh_->setSingleShot(true);
        yearRefresh_->setInterval(150);
        connect(yearRefresh_, &QTimer::timeout, this, [this] {
            // The proportion pass visits the months; the year is read once it has finished.
            if (recalculating_ || busyDepth_ > 0) {
                yearRefresh_->start();
                return;
            }
            if (yearWindow_) Guard([this] { yearWindow_->Refresh(); });
        });
    }
    yearRefresh_->start();
}

// On the Roster tab there is no grid row to follow. RosterLineOf gives a line number starting at
// 1; any value below 1 means there is no line, and kRowTypedByHand gets its own message.
void frmMain::ShowRosterLine() {
    if (shownTab_ == Tab::Roster) return;
    QTableView* grid = shownTab_ == Tab::Schedule ? static_cast<QTableView*>(fg2_)
                                                  : static_cast<QTableView*>(fg1_);
    const GridModel* model = ModelOf(shownTab_ == Tab::Schedule ? Grid::Schedule : Grid::Extract);
    const int line = model->RosterLineOf(grid->currentIndex().row());
    if (line < 1) {
        const char* why = line == kRowTypedByHand
                              ? "This row was entered by hand: it comes from no roster line."
                              : "Venquil does not know a roster line for this row: it was "
                                "read from a file saved before rows kept their lines, or it is "
                                "a row the schedule adds (a layover day, the totals).";
        prompts_.MessageBox(why, Buttons::Ok, Icon::Information, "Roster Line");
        return;
    }
    // The session may refuse the tab change; shownTab_ then stays as it was and nothing more is
    // done.
    ChooseTab(Tab::Roster);
    if (shownTab_ != Tab::Roster) return;
    // The line is one of the current roster's.
    if (rosterVersion_->currentIndex() > 0) {
        rosterVersion_->setCurrentIndex(0);
        ChooseRosterVersion(0);
    }
    const QTextBlock block = rt1_->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // The whole line is selected so it scrolls into view. The extra selection paints it across the
    // full width and replaces any earlier mark.
    rt1_->setTextCursor(cursor);
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block);
    mark.format.setBackground(colours::RosterLine());
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    rt1_->setExtraSelections({mark});
    rt1_->ensureCursorVisible();
    rt1_->setFocus(Qt::OtherFocusReason);
}

// The session decides the tab, and the strip is then set back to shownTab_. If the change was
// refused, the strip returns to the tab still shown. The blocker stops this from re-entering
// ChooseTab.
void frmMain::ChooseTab(Tab tab) {
    Guard([&] { session_.SelectTab(tab); });
    // The strip shows the tab the session settled on.
    const QSignalBlocker block(ts1_);
    ts1_->setCurrentIndex(static_cast<int>(shownTab_) - 1);
}

void frmMain::ChooseMonth(int index) {
    // Month changes are guarded like tab changes, so a failure is reported and goes no further.
    Guard([&] { session_.SelectMonth(index); });
}

}  // namespace venquil
