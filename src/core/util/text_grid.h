// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A table of text cells, row 0 the headings, addressed by (row, column) or by the flat
// index row * columns + column. The extract and schedule grids are TextGrids; the GUI
// shows them through thin models.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace venquil {

// Where an extract row came from: the number of its line in the month's stored roster (1 the
// first line), or one of these.
inline constexpr int kRowTypedByHand = 0;     // a row the user inserted
inline constexpr int kRowSourceUnknown = -1;  // read from a file that does not say

class TextGrid {
public:
    TextGrid() = default;
    TextGrid(int rows, int cols) { Reset(rows, cols); }

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }

    void Reset(int rows, int cols) {
        rows_ = 0;
        cols_ = cols;
        cells_.clear();
        rowFlags_.clear();
        rowSource_.clear();
        cellFont_.clear();
        SetRows(rows);
    }
    // Grows with empty rows or drops rows at the bottom.
    void SetRows(int rows) {
        rows_ = rows < 0 ? 0 : rows;
        cells_.resize(static_cast<size_t>(rows_) * cols_);
        rowFlags_.resize(rows_, 0);
        rowSource_.resize(rows_, kRowSourceUnknown);
        cellFont_.resize(cells_.size(), 0);
    }
    void ClearCells() {
        for (auto& c : cells_) c.clear();
        ClearPresentation();
    }

    // Drops the bold, merged and font-size marks, keeping the text.
    void ClearPresentation() {
        std::fill(rowFlags_.begin(), rowFlags_.end(), 0);
        std::fill(cellFont_.begin(), cellFont_.end(), 0);
    }

    // Room for `rows` rows without reallocating as rows are added or inserted.
    void Reserve(int rows) {
        cells_.reserve(static_cast<size_t>(rows) * cols_);
        rowFlags_.reserve(rows);
        rowSource_.reserve(rows);
        cellFont_.reserve(static_cast<size_t>(rows) * cols_);
    }

    int Fgi(int row, int col) const { return row * cols_ + col; }
    bool Valid(int row, int col) const {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_;
    }

    std::string& Cell(int row, int col) { return cells_[Fgi(row, col)]; }
    const std::string& Cell(int row, int col) const { return cells_[Fgi(row, col)]; }
    // Empty for a cell outside the grid.
    const std::string& At(int row, int col) const {
        static const std::string empty;
        return Valid(row, col) ? Cell(row, col) : empty;
    }

    // Inserts an empty row so that it becomes row `at` (the rows from `at` move down); it is
    // a row typed by hand.
    void InsertRow(int at) {
        cells_.insert(cells_.begin() + static_cast<long>(at) * cols_, cols_, std::string());
        rowFlags_.insert(rowFlags_.begin() + at, 0);
        rowSource_.insert(rowSource_.begin() + at, kRowTypedByHand);
        cellFont_.insert(cellFont_.begin() + static_cast<long>(at) * cols_, cols_, 0);
        ++rows_;
    }
    void RemoveRow(int row) {
        const auto first = static_cast<long>(row) * cols_;
        cells_.erase(cells_.begin() + first, cells_.begin() + first + cols_);
        rowFlags_.erase(rowFlags_.begin() + row);
        rowSource_.erase(rowSource_.begin() + row);
        cellFont_.erase(cellFont_.begin() + first, cellFont_.begin() + first + cols_);
        --rows_;
    }

    // Presentation the schedule needs: bold and merged rows, per-cell font size in points
    // (0 = the grid's own).
    enum RowFlag : uint8_t { kBold = 1, kMerged = 2 };
    bool RowHas(int row, RowFlag f) const { return (rowFlags_[row] & f) != 0; }
    void SetRowFlag(int row, RowFlag f) { rowFlags_[row] |= f; }
    int FontSize(int row, int col) const { return cellFont_[Fgi(row, col)]; }
    void SetFontSize(int row, int col, int points) {
        cellFont_[Fgi(row, col)] = static_cast<uint8_t>(points);
    }

    // The roster line of a row (kRowTypedByHand, kRowSourceUnknown); rows keep theirs as rows
    // are inserted and removed around them. Not part of the rows' text: grids compare
    // without it.
    int RowSource(int row) const { return rowSource_[row]; }
    void SetRowSource(int row, int line) { rowSource_[row] = line; }

    bool operator==(const TextGrid& o) const {
        return rows_ == o.rows_ && cols_ == o.cols_ && cells_ == o.cells_;
    }

private:
    int rows_ = 0;
    int cols_ = 0;
    std::vector<std::string> cells_;
    std::vector<uint8_t> rowFlags_;
    std::vector<int> rowSource_;
    std::vector<uint8_t> cellFont_;
};

}  // namespace venquil
