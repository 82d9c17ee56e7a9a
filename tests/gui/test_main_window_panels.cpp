// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Options panel and the folder chooser of the main window, with a real session, a real
// settings file and the diagnostic log switched on; and where the program keeps its data.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <optional>

#include "app/dates.h"
#include "app/ini_settings_store.h"
#include "extract/station_tables.h"
#include "gui/app/program_folder.h"
#include "gui/import/import_frame.h"
#include "gui/ui/main_window.h"
#include "gui/ui/options_panel.h"
#include "program_fixture.h"
#include "store/program_home.h"
#include "support.h"

using namespace venquil;

namespace {

// A loaded main window on a temporary program folder, without the start's dialogs.
struct WindowFixture {
    // The temporary folder and everything in it go when the fixture does, so each test starts with
    // an empty program folder and a settings file that has no entries yet.
    QTemporaryDir dir;
    std::filesystem::path folder;
    std::unique_ptr<IniSettingsStore> settings;
    std::unique_ptr<DiagnosticLog> log;
    // The tests read strURL and strBackup back from this member after OK, so the window's changes
    // to the context have to land here for those checks to pass.
    ProgramContext ctx;
    StationTables tables;
    // Declared last so it is destroyed first, before the settings store and the log it was given
    // by reference at construction.
    std::unique_ptr<frmMain> window;

    // The order matters: the folders and table files must exist before LoadStationTables reads
    // them, and settings, log, context and tables must all be ready before the window is built on
    // them.
    WindowFixture() {
        folder = dir.path().toStdString();
        // The user folder is named after the tax year label set below, "10-11".
        QDir(dir.path()).mkpath("User/10-11");
        // Copies each station table from the command-line fixture home into the program folder; a
        // failed copy is not checked here and would only show up when the tables are loaded.
        for (const QString& table : StationTableFiles())
            QFile::copy(test::SourcePath("tests/fixtures/cli/home/" + table), dir.filePath(table));
        settings = std::make_unique<IniSettingsStore>(folder / "settings.ini");
        log = std::make_unique<DiagnosticLog>(folder);
        // With logging on, the window writes VenquilLog.txt into the program folder, which Log()
        // reads so the tests can look for particular lines.
        log->LogEnabled = true;
        ctx.programFolder = folder;
        // A fixed date makes the results the same whatever day the tests run.
        ctx.today = SerialFromYmd({2011, 1, 15});
        ctx.TaxYearLabel = "10-11";
        SetCurrentMonth(ctx, 12, 10);
        ctx.strURL = std::string(kDefaultStatementsUrl);
        ctx.strBackup = (folder / "Backup").string();
        // Created so that the chooser can open it; the backup test expects the chooser to start on
        // this folder.
        QDir(dir.path()).mkpath("Backup");
        tables = LoadStationTables(folder);
        window = std::make_unique<frmMain>(ctx, tables, *settings, *log);
        window->LoadWindow();
        window->show();
        // The window must be shown and active before the tests click into it or send it keys.
        QVERIFY(test::ShowActive(window.get()));
    }

