// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/editing/extract_grid_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

#include "extract/duty_parser.h"
#include "gui/editing/grid_model.h"
#include "gui/editing/schedule_grid_view.h"
#include "gui/util/colours.h"
#include "print/fonts.h"
#include "print/text_codec.h"
#include "session/session.h"

namespace venquil {

namespace {

// Each column is as wide as its heading padded with spaces to these many characters.
constexpr int kHeadingChars[kExtractCols] = {16, 12, 7, 8, 7, 8};

QFont GridFont() {
    return NamedFont(QStringLiteral("Tahoma"), 14.25);
}
QFont OverlayFont() {
    return NamedFont(QStringLiteral("Tahoma"), 14.25, true);
}

}  // namespace

bool SessionEditing::CommitEdit(int row, int col, const std::string& text) {
    return session_.CommitEdit(row, col, text);
}
void SessionEditing::DeleteKey(int row, int col) {
    session_.DeleteKey(row, col);
}
void SessionEditing::InsertRow(int at) {
    session_.InsertRow(at);
}

void SessionEditing::EditScheduleCell(int row, int col, const std::string& text) {
    session_.EditScheduleCell(row, col, text);
}

void SessionEditing::AppendScheduleRow() {
    session_.AppendScheduleRow();
}

ExtractGridView::ExtractGridView(GridModel* model, ExtractEditing* editing, QWidget* parent)
    : QTableView(parent), model_(model), editing_(editing), overlay_(new QLineEdit(viewport())) {
    setObjectName(QStringLiteral("Fg1"));
    setAccessibleName(QStringLiteral("Extract grid"));
    setModel(model);
    // Cells are edited through the overlay only, never through Qt's own editors.
    setEditTriggers(NoEditTriggers);
    // A block of cells can be selected (Shift+click, Shift+arrows, dragging) for Edit > Copy.
    setSelectionMode(ContiguousSelection);
    setSelectionBehavior(SelectItems);
    setWordWrap(false);
    setTabKeyNavigation(true);
    setFont(GridFont());
    // The headings are in the grid's face (a header otherwise takes the desktop's own).
    horizontalHeader()->setFont(GridFont());
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    overlay_->setObjectName(QStringLiteral("txtEdit1"));
    overlay_->setAccessibleName(QStringLiteral("Extract cell editor"));
    overlay_->setFrame(false);
    overlay_->setFont(OverlayFont());
    overlay_->setAlignment(Qt::AlignCenter);
    QPalette palette = overlay_->palette();
    palette.setColor(QPalette::Base, colours::LightYellow());
    palette.setColor(QPalette::Text, Qt::black);
    overlay_->setPalette(palette);
    overlay_->hide();
    overlay_->installEventFilter(this);

    // The cell under an edit is gone with a new grid (another month, a sort, a revert): the
    // edit goes with it.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (EditUnderWay() || !overlay_->isHidden()) CloseOverlay();
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!editIndex_.isValid() && !overlay_->isHidden()) CloseOverlay();
        PlaceOverlay();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { PlaceOverlay(); });
    connect(model, &GridModel::LayoutNeeded, this, &ExtractGridView::ApplyLayout);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (model_->rowCount() > 0) SetCurrentCell(1, kColDate);
    });
    ApplyLayout();
    ApplyColours();
    if (model_->rowCount() > 0) SetCurrentCell(1, kColDate);
}

int ExtractGridView::CurrentRow() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? GridModel::ToGridRow(index.row()) : 0;
}

int ExtractGridView::CurrentColumn() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.column() : 0;
}

void ExtractGridView::SetCurrentCell(int row, int col) {
    MoveTo(GridModel::ToModelRow(row), col);
}

void ExtractGridView::MoveTo(int modelRow, int col) {
    const QModelIndex index = model_->index(modelRow, col);
    if (!index.isValid()) return;
    setCurrentIndex(index);
    anchor_ = index;  // also when the cell was current already
}

bool ExtractGridView::EditActive() const {
    return editIndex_.isValid() && !overlay_->isHidden();
}

