// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A table model over one of the session's grids (the extract or the tax schedule). It holds
// a reference to the core's TextGrid and never a copy: the session announces every change
// through its View, and the window passes each announcement on to the matching method here.
//
// Row 0 of the TextGrid is the heading row and becomes the horizontal header; TextGrid row r
// is model row r - 1. Notifications arrive in TextGrid rows.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/view.h"
#include "output/corrected_cells.h"
#include "util/text_grid.h"

namespace venquil {

class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // A run of merged cells of one row, in model rows and columns.
    struct Span {
        int row = 0;
        int column = 0;
        int columnCount = 1;
        bool operator==(const Span&) const = default;
    };

    // What the rows and cells carry beside their text: the roster the rows came from (each
    // row's tooltip quotes its line) and the cells corrected by hand (marked, their tooltip
    // saying what they were).
    struct Notes {
        std::string roster;
        std::vector<CorrectedCell> corrected;
    };

    GridModel(const TextGrid& grid, Grid kind, QObject* parent = nullptr);

    // Where the notes come from; they are asked afresh after each change of the grid, and
    // after NotesChanged for a change of the roster or the log alone.
    void SetNotesSource(std::function<Notes()> source);
    void NotesChanged();
    // The correction of the cell at model `index`, if it has one.
    const CorrectedCell* CorrectionAt(const QModelIndex& index) const;
    // The roster line of model row `row` (kRowTypedByHand, kRowSourceUnknown).
    int RosterLineOf(int row) const;

    Grid Kind() const { return kind_; }
    const TextGrid& Source() const { return grid_; }

    static int ToModelRow(int gridRow) { return gridRow - 1; }
    static int ToGridRow(int modelRow) { return modelRow + 1; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Whether the schedule marks model row `row` as merged (its totals and spacer rows).
    bool IsMergedRow(int row) const;
    // The runs of two or more adjacent cells of merged rows that hold the same text:
    // "Column Totals:" over columns 0-1, a month total over 3-8 or 10-15, the spacers' single
    // spaces over 0-8 and 10-15. Empty cells stay apart, so the separator column and missing
    // totals never join a run.
    std::vector<Span> Spans() const;

    // ---- the session's announcements for this grid, in TextGrid rows. Each "about to" is
    // followed by its other half before the next announcement.
    void AboutToBeReset();
    void Reset();
    void AboutToInsertRows(int first, int last);
    void RowsInserted();
    void AboutToRemoveRows(int first, int last);
    void RowsRemoved();
    void CellsChanged(int top, int left, int bottom, int right);

signals:
    // Spans or row kinds may have changed: after a reset, inserted or removed rows, or new
    // texts in merged rows.
    void LayoutNeeded();

private:
    enum class Pending { None, Reset, Insert, Remove };

    const Notes& CurrentNotes() const;

    const TextGrid& grid_;
    const Grid kind_;
    Pending pending_ = Pending::None;
    std::function<Notes()> notesSource_;
    mutable std::optional<Notes> notes_;  // until the next change
};

}  // namespace venquil
