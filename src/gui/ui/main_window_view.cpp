// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmMain as the session's View: what the session asks the window to show.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <algorithm>

#include "gui/editing/extract_grid_view.h"
#include "gui/editing/grid_model.h"
#include "gui/editing/schedule_grid_view.h"
#include "gui/ui/main_window.h"
#include "gui/ui/top_strip.h"
#include "print/text_codec.h"

namespace venquil {

void frmMain::GridAboutToBeReset(Grid grid) {
    ModelOf(grid)->AboutToBeReset();
}
void frmMain::GridReset(Grid grid) {
    ModelOf(grid)->Reset();
    FollowYear();
}
void frmMain::RowsAboutToBeInserted(Grid grid, int first, int last) {
    ModelOf(grid)->AboutToInsertRows(first, last);
}
void frmMain::RowsInserted(Grid grid, int, int) {
    ModelOf(grid)->RowsInserted();
    FollowYear();
}
void frmMain::RowsAboutToBeRemoved(Grid grid, int first, int last) {
    ModelOf(grid)->AboutToRemoveRows(first, last);
}
void frmMain::RowsRemoved(Grid grid, int, int) {
    ModelOf(grid)->RowsRemoved();
    FollowYear();
}
void frmMain::CellsChanged(Grid grid, int top, int left, int bottom, int right) {
    ModelOf(grid)->CellsChanged(top, left, bottom, right);
    FollowYear();
}

void frmMain::UnsavedChangesChanged(bool unsaved) {
    setWindowModified(unsaved);
    FollowYear();
}

void frmMain::CurrentMonthChanged(int listIndex) {
    SelectMonthInList(listIndex);
    // A month that was loaded leaves the caret in the month list.
    if (isVisible() && !recalculating_) cmbMonthYr_->setFocus(Qt::OtherFocusReason);
}

void frmMain::TaxYearChanged(std::string_view) {
    FollowYear();
}
void frmMain::ProportionChanged(std::string_view) {
    FollowYear();
}

void frmMain::SelectTab(Tab tab) {
    ApplyTab(tab);
}

void frmMain::ShowRosterText(std::string_view text) {
    // What the session shows is the current roster (or the new one it asks about).
    if (rosterVersion_->count() > 0) rosterVersion_->setCurrentIndex(0);
    SetRosterShown(text);
}

void frmMain::ShowRosterVersions(const std::vector<std::string>& labels) {
    rosterVersion_->clear();
    if (!labels.empty()) {
        rosterVersion_->addItem("Current");
        for (const std::string& label : labels) rosterVersion_->addItem(FromCore(label));
    }
    rosterVersionRow_->setVisible(!labels.empty());
}

void frmMain::ChooseRosterVersion(int index) {
    // A kept version is only read: the roster the commands act on stays the current one.
    SetRosterShown(index <= 0 ? session_.RosterView()
                              : session_.RosterVersionText(static_cast<size_t>(index - 1)));
}

void frmMain::SetRosterShown(std::string_view text) {
    // One paragraph a line, however the roster ends its lines, so that paragraph n - 1 is
    // the roster's line n.
    QString shown = FromCore(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    rt1_->setPlainText(shown);
    rt1_->setExtraSelections({});
    extractModel_->NotesChanged();
    scheduleModel_->NotesChanged();
}

void frmMain::SetStatusPanel(StatusPanel panel, std::string_view text) {
    StatusPanelLabel(panel)->setText(FromCore(text));
}

void frmMain::ShowSavedState() {
    fg1_->ShowSavedState();
    fg2_->ShowSavedState();
}

void frmMain::ShowEditedState() {
    fg1_->ShowEditedState();
    fg2_->ShowEditedState();
}

void frmMain::SetBusy(bool busy) {
    if (busy) {
        ++busyDepth_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0) {
        --busyDepth_;
        QApplication::restoreOverrideCursor();
    }
}

void frmMain::BeginRecalculation() {
    recalculating_ = true;
    progressBar1_->setValue(0);
    progressBar1_->show();
    // The views and the month list are frozen while the pass visits the months.
    frozen_.emplace(std::initializer_list<QWidget*>{views_, cmbMonthYr_});
}

void frmMain::SetProgress(int step, int of) {
    progressBar1_->setRange(0, std::max(of, 1));
    progressBar1_->setValue(step);
    if (progressBar1_->isVisible()) progressBar1_->repaint();
}

void frmMain::EndRecalculation() {
    progressBar1_->hide();
    frozen_.reset();
    recalculating_ = false;
}

void frmMain::HiLiteRow(int row) {
    fg1_->HiLiteRow(row);
}
void frmMain::ClearRowHighlight() {
    fg1_->ClearRowHighlight();
}

void frmMain::ShowCorrectionMonth(std::string_view monthYear) {
    correctionMonth_->setText(FromCore(monthYear));
    topStrip_->Arrange();
    correctionMonth_->show();
    correctionMonth_->raise();
}

void frmMain::HideCorrectionMonth() {
    correctionMonth_->hide();
}

void frmMain::SelectMonthInList(int index) {
    const QSignalBlocker block(cmbMonthYr_);
    cmbMonthYr_->setCurrentIndex(index);
}

void frmMain::FillMonthList(const std::string* labels, int count) {
    const QSignalBlocker block(cmbMonthYr_);
    cmbMonthYr_->clear();
    for (int i = 0; i < count; ++i) cmbMonthYr_->addItem(FromCore(labels[i]));
}

}  // namespace venquil
