// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// In-place editing of the extract grid on a real Session in a temporary program folder: the
// keys of the editing table typed into the focused widget as a user types them, the real
// dialogs answered as a user answers them, and both models checked by
// QAbstractItemModelTester through every change the session makes.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "app/calendar.h"
#include "app/context.h"
#include "app/dates.h"
#include "app/settings.h"
#include "extract/duty_parser.h"
#include "gui/editing/correction_prompt.h"
#include "gui/editing/extract_grid_view.h"
#include "gui/editing/grid_model.h"
#include "gui/editing/schedule_grid_view.h"
#include "gui/extract/add_code_dialog.h"
#include "gui/ui/qt_prompts.h"
#include "gui/util/colours.h"
#include "gui/util/twips.h"
#include "schedule/schedule.h"
#include "session/session.h"
#include "store/month_files.h"
#include "support.h"

using namespace venquil;
using venquil::test::OnNextModal;

namespace {

// The dialogs a user sees, counted on the way.
class CountingPrompts : public QtPrompts {
public:
    QStringList titles;
    int beeps = 0;
    Answer MessageBox(std::string_view text, Buttons buttons, Icon icon,
                      std::string_view title) override {
        titles << QString::fromStdString(std::string(title));
        return QtPrompts::MessageBox(text, buttons, icon, title);
    }
    void Beep() override { ++beeps; }
};

// The part of the main window the grids need: it passes the session's announcements on to
// the models and views.
class GridWindow : public View {
public:
    GridModel* extract = nullptr;
    GridModel* schedule = nullptr;
    ExtractGridView* fg1 = nullptr;
    ScheduleGridView* fg2 = nullptr;

    GridModel* Model(Grid g) const { return g == Grid::Extract ? extract : schedule; }
    void GridAboutToBeReset(Grid g) override { Model(g)->AboutToBeReset(); }
    void GridReset(Grid g) override { Model(g)->Reset(); }
    void RowsAboutToBeInserted(Grid g, int first, int last) override {
        Model(g)->AboutToInsertRows(first, last);
    }
    void RowsInserted(Grid g, int, int) override { Model(g)->RowsInserted(); }
    void RowsAboutToBeRemoved(Grid g, int first, int last) override {
        Model(g)->AboutToRemoveRows(first, last);
    }
    void RowsRemoved(Grid g, int, int) override { Model(g)->RowsRemoved(); }
    void CellsChanged(Grid g, int top, int left, int bottom, int right) override {
        Model(g)->CellsChanged(top, left, bottom, right);
    }
    void HiLiteRow(int row) override { fg1->HiLiteRow(row); }
    void ClearRowHighlight() override { fg1->ClearRowHighlight(); }
    void ShowSavedState() override {
        fg1->ShowSavedState();
        fg2->ShowSavedState();
    }
    void ShowEditedState() override {
        fg1->ShowEditedState();
        fg2->ShowEditedState();
    }
};

// The window under test. A bare X server has no window manager to give it the focus back
// when a dialog closes, as a desktop does.
QPointer<QWidget> activeHost;

// Keys go where the keyboard sends them: to the widget with the focus, once the window is
// active again after a dialog.
QWidget* Focused() {
    // Asked again while waiting: once, with both cores busy, one request left the window
    // without the focus for the whole wait.
    const bool focused = QTest::qWaitFor([] {
        if (!QApplication::activeWindow() && !QApplication::activeModalWidget() && activeHost)
            activeHost->activateWindow();
        return QApplication::focusWidget() != nullptr;
    });
    // QVERIFY for a function that returns a value: the failure is the test's, here.
    if (!QTest::qVerify(focused, "focused", "no widget took the keyboard focus", __FILE__,
                        __LINE__))
        return nullptr;
    return QApplication::focusWidget();
}

// A program folder with the default station tables and, for April 10, a saved extract of
// `rows`; a Session on it showing April, and both grids in a window.
struct GridFixture {
    QTemporaryDir dir;
    ProgramContext ctx;
    StationTables tables;
    MemorySettingsStore settings;
    CountingPrompts prompts;
    GridWindow window;
    std::unique_ptr<DiagnosticLog> log;
    std::unique_ptr<Session> session;
    std::unique_ptr<SessionEditing> editing;
    std::unique_ptr<GridModel> extractModel, scheduleModel;
    std::unique_ptr<QAbstractItemModelTester> extractTester, scheduleTester;
    std::unique_ptr<QWidget> host;
    ExtractGridView* fg1 = nullptr;
    ScheduleGridView* fg2 = nullptr;