    // Reads through a second store on the same file, so a key counts as stored only once it has
    // reached settings.ini; nullopt means no such entry is in the file.
    std::optional<std::string> Stored(const char* section, const char* key) const {
        return IniSettingsStore(folder / "settings.ini").Read(section, key);
    }
    // Gives an empty string when the log file cannot be opened, so the contains() checks then fail
    // instead of erroring; the bytes are read as Latin-1.
    QString Log() const {
        QFile file(dir.filePath("VenquilLog.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
};

}  // namespace

class MainWindowPanelsTest : public QObject {
    Q_OBJECT

private slots:
    void OptionsOkStoresTheAddressAndTicks() {
        WindowFixture f;
        OptionsPanel* options = f.window->Options();
        f.window->OpenOptions();
        QVERIFY(options->isVisible());
        QVERIFY(!f.window->FolderChooser()->isVisible());
        QCOMPARE(options->txtURL()->text(), QString::fromLatin1(kDefaultStatementsUrl.data()));
        QVERIFY(options->txtURL()->isReadOnly());
        QVERIFY(options->chkBackup()->isChecked());  // ticked in a fresh installation
        QVERIFY(!options->chkHeader()->isChecked());

        // The address box is read-only until Unlock is pressed, and Unlock is disabled once used.
        QTest::mouseClick(options->cmdUnlock(), Qt::LeftButton);
        QVERIFY(!options->txtURL()->isReadOnly());
        QVERIFY(!options->cmdUnlock()->isEnabled());
        options->txtURL()->setText("https://crewlink.example/statements");
        QTest::mouseClick(options->chkHeader(), Qt::LeftButton);
        // cmdOptions(0) is the panel's OK, cmdOptions(1) its Cancel.
        QTest::mouseClick(options->cmdOptions(0), Qt::LeftButton);

        QVERIFY(!options->isVisible());
        // After OK the address is locked again and Unlock is ready for the next opening.
        QVERIFY(options->txtURL()->isReadOnly());
        QVERIFY(options->cmdUnlock()->isEnabled());
        QCOMPARE(f.ctx.strURL, std::string("https://crewlink.example/statements"));
        QCOMPARE(f.Stored("Options", "newURL"),
                 std::optional<std::string>("https://crewlink.example/statements"));
        QCOMPARE(f.Stored("Options", "PrintHeader"), std::optional<std::string>("1"));
        // Backup is written as "1" although it was never clicked: OK stores the tick as it stands,
        // and it starts ticked.
        QCOMPARE(f.Stored("Options", "Backup"), std::optional<std::string>("1"));
        QVERIFY(f.window->GetSession().PrintHeader());
        const QString log = f.Log();
        // This line is written when the panel opens, so it still shows the old address, before the
        // edit.
        QVERIFY(log.contains("[frmMain mnuViewOptions_Click] txtURL = https://www.venquil.co.uk"));
        QVERIFY(log.contains("[frmMain cmdOptions_Click OK] strURL = https://crewlink.example/"));
        QVERIFY(
            log.contains("[frmMain cmdOptions_Click OK] Registry entry 'newURL' saved as "
                         "https://crewlink.example/statements"));
    }

    void OptionsCancelForgetsTheAddressButKeepsTheTicksForThisRun() {
        WindowFixture f;
        OptionsPanel* options = f.window->Options();
        f.window->OpenOptions();
        QTest::mouseClick(options->cmdUnlock(), Qt::LeftButton);
        options->txtURL()->setText("https://elsewhere.example/");
        // Clicks 8 pixels in from the left at half height, where the indicator is drawn, so the
        // click toggles the box whatever the widget's width.
        QTest::mouseClick(options->chkBackup(), Qt::LeftButton, {},
                          QPoint(8, options->chkBackup()->height() / 2));
        // Escape sent to the check box reaches the panel and acts as Cancel.
        QTest::keyClick(options->chkBackup(), Qt::Key_Escape);

        QVERIFY(!options->isVisible());
        QCOMPARE(options->txtURL()->text(), QString::fromLatin1(kDefaultStatementsUrl.data()));
        QVERIFY(options->txtURL()->isReadOnly());
        QCOMPARE(f.ctx.strURL, std::string(kDefaultStatementsUrl));
        // The unticked Backup still takes effect for this session even though Cancel was pressed.
        QVERIFY(!f.window->GetSession().BackupOnExit());  // no backup at this closing
        // Cancel writes nothing, and the fresh settings file had no Backup entry to begin with.
        QCOMPARE(f.Stored("Options", "Backup"), std::nullopt);
        QVERIFY(f.Log().contains("[frmMain cmdOptions_Click CANCEL] txtURL = https://www.venquil"));

        // Opened again: the ticks as left this run.
        f.window->OpenOptions();
        QVERIFY(!options->chkBackup()->isChecked());
    }

    // While the backup chooser is open, the panel's buttons are held: they beep and flash the
    // chooser instead of closing anything.
    void BackupChooserHoldsThePanelUntilItIsDone() {
        WindowFixture f;
        OptionsPanel* options = f.window->Options();
        ImportFrame* chooser = f.window->FolderChooser();
        f.window->OpenOptions();
        QTest::mouseClick(options->cmdChooseBackup(), Qt::LeftButton);
        QVERIFY(chooser->isVisible());
        QCOMPARE(chooser->Caption(), QString("Choose Backup Folder"));
        QCOMPARE(chooser->CaptionLabel()->text(), QString("Choose Backup Folder"));
        // The chooser starts on the current backup folder, the fixture's Backup.
        QCOMPARE(chooser->Folder(), f.dir.filePath("Backup"));

        // OK and Cancel of the panel only beep and flash the chooser.
        for (int button : {0, 1}) {
            // FlashCount goes up by one for each refused press, which is how the test sees the
            // flash.
            const int before = chooser->FlashCount();
            QTest::mouseClick(options->cmdOptions(button), Qt::LeftButton);
            QCOMPARE(chooser->FlashCount(), before + 1);
            QVERIFY(options->isVisible());
            QVERIFY(chooser->isVisible());
        }
        // No newURL was written, which shows the panel's OK was refused and did not save.
        QCOMPARE(f.Stored("Options", "newURL"), std::nullopt);

        // The chooser's OK stores the folder opened and goes back to importing.
        QTemporaryDir backups;
        // SetFolder opens an existing folder and returns true; it returns false for a folder that
        // does not exist.
        QVERIFY(chooser->SetFolder(backups.path()));
        // Command1(0) is the chooser's OK; Command1(1) is its Cancel.
        QTest::mouseClick(chooser->Command1(0), Qt::LeftButton);
        QVERIFY(!chooser->isVisible());
        QVERIFY(options->isVisible());
        // Once done, the chooser is back in import mode with its import caption, and the Options
        // panel stays open.
        QCOMPARE(chooser->Caption(), QString("Choose Import Folder"));
        QCOMPARE(f.ctx.strBackup, backups.path().toStdString());
        QCOMPARE(f.Stored("Options", "BackupFolder"),
                 std::optional<std::string>(backups.path().toStdString()));
        QVERIFY(
            f.Log().contains("[frmMain Command1_Click OK] Registry entry 'BackupFolder' saved as " +
                             backups.path()));
        // With the chooser gone, the panel's OK is accepted again and closes it.
        QTest::mouseClick(options->cmdOptions(0), Qt::LeftButton);
        QVERIFY(!options->isVisible());

        // Cancel in the chooser changes nothing.
        f.window->OpenOptions();
        QTest::mouseClick(options->cmdChooseBackup(), Qt::LeftButton);
        QVERIFY(chooser->SetFolder(QDir::tempPath()));
        // Escape in the folder tree cancels, so the temp folder opened just before is not taken as
        // the backup folder.
        QTest::keyClick(chooser->Dir1(), Qt::Key_Escape);
        QVERIFY(!chooser->isVisible());
        QCOMPARE(chooser->GetMode(), ImportFrame::Mode::Import);
        QCOMPARE(f.ctx.strBackup, backups.path().toStdString());
    }

    void FolderChooserListsVolumesAndOpensFolders() {
        WindowFixture f;
        ImportFrame* chooser = f.window->FolderChooser();
        // Drive1 lists the volume roots, each item's data being the root's path; "/" must be among
        // them.
        QVERIFY(chooser->Drive1()->count() > 0);
        QStringList roots;
        for (int i = 0; i < chooser->Drive1()->count(); ++i)
            roots << chooser->Drive1()->itemData(i).toString();
        QVERIFY(roots.contains("/"));

        QTemporaryDir tree;
        // The two folders are made rosters first, yet they are listed b-other first, so the
        // listing goes by name and not by the order they were made in.
        QDir(tree.path()).mkpath("rosters/2010");
        QDir(tree.path()).mkpath("b-other");
        QVERIFY(chooser->SetFolder(tree.path()));
        // The folders down to the one opened, then the ones inside it.
        QTreeWidgetItem* opened = chooser->Dir1()->currentItem();
        QCOMPARE(opened->data(0, Qt::UserRole).toString(), tree.path());
        QCOMPARE(opened->childCount(), 2);
        QCOMPARE(opened->child(0)->text(0), QString("b-other"));
        QCOMPARE(opened->child(1)->text(0), QString("rosters"));
        // The volume shown is kept in step with the folder that was opened.
        QCOMPARE(chooser->Drive1()->currentData().toString(),
                 roots[chooser->Drive1()->currentIndex()]);

        // Highlighting is not choosing; opening is.
        chooser->Dir1()->setCurrentItem(opened->child(1));
        // Moving the highlight in the tree does not change Folder().
        QCOMPARE(chooser->Folder(), tree.path());
        QSignalSpy clicks(chooser, &ImportFrame::buttonClicked);
        chooser->show();
        chooser->Dir1()->setFocus();
        // Return on the highlighted item opens it: Folder() moves into rosters, its one child 2010
        // is listed, and no buttonClicked is emitted.
        QTest::keyClick(chooser->Dir1(), Qt::Key_Return);
        QCOMPARE(chooser->Folder(), tree.path() + "/rosters");
        QCOMPARE(chooser->Dir1()->currentItem()->childCount(), 1);
        QCOMPARE(clicks.count(), 0);
        // A folder that does not exist is refused, and the folder already open stays open.
        QVERIFY(!chooser->SetFolder(tree.filePath("missing")));
        QCOMPARE(chooser->Folder(), tree.path() + "/rosters");
        // OK imports the folder opened: nothing to import there.
        QString title;
        // The handler is set up before the key press, because the message box is modal and blocks
        // until it is answered.
        auto none = test::OnNextModal<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // The opened rosters folder holds only a subfolder, so importing it finds nothing and
        // shows the "No Valid Files!" box.
        QTest::keyClick(chooser->Command1(0), Qt::Key_Return);
        QVERIFY(none->answered);
        QCOMPARE(title, QString("No Valid Files!"));
        QCOMPARE(clicks.count(), 1);
        // The signal's first argument is the button index: 0 here for OK, 1 below for Cancel.
        QCOMPARE(clicks.at(0).at(0).toInt(), 0);
        QVERIFY(chooser->isVisible());  // shown again to choose another folder
        // Escape in the tree acts as Cancel: it emits buttonClicked(1) and hides the chooser.
        QTest::keyClick(chooser->Dir1(), Qt::Key_Escape);
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(clicks.at(1).at(0).toInt(), 1);
        QVERIFY(!chooser->isVisible());
    }
};

// An environment variable set (or unset) for one test and restored after it.
class EnvironmentSetting {
public:
    // Records whether the variable was set and its old value before changing it; a nullopt value
    // unsets it.
    EnvironmentSetting(const char* name, std::optional<QByteArray> value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Restores the old value, or unsets the variable if it was not set before, so a variable that
    // was unset does not come back set to an empty value.
    ~EnvironmentSetting() {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }
    // Copying is disabled so the restore in the destructor runs only once.
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    bool had_;
    QByteArray saved_;
};

class ProgramFolderTest : public QObject {
    Q_OBJECT

private slots:
    // venquil-cli has no QStandardPaths; the rule both programs share must give the folder
    // QStandardPaths gives the desktop program (application "Venquil", no organisation).
    void PerUserFolderIsTheAppDataLocation() {
        // The folder QStandardPaths gives depends on these names, so the test checks them first.
        QCOMPARE(QCoreApplication::applicationName(), QString("Venquil"));
        QVERIFY(QCoreApplication::organizationName().isEmpty());
        const QByteArray savedData = qgetenv("XDG_DATA_HOME"), savedHome = qgetenv("HOME");
        const bool hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        QTemporaryDir dir;
        // The cases cover the variable unset, set but empty, and set to a folder, with HOME on the
        // temporary folder each time; in every case the result must match QStandardPaths.
        const struct {
            std::optional<QString> data;  // XDG_DATA_HOME, or unset
            QString home;
        } cases[] = {
            {std::nullopt, dir.path()},
            {QString(), dir.path()},
            {dir.filePath("data"), dir.path()},
        };
        for (const auto& c : cases) {
            if (c.data)
                qputenv("XDG_DATA_HOME", c.data->toLocal8Bit());
            else
                qunsetenv("XDG_DATA_HOME");
            qputenv("HOME", c.home.toLocal8Bit());
            QCOMPARE(QString::fromStdString(PerUserDataFolder().string()),
                     QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        }
        // Puts XDG_DATA_HOME back as it was before the test, set or unset.
        if (hadData)
            qputenv("XDG_DATA_HOME", savedData);
        else
            qunsetenv("XDG_DATA_HOME");
        qputenv("HOME", savedHome);
    }

    // With the log on, the log is shown once the main window has closed. A desktop with no
    // program to open it (no xdg-open on the PATH, as on a minimal Debian) gets a message
    // naming the file, so that the user can open it themselves.
    void ALogTheDesktopCannotOpenIsNamed() {
        // Setting PATH to an empty folder leaves no program on it that could open the log, and
        // unsetting BROWSER removes another way of opening it.
        QTemporaryDir noPrograms;
        const EnvironmentSetting path("PATH", noPrograms.path().toLocal8Bit());
        const EnvironmentSetting browser("BROWSER", std::nullopt);
        // Setting VENQUIL_LOG to 1 is how this test has the program start with the log on.
        const EnvironmentSetting logging("VENQUIL_LOG", "1");
        test::ProgramFolderFixture f;
        f.KnownUser();
        std::unique_ptr<Program> program = f.Start();
        QVERIFY(program->Window());
        // The window is closed first so that Terminate, called below, is the step that tries to
        // show the log.
        program->Window()->close();
        // A line as the Options panel writes it while logging is on.
        const QString log = f.home + "/VenquilLog.txt";
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The log has to exist and have some content for the program to try to open it.
        QVERIFY(file.write("\"15/01/2011 09:00:00: Options saved\"\r\n") > 0);
        file.close();

        QString shown;
        // The message box's object name and text are joined with "|", so the checks below can test
        // both in one string.
        auto answer = test::OnNextModal<QMessageBox>([&shown](QMessageBox* box) {
            shown = box->objectName() + "|" + box->text();
            box->accept();
        });
        // Terminate tries to open the log, cannot, and shows the CannotOpen message, which the
        // handler answers.
        program->Terminate();
        QVERIFY(answer->answered);
        QVERIFY2(shown.startsWith("CannotOpen|The file could not be opened"), qPrintable(shown));
        // The full path of the log must stand on a line of its own in the message.
        QVERIFY2(shown.contains("\n" + log + "\n"), qPrintable(shown));
        QVERIFY2(shown.contains("xdg-utils"), qPrintable(shown));
    }
};

VENQUIL_GUI_TEST(MainWindowPanelsTest);
VENQUIL_GUI_TEST(ProgramFolderTest);
#include "test_main_window_panels.moc"