// ---- editing

void ExtractGridView::BeginEdit(const QString& typed) {
    const QModelIndex index = currentIndex();
    if (!index.isValid()) return;
    editIndex_ = QPersistentModelIndex(index);
    PlaceOverlay();
    overlay_->setEnabled(true);
    overlay_->show();
    overlay_->setFocus(Qt::OtherFocusReason);
    if (!typed.isEmpty()) {
        overlay_->setText(typed);
        overlay_->end(false);
    } else {
        overlay_->setText(index.data(Qt::EditRole).toString());
        overlay_->selectAll();
    }
}

void ExtractGridView::CommitPendingEdit() {
    if (!EditActive()) return;
    const QPersistentModelIndex cell = editIndex_;
    const std::string text = ToCore(overlay_->text());
    CloseOverlay();
    if (!cell.isValid()) return;
    const int row = GridModel::ToGridRow(cell.row());
    // An unchanged text commits nothing and marks nothing as edited.
    if (text == model_->Source().At(row, cell.column())) return;
    editing_->CommitEdit(row, cell.column(), text);
}

void ExtractGridView::CloseOverlay() {
    const bool hadFocus = overlay_->hasFocus();
    // Forget the cell first: the grid taking the focus back must not commit again.
    editIndex_ = QPersistentModelIndex();
    if (hadFocus) setFocus(Qt::OtherFocusReason);
    overlay_->clear();
    overlay_->hide();
}

void ExtractGridView::AbandonEdit() {
    CloseOverlay();
    overlay_->setEnabled(false);
}

void ExtractGridView::TakeFocus() {
    if (EditUnderWay() && !overlay_->text().isEmpty()) {
        PlaceOverlay();
        overlay_->setEnabled(true);
        overlay_->show();
        overlay_->setFocus(Qt::OtherFocusReason);
        return;
    }
    AbandonEdit();
    setFocus(Qt::OtherFocusReason);
}

void ExtractGridView::MoveToNextCell() {
    const QModelIndex index = currentIndex();
    const int rows = model_->rowCount();
    if (rows == 0) return;
    if (!index.isValid()) {
        MoveTo(0, 0);
    } else if (index.column() < model_->columnCount() - 1) {
        MoveTo(index.row(), index.column() + 1);
    } else {
        MoveTo(index.row() + 1 < rows ? index.row() + 1 : 0, 0);
    }
    setFocus(Qt::TabFocusReason);
}

void ExtractGridView::MoveToPreviousCell() {
    const QModelIndex index = currentIndex();
    const int rows = model_->rowCount();
    if (rows == 0) return;
    const int lastCol = model_->columnCount() - 1;
    if (!index.isValid()) {
        MoveTo(0, 0);
    } else if (index.column() > 0) {
        MoveTo(index.row(), index.column() - 1);
    } else {
        MoveTo(index.row() > 0 ? index.row() - 1 : rows - 1, lastCol);
    }
    setFocus(Qt::BacktabFocusReason);
}

// Enter on the grid: on the last row a row is appended first; then one row down.
void ExtractGridView::EnterOnGrid() {
    QModelIndex index = currentIndex();
    const int rows = model_->rowCount();
    if (!index.isValid() || index.row() == rows - 1) {
        editing_->InsertRow(model_->Source().Rows());
        if (!index.isValid()) {
            MoveTo(0, 0);
            return;
        }
    }
    index = currentIndex();
    MoveTo(index.row() + 1, index.column());
}

// Shift+Enter: an empty row above the current one, which stays current.
void ExtractGridView::InsertAboveCurrent() {
    const int row = CurrentRow();
    editing_->InsertRow(row > 0 ? row : 1);
    if (row == 0) MoveTo(0, 0);
}