    explicit GridFixture(const std::vector<std::vector<std::string>>& aprilRows) {
        const std::filesystem::path home = dir.path().toStdString();
        for (const char* table : {"Codes.txt", "UKCodes.txt", "SHCodes.txt", "LHCodes.txt"})
            QFile::copy(venquil::test::SourcePath(QString("data/") + table),
                        QString::fromStdString((home / table).string()));
        const std::string label = "10-11";
        std::filesystem::create_directories(home / "User" / label);
        if (!aprilRows.empty()) {
            TextGrid april(int(aprilRows.size()) + 1, kExtractCols);
            for (size_t r = 0; r < aprilRows.size(); ++r)
                for (int c = 0; c < kExtractCols; ++c)
                    april.Cell(int(r) + 1, c) = aprilRows[r][size_t(c)];
            WriteExtractFile(
                home / "User" / label / (MonthCode(4, YearOfMonthInLabel(4, label)) + ".ext"),
                april);
        }
        tables = LoadStationTables(home);
        ctx.programFolder = home;
        ctx.today = SerialFromYmd({2010, 6, 15});
        ctx.TaxYearLabel = label;
        ctx.strBackup = (home / "Backup").string();
        ctx.FirstName = "JANE";
        ctx.LastName = "DOE";
        SetCurrentMonth(ctx, 4, YearOfMonthInLabel(4, label));
        log = std::make_unique<DiagnosticLog>(home);
        session = std::make_unique<Session>(ctx, tables, settings, prompts, window, *log);
        editing = std::make_unique<SessionEditing>(*session);

        extractModel = std::make_unique<GridModel>(session->ExtractGrid(), Grid::Extract);
        scheduleModel = std::make_unique<GridModel>(session->ScheduleGrid(), Grid::Schedule);
        using Mode = QAbstractItemModelTester::FailureReportingMode;
        extractTester =
            std::make_unique<QAbstractItemModelTester>(extractModel.get(), Mode::QtTest);
        scheduleTester =
            std::make_unique<QAbstractItemModelTester>(scheduleModel.get(), Mode::QtTest);
        host = std::make_unique<QWidget>();
        host->resize(1400, 760);
        auto* layout = new QVBoxLayout(host.get());
        fg1 = new ExtractGridView(extractModel.get(), editing.get(), host.get());
        fg2 = new ScheduleGridView(scheduleModel.get(), host.get(), editing.get());
        layout->addWidget(fg1, 1);
        layout->addWidget(fg2, 1);
        window.extract = extractModel.get();
        window.schedule = scheduleModel.get();
        window.fg1 = fg1;
        window.fg2 = fg2;
        prompts.SetParent(host.get());
        session->Load();
    }

    bool Show() {
        activeHost = host.get();
        if (!test::ShowActive(host.get())) return false;
        fg1->setFocus();
        return true;
    }

    const TextGrid& Fg1() const { return session->ExtractGrid(); }
    QString Cell(int row, int col) const { return QString::fromStdString(Fg1().At(row, col)); }
    bool Editing() const { return fg1->Overlay()->isVisible(); }
};

const std::vector<std::vector<std::string>> kApril = {
    {"07/APR/10", "0117", "LHR", "1030", "JFK", "1800"},
    {"08/APR/10", "0112", "JFK", "1900", "LHR", "0200"},
    {"12/APR/10", "0940", "LHR", "0700", "MAN", "0800"},
};

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = Focused();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

void Type(const QString& text) {
    for (QChar c : text) {
        QWidget* target = Focused();
        QVERIFY(target);
        QTest::keyClicks(target, QString(c));
    }
}

QPoint CellCentre(ExtractGridView* view, int row, int col) {
    return view->visualRect(view->Model()->index(GridModel::ToModelRow(row), col)).center();
}

enum class Opener { None, Space, DoubleClick };

}  // namespace

