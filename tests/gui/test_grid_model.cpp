// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The table model over a core grid: the heading row as header, texts from Windows-1252, the
// schedule's fonts, alignment and merged runs, and every paired change of the grid passed on
// so that QAbstractItemModelTester finds the model consistent at each step.
#include <QAbstractItemModelTester>
#include <QFont>
#include <QSignalSpy>
#include <QTest>

#include "extract/duty_parser.h"
#include "extract/station_tables.h"
#include "gui/editing/grid_model.h"
#include "schedule/schedule.h"
#include "support.h"

using namespace venquil;

namespace {

TextGrid Extract(const std::vector<std::vector<std::string>>& rows) {
    TextGrid grid(int(rows.size()) + 1, kExtractCols);
    for (int c = 0; c < kExtractCols; ++c) grid.Cell(0, c) = std::string(kExtractHeadings[c]);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kExtractCols; ++c) grid.Cell(int(r) + 1, c) = rows[r][size_t(c)];
    return grid;
}

// The May worked example: an outbound and a return longhaul with a layover between.
TextGrid MayExtract() {
    return Extract({{"05/MAY/10", "0117", "LHR", "1030", "JFK", "1800"},
                    {"06/MAY/10", "0112", "JFK", "1900", "LHR", "0200"}});
}

QStringList Row(const GridModel& model, int row) {
    QStringList texts;
    for (int c = 0; c < model.columnCount(); ++c) texts << model.index(row, c).data().toString();
    return texts;
}

using Span = GridModel::Span;

}  // namespace

namespace venquil {
// Spans as "row:column+count" in failure messages.
char* toString(const std::vector<GridModel::Span>& spans) {
    QStringList parts;
    for (const auto& s : spans)
        parts << QString("%1:%2+%3").arg(s.row).arg(s.column).arg(s.columnCount);
    return qstrdup(parts.join(' ').toUtf8().constData());
}
}  // namespace venquil

Q_DECLARE_METATYPE(std::vector<GridModel::Span>)

