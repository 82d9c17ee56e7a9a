// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/editing/grid_model.h"

#include <algorithm>

#include "gui/util/colours.h"
#include "print/text_codec.h"

namespace venquil {

GridModel::GridModel(const TextGrid& grid, Grid kind, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), kind_(kind) {}

// NotesChanged runs right away so that the cached notes are dropped and the marks are painted
// again from the new source.
void GridModel::SetNotesSource(std::function<Notes()> source) {
    notesSource_ = std::move(source);
    NotesChanged();
}

void GridModel::NotesChanged() {
    // The cached notes are dropped here, so the next data() call asks the source afresh.
    notes_.reset();
    // With no data rows, index(rowCount() - 1, ...) would be invalid, so nothing is announced.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ToolTipRole, Qt::BackgroundRole, Qt::AccessibleDescriptionRole});
}

const GridModel::Notes& GridModel::CurrentNotes() const {
    // The notes are built at most once per change and shared by every cell's data() call. With no
    // source set, they are empty: no marks and no roster tooltips.
    if (!notes_) notes_ = notesSource_ ? notesSource_() : Notes{};
    return *notes_;
}

const CorrectedCell* GridModel::CorrectionAt(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    const int row = ToGridRow(index.row());
    const auto& cells = CurrentNotes().corrected;
    // This is a linear search of the corrected list for each call. The list holds TextGrid rows,
    // so model row 0 is looked up as row 1.
    const auto it = std::find_if(cells.begin(), cells.end(), [&](const CorrectedCell& c) {
        return c.row == row && c.column == index.column();
    });
    return it == cells.end() ? nullptr : &*it;
}

int GridModel::RosterLineOf(int row) const {
    const int r = ToGridRow(row);
    // r is row + 1. In a TextGrid of 5 rows, model rows 0 to 3 are found; model row 4 gives r = 5,
    // which is past the end, so it is kRowSourceUnknown.
    return row >= 0 && r < grid_.Rows() ? grid_.RowSource(r) : kRowSourceUnknown;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // The heading row is not a data row, so a TextGrid of 0 or 1 rows gives an empty model.
    return grid_.Rows() > 1 ? grid_.Rows() - 1 : 0;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.Cols();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    // checkIndex turns away invalid indices and any with a parent, since the model is flat.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = ToGridRow(index.row());
    const int col = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return FromCore(grid_.Cell(row, col));
        case Qt::TextAlignmentRole:
            // The schedule's columns are centred and aligned to the top; the extract's are
            // centred.
            return kind_ == Grid::Schedule ? QVariant(Qt::AlignHCenter | Qt::AlignTop)
                                           : QVariant(Qt::AlignCenter);
        case Qt::FontRole: {
            const bool bold = grid_.RowHas(row, TextGrid::kBold);
            const int size = grid_.FontSize(row, col);
            // With neither bold nor a size set, an empty QVariant lets the view's own font apply
            // unchanged.
            if (!bold && size == 0) return {};
            // Only what the cell changes is set, so the rest comes from the view's font.
            QFont font;
            if (bold) font.setBold(true);
            if (size > 0) font.setPointSize(size);
            return font;
        }
        case Qt::BackgroundRole:
            if (CorrectionAt(index)) return colours::Corrected();
            return {};
        case Qt::ToolTipRole: {
            std::string tip;
            if (const CorrectedCell* corrected = CorrectionAt(index))
                tip = CorrectedCellText(*corrected);
            // The tooltip puts the correction first and the roster line after it on a new line;
            // either part alone stands without the line break.
            const std::string source = RowSourceText(CurrentNotes().roster, grid_.RowSource(row));
            if (!source.empty()) tip += (tip.empty() ? "" : "\n") + source;
            if (tip.empty()) return {};
            return FromCore(tip);
        }
        case Qt::AccessibleDescriptionRole:
            // A screen reader hears the mark the eye sees.
            if (const CorrectedCell* corrected = CorrectionAt(index))
                return FromCore(CorrectedCellText(*corrected));
            return {};
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // Data rows are numbered as the core numbers them (row 1 is the first duty).
        if (role == Qt::DisplayRole && section >= 0 && section < rowCount())
            return ToGridRow(section);
        return {};
    }
    if (section < 0 || section >= grid_.Cols()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return FromCore(grid_.At(0, section));
        case Qt::TextAlignmentRole:
            return QVariant(Qt::AlignCenter);
        case Qt::FontRole:
            // Rows() > 0 is checked because RowHas is asked about row 0, which an empty TextGrid
            // lacks.
            if (grid_.Rows() > 0 && grid_.RowHas(0, TextGrid::kBold)) {
                QFont font;
                font.setBold(true);
                return font;
            }
            return {};
        default:
            return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Typing goes through the view's own editor and the session, never through setData.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool GridModel::IsMergedRow(int row) const {
    const int r = ToGridRow(row);
    // The bounds are the same as in RosterLineOf, so a negative or past-the-end row is not merged.
    return row >= 0 && r < grid_.Rows() && grid_.RowHas(r, TextGrid::kMerged);
}

std::vector<GridModel::Span> GridModel::Spans() const {
    std::vector<Span> spans;
    // Row 0 is skipped: the heading row is the header and cannot span.
    for (int r = 1; r < grid_.Rows(); ++r) {
        if (!grid_.RowHas(r, TextGrid::kMerged)) continue;
        int c = 0;
        while (c < grid_.Cols()) {
            int end = c + 1;
            const std::string& text = grid_.Cell(r, c);
            // An empty cell never extends a run. For the cells "A","A","A","","","B", column 0
            // spans 3, and each empty cell and "B" stands alone.
            if (!text.empty())
                while (end < grid_.Cols() && grid_.Cell(r, end) == text) ++end;
            // Runs of one cell are left out; the view spans only two or more.
            if (end - c > 1) spans.push_back({ToModelRow(r), c, end - c});
            c = end;
        }
    }
    return spans;
}

void GridModel::AboutToBeReset() {
    // The Pending state checks that each "about to" is closed by its own other half before another
    // starts.
    Q_ASSERT(pending_ == Pending::None);
    pending_ = Pending::Reset;
    beginResetModel();
}

void GridModel::Reset() {
    Q_ASSERT(pending_ == Pending::Reset);
    pending_ = Pending::None;
    // The notes are dropped before endResetModel, so the views' first paint after the reset reads
    // fresh notes.
    notes_.reset();
    endResetModel();
    emit LayoutNeeded();
}

void GridModel::AboutToInsertRows(int first, int last) {
    Q_ASSERT(pending_ == Pending::None);
    // first < 1 takes in the heading row 0. The header itself changes, so the model is reset
    // instead, and RowsInserted then finishes through Reset because pending_ is Reset.
    if (first < 1 || last < first) {
        // Rows above the headings change the header itself: show the grid anew.
        AboutToBeReset();
        return;
    }
    pending_ = Pending::Insert;
    // TextGrid rows 3 to 4 become model rows 2 to 3.
    beginInsertRows(QModelIndex(), ToModelRow(first), ToModelRow(last));
}

void GridModel::RowsInserted() {
    // A reset begun in AboutToInsertRows is closed here rather than as an insertion.
    if (pending_ == Pending::Reset) return Reset();
    Q_ASSERT(pending_ == Pending::Insert);
    pending_ = Pending::None;
    endInsertRows();
    notes_.reset();  // the marks below moved with their rows, and are painted anew
    emit LayoutNeeded();
}

void GridModel::AboutToRemoveRows(int first, int last) {
    Q_ASSERT(pending_ == Pending::None);
    // The rows must still be in the TextGrid when this is called, so a last row at or past Rows()
    // is handled as a reset.
    if (first < 1 || last < first || last >= grid_.Rows()) {
        AboutToBeReset();
        return;
    }
    pending_ = Pending::Remove;
    beginRemoveRows(QModelIndex(), ToModelRow(first), ToModelRow(last));
}

void GridModel::RowsRemoved() {
    if (pending_ == Pending::Reset) return Reset();
    Q_ASSERT(pending_ == Pending::Remove);
    pending_ = Pending::None;
    endRemoveRows();
    notes_.reset();
    emit LayoutNeeded();
}

void GridModel::CellsChanged(int top, int left, int bottom, int right) {
    // The rectangle is clamped to the TextGrid. With 10 columns, left = -2 and right = 12 become 0
    // and 9; a rectangle that lies wholly outside ends up empty and is dropped.
    left = std::max(left, 0);
    right = std::min(right, grid_.Cols() - 1);
    bottom = std::min(bottom, grid_.Rows() - 1);
    if (left > right || top > bottom) return;
    // A change in row 0 is a change of the headings, announced as header data. The data rows then
    // start at 1.
    if (top <= 0) {
        emit headerDataChanged(Qt::Horizontal, left, right);
        top = 1;
    }
    // Only the heading row was in the rectangle.
    if (top > bottom) return;
    notes_.reset();  // a changed cell may gain or lose its mark
    emit dataChanged(index(ToModelRow(top), left), index(ToModelRow(bottom), right));
    // New text in a merged row may join or split spans, so one LayoutNeeded is enough for the
    // whole rectangle.
    for (int r = top; r <= bottom; ++r) {
        if (grid_.RowHas(r, TextGrid::kMerged)) {
            emit LayoutNeeded();
            break;
        }
    }
}

}  // namespace venquil
