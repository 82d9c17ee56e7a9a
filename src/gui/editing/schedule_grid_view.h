// Fg2, the tax schedule grid: the month's schedule as the engine built it, read-only. Its
// merged rows (the spacer, "Column Totals:" and "Monthly Total Duty Time:" rows) show runs
// of equal texts as one cell; the separator column between the UK and INT groups is narrow.
#pragma once

#include <QColor>
#include <QTableView>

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

class ScheduleGridView : public QTableView {
    Q_OBJECT

public:
    // `model` must be a model of the schedule grid; it is not owned.
    explicit ScheduleGridView(GridModel* model, QWidget* parent = nullptr);

    GridModel* Model() const { return model_; }

    void ShowSavedState() { ApplyGridColours(*this, false); }
    void ShowEditedState() { ApplyGridColours(*this, true); }

private:
    // Spans, row heights and column widths for what the grid holds now.
    void ApplyLayout();

    GridModel* model_;
};

}  // namespace venquil