Q_DECLARE_METATYPE(Opener)

class GridEditingTest : public QObject {
    Q_OBJECT

private slots:
    void TypingADayAndEnterStoresTheDateAndMovesDown() {
        GridFixture f(kApril);
        QVERIFY(f.Show());
        QVERIFY(!f.session->YearChanged());
        f.fg1->SetCurrentCell(1, kColDate);
        Type("5");
        // The typed character starts the editor over the cell, caret after it.
        QVERIFY(f.Editing());
        QCOMPARE(Focused(), static_cast<QWidget*>(f.fg1->Overlay()));
        QCOMPARE(f.fg1->Overlay()->text(), QString("5"));
        QCOMPARE(f.fg1->Overlay()->geometry(),
                 f.fg1->visualRect(f.extractModel->index(0, kColDate)));
        QCOMPARE(f.fg1->Overlay()->font().pointSizeF(), 14.25);
        QVERIFY(f.fg1->Overlay()->font().bold());
        QCOMPARE(f.fg1->Overlay()->palette().color(QPalette::Base), colours::LightYellow());
        Press(Qt::Key_Return);

        QCOMPARE(f.Cell(1, kColDate), QString("05/APR/10"));
        QCOMPARE(f.extractModel->index(0, kColDate).data().toString(), QString("05/APR/10"));
        QVERIFY(!f.Editing());
        QCOMPARE(Focused(), static_cast<QWidget*>(f.fg1));
        QCOMPARE(f.fg1->CurrentRow(), 2);
        QCOMPARE(f.fg1->CurrentColumn(), int(kColDate));
        QVERIFY(f.session->YearChanged());
        QVERIFY(f.session->MonthEdited(4));
        // Both grids switch to the edited colours.
        QCOMPARE(f.fg1->palette().color(QPalette::Base), QColor(224, 224, 224));
        QCOMPARE(f.fg2->palette().color(QPalette::Base), QColor(224, 224, 224));
        QCOMPARE(f.fg1->palette().color(QPalette::Highlight), QColor(128, 128, 255));
        QCOMPARE(f.prompts.beeps, 0);
    }

    void EscapeRestoresAndUnchangedTextCommitsNothing() {
        GridFixture f(kApril);
        QVERIFY(f.Show());
        f.fg1->SetCurrentCell(2, kColDep);
        Type("2359");
        QCOMPARE(f.fg1->Overlay()->text(), QString("2359"));
        Press(Qt::Key_Escape);
        QVERIFY(!f.Editing());
        QCOMPARE(Focused(), static_cast<QWidget*>(f.fg1));
        QCOMPARE(f.Cell(2, kColDep), QString("1900"));
        QCOMPARE(f.fg1->CurrentRow(), 2);

        // Space opens the cell's own text, all selected; Enter with it unchanged flags nothing.
        Press(Qt::Key_Space);
        QVERIFY(f.Editing());
        QCOMPARE(f.fg1->Overlay()->text(), QString("1900"));
        QCOMPARE(f.fg1->Overlay()->selectedText(), QString("1900"));
        Press(Qt::Key_Return);
        QCOMPARE(f.fg1->CurrentRow(), 3);
        QVERIFY(!f.session->YearChanged());
        QVERIFY(!f.session->MonthEdited(4));
        QCOMPARE(f.fg1->palette().color(QPalette::Base),
                 QApplication::palette(f.fg1).color(QPalette::Base));

        // An invalid time is refused with a beep and the cell keeps its text.
        Type("9x9");
        Press(Qt::Key_Up);
        QCOMPARE(f.prompts.beeps, 1);
        QCOMPARE(f.Cell(3, kColDep), QString("0700"));
        QCOMPARE(f.fg1->CurrentRow(), 2);
        QVERIFY(!f.session->YearChanged());

        // Tab stays in the grid; Ctrl+Tab leaves it for the next control.
        Press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(Focused(), static_cast<QWidget*>(f.fg2));
        QCOMPARE(f.fg1->CurrentRow(), 2);
    }

