#include "gui/editing/schedule_grid_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>

#include "gui/app/fonts.h"
#include "gui/app/twips.h"
#include "gui/editing/grid_model.h"
#include "schedule/schedule.h"

namespace venquil {

namespace {

// The edited state's colours.
const QColor kEditedCells(224, 224, 224);
const QColor kEditedHeadings(128, 149, 134);
const QColor kEditedSelection(128, 128, 255);
const QColor kEditedHeadingText(41, 40, 77);

}  // namespace

void ApplyGridColours(QTableView& grid, bool edited, const QColor& selection) {
    QPalette palette = QApplication::palette(&grid);
    const QColor highlight = selection.isValid() ? selection
                             : edited            ? kEditedSelection
                                                 : palette.color(QPalette::Highlight);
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

ScheduleGridView::ScheduleGridView(GridModel* model, QWidget* parent)
    : QTableView(parent), model_(model) {
    setObjectName(QStringLiteral("Fg2"));
    setAccessibleName(QStringLiteral("Tax schedule grid"));
    setModel(model);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setWordWrap(false);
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
    clearSpans();
    for (const GridModel::Span& span : model_->Spans())
        setSpan(span.row, span.column, 1, span.columnCount);
}

}  // namespace venquil
