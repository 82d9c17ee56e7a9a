// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop program as a crew member meets it: the real start on a program folder named by
// VENQUIL_HOME with the settings file named by VENQUIL_SETTINGS, the main window, its
// commands by mouse and by keyboard, and closing. Every dialog is answered as it opens.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>

#include "app/dates.h"
#include "app/ini_settings_store.h"
#include "gui/app/personal_details_dialog.h"
#include "gui/app/program_folder.h"
#include "gui/editing/correction_prompt.h"
#include "gui/editing/extract_grid_view.h"
#include "gui/editing/grid_model.h"
#include "gui/editing/schedule_grid_view.h"
#include "gui/import/import_frame.h"
#include "gui/store/load_tax_year_dialog.h"
#include "gui/ui/main_window.h"
#include "gui/ui/options_panel.h"
#include "program_fixture.h"
#include "support.h"
#include "util/folder_lock.h"

using namespace venquil;
using venquil::test::ModalAnswer;
using venquil::test::OnNextModal;

namespace {

// Today is 15 January 2011: tax year 10-11, and a new user starts on December 10.
struct ProgramFixture : test::ProgramFolderFixture {
    // The fixture's bytes are read as Latin-1, so each byte becomes one character before the text
    // is put on the clipboard.
    static QString Roster(const QString& fixture) {
        return QString::fromLatin1(test::CliFixture(fixture));
    }

