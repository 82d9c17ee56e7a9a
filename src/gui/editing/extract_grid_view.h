// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fg1, the extract grid, and its in-place editor txtEdit1: a borderless line edit laid over
// the current cell. The grid takes the keys of the editing table (typing, Space, Backspace,
// Esc, double-click, Enter, Shift+Enter, Delete, Tab) and the editor takes Esc, Enter, Up,
// Down and Tab. Beyond the table: F2 opens the cell like a double-click, Shift+Tab moves one
// cell back, and Ctrl+Tab / Ctrl+Shift+Tab leave the grid for the next or previous control,
// since Tab itself stays in the grid. Every change goes to the engine through ExtractEditing;
// the grid shows what the engine then announces through its model.
#pragma once

#include <QPersistentModelIndex>
#include <QTableView>
#include <string>

#include "gui/editing/schedule_grid_view.h"

class QLineEdit;

namespace venquil {

class GridModel;
class Session;

// What the extract grid asks of the engine. Rows and columns are the core grid's (row 1 is
// the first duty); texts are Windows-1252 bytes.
class ExtractEditing {
public:
    virtual ~ExtractEditing() = default;
    // A finished cell edit; whether the cell took the text. May ask the user (the
    // unrecognised-code dialog) and beeps when it refuses the text.
    virtual bool CommitEdit(int row, int col, const std::string& text) = 0;
    // The Delete key on a cell: empties it and asks whether to delete the row.
    virtual void DeleteKey(int row, int col) = 0;
    // An empty row inserted so that it becomes row `at`.
    virtual void InsertRow(int at) = 0;
};

// The session as the grid's engine.
class SessionEditing final : public ExtractEditing, public ScheduleEditing {
public:
    explicit SessionEditing(Session& session) : session_(session) {}
    bool CommitEdit(int row, int col, const std::string& text) override;
    void DeleteKey(int row, int col) override;
    void InsertRow(int at) override;
    void EditScheduleCell(int row, int col, const std::string& text) override;
    void AppendScheduleRow() override;

private:
    Session& session_;
};

class ExtractGridView : public QTableView {
    Q_OBJECT

public:
    // `model` must be a model of the extract grid; neither it nor `editing` is owned.
    ExtractGridView(GridModel* model, ExtractEditing* editing, QWidget* parent = nullptr);

    GridModel* Model() const { return model_; }
    // txtEdit1.
    QLineEdit* Overlay() const { return overlay_; }

    // The current cell in the core grid's rows (0 when there is none) and columns.
    int CurrentRow() const;
    int CurrentColumn() const;
    void SetCurrentCell(int row, int col);

    // ---- editing
    // Whether an edit holds a cell (shown over it, or hidden by the row highlight).
    bool EditUnderWay() const { return editIndex_.isValid(); }
    // Whether the editor is shown over its cell.
    bool EditActive() const;
    // Opens the editor on the current cell: with `typed` as its text and the caret after it,
    // or, with no text, with the cell's text all selected.
    void BeginEdit(const QString& typed = QString());
    // Commits the editor into its cell (validated by the engine) and closes it; nothing when
    // no edit is active. Call before an action that reads the grid (saving, printing).
    void CommitPendingEdit();
    // Drops an edit without applying it (the month list took the focus): the editor is
    // emptied, hidden and disabled.
    void AbandonEdit();
    // The Extract tab was selected: an edit that holds text is shown and focused again,
    // else the grid takes the focus.
    void TakeFocus();
    // Tab: one column right, or column 0 of the next row (row 1 after the last); the grid
    // takes the focus.
    void MoveToNextCell();

    // ---- the correction prompt's row highlight
    void HiLiteRow(int row);
    void ClearRowHighlight();

    // ---- display states
    void ShowSavedState();
    void ShowEditedState();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    // The keys of the editor (EditKeyCode); true when the key was handled.
    bool EditorKey(QKeyEvent* event);
    void EnterOnGrid();
    void InsertAboveCurrent();
    void MoveToPreviousCell();
    void MoveTo(int modelRow, int col);
    // Shift with an arrow key or a click: the block from the anchor to `to` is selected and
    // `to` becomes the current cell.
    void ExtendSelectionTo(const QModelIndex& to);
    void CloseOverlay();
    void PlaceOverlay();
    void ApplyLayout();
    void ApplyColours();

    GridModel* model_;
    ExtractEditing* editing_;
    QLineEdit* overlay_;
    QPersistentModelIndex editIndex_;
    // The corner of a selected block that stays put: the current cell before Shift was used.
    QPersistentModelIndex anchor_;
    bool extending_ = false;
    bool edited_ = false;
    bool highlighted_ = false;
};

}  // namespace venquil