void ExtractGridView::ExtendSelectionTo(const QModelIndex& to) {
    if (!to.isValid()) return;
    if (!anchor_.isValid()) anchor_ = currentIndex().isValid() ? currentIndex() : to;
    extending_ = true;
    selectionModel()->setCurrentIndex(to, QItemSelectionModel::NoUpdate);
    extending_ = false;
    // A selection range runs from its top-left cell to its bottom-right one.
    const QModelIndex topLeft =
        model_->index(std::min(anchor_.row(), to.row()), std::min(anchor_.column(), to.column()));
    const QModelIndex bottomRight =
        model_->index(std::max(anchor_.row(), to.row()), std::max(anchor_.column(), to.column()));
    selectionModel()->select(QItemSelection(topLeft, bottomRight),
                             QItemSelectionModel::ClearAndSelect);
    scrollTo(to);
}

void ExtractGridView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Shift with a movement key grows the block from the cell where it started, wherever
    // the program last put the current cell.
    if (mods == Qt::ShiftModifier) {
        CursorAction action;
        bool moves = true;
        switch (event->key()) {
            case Qt::Key_Up:
                action = MoveUp;
                break;
            case Qt::Key_Down:
                action = MoveDown;
                break;
            case Qt::Key_Left:
                action = MoveLeft;
                break;
            case Qt::Key_Right:
                action = MoveRight;
                break;
            case Qt::Key_Home:
                action = MoveHome;
                break;
            case Qt::Key_End:
                action = MoveEnd;
                break;
            case Qt::Key_PageUp:
                action = MovePageUp;
                break;
            case Qt::Key_PageDown:
                action = MovePageDown;
                break;
            default:
                moves = false;
                action = MoveUp;
                break;
        }
        if (moves) {
            ExtendSelectionTo(moveCursor(action, event->modifiers()));
            return;
        }
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (mods & Qt::ShiftModifier)
                InsertAboveCurrent();
            else
                EnterOnGrid();
            return;
        case Qt::Key_Delete:
            if (currentIndex().isValid()) editing_->DeleteKey(CurrentRow(), CurrentColumn());
            return;
        case Qt::Key_Tab:
            // Ctrl+Tab leaves the grid; Tab stays in it.
            if (mods & Qt::ControlModifier)
                QWidget::focusNextPrevChild(true);
            else
                MoveToNextCell();
            return;
        case Qt::Key_Backtab:
            if (mods & Qt::ControlModifier)
                QWidget::focusNextPrevChild(false);
            else
                MoveToPreviousCell();
            return;
        case Qt::Key_Space:
        case Qt::Key_Backspace:
        case Qt::Key_Escape:
        case Qt::Key_F2:
            // Keys below the printable range open the cell's own text, all selected.
            if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
                BeginEdit();
                return;
            }
            break;
        default:
            break;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace() &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        BeginEdit(text);
        return;
    }
    QTableView::keyPressEvent(event);
}

bool ExtractGridView::EditorKey(QKeyEvent* event) {
    // The cell being left; moves are counted from it once the commit is done.
    const QPersistentModelIndex from = editIndex_;
    const auto rows = [this] { return model_->rowCount(); };
    switch (event->key()) {
        case Qt::Key_Escape:
            // The cell keeps its text.
            AbandonEdit();
            setFocus(Qt::OtherFocusReason);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            CommitPendingEdit();
            if (from.isValid() && from.row() < rows() - 1) MoveTo(from.row() + 1, from.column());
            setFocus(Qt::OtherFocusReason);
            return true;
        case Qt::Key_Up:
            CommitPendingEdit();
            setFocus(Qt::OtherFocusReason);
            if (from.isValid()) MoveTo(from.row() > 0 ? from.row() - 1 : rows() - 1, from.column());
            return true;
        case Qt::Key_Down:
            CommitPendingEdit();
            setFocus(Qt::OtherFocusReason);
            if (from.isValid()) MoveTo(from.row() + 1 < rows() ? from.row() + 1 : 0, from.column());
            return true;
        case Qt::Key_Tab:
            CommitPendingEdit();
            MoveToNextCell();
            return true;
        case Qt::Key_Backtab:
            CommitPendingEdit();
            MoveToPreviousCell();
            return true;
        default:
            return false;
    }
}

bool ExtractGridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == overlay_ && event->type() == QEvent::KeyPress &&
        EditorKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QTableView::eventFilter(watched, event);
}