    void LeavingACellByMouseCommitsTheEdit() {
        GridFixture f(kApril);
        QVERIFY(f.Show());
        QTest::mouseDClick(f.fg1->viewport(), Qt::LeftButton, {}, CellCentre(f.fg1, 1, kColDep));
        QVERIFY(f.Editing());
        QCOMPARE(f.fg1->Overlay()->selectedText(), QString("1030"));
        Type("745");
        QTest::mouseClick(f.fg1->viewport(), Qt::LeftButton, {}, CellCentre(f.fg1, 3, kColTo));
        QVERIFY(!f.Editing());
        QCOMPARE(f.Cell(1, kColDep), QString("0745"));
        QCOMPARE(f.fg1->CurrentRow(), 3);
        QCOMPARE(f.fg1->CurrentColumn(), int(kColTo));
        QVERIFY(f.session->YearChanged());
    }

    void UnknownStationOpensTheCodeDialog() {
        GridFixture f(kApril);
        QVERIFY(f.Show());
        QVERIFY(!f.tables.IsIntStation("QQX"));
        f.fg1->SetCurrentCell(3, kColTo);
        QString offered;
        auto answered = OnNextModal<frmAddCode>([&](frmAddCode* dialog) {
            offered = dialog->Code();
            QTest::mouseClick(dialog->Command1(1), Qt::LeftButton);  // Shorthaul
        });
        Type("qqx");
        Press(Qt::Key_Return);
        QVERIFY(answered->answered);
        QCOMPARE(offered, QString("QQX"));
        QVERIFY(f.tables.IsIntStation("QQX") && !f.tables.IsLonghaulStation("QQX"));
        QCOMPARE(f.Cell(3, kColTo), QString("QQX"));
        QVERIFY(f.session->YearChanged());
        QVERIFY(!f.Editing());

        // Cancel files nothing and leaves the cell as it was.
        f.fg1->SetCurrentCell(2, kColFrom);
        auto cancelled = OnNextModal<frmAddCode>(
            [](frmAddCode* dialog) { QTest::mouseClick(dialog->Command1(3), Qt::LeftButton); });
        Type("QQZ");
        Press(Qt::Key_Down);
        QVERIFY(cancelled->answered);
        QCOMPARE(f.Cell(2, kColFrom), QString("JFK"));
        QVERIFY(f.session->CorrectionCancelled());
        QVERIFY(!f.tables.IsIntStation("QQZ") && !f.tables.IsUKStation("QQZ"));
        QCOMPARE(f.fg1->CurrentRow(), 3);
        QCOMPARE(f.fg1->CurrentColumn(), int(kColFrom));
    }

