// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/editing/schedule_grid_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>

#include "gui/editing/grid_model.h"
#include "gui/util/twips.h"
#include "print/fonts.h"
#include "print/text_codec.h"
#include "schedule/schedule.h"

namespace venquil {

namespace {

// The edited state's colours.
const QColor kEditedCells(224, 224, 224);
// The heading background. Its darker(130) shade draws the section borders in the edited state.
const QColor kEditedHeadings(128, 149, 134);
const QColor kEditedSelection(128, 128, 255);
const QColor kEditedHeadingText(41, 40, 77);

}  // namespace

// An invalid `selection` means no row highlight. The highlight colour is then the edited colour,
// or the desktop's in the saved state.
void ApplyGridColours(QTableView& grid, bool edited, const QColor& selection) {
    // The palette starts from the application's each time, so going back to the saved state also
    // restores the desktop's Base.
    QPalette palette = QApplication::palette(&grid);
    const QColor highlight = selection.isValid() ? selection
                             : edited            ? kEditedSelection
                                                 : palette.color(QPalette::Highlight);
    // Both colour groups are set so the colours stay when the grid loses the focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        if (edited) palette.setColor(group, QPalette::Base, kEditedCells);
        palette.setColor(group, QPalette::Highlight, highlight);
        // The row highlight is a light pink: dark text reads on it.
        if (selection.isValid()) palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    grid.setPalette(palette);
    // Saved: the desktop's raised headings. Edited: flat coloured headings.
    grid.horizontalHeader()->setStyleSheet(
        edited ? QStringLiteral("QHeaderView::section { background-color: %1; color: %2;"
                                " border: none; border-right: 1px solid %3;"
                                " border-bottom: 1px solid %3; padding: 0px 2px; }")
                     .arg(kEditedHeadings.name(), kEditedHeadingText.name(),
                          kEditedHeadings.darker(130).name())
               : QString());
}

// The overlay is a child of the viewport, so visualRect, which is in viewport coordinates, places
// it straight over a cell. A null `editing` leaves the grid read-only.
ScheduleGridView::ScheduleGridView(GridModel* model, QWidget* parent, ScheduleEditing* editing)
    : QTableView(parent), model_(model), editing_(editing), overlay_(new QLineEdit(viewport())) {
    overlay_->setObjectName(QStringLiteral("txtEdit2"));
    overlay_->setAccessibleName(QStringLiteral("Schedule cell editor"));
    overlay_->setFrame(false);
    overlay_->setFont(NamedFont(QStringLiteral("Tahoma"), 14.25, true));
    QPalette overlayPalette = overlay_->palette();
    overlayPalette.setColor(QPalette::Base, QColor(255, 255, 192));
    overlay_->setPalette(overlayPalette);
    overlay_->hide();
    // The filter lets the grid see the overlay's keys before the line edit does.
    overlay_->installEventFilter(this);
    setObjectName(QStringLiteral("Fg2"));
    setAccessibleName(QStringLiteral("Tax schedule grid"));
    setModel(model);
    // Qt's own editors never open; every edit goes through the overlay and the engine.
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setWordWrap(false);
    // Tab leaves the grid for the next control instead of moving between cells.
    setTabKeyNavigation(false);
    setFont(NamedFont(QStringLiteral("Arial"), 9));
    // The headings are in the grid's face (a header otherwise takes the desktop's own).
    horizontalHeader()->setFont(font());
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(model, &GridModel::LayoutNeeded, this, &ScheduleGridView::ApplyLayout);
    // A rebuilt schedule (another month, a recalculation) has no cell for an edit of the old
    // one: the edit goes with it.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &ScheduleGridView::AbandonEdit);
    // The layout is applied once for the grid as it is now; later ones come through LayoutNeeded.
    ApplyLayout();
}

void ScheduleGridView::ApplyLayout() {
    const TextGrid& grid = model_->Source();
    for (int c = 0; c < model_->columnCount(); ++c)
        setColumnWidth(
            c,
            TwipsToPixels(c == kSeparatorCol ? kSeparatorColumnTwips : kScheduleColumnTwips, this));
    // The headings keep their 285 twips unless the face needs more.
    QHeaderView* header = horizontalHeader();
    // The header is made as tall as the taller of its twips height and what its font needs.
    header->setFixedHeight(
        std::max(TwipsToPixels(kScheduleHeadingTwips, this), header->sizeHint().height()));
    // Rows are 270 twips high; of the closing rows, "Column Totals:" is 285 and the spacers
    // and the month totals 350.
    const int rows = grid.Rows();
    for (int r = 1; r < rows; ++r) {
        int twips = kScheduleRowTwips;
        if (grid.RowHas(r, TextGrid::kMerged))
            twips = (rows - 1 - r == 2) ? kScheduleHeadingTwips : kScheduleTotalsTwips;
        setRowHeight(GridModel::ToModelRow(r), TwipsToPixels(twips, this));
    }
    // The old spans are cleared first, or spans of rows that changed kind would stay.
    clearSpans();
    for (const GridModel::Span& span : model_->Spans())
        setSpan(span.row, span.column, 1, span.columnCount);
}

void ScheduleGridView::BeginEdit(const QString& typed) {
    const QModelIndex cell = currentIndex();
    // There is no edit on a read-only grid or without a current cell.
    if (!editing_ || !cell.isValid()) return;
    // The edited cell is kept apart from the current index, so a commit triggered by moving away
    // still writes into this cell.
    editing_cell_ = cell;
    overlay_->setGeometry(visualRect(cell));
    if (typed.isEmpty()) {
        // The cell's own text is selected whole, so typing replaces it.
        overlay_->setText(model_->data(cell, Qt::EditRole).toString());
        overlay_->selectAll();
    } else {
        overlay_->setText(typed);
        overlay_->setCursorPosition(typed.size());
    }
    // The overlay is enabled again, since AbandonEdit disabled it.
    overlay_->setEnabled(true);
    overlay_->show();
    overlay_->setFocus(Qt::OtherFocusReason);
}

void ScheduleGridView::CommitPendingEdit() {
    // A hidden overlay holds no edit: Escape and AbandonEdit both hide it, so nothing is written.
    if (!overlay_->isVisible()) return;
    const QModelIndex cell = editing_cell_;
    const QString text = overlay_->text();
    // The overlay is hidden before the engine is called. A CommitPendingEdit reached again while
    // the engine works then returns at once, and the text is written once.
    overlay_->clear();
    overlay_->hide();
    if (editing_ && cell.isValid())
        editing_->EditScheduleCell(GridModel::ToGridRow(cell.row()), cell.column(), ToCore(text));
}

void ScheduleGridView::AbandonEdit() {
    // The focus is read before the overlay is hidden, so the grid can take the focus back if the
    // overlay held it.
    const bool hadFocus = overlay_->hasFocus();
    editing_cell_ = QModelIndex();
    if (hadFocus) setFocus(Qt::OtherFocusReason);
    overlay_->clear();
    overlay_->hide();
    // The overlay stays disabled until BeginEdit enables it again.
    overlay_->setEnabled(false);
}

// With 10 rows and row 9 current, a step of 1 gives 0 when wrapping and stays at 9 otherwise. With
// no current cell, the move goes to row 0, column 0.
void ScheduleGridView::MoveRow(int step, bool wrap) {
    const int rows = model_->rowCount();
    if (rows == 0) return;
    int row = currentIndex().isValid() ? currentIndex().row() + step : 0;
    if (row < 0) row = wrap ? rows - 1 : 0;
    if (row >= rows) row = wrap ? 0 : rows - 1;
    setCurrentIndex(model_->index(row, std::max(0, currentIndex().column())));
}

void ScheduleGridView::keyPressEvent(QKeyEvent* event) {
    // A read-only grid keeps the table's own keys.
    if (!editing_) {
        QTableView::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter on the last row adds a row first, then the current row moves down.
        if (currentIndex().row() == model_->rowCount() - 1) editing_->AppendScheduleRow();
        MoveRow(1, false);
        return;
    }
    // A printable character starts an edit with it; Delete and other control characters
    // do not.
    const QString text = event->text();
    // Spaces are left out here, so Space falls to the next test and opens the cell's text rather
    // than typing a space. Ctrl combinations stay shortcuts.
    if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace() &&
        !(event->modifiers() & Qt::ControlModifier)) {
        BeginEdit(text);
        return;
    }
    // These keys open the editor with the cell's text selected, as a double-click does.
    if (key == Qt::Key_Space || key == Qt::Key_Backspace || key == Qt::Key_Escape) {
        BeginEdit(QString());
        return;
    }
    QTableView::keyPressEvent(event);
}

void ScheduleGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // The edit opens on the current cell, whatever the click made current.
    BeginEdit(QString());
}

void ScheduleGridView::focusInEvent(QFocusEvent* event) {
    // The focus comes back to the grid when the overlay's keys end an edit, and that is where the
    // edit is written.
    CommitPendingEdit();
    QTableView::focusInEvent(event);
}

void ScheduleGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The commit runs before the base class moves on, while editing_cell_ still names the cell
    // being left.
    CommitPendingEdit();  // leaving a cell writes what was typed into it
    QTableView::currentChanged(current, previous);
}

bool ScheduleGridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == overlay_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Escape:
                // Escape clears and hides the overlay, so the focus change that follows finds
                // nothing to commit.
                overlay_->clear();
                overlay_->hide();
                setFocus(Qt::OtherFocusReason);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter moves down only when it is not on the last row, and unlike the grid's
                // Enter it never adds a row. Moving commits through currentChanged; on the last
                // row, the setFocus below commits instead.
                if (currentIndex().row() < model_->rowCount() - 1) MoveRow(1, false);
                setFocus(Qt::OtherFocusReason);
                return true;
            case Qt::Key_Up:
                // The focus moves to the grid first, and its focusInEvent writes the edit before
                // the move. Up from row 0 wraps to the last row, and Down from the last row wraps
                // to row 0.
                setFocus(Qt::OtherFocusReason);
                MoveRow(-1, true);
                return true;
            case Qt::Key_Down:
                setFocus(Qt::OtherFocusReason);
                MoveRow(1, true);
                return true;
            default:
                break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace venquil