    // A failed QVERIFY here returns only from this helper. The test is marked failed, but the
    // caller carries on.
    static void Activate(QWidget* window) { QVERIFY(test::ShowActive(window)); }
};

// Takes a row as the grid counts it and converts it with GridModel::ToModelRow before reading, so
// the rows used in these tests are grid rows.
QString Cell(GridModel* model, int gridRow, int column) {
    return model->index(GridModel::ToModelRow(gridRow), column).data().toString();
}

// Whether any cell of `model` shows `text`.
bool Holds(GridModel* model, const QString& text) {
    // Searches every model row and column, with no row conversion, and compares the shown text
    // exactly.
    for (int row = 0; row < model->rowCount(); ++row)
        for (int col = 0; col < model->columnCount(); ++col)
            if (model->index(row, col).data().toString() == text) return true;
    return false;
}

// Yes to "Data found on Clipboard...", remembering the question.
std::shared_ptr<ModalAnswer> AcceptClipboardRoster(QString* question) {
    // question may be null when the text is not wanted. The returned ModalAnswer tells whether the
    // box was answered at all.
    return OnNextModal<QMessageBox>([question](QMessageBox* box) {
        if (question) *question = box->windowTitle() + "|" + box->text();
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
}

// The May 10 roster, extracted through the Import command from the Roster tab's toolbar.
void ImportMayFromClipboard(frmMain* window) {
    // The order is: roster onto the clipboard; window activated so its shortcuts get the keys;
    // Ctrl+1 for the Roster tab, where the fourth button is Import; the Yes answer arranged; then
    // Alt+I, which raises the clipboard question.
    QGuiApplication::clipboard()->setText(ProgramFixture::Roster("may-worked-example.txt"));
    ProgramFixture::Activate(window);
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(window->Button4Key(), QString("Import"));
    auto question = AcceptClipboardRoster(nullptr);
    QTest::keyClick(window, Qt::Key_I, Qt::AltModifier);
    QVERIFY(question->answered);
}

}  // namespace

// Covers starting the program: first run, a roster waiting on the clipboard, a missing station
// table, work left by a killed run, and a folder locked by another Venquil.
class MainWindowStartTest : public QObject {
    Q_OBJECT

private slots:
    void FirstStartAsksTermsAndDetailsThenShowsLastMonth() {
        ProgramFixture f;
        // An empty settings file starts the program as for a new user: the terms question first,
        // then the personal details dialog.
        QFile empty(f.settingsFile);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QStringList refusals;
        // details starts as a fresh ModalAnswer, so the later check fails cleanly if the terms box
        // never opens. It is replaced inside the terms handler, making the details dialog the next
        // modal after the terms box.
        auto details = std::make_shared<ModalAnswer>();
        auto terms = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            QCOMPARE(box->text(), QString("Do you accept these Terms and Conditions?"));
            details = OnNextModal<frmNewUser>([&](frmNewUser* dialog) {
                // Clicks OK expecting a refusal message, and collects that message's text.
                auto refuse = [&] {
                    auto message = OnNextModal<QMessageBox>([&](QMessageBox* m) {
                        refusals << m->text();
                        QTest::keyClick(m, Qt::Key_Return);
                    });
                    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
                    QVERIFY(message->answered);
                };
                QTest::keyClicks(dialog->CodeBox(), "jsmi");  // four letters
                // A first name of three spaces is refused, so blank counts as missing. The code is
                // refused before the first name, giving the order checked below.
                QTest::keyClicks(dialog->FirstNameBox(), "   ");
                QTest::keyClicks(dialog->LastNameBox(), "smith");
                QTest::mouseClick(dialog->RankBox(1), Qt::LeftButton);
                refuse();
                QTest::keyClicks(dialog->CodeBox(), "jsmit");
                refuse();
                QTest::keyClicks(dialog->FirstNameBox(), "john");
                QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
            });
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });

        bool started = false;
        // Start reports through started whether the start went through to the main window.
        auto program = f.Start(&started);
        QVERIFY(terms->answered);
        QVERIFY(details->answered);
        QVERIFY(started);
        QCOMPARE(refusals,
                 QStringList({"You must enter a valid Namecode!", "You must enter a First Name!"}));

        frmMain* window = program->Window();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QString("Venquil[*]"));
        QVERIFY(!window->isWindowModified());
        // A new user starts on Ts1 index 1 with the month from the fixture's note above, out of
        // twelve months running April to March of the tax year.
        QCOMPARE(window->Ts1()->currentIndex(), 1);
        QVERIFY(window->Fg1()->isVisible());
        QVERIFY(!window->Rt1()->isVisible());
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("December 10"));
        QCOMPARE(window->cmbMonthYr()->count(), 12);
        QCOMPARE(window->cmbMonthYr()->itemText(0), QString("April 10"));
        QCOMPARE(window->cmbMonthYr()->itemText(11), QString("March 11"));
        QCOMPARE(window->StatusPanelLabel(StatusPanel::TaxYear)->text(),
                 QString("Tax Year: 2010-11"));
        QCOMPARE(window->StatusPanelLabel(StatusPanel::Saved)->text(),
                 QString("Data shown is saved to disk"));
        QVERIFY(!window->ProgressBar1()->isVisible());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // The code is stored in upper case, and the rank chosen with RankBox(1) is stored as
        // "SFO".
        QCOMPARE(f.Stored("User", "NameCode"), std::optional<std::string>("JSMIT"));
        QCOMPARE(f.Stored("User", "Rank"), std::optional<std::string>("SFO"));

        // Closing with nothing to save asks nothing and stores the month, tab and year.
        window->close();
        // SMonth holds the month name with a trailing space. Tab is stored counting from 1, so Ts1
        // index 1 is stored as "2".
        QVERIFY(!window->isVisible());
        QCOMPARE(f.Stored("Settings", "SMonth"), std::optional<std::string>("December "));
        QCOMPARE(f.Stored("Settings", "Tab"), std::optional<std::string>("2"));
        QCOMPARE(f.Stored("Settings", "Tax Year"), std::optional<std::string>("10-11"));
        QVERIFY(QDir(f.home + "/Backup/Backup10-11").exists());  // "Backup on Exit" is ticked
    }

    void ClipboardRosterAtStartIsExtractedAndClosingWithNoDiscardsIt() {
        // KnownUser sets up a stored user, so the start goes straight to the clipboard question.
        ProgramFixture f;
        f.KnownUser();
        QGuiApplication::clipboard()->setText(ProgramFixture::Roster("may-worked-example.txt"));
        QString question;
        auto asked = AcceptClipboardRoster(&question);
        auto program = f.Start();
        QVERIFY(asked->answered);
        QCOMPARE(question, QString("Data found on Clipboard...|The clipboard contains a roster "
                                   "for May 10.  Would you like to extract this roster now?"));

        frmMain* window = program->Window();
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));
        QCOMPARE(window->Ts1()->currentIndex(), 1);
        QVERIFY(window->Fg1()->isVisible());
        // Rows are grid rows read through Cell. Row 1 is the first extracted duty and row 2 the
        // next day.
        GridModel* extract = window->ExtractModel();
        QCOMPARE(extract->headerData(0, Qt::Horizontal).toString(), QString("Date"));
        QCOMPARE(Cell(extract, 1, 0), QString("05/MAY/10"));
        QCOMPARE(Cell(extract, 1, 1), QString("0117"));
        QCOMPARE(Cell(extract, 1, 2), QString("LHR"));
        QCOMPARE(Cell(extract, 1, 4), QString("JFK"));
        QCOMPARE(Cell(extract, 2, 0), QString("06/MAY/10"));
        QVERIFY(window->Rt1()->toPlainText().contains("Period: 01May-31May 2010"));
        QVERIFY(window->ScheduleModel()->rowCount() > 0);
        QVERIFY(window->StatusPanelLabel(StatusPanel::Proportion)
                    ->text()
                    .startsWith("Non-UK Duty Proportion: "));
        // An extracted roster leaves the window modified with Save enabled, and writes the month's
        // .edt working copy in the year folder.
        QVERIFY(window->isWindowModified());
        QVERIFY(window->MenuItem("mnuFileSave")->isEnabled());
        QVERIFY(QFile::exists(f.YearFile("0510.edt")));

        // Closing, No to the save question: the working copies go and nothing was saved.
        QString saveQuestion;
        auto no = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            saveQuestion = box->windowTitle() + "|" + box->text();
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        // No to the save question deletes every .edt working copy, writes no .ext, and still
        // stores the month shown.
        window->close();
        QVERIFY(no->answered);
        QCOMPARE(saveQuestion, QString("Save Changes?|Do you want to save the changes you made to "
                                       "this year's data?"));
        QVERIFY(!window->isVisible());
        QVERIFY(QDir(f.home + "/User/10-11").entryList({"*.edt"}, QDir::Files).isEmpty());
        QVERIFY(!QFile::exists(f.YearFile("0510.ext")));
        QCOMPARE(f.Stored("Settings", "SMonth"), std::optional<std::string>("May "));
    }

    void MissingStationTableEndsTheStart() {
        ProgramFixture f;
        f.KnownUser();
        // Without LHCodes.txt the start ends: the user is told, the message names the file,
        // started is false and there is no window.
        QFile::remove(f.home + "/LHCodes.txt");
        QString told;
        auto error = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            told = box->windowTitle() + "|" + box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // started begins true so the test proves that Start set it false.
        bool started = true;
        auto program = f.Start(&started);
        QVERIFY(error->answered);
        QVERIFY(!started);
        QVERIFY(!program->Window());
        QVERIFY(
            told.startsWith("Venquil|Venquil encountered initialization errors.  The program "
                            "will now shut down.\n"));
        QVERIFY(told.contains("LHCodes.txt"));
    }

    void WorkOfAStoppedRunIsOfferedBack() {
        ProgramFixture f;
        f.KnownUser();
        {
            // The program is destroyed at the end of this scope without close(), which leaves the
            // .edt working copy behind.
            auto program = f.Start();
            ImportMayFromClipboard(program->Window());
            QVERIFY(QFile::exists(f.YearFile("0510.edt")));
        }  // gone without closing, as a run that was killed
        // Cleared so the roster is not offered again, leaving the restore question as the only box
        // answered at the next start.
        QGuiApplication::clipboard()->clear();

        QString asked;
        auto restore = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            asked = box->windowTitle() + "|" + box->text();
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        auto program = f.Start();
        QVERIFY(restore->answered);
        QCOMPARE(asked, QString("Unsaved Changes...|Unsaved changes from an earlier run were "
                                "found for May 10: restore them?"));
        frmMain* window = program->Window();
        QVERIFY(window->isWindowModified());
        // Month list index 0 is April, so index 1 is May.
        window->ChooseMonth(1);
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));
        QCOMPARE(Cell(window->ExtractModel(), 1, 0), QString("05/MAY/10"));
        QCOMPARE(window->StatusPanelLabel(StatusPanel::Saved)->text(),
                 QString("Data has been edited but is not yet saved to disk"));
        ProgramFixture::Activate(window);
        // Ctrl+S turns the working copy into a saved extract: the .ext appears and the .edt goes.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::exists(f.YearFile("0510.ext")));
        QVERIFY(!QFile::exists(f.YearFile("0510.edt")));
        window->close();
        QVERIFY(!window->isVisible());
    }

    void SecondVenquilOnTheFolderQuitsOrOnlyShows() {
        ProgramFixture f;
        f.KnownUser();
        // The other Venquil's unsaved work, which this one must leave alone.
        QDir().mkpath(f.home + "/User/10-11");
        // A file named as a working copy stands for the other program's unsaved work. Its content
        // does not matter, only that it must survive.
        QFile::copy(test::SourcePath("tests/fixtures/cli/home/Codes.txt"), f.YearFile("0610.edt"));
        // other holds the folder lock until the test ends, so both starts below find the folder in
        // use.
        LockAttempt other = LockProgramFolder(f.home.toStdString());
        QVERIFY(other.lock);

        QString told;
        auto quit = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            told = box->text();
            // The button is found by its text, mnemonic included. Quit ends the start with no
            // window.
            QVERIFY(test::ClickWhenEnabled(box, "&Quit"));
        });
        bool started = true;
        auto program = f.Start(&started);
        QVERIFY(quit->answered);
        QVERIFY(!started);
        QVERIFY(!program->Window());
        QVERIFY(told.contains("is in use by another Venquil"));
        QVERIFY(told.contains("Open Read-Only shows your data without letting you change it"));

        // The second start reuses the same fixture. Open Read-Only starts a window in which
        // nothing that writes is enabled.
        auto look = OnNextModal<QMessageBox>(
            [&](QMessageBox* box) { QVERIFY(test::ClickWhenEnabled(box, "Open &Read-Only")); });
        program = f.Start(&started);
        QVERIFY(look->answered);
        QVERIFY(started);
        frmMain* window = program->Window();
        QVERIFY(window->IsReadOnly());
        QVERIFY(window->windowTitle().contains("read-only"));
        QVERIFY(!window->MenuItem("mnuFileSave")->isEnabled());
        // Another tax year can be looked at; nothing that writes is offered.
        QVERIFY(window->MenuItem("mnuFileOpen")->isEnabled());

        // Typing into the extract grid is refused, and said why once.
        QString why;
        auto refused = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            why = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Typing "5" into grid row 1, column 0 and pressing Return in the overlay editor is
        // refused with one message. The cell keeps its text and the window stays unmodified.
        window->Fg1()->setFocus();
        window->Fg1()->SetCurrentCell(1, 0);
        QTest::keyClicks(window->Fg1(), "5");
        QTest::keyClick(window->Fg1()->Overlay(), Qt::Key_Return);
        QVERIFY(refused->answered);
        QVERIFY(why.contains("Another Venquil is using this program folder"));
        QCOMPARE(Cell(window->ExtractModel(), 1, 0), QString("No Extract Data"));
        QVERIFY(!window->isWindowModified());

        // Closing stores nothing: the other Venquil owns the folder.
        window->close();
        // Closing writes no settings, and the planted working copy is the only file in the year
        // folder.
        QVERIFY(!window->isVisible());
        QCOMPARE(f.Stored("Settings", "Tab"), std::nullopt);
        QCOMPARE(QDir(f.home + "/User/10-11").entryList(QDir::Files), QStringList({"0610.edt"}));
    }
};