    void DeleteEmptiesTheCellAndAsksAboutTheRow() {
        GridFixture f(kApril);
        QVERIFY(f.Show());
        f.fg1->SetCurrentCell(2, kColDuty);
        QString text, title;
        auto no = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            title = box->windowTitle();
            // While the question is open the grid already shows the emptied cell.
            QCOMPARE(box->icon(), QMessageBox::Question);
            QVERIFY(box->button(QMessageBox::Yes) && box->button(QMessageBox::No));
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        Press(Qt::Key_Delete);
        QVERIFY(no->answered);
        QCOMPARE(text, QString("Delete this row?"));
        QCOMPARE(title, QString("Delete Method"));
        QCOMPARE(f.Cell(2, kColDuty), QString());
        QCOMPARE(f.extractModel->rowCount(), 3);
        QVERIFY(f.session->YearChanged());

        // Delete on the cell now empty asks nothing.
        Press(Qt::Key_Delete);
        QCOMPARE(f.prompts.titles, QStringList{"Delete Method"});

        // Yes removes the row; the row below becomes current.
        f.fg1->SetCurrentCell(2, kColFrom);
        auto yes = OnNextModal<QMessageBox>([](QMessageBox* box) {
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        Press(Qt::Key_Delete);
        QVERIFY(yes->answered);
        QCOMPARE(f.extractModel->rowCount(), 2);
        QCOMPARE(f.Cell(2, kColDate), QString("12/APR/10"));
        QCOMPARE(f.fg1->CurrentRow(), 2);
    }

    void DeletingTheOnlyDutyLeavesThePlaceholder() {
        GridFixture f({kApril[0]});
        QVERIFY(f.Show());
        f.fg1->SetCurrentCell(1, kColTo);
        auto yes = OnNextModal<QMessageBox>([](QMessageBox* box) {
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        Press(Qt::Key_Delete);
        QVERIFY(yes->answered);
        QCOMPARE(f.extractModel->rowCount(), 1);
        QCOMPARE(f.extractModel->index(0, 0).data().toString(), QString("No Extract Data"));
        QCOMPARE(f.extractModel->index(0, 1).data().toString(), QString("On File"));
        QCOMPARE(f.fg1->CurrentRow(), 1);
    }

    void ShiftEnterInsertsARowAboveAndEnterOnTheLastAppends() {
        GridFixture f(kApril);
        QVERIFY(f.Show());
        f.fg1->SetCurrentCell(2, kColFrom);
        Press(Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(f.extractModel->rowCount(), 4);
        QCOMPARE(f.Cell(2, kColDate), QString());
        // The current cell stays on the row that was current, now one lower.
        QCOMPARE(f.fg1->CurrentRow(), 3);
        QCOMPARE(f.Cell(3, kColDate), QString("08/APR/10"));
        QCOMPARE(f.fg1->CurrentColumn(), int(kColFrom));

        // Enter on the last row appends an empty row and moves into it.
        f.fg1->SetCurrentCell(4, kColArr);
        Press(Qt::Key_Return);
        QCOMPARE(f.extractModel->rowCount(), 5);
        QCOMPARE(f.fg1->CurrentRow(), 5);
        QCOMPARE(f.fg1->CurrentColumn(), int(kColArr));
        QCOMPARE(f.Cell(5, kColArr), QString());
        // Enter elsewhere only moves down.
        f.fg1->SetCurrentCell(1, kColDuty);
        Press(Qt::Key_Enter);
        QCOMPARE(f.extractModel->rowCount(), 5);
        QCOMPARE(f.fg1->CurrentRow(), 2);
    }

    void CurrentCellMoves_data() {
        QTest::addColumn<Opener>("opener");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toCol");
        QTest::newRow("editor Down on the last row wraps to row 1")
            << Opener::Space << 3 << 2 << int(Qt::Key_Down) << 1 << 2;
        QTest::newRow("editor Up on row 1 wraps to the last row")
            << Opener::Space << 1 << 4 << int(Qt::Key_Up) << 3 << 4;
        QTest::newRow("editor Down")
            << Opener::DoubleClick << 1 << 0 << int(Qt::Key_Down) << 2 << 0;
        QTest::newRow("editor Up") << Opener::Space << 3 << 5 << int(Qt::Key_Up) << 2 << 5;
        QTest::newRow("editor Enter on the last row stays")
            << Opener::Space << 3 << 1 << int(Qt::Key_Return) << 3 << 1;
        QTest::newRow("editor Tab") << Opener::Space << 2 << 3 << int(Qt::Key_Tab) << 2 << 4;
        QTest::newRow("editor Tab on the last column")
            << Opener::Space << 2 << 5 << int(Qt::Key_Tab) << 3 << 0;
        QTest::newRow("grid Tab") << Opener::None << 1 << 0 << int(Qt::Key_Tab) << 1 << 1;
        QTest::newRow("grid Tab on the last column")
            << Opener::None << 1 << 5 << int(Qt::Key_Tab) << 2 << 0;
        QTest::newRow("grid Tab on the last cell goes to row 1")
            << Opener::None << 3 << 5 << int(Qt::Key_Tab) << 1 << 0;
        QTest::newRow("grid Down on the last row stays")
            << Opener::None << 3 << 2 << int(Qt::Key_Down) << 3 << 2;
        QTest::newRow("grid Shift+Tab") << Opener::None << 2 << 0 << int(Qt::Key_Backtab) << 1 << 5;
    }
    void CurrentCellMoves() {
        QFETCH(Opener, opener);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, key);
        GridFixture f(kApril);
        QVERIFY(f.Show());
        f.fg1->SetCurrentCell(row, col);
        if (opener == Opener::Space) Press(Qt::Key_Space);
        if (opener == Opener::DoubleClick)
            QTest::mouseDClick(f.fg1->viewport(), Qt::LeftButton, {}, CellCentre(f.fg1, row, col));
        QCOMPARE(f.Editing(), opener != Opener::None);
        Press(Qt::Key(key));
        QVERIFY(!f.Editing());
        QCOMPARE(Focused(), static_cast<QWidget*>(f.fg1));
        QTEST(f.fg1->CurrentRow(), "toRow");
        QTEST(f.fg1->CurrentColumn(), "toCol");
        // Nothing was typed: nothing changed.
        QCOMPARE(f.extractModel->rowCount(), 3);
        QVERIFY(!f.session->YearChanged());
    }

    void AnEditSurvivesTheTabsAndIsDroppedByTheMonthList() {
        GridFixture f(kApril);
        QVERIFY(f.Show());
        f.fg1->SetCurrentCell(2, kColArr);
        Type("215");
        // Another tab hides the grid; coming back shows the edit again, focused.
        f.fg1->hide();
        QVERIFY(f.fg1->EditUnderWay());
        f.fg1->show();
        f.fg1->TakeFocus();
        QVERIFY(f.Editing());
        QCOMPARE(Focused(), static_cast<QWidget*>(f.fg1->Overlay()));
        QCOMPARE(f.fg1->Overlay()->text(), QString("215"));
        // A command that reads the grid commits first.
        f.fg1->CommitPendingEdit();
        QCOMPARE(f.Cell(2, kColArr), QString("0215"));
        QVERIFY(!f.fg1->EditUnderWay());

        Type("4");
        QVERIFY(f.Editing());
        f.fg1->AbandonEdit();
        QVERIFY(!f.Editing());
        QVERIFY(f.fg1->Overlay()->text().isEmpty());
        f.fg1->TakeFocus();
        QVERIFY(!f.Editing());
        QCOMPARE(Focused(), static_cast<QWidget*>(f.fg1));
        QCOMPARE(f.Cell(2, kColArr), QString("0215"));

        // A new grid (here the month's rows read again) drops an edit: its cell is gone.
        Type("4");
        QVERIFY(f.Editing());
        f.session->LoadExtractGrid();
        QVERIFY(!f.Editing());
        QVERIFY(!f.fg1->EditUnderWay());
        QCOMPARE(Focused(), static_cast<QWidget*>(f.fg1));
        QCOMPARE(f.fg1->CurrentRow(), 1);
    }

    void TheCorrectionHighlightsTheRowItAsksAbout() {
        GridFixture f(kApril);
        QVERIFY(f.Show());
        // A new row holding only a date: the schedule cannot be shown until it is corrected.
        f.fg1->SetCurrentCell(3, kColDate);
        Press(Qt::Key_Return, Qt::ShiftModifier);
        f.fg1->SetCurrentCell(3, kColDate);
        Type("9");
        Press(Qt::Key_Return);
        QCOMPARE(f.Cell(3, kColDate), QString("09/APR/10"));

        QList<int> selectedColumns;
        int highlightedRow = 0;
        QColor selection;
        qreal headingSize = 0;
        auto cancelled = OnNextModal<frmMyInputBox>([&](frmMyInputBox* prompt) {
            for (const QModelIndex& index : f.fg1->selectionModel()->selectedIndexes()) {
                selectedColumns << index.column();
                highlightedRow = GridModel::ToGridRow(index.row());
            }
            selection = f.fg1->palette().color(QPalette::Inactive, QPalette::Highlight);
            headingSize = f.fg1->horizontalHeader()->font().pointSizeF();
            venquil::test::Shot(f.fg1, "grid-extract-highlight");
            QTest::mouseClick(prompt->Command1(3), Qt::LeftButton);
        });
        f.session->SelectTab(Tab::Schedule);
        QVERIFY(cancelled->answered);
        QCOMPARE(highlightedRow, 3);
        std::sort(selectedColumns.begin(), selectedColumns.end());
        QCOMPARE(selectedColumns, (QList<int>{0, 1, 2, 3, 4, 5}));
        QCOMPARE(selection, colours::RowHighlight());
        // The headings keep the grid's face through every change of colours.
        QCOMPARE(headingSize, 14.25);
        // The Extract tab stays; the highlight is gone and one cell is selected again.
        QCOMPARE(f.session->SelectedTab(), Tab::Extract);
        QCOMPARE(f.fg1->palette().color(QPalette::Highlight), QColor(128, 128, 255));
        QCOMPARE(f.fg1->selectionModel()->selectedIndexes().size(), 1);
    }

    // The May worked example imported from the clipboard: both grids laid out as the
    // month's schedule needs, then pictured for a look.
    void RealMonthLayoutAndScreenshots() {
        GridFixture f({});
        QVERIFY(f.Show());
        QFile roster(venquil::test::SourcePath("tests/fixtures/cli/may-worked-example.txt"));
        QVERIFY(roster.open(QIODevice::ReadOnly));
        const std::string text = roster.readAll().toStdString();
        auto yes = OnNextModal<QMessageBox>([](QMessageBox* box) {
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        QCOMPARE(f.session->ImportCommand(text), ImportOutcome::Extracted);
        QVERIFY(yes->answered);
        QCOMPARE(f.prompts.titles, QStringList{"Data found on Clipboard..."});
        QCOMPARE(f.extractModel->rowCount(), 2);
        QCOMPARE(f.scheduleModel->rowCount(), 7);

        // Typing into the schedule changes the shown cell as typed, unchecked and unsaved;
        // Esc keeps the cell; the next rebuild of the schedule discards the change.
        {
            ScheduleGridView* grid = f.fg2;
            grid->setFocus();
            grid->setCurrentIndex(f.scheduleModel->index(0, kSchedUkReport));
            QTest::keyClicks(grid, "9");
            QVERIFY(grid->Overlay()->isVisible());
            QTest::keyClicks(grid->Overlay(), ":99x");
            QTest::keyClick(grid->Overlay(), Qt::Key_Return);
            QVERIFY(!grid->Overlay()->isVisible());
            QCOMPARE(f.session->ScheduleGrid().Cell(1, kSchedUkReport), std::string("9:99x"));
            QCOMPARE(f.scheduleModel->index(0, kSchedUkReport).data().toString(), QString("9:99x"));
            QCOMPARE(grid->currentIndex().row(), 1);
            QTest::keyClick(grid, Qt::Key_Space);
            QTest::keyClicks(grid->Overlay(), "zz");
            QTest::keyClick(grid->Overlay(), Qt::Key_Escape);
            QCOMPARE(QString::fromStdString(f.session->ScheduleGrid().Cell(2, kSchedUkReport)),
                     QString("1:00"));
            // Delete (which comes with the DEL character, as from a keyboard) opens no editor:
            // the cell stays as it is.
            QTest::sendKeyEvent(QTest::Click, grid, Qt::Key_Delete, QString(QChar(0x7f)),
                                Qt::NoModifier);
            QVERIFY(!grid->Overlay()->isVisible());
            QCOMPARE(QString::fromStdString(f.session->ScheduleGrid().Cell(2, kSchedUkReport)),
                     QString("1:00"));
            // Showing the month again builds its schedule anew from the extract.
            f.session->SelectMonth(ListIndexOfMonth(6));
            f.session->SelectMonth(ListIndexOfMonth(5));
            QCOMPARE(QString::fromStdString(f.session->ScheduleGrid().Cell(1, kSchedUkReport)),
                     QString(""));
            QCOMPARE(QString::fromStdString(f.session->ScheduleGrid().Cell(2, kSchedUkReport)),
                     QString("1:00"));
            f.fg1->setFocus();
        }

        // The schedule: spans over the closing rows, a narrow separator, heights in twips.
        ScheduleGridView* fg2 = f.fg2;
        const int monthTotals = 6, columnTotals = 4, spacer = 3;
        QCOMPARE(fg2->columnSpan(monthTotals, kSchedUkReport), 6);
        QCOMPARE(fg2->columnSpan(monthTotals, kSchedIntReport), 6);
        QCOMPARE(fg2->columnSpan(columnTotals, kSchedDate), 2);
        QCOMPARE(fg2->columnSpan(spacer, kSchedDate), 9);
        QCOMPARE(fg2->columnSpan(spacer, kSeparatorCol), 1);
        QCOMPARE(fg2->columnSpan(1, kSchedDate), 1);
        QCOMPARE(fg2->columnWidth(kSchedDate), TwipsToPixels(kScheduleColumnTwips, fg2));
        QVERIFY(fg2->columnWidth(kSeparatorCol) < fg2->columnWidth(kSchedDate) / 3);
        QCOMPARE(fg2->rowHeight(1), TwipsToPixels(kScheduleRowTwips, fg2));
        QCOMPARE(fg2->rowHeight(columnTotals), TwipsToPixels(kScheduleHeadingTwips, fg2));
        QCOMPARE(fg2->rowHeight(monthTotals), TwipsToPixels(kScheduleTotalsTwips, fg2));
        QCOMPARE(fg2->accessibleName(), QString("Tax schedule grid"));
        // The longest texts fit their cells.
        const QFont heading = fg2->horizontalHeader()->font();
        QFont bold = heading;
        bold.setBold(true);
        QVERIFY(QFontMetrics(bold).horizontalAdvance("INT Layover") <
                fg2->columnWidth(kSchedIntLayover));
        QFont totals = fg2->font();
        totals.setPointSize(13);
        QVERIFY(QFontMetrics(totals).horizontalAdvance("Non-UK:   21:23") <
                6 * fg2->columnWidth(kSchedIntReport));
        QVERIFY(QFontMetrics(totals).height() <= fg2->rowHeight(monthTotals));

        // The extract: columns as wide as their padded headings, rows as high as the editor.
        ExtractGridView* fg1 = f.fg1;
        QCOMPARE(fg1->accessibleName(), QString("Extract grid"));
        QVERIFY(fg1->columnWidth(kColDate) > fg1->columnWidth(kColDuty));
        QVERIFY(fg1->columnWidth(kColDuty) > fg1->columnWidth(kColDep));
        QVERIFY(fg1->columnWidth(kColDep) > fg1->columnWidth(kColTo));
        QVERIFY(QFontMetrics(fg1->Overlay()->font()).horizontalAdvance("05/MAY/10") <
                fg1->columnWidth(kColDate));
        QVERIFY(fg1->Overlay()->sizeHint().height() <= fg1->rowHeight(0));

        fg1->resize(900, 360);
        fg2->resize(1400, 300);
        venquil::test::Shot(fg1, "grid-extract-edited");
        venquil::test::Shot(fg2, "grid-schedule-edited");
        fg1->SetCurrentCell(2, kColTo);
        Type("JF");
        QVERIFY(f.Editing());
        venquil::test::Shot(fg1, "grid-extract-editing");
        Press(Qt::Key_Escape);

        QVERIFY(f.session->SaveToDisk().complete);
        QCOMPARE(fg1->palette().color(QPalette::Base),
                 QApplication::palette(fg1).color(QPalette::Base));
        venquil::test::Shot(fg1, "grid-extract-saved");
        venquil::test::Shot(fg2, "grid-schedule-saved");
    }
};

VENQUIL_GUI_TEST(GridEditingTest);
#include "test_grid_editing.moc"