bool ExtractGridView::focusNextPrevChild(bool next) {
    // Qt moves the focus on from a widget being hidden through this call, which the grid
    // would take as Tab (ending the edit and moving the current cell). The editor hidden
    // with the focus (the row highlight) hands it to the grid; the grid hidden (another tab
    // chosen) hands it on as any widget does.
    if (overlay_->hasFocus() && overlay_->isHidden()) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (!isVisible()) return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

void ExtractGridView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::ShiftModifier &&
        index.isValid()) {
        CommitPendingEdit();
        ExtendSelectionTo(index);
        return;
    }
    QTableView::mousePressEvent(event);
}

void ExtractGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    if (index != currentIndex()) setCurrentIndex(index);
    BeginEdit();
}

void ExtractGridView::focusInEvent(QFocusEvent* event) {
    // The grid taking the focus back ends an edit: its text goes into the cell.
    CommitPendingEdit();
    QTableView::focusInEvent(event);
}

void ExtractGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // A move that does not grow a block starts the next one here.
    if (!extending_) anchor_ = current;
    // Leaving a cell ends an edit of it.
    CommitPendingEdit();
    QTableView::currentChanged(current, previous);
}

void ExtractGridView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // The row below a deleted row becomes current (the row above when it was the last), in
    // the column the user was in; the selection is that one cell.
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() >= start && current.row() <= end) {
        const int row = end + 1 < model_->rowCount() ? end + 1 : start - 1;
        const QModelIndex next = model_->index(row, current.column());
        if (next.isValid())
            selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
    }
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

// ---- the row highlight

void ExtractGridView::HiLiteRow(int row) {
    overlay_->hide();
    const int modelRow = GridModel::ToModelRow(row);
    const QModelIndex first = model_->index(modelRow, 0);
    if (!first.isValid()) return;
    setCurrentIndex(first);
    selectionModel()->select(
        QItemSelection(first, model_->index(modelRow, model_->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
    highlighted_ = true;
    ApplyColours();
    // When not every row fits, the highlighted row becomes the top one.
    if (verticalScrollBar()->maximum() > 0) scrollTo(first, PositionAtTop);
}

void ExtractGridView::ClearRowHighlight() {
    highlighted_ = false;
    ApplyColours();
    const QModelIndex index = currentIndex();
    if (index.isValid()) selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
}

// ---- display

void ExtractGridView::ShowSavedState() {
    edited_ = false;
    ApplyColours();
}

void ExtractGridView::ShowEditedState() {
    edited_ = true;
    ApplyColours();
}

void ExtractGridView::ApplyColours() {
    ApplyGridColours(*this, edited_, highlighted_ ? colours::RowHighlight() : QColor());
}

void ExtractGridView::ApplyLayout() {
    // Column widths of the heading format: each heading padded with spaces.
    const QFontMetrics metrics(font());
    // The item delegate's text margins on both sides and the grid line.
    const int padding =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    for (int c = 0; c < std::min(model_->columnCount(), int(kExtractCols)); ++c) {
        const QString heading =
            QString::fromLatin1(kExtractHeadings[c].data(), qsizetype(kExtractHeadings[c].size()))
                .leftJustified(kHeadingChars[c], QLatin1Char(' '));
        setColumnWidth(c, metrics.horizontalAdvance(heading) + padding);
    }
    // A row is as high as the editor laid over it.
    const int height = std::max(QFontMetrics(overlay_->font()).height(), metrics.height()) + 8;
    verticalHeader()->setDefaultSectionSize(height);
    verticalHeader()->setMinimumSectionSize(height);
    PlaceOverlay();
}

void ExtractGridView::PlaceOverlay() {
    if (!editIndex_.isValid()) return;
    overlay_->setGeometry(visualRect(editIndex_));
}

void ExtractGridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    PlaceOverlay();
}

void ExtractGridView::updateGeometries() {
    QTableView::updateGeometries();
    PlaceOverlay();
}

}  // namespace venquil