// Covers the running main window: tabs, toolbar and menus, corrections, saving, the clipboard
// copy, folder imports, keyboard use, and kept roster versions.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void TabsToolbarAndMenusFollowTheView() {
        ProgramFixture f;
        f.KnownUser();
        auto program = f.Start();
        frmMain* window = program->Window();

        QCOMPARE(window->Ts1()->tabText(0), QString("Roster"));
        QCOMPARE(window->Ts1()->tabToolTip(0), QString("Displays Raw Roster In Text Format"));
        QCOMPARE(window->Ts1()->tabToolTip(1), QString("Displays Processed Roster Data"));
        QCOMPARE(window->Ts1()->tabToolTip(2), QString("Displays Tax Schedule"));
        QCOMPARE(window->cmbMonthYr()->toolTip(), QString("Select Month To View Data"));
        QVERIFY(!window->cmbMonthYr()->isEditable());
        // Toolbar buttons are counted from 1 here. Button 3 is a separator, and button 4's command
        // and tip change with the tab.
        QCOMPARE(window->ToolbarButton(1)->toolTip(), QString("Load New Tax Year"));
        QCOMPARE(window->ToolbarButton(2)->toolTip(), QString("Save All Changes"));
        QVERIFY(window->ToolbarButton(3)->isSeparator());
        QCOMPARE(window->ToolbarButton(5)->toolTip(), QString("View Summary"));
        QCOMPARE(window->MenuItem("mnuFileSave")->shortcut(), QKeySequence("Ctrl+S"));
        QCOMPARE(window->MenuItem("mnuFileSaveRosters")->shortcut(), QKeySequence("Ctrl+R"));
        QCOMPARE(window->MenuItem("mnuFilePrintRoster")->shortcut(), QKeySequence("Ctrl+P"));
        QCOMPARE(window->MenuItem("mnuViewOptions")->shortcut(), QKeySequence("F12"));
        QVERIFY(!window->MenuItem("mnuFileMRU0")->isVisible());
        // Separators are written as "-" so the menu's layout can be compared as one list.
        QStringList help;
        for (QAction* item : window->menuBar()->findChild<QMenu*>("mnuHelp")->actions())
            help << (item->isSeparator() ? QString("-") : item->text());
        QCOMPARE(help,
                 QStringList({"&Contents", "&Search For Help On...", "-", "&About Venquil..."}));
        // Controls without a caption are named for screen readers.
        for (const char* name :
             {"Month list", "Extract grid", "Tax schedule grid", "Roster text"}) {
            // Each name must sit on exactly one widget, so a duplicate fails just as a missing one
            // does.
            int found = 0;
            for (QWidget* w : window->findChildren<QWidget*>())
                found += w->accessibleName() == QLatin1String(name);
            QVERIFY2(found == 1, name);
        }

        // tab counts from 1 and tabRect takes c.tab - 1. Import and Print Roster are expected to
        // share one state, as are Export and Print Preview.
        struct Case {
            int tab;
            const char* key;
            const char* tip;
            bool import, exportAndPreview, navBar;
        };
        const Case cases[] = {
            {1, "Import", "Import New Roster/Rosters", true, false, true},
            {2, "Revert", "Revert To Original Roster Data - Undo Editing", false, false, false},
            {3, "PP", "View Print Preview", false, true, false},
        };
        for (const Case& c : cases) {
            QTest::mouseClick(window->Ts1(), Qt::LeftButton, {},
                              window->Ts1()->tabRect(c.tab - 1).center());
            QCOMPARE(window->Ts1()->currentIndex(), c.tab - 1);
            QCOMPARE(window->Button4Key(), QString(c.key));
            QCOMPARE(window->ToolbarButton(4)->toolTip(), QString(c.tip));
            QCOMPARE(window->MenuItem("mnuFileImport")->isEnabled(), c.import);
            QCOMPARE(window->MenuItem("mnuFilePrintRoster")->isEnabled(), c.import);
            QCOMPARE(window->MenuItem("mnuFileExport")->isEnabled(), c.exportAndPreview);
            QCOMPARE(window->MenuItem("mnuFilePrintPreview")->isEnabled(), c.exportAndPreview);
            QCOMPARE(window->NavBar()->isVisible(), c.navBar);
        }

        // The NavBar gives way to the roster text and comes back when the text is left.
        QTest::mouseClick(window->Ts1(), Qt::LeftButton, {}, window->Ts1()->tabRect(0).center());
        // The roster tab puts focus on the CrewLink button with the NavBar shown. A click in Rt1
        // hides the bar; clicking the month list, then Escape to close its popup, shows it again.
        QCOMPARE(QApplication::focusWidget(), window->CrewLinkButton());
        QCOMPARE(window->NavBar()->findChild<QLabel*>("Label1")->text(),
                 QString("Click 'CrewLink Online' to go online and locate your roster.\n"
                         "Click in the text window below to hide this NavBar."));
        QTest::mouseClick(window->Rt1()->viewport(), Qt::LeftButton);
        QVERIFY(!window->NavBar()->isVisible());
        QTest::mouseClick(window->cmbMonthYr(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // the list's popup
        QVERIFY(window->NavBar()->isVisible());
    }

    // A roster with an invalid time raises frmMyInputBox. While it is open, a label naming the
    // month must be visible over the month list, then hidden once the prompt is answered.
    void CorrectionPromptNamesTheMonthOverTheList() {
        ProgramFixture f;
        f.KnownUser();
        auto program = f.Start();
        frmMain* window = program->Window();
        QGuiApplication::clipboard()->setText(ProgramFixture::Roster("may-invalid-time.txt"));
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);

        QString named;
        bool overList = false;
        auto question = AcceptClipboardRoster(nullptr);
        auto correction = OnNextModal<frmMyInputBox>([&](frmMyInputBox* box) {
            QLabel* month = window->CorrectionMonthLabel();
            named = month->isVisible() ? month->text() : QString();
            // The check is that the label's rectangle lies within the month list's rectangle.
            overList = window->cmbMonthYr()->geometry().contains(month->geometry());
            test::Shot(window, "main-correction");
            QTest::mouseClick(box->Command1(3), Qt::LeftButton);  // Cancel
        });
        QTest::keyClick(window, Qt::Key_I, Qt::AltModifier);
        QVERIFY(question->answered);
        QVERIFY(correction->answered);
        QCOMPARE(named, QString("May 10"));
        QVERIFY(overList);
        QVERIFY(!window->CorrectionMonthLabel()->isVisible());
        // Cancelled: the rows stay in view, unsaved, to be corrected by hand.
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));
        // After Cancel the invalid value stays in row 1, column 3 and the month is unsaved. No at
        // closing then keeps anything from being saved.
        QCOMPARE(Cell(window->ExtractModel(), 1, 3), QString("2500"));
        QVERIFY(window->isWindowModified());
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        auto no = OnNextModal<QMessageBox>([](QMessageBox* box) {
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        window->close();
        QVERIFY(no->answered);
    }

    void SaveWithCtrlS() {
        ProgramFixture f;
        f.KnownUser();
        auto program = f.Start();
        frmMain* window = program->Window();
        // Save is there with nothing edited: it reloads the month and the proportion.
        QVERIFY(window->MenuItem("mnuFileSave")->isEnabled());
        QVERIFY(window->ToolbarButton(2)->isEnabled());

        ImportMayFromClipboard(window);
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));
        QCOMPARE(window->Ts1()->currentIndex(), 1);
        QVERIFY(window->isWindowModified());
        QVERIFY(QFile::exists(f.YearFile("0510.edt")));

        // A duty emptied by Delete (No: the row stays), then Revert (Alt+R on the Extract
        // tab) extracts the month again from its roster.
        window->Fg1()->setFocus();
        // Delete on row 1, column 1 asks whether to delete the row. No keeps the row but empties
        // the cell.
        window->Fg1()->SetCurrentCell(1, 1);
        QString asked;
        auto keepRow = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            asked = box->windowTitle() + "|" + box->text();
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        QTest::keyClick(window->Fg1(), Qt::Key_Delete);
        QVERIFY(keepRow->answered);
        QCOMPARE(asked, QString("Delete Method|Delete this row?"));
        QCOMPARE(Cell(window->ExtractModel(), 1, 1), QString());
        ProgramFixture::Activate(window);
        QCOMPARE(window->Button4Key(), QString("Revert"));
        // On the Extract tab the fourth button is Revert, so Alt+R extracts the month again. The
        // cell is back and the model holds 2 rows.
        QTest::keyClick(window, Qt::Key_R, Qt::AltModifier);
        QCOMPARE(Cell(window->ExtractModel(), 1, 1), QString("0117"));
        QCOMPARE(window->ExtractModel()->rowCount(), 2);

        // Cancel at closing: the window stays and nothing is stored.
        auto cancel = OnNextModal<QMessageBox>([](QMessageBox* box) {
            QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
        });
        // Cancel at closing keeps the window open and writes no settings.
        window->close();
        QVERIFY(cancel->answered);
        QVERIFY(window->isVisible());
        QCOMPARE(f.Stored("Settings", "Tab"), std::nullopt);

        ProgramFixture::Activate(window);
        // Ctrl+S writes the .ext and .ros files and removes the .edt. Save stays enabled
        // afterwards.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::exists(f.YearFile("0510.ext")));
        QVERIFY(QFile::exists(f.YearFile("0510.ros")));
        QVERIFY(QDir(f.home + "/User/10-11").entryList({"*.edt"}, QDir::Files).isEmpty());
        QVERIFY(!window->isWindowModified());
        QVERIFY(window->MenuItem("mnuFileSave")->isEnabled());
        QVERIFY(window->ToolbarButton(2)->isEnabled());
        QCOMPARE(window->StatusPanelLabel(StatusPanel::Saved)->text(),
                 QString("Data shown is saved to disk"));
        QCOMPARE(Cell(window->ExtractModel(), 1, 0), QString("05/MAY/10"));
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        // With nothing edited the toolbar's Save still saves, which loads the month shown
        // again: here from a saved extract taken away behind the program's back.
        QVERIFY(QFile::remove(f.YearFile("0510.ext")));
        // With the .ext deleted, the toolbar's Save reloads the month from disk, and the grid
        // shows the empty-extract text.
        window->ToolbarButton(2)->trigger();
        QCOMPARE(Cell(window->ExtractModel(), 1, 0), QString("No Extract Data"));
        QVERIFY(!window->isWindowModified());

        // Saved: closing asks nothing.
        window->close();
        // The month is saved, so no save question is arranged for this close.
        QVERIFY(!window->isVisible());
    }

    void AnEditInEitherGridIsDroppedByTheMonthList() {
        ProgramFixture f;
        f.KnownUser();
        auto program = f.Start();
        frmMain* window = program->Window();
        ImportMayFromClipboard(window);
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));

        struct Case {
            Qt::Key tabKey;
            QAbstractItemView* grid;
            QModelIndex cell;
            const char* typed;
        };
        // The cells are model indexes, not converted grid rows. "7" goes into the extract grid
        // after Ctrl+2, and "Z" into the schedule's kSchedUkReport column after Ctrl+3.
        const Case cases[] = {
            {Qt::Key_2, window->Fg1(), window->ExtractModel()->index(0, 1), "7"},
            {Qt::Key_3, window->Fg2(), window->ScheduleModel()->index(0, kSchedUkReport), "Z"},
        };
        // Both overlays are checked after each case, not only the one typed into.
        QLineEdit* editors[] = {window->Fg1()->Overlay(), window->Fg2()->Overlay()};
        for (const Case& c : cases) {
            ProgramFixture::Activate(window);
            QTest::keyClick(window, c.tabKey, Qt::ControlModifier);
            c.grid->setCurrentIndex(c.cell);
            // Typing into a grid opens its overlay editor with the typed text and gives it focus.
            QTest::keyClicks(c.grid, c.typed);
            QVERIFY(QApplication::focusWidget()->isVisible());
            QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(),
                     QString(c.typed));

            // The caret in the month list: both editors emptied, hidden and disabled.
            QTest::mouseClick(window->cmbMonthYr(), Qt::LeftButton);
            // After the click into the month list, Escape closes its popup. Each overlay must then
            // be hidden, empty and disabled.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // the list's popup
            for (QLineEdit* editor : editors) {
                QVERIFY2(!editor->isVisible(), c.typed);
                QVERIFY2(editor->text().isEmpty(), c.typed);
                QVERIFY2(!editor->isEnabled(), c.typed);
            }
            // Nothing typed reaches June, nor stays in May.
            for (int index : {2, 1}) {
                // Index 2 (June) then index 1 (May). Neither model may show the typed text in
                // either month.
                window->ChooseMonth(index);
                c.grid->setFocus();
                const QString month = window->cmbMonthYr()->currentText();
                QVERIFY2(!Holds(window->ExtractModel(), c.typed), qPrintable(month));
                QVERIFY2(!Holds(window->ScheduleModel(), c.typed), qPrintable(month));
            }
        }
        auto no = OnNextModal<QMessageBox>([](QMessageBox* box) {
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        window->close();
        QVERIFY(!window->isVisible());
    }

    void EditCopyTakesTheSelectedBlock() {
        ProgramFixture f;
        f.KnownUser();
        auto program = f.Start();
        frmMain* window = program->Window();
        ImportMayFromClipboard(window);
        ExtractGridView* grid = window->Fg1();
        GridModel* model = window->ExtractModel();
        // Rows 1 and 2, columns Duty to Dep.: a tab between the cells of a row, a CR after
        // every row.
        QString block;
        // Rows 1 to 2 and columns 1 to 3 are read through Cell. There is a tab between the cells
        // of a row and a CR after each row, the last one included.
        for (int row = 1; row <= 2; ++row)
            for (int col = 1; col <= 3; ++col)
                block += Cell(model, row, col) + (col < 3 ? "\t" : "\r");
        QVERIFY(block.startsWith("0117\tLHR\t"));

        struct Case {
            const char* how;
            int row, col;  // where the selection starts
            // extend runs after SetCurrentCell and grows the selection from that cell to the
            // opposite corner. All three ways must cover the same six cells.
            std::function<void()> extend;
        };
        const Case cases[] = {
            {"Shift+arrows down and right", 1, 1,
             [&] {
                 QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
                 QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
                 QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
             }},
            {"Shift+arrows up and left", 2, 3,
             [&] {
                 QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
                 QTest::keyClick(grid, Qt::Key_Left, Qt::ShiftModifier);
                 QTest::keyClick(grid, Qt::Key_Left, Qt::ShiftModifier);
             }},
            {"Shift+click", 1, 3,
             [&] {
                 // Shift+click on row 2, column 1 with the anchor at row 1, column 3.
                 const QModelIndex corner = model->index(GridModel::ToModelRow(2), 1);
                 QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                                   grid->visualRect(corner).center());
             }},
        };
        for (const Case& c : cases) {
            ProgramFixture::Activate(window);
            grid->setFocus();
            grid->SetCurrentCell(c.row, c.col);
            c.extend();
            // The clipboard is cleared first so that text left over from a previous case cannot
            // pass. Copying must not open the overlay editor either.
            QGuiApplication::clipboard()->clear();
            QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
            const QString copied = QGuiApplication::clipboard()->text();
            QVERIFY2(copied == block, qPrintable(QString(c.how) + ": " + copied));
            QVERIFY2(!grid->Overlay()->isVisible(), c.how);
        }
        test::Shot(grid, "main-extract-block");
        auto no = OnNextModal<QMessageBox>([](QMessageBox* box) {
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        window->close();
        QVERIFY(!window->isVisible());
    }

    // The correction prompt of the Tax Schedule tab asks with the extract grid in sight and
    // its row highlighted; every label speaks what it shows.
    void CorrectionFromTheScheduleTabShowsTheExtractGrid() {
        ProgramFixture f;
        f.KnownUser();
        auto program = f.Start();
        frmMain* window = program->Window();

        // Imported with a departure at 2500 and an arrival at 1960, left as they are.
        QGuiApplication::clipboard()->setText(ProgramFixture::Roster("may-invalid-time.txt"));
        // The first import is cancelled at its prompt, leaving the invalid time in row 1, column 3
        // for the prompts below.
        ProgramFixture::Activate(window);
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        auto question = AcceptClipboardRoster(nullptr);
        auto cancel = OnNextModal<frmMyInputBox>(
            [](frmMyInputBox* box) { QTest::mouseClick(box->Command1(3), Qt::LeftButton); });
        QTest::keyClick(window, Qt::Key_I, Qt::AltModifier);
        QVERIFY(question->answered && cancel->answered);
        QCOMPARE(Cell(window->ExtractModel(), 1, 3), QString("2500"));

        // What the user sees while the prompt asks.
        struct Seen {
            // Collected inside the prompt's handler, because the window's layout changes once the
            // prompt is answered.
            bool extract = false, schedule = false, rowInView = false;
            int tab = -1;
            QString month;
            QStringList mute;
        };
        // rowInView needs the whole column-0 cell of the row inside the grid's viewport. mute
        // combines test::MuteLabels of the window and of the box.
        auto look = [window](frmMyInputBox* box, int row, const QString& shot) {
            Seen seen;
            ExtractGridView* grid = window->Fg1();
            seen.extract = grid->isVisible();
            seen.schedule = window->Fg2()->isVisible();
            seen.tab = window->Ts1()->currentIndex();
            const QRect cells =
                grid->visualRect(window->ExtractModel()->index(GridModel::ToModelRow(row), 0));
            seen.rowInView = grid->viewport()->rect().contains(cells);
            seen.month = window->CorrectionMonthLabel()->text();
            seen.mute = test::MuteLabels(window) + test::MuteLabels(box);
            test::Shot(window, shot);
            return seen;
        };
        // The QVERIFY and QCOMPARE calls in this lambda return from the lambda only, and the test
        // is still marked failed.
        auto expectGrid = [](const Seen& seen) {
            QVERIFY(seen.extract);
            QVERIFY(!seen.schedule);
            QVERIFY(seen.rowInView);
            QCOMPARE(seen.tab, 1);
            QCOMPARE(seen.month, QString("May 10"));
            QCOMPARE(seen.mute, QStringList());
        };

        // From the Extract tab, cancelled: the grid stays, to be edited by hand.
        Seen seen;
        // Ctrl+3 with the invalid row raises the prompt. After Cancel the view stays on Ts1 index
        // 1 with Fg1 shown.
        cancel = OnNextModal<frmMyInputBox>([&](frmMyInputBox* box) {
            seen = look(box, 1, "main-schedule-tab-correction");
            QTest::mouseClick(box->Command1(3), Qt::LeftButton);
        });
        ProgramFixture::Activate(window);
        QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
        QVERIFY(cancel->answered);
        expectGrid(seen);
        QCOMPARE(window->Ts1()->currentIndex(), 1);
        QVERIFY(window->Fg1()->isVisible());

        // From the Roster tab, both fields corrected: the schedule follows.
        ProgramFixture::Activate(window);
        // From the Roster tab two prompts come in turn: row 1 answered "1030", then row 2 answered
        // "1230". The second handler is arranged inside the first so it takes the next modal.
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        Seen second;
        auto secondAnswer = std::make_shared<ModalAnswer>();
        auto first = OnNextModal<frmMyInputBox>([&](frmMyInputBox* box) {
            seen = look(box, 1, "main-roster-tab-correction");
            secondAnswer = OnNextModal<frmMyInputBox>([&](frmMyInputBox* next) {
                second = look(next, 2, "main-roster-tab-correction-2");
                next->Text1()->setText("1230");
                QTest::mouseClick(next->Command1(1), Qt::LeftButton);
            });
            box->Text1()->setText("1030");
            QTest::mouseClick(box->Command1(1), Qt::LeftButton);
        });
        ProgramFixture::Activate(window);
        QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
        QVERIFY(first->answered && secondAnswer->answered);
        expectGrid(seen);
        expectGrid(second);
        // Both corrected values are in the grid, and the view has moved on to Ts1 index 2 with Fg2
        // shown in place of Fg1.
        QCOMPARE(Cell(window->ExtractModel(), 1, 3), QString("1030"));
        QCOMPARE(Cell(window->ExtractModel(), 2, 5), QString("1230"));
        QCOMPARE(window->Ts1()->currentIndex(), 2);
        QVERIFY(window->Fg2()->isVisible());
        QVERIFY(!window->Fg1()->isVisible());
        // The status bar's panels as they read now: the tax year, the saved state, the
        // proportion.
        QVERIFY(window->StatusPanelLabel(StatusPanel::TaxYear)->text().startsWith("Tax Year: 20"));
        QCOMPARE(test::MuteLabels(window), QStringList());

        auto no = OnNextModal<QMessageBox>([](QMessageBox* box) {
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        window->close();
        QVERIFY(no->answered);
    }

    void FolderImportOfAYearWithItsReport() {
        ProgramFixture f;
        f.KnownUser();
        QTemporaryDir rosters;
        // The folder holds three rosters of this tax year, a file that is not a roster, and a
        // roster of another tax year.
        for (const char* name : {"may-worked-example.txt", "june-turnround.txt",
                                 "july-layover-edges.txt", "not-a-roster.txt"})
            QFile::copy(test::SourcePath(QString("tests/fixtures/cli/") + name),
                        rosters.filePath(name));
        // A roster of another tax year is left for that year.
        QFile::copy(test::SourcePath("data/rosters/roster-june-2012.txt"),
                    rosters.filePath("roster-june-2012.txt"));
        // An empty folder is used to produce the "No Valid Files!" message.
        QTemporaryDir empty;
        auto program = f.Start();
        frmMain* window = program->Window();

        // Nothing on the clipboard: the folder chooser.
        ProgramFixture::Activate(window);
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_I, Qt::AltModifier);
        // The chooser is taken to be shown because the clipboard holds no roster.
        ImportFrame* chooser = window->FolderChooser();
        QVERIFY(chooser->isVisible());
        QCOMPARE(chooser->Caption(), QString("Choose Import Folder"));

        // A folder without rosters: "No Valid Files!" and the chooser again.
        QVERIFY(chooser->SetFolder(empty.path()));
        QString noFiles;
        auto none = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            noFiles = box->windowTitle() + "|" + box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Command1(0) imports from the chosen folder. The message gives the path with a trailing
        // slash, and the chooser stays open.
        QTest::mouseClick(chooser->Command1(0), Qt::LeftButton);
        QVERIFY(none->answered);
        QVERIFY(noFiles.startsWith("No Valid Files!|" + empty.path() +
                                   "/ does not contain any "
                                   "valid roster files."));
        QVERIFY(chooser->isVisible());

        QVERIFY(chooser->SetFolder(rosters.path()));
        QStringList messages;
        auto report = std::make_shared<ModalAnswer>();
        // The partial-import message comes first, and the report is arranged inside its handler as
        // the next modal. The report lists the three months, latest first; the non-roster and the
        // other year's roster are not counted.
        auto partial = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            messages << box->windowTitle() + "|" + box->text();
            report = OnNextModal<QMessageBox>([&](QMessageBox* next) {
                messages << next->windowTitle() + "|" + next->text();
                QTest::keyClick(next, Qt::Key_Return);
            });
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::mouseClick(chooser->Command1(0), Qt::LeftButton);
        QVERIFY(partial->answered);
        QVERIFY2(report->answered, qPrintable(messages.join(" // ")));
        QCOMPARE(messages,
                 QStringList({"Partial Import...|Some roster data related to another tax year.  "
                              "You should open the correct tax year and repeat the import.",
                              "Import Report|Venquil found and imported 3 rosters for the "
                              "following months:\n\nJuly 10\nJune 10\nMay 10\n"}));
        // The chooser closes and the extract tab shows the first month imported, with a working
        // copy for each month.
        QVERIFY(!chooser->isVisible());
        QCOMPARE(window->Ts1()->currentIndex(), 1);
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));
        for (const char* copy : {"0510.edt", "0610.edt", "0710.edt"})
            QVERIFY2(QFile::exists(f.YearFile(copy)), copy);
        QVERIFY(window->isWindowModified());
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        // Another year with these changes unsaved: Cancel keeps everything as it was.
        QDir().mkpath(f.home + "/User/09-10");
        // A folder for another year makes the Load dialog offer that year too.
        QStringList offered;
        auto dialog = OnNextModal<frmLoadTaxYear>([&](frmLoadTaxYear* d) {
            for (int i = 0; i < d->List1()->count(); ++i) offered << d->List1()->item(i)->text();
            // Load with unsaved changes asks to save. Cancel there keeps the dialog open, and its
            // own Cancel then leaves it.
            d->List1()->setCurrentRow(int(offered.indexOf("09-10")));
            auto cancel = OnNextModal<QMessageBox>([&](QMessageBox* box) {
                QCOMPARE(box->windowTitle(), QString("Save Changes?"));
                QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
            });
            QTest::mouseClick(d->LoadButton(), Qt::LeftButton);
            QVERIFY(cancel->answered);
            QVERIFY(d->isVisible());  // Cancel in the question keeps the dialog
            QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
        });
        ProgramFixture::Activate(window);
        QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(dialog->answered);
        QVERIFY(offered.contains("10-11"));
        QVERIFY(offered.contains("09-10"));
        // The tax year, the month, the modified state and the working copies all stay as they
        // were.
        QCOMPARE(window->GetSession().Context().TaxYearLabel, std::string("10-11"));
        QCOMPARE(window->StatusPanelLabel(StatusPanel::TaxYear)->text(),
                 QString("Tax Year: 2010-11"));
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));
        QVERIFY(window->isWindowModified());
        for (const char* copy : {"0510.edt", "0610.edt", "0710.edt"})
            QVERIFY2(QFile::exists(f.YearFile(copy)), copy);

        auto no = OnNextModal<QMessageBox>([](QMessageBox* box) {
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        window->close();
        QVERIFY(no->answered);
    }

    void TheWindowByKeyboardAlone() {
        ProgramFixture f;
        f.KnownUser();
        auto program = f.Start();
        frmMain* window = program->Window();
        // Keys go to the focus widget, or to the window when nothing has focus.
        auto key = [&](int k, Qt::KeyboardModifiers mods = {}) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
            QTest::keyClick(target, Qt::Key(k), mods);
        };

        // Alt+M: the month list; Up chooses the month before.
        key(Qt::Key_M, Qt::AltModifier);
        // Alt+M focuses the month list, and Up from the start month moves back one to month number
        // 11.
        QCOMPARE(QApplication::focusWidget(), window->cmbMonthYr());
        key(Qt::Key_Up);
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("November 10"));
        QCOMPARE(window->GetSession().Context().CurrentMonth, 11);

        // The views: Ctrl+1 the roster with its NavBar, Tab into the text hides the bar.
        key(Qt::Key_1, Qt::ControlModifier);
        // Tab from the CrewLink button into Rt1 hides the NavBar, and Backtab out of it brings the
        // bar back.
        QCOMPARE(QApplication::focusWidget(), window->CrewLinkButton());
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window->Rt1());
        QVERIFY(!window->NavBar()->isVisible());
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget() != window->Rt1());
        QVERIFY(window->NavBar()->isVisible());
        // Ctrl+PageDown goes from index 0 to 1. Ctrl+3 goes to index 2 and focuses Fg2.
        key(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(window->Ts1()->currentIndex(), 1);
        key(Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(window->Ts1()->currentIndex(), 2);
        QCOMPARE(QApplication::focusWidget(), window->Fg2());

        // F12 opens the options on "Unlock..."; Escape closes them.
        key(Qt::Key_F12);
        // F12 opens the options with focus on cmdUnlock. Two Tabs reach chkHeader, and Escape
        // closes the panel.
        OptionsPanel* options = window->Options();
        QVERIFY(options->isVisible());
        QCOMPARE(QApplication::focusWidget(), options->cmdUnlock());
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), options->chkHeader());
        key(Qt::Key_Escape);
        QVERIFY(!options->isVisible());

        // Alt+I on the Roster tab with nothing on the clipboard: the folder chooser, its
        // folder list focused; Enter opens a folder and does not import.
        QTemporaryDir rosters;
        // The subfolder lets Down and Return open a folder inside the chooser without importing,
        // so the chooser stays shown.
        QDir(rosters.path()).mkdir("march");
        key(Qt::Key_1, Qt::ControlModifier);
        key(Qt::Key_I, Qt::AltModifier);
        ImportFrame* chooser = window->FolderChooser();
        QVERIFY(chooser->isVisible());
        QVERIFY(chooser->SetFolder(rosters.path()));
        QCOMPARE(QApplication::focusWidget(), chooser->Dir1());
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(chooser->Folder(), rosters.path() + "/march");
        QVERIFY(chooser->isVisible());
        key(Qt::Key_Escape);
        QVERIFY(!chooser->isVisible());

        // Ctrl+O: the Load Tax Year dialog; Escape leaves it.
        auto load = OnNextModal<frmLoadTaxYear>(
            [](frmLoadTaxYear* d) { QTest::keyClick(d->List1(), Qt::Key_Escape); });
        // Ctrl+O opens the Load Tax Year dialog, and Escape in its list leaves it.
        ProgramFixture::Activate(window);
        key(Qt::Key_O, Qt::ControlModifier);
        QVERIFY(load->answered);

        // Alt+F, x: File, Exit.
        ProgramFixture::Activate(window);
        // Alt+F opens the File menu as the active popup, and X is Exit. Tab is saved as "1"
        // because Ctrl+1 last left Ts1 at index 0.
        key(Qt::Key_F, Qt::AltModifier);
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QString("mnuFile"));
        QTest::keyClick(menu, Qt::Key_X);
        QVERIFY(!window->isVisible());
        QCOMPARE(f.Stored("Settings", "SMonth"), std::optional<std::string>("November "));
        QCOMPARE(f.Stored("Settings", "Tab"), std::optional<std::string>("1"));
    }

    void RosterTabShowsAKeptVersionReadOnly() {
        ProgramFixture f;
        f.KnownUser();
        // May's roster on file replaced an earlier one, which a save kept beside it.
        const QByteArray old = test::CliFixture("may-worked-example.txt");
        const QByteArray current = test::CliFixture("may-worked-example-revised.txt");
        QDir().mkpath(f.home + "/User/10-11");
        for (const auto& [name, bytes] :
             {std::pair{QString("0510.ros"), current},
              std::pair{QString("0510 replaced 2011-01-10.txt"), old}}) {
            QFile file(f.YearFile(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes + "\r\n");
        }
        auto program = f.Start();
        frmMain* window = program->Window();
        QComboBox* versions = window->RosterVersionBox();
        // The version box is named for screen readers, and is shown only on the Roster tab of a
        // month that has a kept version.
        QCOMPARE(versions->accessibleName(), QString("Version"));

        window->ChooseMonth(1);  // May 10
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        QVERIFY(versions->isVisible());
        QStringList items;
        for (int i = 0; i < versions->count(); ++i) items << versions->itemText(i);
        // "Current" comes first and is chosen at the start. The kept file appears with a date
        // taken from its name.
        QCOMPARE(items, QStringList({"Current", "Replaced 10 Jan 2011"}));
        QCOMPARE(versions->currentIndex(), 0);
        QVERIFY(window->Rt1()->toPlainText().contains("05 WED    0117 LHR 1100 JFK 1830"));

        // From the keyboard: the label's mnemonic reaches the box, Down picks the version.
        ProgramFixture::Activate(window);
        QTest::keyClick(window, Qt::Key_N, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), versions);
        QTest::keyClick(versions, Qt::Key_Down);
        QCOMPARE(versions->currentIndex(), 1);
        QVERIFY(window->Rt1()->toPlainText().contains("05 WED    0117 LHR 1030 JFK 1800"));
        // An older version is shown read-only in Rt1, while the session's roster stays the current
        // one.
        QVERIFY(window->Rt1()->isReadOnly());
        // The roster the commands act on is still the current one.
        QVERIFY(window->GetSession().RosterView().find("0117 LHR 1100 JFK 1830") !=
                std::string::npos);
        QTest::keyClick(versions, Qt::Key_Up);
        QVERIFY(window->Rt1()->toPlainText().contains("05 WED    0117 LHR 1100 JFK 1830"));

        // A month that keeps no version shows no selector.
        window->ChooseMonth(2);
        // Month list index 2 has no kept file, so the selector is hidden.
        QVERIFY(!versions->isVisible());
    }
};