class GridModelTest : public QObject {
    Q_OBJECT

private slots:
    void HeadingRowIsTheHeaderAndTextsAreConverted() {
        TextGrid grid = Extract({{"05/APR/10", "0117", "LHR", "1030", "JFK", "1800"},
                                 {"06/APR/10", "Caf\xE9", "\xA3", "1900", "LHR", "0200"}});
        GridModel model(grid, Grid::Extract);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), kExtractCols);
        QCOMPARE(model.headerData(kColDep, Qt::Horizontal).toString(), QString("Dep."));
        QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);  // the core's row 1
        QCOMPARE(Row(model, 0).join('|'), QString("05/APR/10|0117|LHR|1030|JFK|1800"));
        QCOMPARE(model.index(1, kColDuty).data().toString(), QString::fromUtf8("Caf\u00e9"));
        QCOMPARE(model.index(1, kColFrom).data(Qt::EditRole).toString(),
                 QString::fromUtf8("\u00a3"));
        // The extract's columns are centred, heading and cells alike; nothing is bold.
        QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));
        QVERIFY(!model.index(0, 0).data(Qt::FontRole).isValid());
        QVERIFY(!model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
        QVERIFY(model.Spans().empty());

        // A grid holding only its headings has no rows; one without any, no columns either.
        TextGrid headings = Extract({});
        QCOMPARE(GridModel(headings, Grid::Extract).rowCount(), 0);
        TextGrid none;
        QCOMPARE(GridModel(none, Grid::Schedule).rowCount(), 0);
        QCOMPARE(GridModel(none, Grid::Schedule).columnCount(), 0);
    }

    // The grid changes the way the session changes it: each change between its two
    // announcements. The tester checks the model after every signal.
    void PairedChangesReachTheModelInModelRows() {
        TextGrid grid = Extract({{"05/APR/10", "0117", "LHR", "1030", "JFK", "1800"},
                                 {"06/APR/10", "0112", "JFK", "1900", "LHR", "0200"}});
        GridModel model(grid, Grid::Extract);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy headerChanged(&model, &QAbstractItemModel::headerDataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy layout(&model, &GridModel::LayoutNeeded);
        const QPersistentModelIndex secondDuty = model.index(1, kColDuty);

        // A row inserted above the first duty is model row 0; the duties move down.
        model.AboutToInsertRows(1, 1);
        grid.InsertRow(1);
        model.RowsInserted();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted[0][1].toInt(), 0);
        QCOMPARE(inserted[0][2].toInt(), 0);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(Row(model, 0).join(""), QString());
        QCOMPARE(secondDuty.row(), 2);
        QCOMPARE(secondDuty.data().toString(), QString("0112"));

        // Appended after the last row (core row 4 = model row 3).
        model.AboutToInsertRows(grid.Rows(), grid.Rows());
        grid.InsertRow(grid.Rows());
        model.RowsInserted();
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted[1][1].toInt(), 3);
        QCOMPARE(model.rowCount(), 4);

        // One cell, then a range that includes the headings.
        grid.Cell(1, kColDate) = "04/APR/10";
        model.CellsChanged(1, kColDate, 1, kColDate);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex(), model.index(0, kColDate));
        QCOMPARE(changed[0][1].toModelIndex(), model.index(0, kColDate));
        QCOMPARE(model.index(0, kColDate).data().toString(), QString("04/APR/10"));
        grid.Cell(0, kColDep) = "Dep";
        grid.Cell(2, kColDep) = "1031";
        model.CellsChanged(0, kColDep, 2, kColArr);
        QCOMPARE(headerChanged.count(), 1);
        QCOMPARE(headerChanged[0][1].toInt(), kColDep);
        QCOMPARE(headerChanged[0][2].toInt(), kColArr);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed[1][0].toModelIndex(), model.index(0, kColDep));
        QCOMPARE(changed[1][1].toModelIndex(), model.index(1, kColArr));
        QCOMPARE(model.headerData(kColDep, Qt::Horizontal).toString(), QString("Dep"));

        // Removing the first duty (core row 2).
        model.AboutToRemoveRows(2, 2);
        grid.RemoveRow(2);
        model.RowsRemoved();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed[0][1].toInt(), 1);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(secondDuty.row(), 1);

        // A change of shape comes as a reset: the schedule's sixteen columns.
        model.AboutToBeReset();
        grid.Reset(4, kScheduleCols);
        grid.Cell(0, kSchedIntLayover) = "INT Layover";
        model.Reset();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.columnCount(), kScheduleCols);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.headerData(kSchedIntLayover, Qt::Horizontal).toString(),
                 QString("INT Layover"));
        QVERIFY(!secondDuty.isValid());

        // Rows above the headings change the header: the model shows the grid anew.
        model.AboutToInsertRows(0, 0);
        grid.InsertRow(0);
        model.RowsInserted();
        QCOMPARE(reset.count(), 2);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.headerData(kSchedIntLayover, Qt::Horizontal).toString(), QString());

        // Every duty removed at once leaves no rows.
        model.AboutToRemoveRows(1, grid.Rows() - 1);
        for (int r = grid.Rows() - 1; r >= 1; --r) grid.RemoveRow(r);
        model.RowsRemoved();
        QCOMPARE(model.rowCount(), 0);
        // Each change that moves rows asks the views to lay the grid out again.
        QCOMPARE(layout.count(), 6);
        // Cells outside the grid are ignored rather than announced.
        model.CellsChanged(5, 0, 7, 3);
        QCOMPARE(changed.count(), 2);
    }

    void ScheduleShowsBoldHeadingsSizesAndMergedRuns() {
        const StationTables tables =
            LoadStationTables(venquil::test::SourcePath("data").toStdString());
        TextGrid schedule;
        MonthTotals totals;
        QVERIFY(BuildSchedule(MayExtract(), tables, schedule, totals));
        GridModel model(schedule, Grid::Schedule);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Headings, the empty row, two duties and the four closing rows.
        QCOMPARE(schedule.Rows(), 8);
        QCOMPARE(model.rowCount(), 7);
        QCOMPARE(model.columnCount(), kScheduleCols);
        QCOMPARE(model.headerData(kSeparatorCol, Qt::Horizontal).toString(), QString());
        QCOMPARE(model.headerData(kSchedIntTurnround, Qt::Horizontal).toString(),
                 QString("INT T/R"));
        const QFont heading = model.headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>();
        QVERIFY(heading.bold());

        const int spacer = 3, columnTotals = 4, monthTotals = 6;
        QCOMPARE(model.index(1, kSchedDate).data().toString(), QString("05/MAY/10"));
        QCOMPARE(model.index(columnTotals, kSchedIntFlight).data().toString(), QString("14:00"));
        QCOMPARE(model.index(monthTotals, kSchedUkReport).data().toString(), QString("UK:   2:00"));
        QCOMPARE(model.index(monthTotals, kSchedIntLayover).data().toString(),
                 QString("Non-UK:   21:23"));
        // Sizes 12 and 13 on the totals' time columns only; the rest keeps the view's font.
        QCOMPARE(
            model.index(columnTotals, kSchedUkReport).data(Qt::FontRole).value<QFont>().pointSize(),
            12);
        QCOMPARE(model.index(monthTotals, kSchedIntLayover)
                     .data(Qt::FontRole)
                     .value<QFont>()
                     .pointSize(),
                 13);
        QVERIFY(!model.index(columnTotals, kSchedDate).data(Qt::FontRole).isValid());
        QVERIFY(!model.index(1, kSchedUkReport).data(Qt::FontRole).isValid());
        QCOMPARE(model.index(1, kSchedUkFlight).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignHCenter | Qt::AlignTop));

        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.IsMergedRow(row), row >= spacer);
        QVERIFY(!model.IsMergedRow(-1));
        QVERIFY(!model.IsMergedRow(model.rowCount()));
        // The spacers hold a space in every column but the separator; then "Column Totals:", the
        // month totals' label, the UK total and the Non-UK total.
        const int spacer2 = 5;
        const std::vector<Span> expected{
            {spacer, kSchedDate, 9},          {spacer, kSchedIntReport, 6},
            {columnTotals, kSchedDate, 2},    {spacer2, kSchedDate, 9},
            {spacer2, kSchedIntReport, 6},    {monthTotals, kSchedDate, 2},
            {monthTotals, kSchedUkReport, 6}, {monthTotals, kSchedIntReport, 6},
        };
        QCOMPARE(model.Spans(), expected);
    }

    void MergedRunsJoinEqualTextsOnly_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<std::vector<Span>>("spans");
        QTest::newRow("equal column totals join")
            << QStringList{"a", "1:00", "1:00", "2:00"} << std::vector<Span>{{0, 1, 2}};
        QTest::newRow("empty cells stay apart, spaces join")
            << QStringList{"", "", " ", " "} << std::vector<Span>{{0, 2, 2}};
        QTest::newRow("a run to the last column")
            << QStringList{"x", "y", "y", "y"} << std::vector<Span>{{0, 1, 3}};
        QTest::newRow("no two alike") << QStringList{"a", "b", "a", "b"} << std::vector<Span>{};
    }
    void MergedRunsJoinEqualTextsOnly() {
        QFETCH(QStringList, cells);
        QFETCH(std::vector<Span>, spans);
        TextGrid grid(3, 4);
        for (int c = 0; c < 4; ++c) {
            grid.Cell(1, c) = cells[c].toStdString();
            grid.Cell(2, c) = cells[c].toStdString();  // the same texts in an unmerged row
        }
        grid.SetRowFlag(1, TextGrid::kMerged);
        GridModel model(grid, Grid::Schedule);
        QCOMPARE(model.Spans(), spans);
    }

    void NewTextsInMergedRowsAskForALayout() {
        TextGrid grid(3, 4);
        grid.SetRowFlag(2, TextGrid::kMerged);
        GridModel model(grid, Grid::Schedule);
        QSignalSpy layout(&model, &GridModel::LayoutNeeded);
        model.CellsChanged(1, 0, 1, 3);
        QCOMPARE(layout.count(), 0);
        model.CellsChanged(1, 0, 2, 3);
        QCOMPARE(layout.count(), 1);
    }
};

VENQUIL_GUI_TEST(GridModelTest);
#include "test_grid_model.moc"
