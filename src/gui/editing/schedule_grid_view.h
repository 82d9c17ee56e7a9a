// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fg2, the tax schedule grid: the month's schedule as the engine built it, read-only. Its
// merged rows (the spacer, "Column Totals:" and "Monthly Total Duty Time:" rows) show runs
// of equal texts as one cell; the separator column between the UK and INT groups is narrow.
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QTableView>
#include <string>

namespace venquil {

class GridModel;

// The two display states both grids share: the saved state in the desktop's own colours,
// the edited state in greys and greens with flat headings. A valid `selection` replaces the
// state's selection colour (the row highlight of a correction).
void ApplyGridColours(QTableView& grid, bool edited, const QColor& selection = QColor());

// Width of every schedule column and of the separator, and the row heights, in twips.
inline constexpr int kScheduleColumnTwips = 1210;
inline constexpr int kSeparatorColumnTwips = 240;
inline constexpr int kScheduleRowTwips = 270;
inline constexpr int kScheduleHeadingTwips = 285;  // the headings and "Column Totals:"
inline constexpr int kScheduleTotalsTwips = 350;   // the spacers and the month totals

// What typing into the schedule grid changes (grid rows, Windows-1252 text).
class ScheduleEditing {
public:
    virtual ~ScheduleEditing() = default;
    virtual void EditScheduleCell(int row, int column, const std::string& text) = 0;
    virtual void AppendScheduleRow() = 0;
};

class ScheduleGridView : public QTableView {
    Q_OBJECT

public:
    // `model` must be a model of the schedule grid; it is not owned. Without `editing` the
    // grid only shows.
    explicit ScheduleGridView(GridModel* model, QWidget* parent = nullptr,
                              ScheduleEditing* editing = nullptr);

    GridModel* Model() const { return model_; }
    // The overlay txtEdit2 over the current cell while the user types into it.
    QLineEdit* Overlay() const { return overlay_; }
    void SetEditing(ScheduleEditing* editing) { editing_ = editing; }
    // Writes the overlay's text into the current cell, unchanged, and hides it.
    void CommitPendingEdit();
    // Drops an edit without writing it: the overlay is emptied, hidden and disabled.
    void AbandonEdit();

    void ShowSavedState() { ApplyGridColours(*this, false); }
    void ShowEditedState() { ApplyGridColours(*this, true); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Spans, row heights and column widths for what the grid holds now.
    void ApplyLayout();

    void BeginEdit(const QString& typed);
    void MoveRow(int step, bool wrap);

    GridModel* model_;
    ScheduleEditing* editing_;
    QLineEdit* overlay_;
    QModelIndex editing_cell_;
};

}  // namespace venquil