// Not a test: the screenshot tool (`venquil_gui_tests --screenshots <folder>`). Pictures of
// the main window's tabs, the Options panel with its backup folder chooser, and the import
// frame, for the documentation and for looking at a layout change.
class Screenshots : public QObject {
    Q_OBJECT

private slots:
    void MainWindow() {
        ProgramFixture f;
        f.KnownUser();
        auto program = f.Start();
        frmMain* window = program->Window();
        // showNormal and a fixed size of 1100×720 give pictures of the same size on each run.
        window->showNormal();
        window->resize(1100, 720);
        ImportMayFromClipboard(window);

        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        // Each qWait(50) lets the switched view paint before its picture is taken.
        QTest::qWait(50);
        Save(window, "main-roster");
        QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
        QTest::qWait(50);
        Save(window, "main-extract");
        QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
        QTest::qWait(50);
        Save(window, "main-schedule");
        window->OpenOptions();
        QTest::qWait(50);
        Save(window, "main-options-window");
        Save(window->Options(), "main-options");
        // The backup folder chooser is opened for its picture, then closed again through
        // BackupChooserClosed and Finish, both given false.
        window->Options()->ChooseBackupFolder();
        QTest::qWait(50);
        Save(window, "main-backup-chooser-window");
        window->Options()->BackupChooserClosed(false);
        window->Options()->Finish(false);
        // The clipboard is emptied so that Import on the Roster tab opens the folder chooser
        // instead of the clipboard question.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        window->Import();
        QTest::qWait(50);
        Save(window->FolderChooser(), "main-import-frame");

        auto no = OnNextModal<QMessageBox>([](QMessageBox* box) {
            // The save question's title and text are printed before No is clicked, so the run
            // leaves nothing saved.
            qWarning() << box->windowTitle() << box->text();
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        window->close();
        QVERIFY(no->answered);
    }

private:
    static void Save(QWidget* widget, const QString& name) {
        // Shot returns an empty path when the picture could not be written. Otherwise the path is
        // printed.
        const QString path = test::Shot(widget, name);
        QVERIFY2(!path.isEmpty(), qPrintable(name + ".png could not be written"));
        qInfo("%s", qPrintable(path));
    }
};

VENQUIL_GUI_TEST(MainWindowStartTest);
VENQUIL_GUI_TEST(MainWindowTest);
VENQUIL_GUI_TOOL(Screenshots);
#include "test_main_window.moc"
