// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Save Rosters dialog on real folders: saving the tax year's rosters into the chosen
// folder (the dialog gone before the message), the New Folder panel and its failures, the
// drive list, and driving it all from the keyboard.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "gui/output/save_rosters_dialog.h"
#include "gui/ui/qt_prompts.h"
#include "support.h"

using namespace venquil;
using venquil::test::OnNextModal;

namespace {

// The real message boxes, with the beeps counted.
class CountingPrompts : public QtPrompts {
public:
    // Counts each beep but still calls the base, so the real behaviour stays and tests can check
    // how many beeps a step caused.
    void Beep() override {
        ++beeps;
        QtPrompts::Beep();
    }
    int beeps = 0;
};

// Holds what a test saw in one message box. dialogVisible starts true, so a save report whose
// handler never ran cannot pass the check that the dialog was already hidden.
struct Message {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool dialogVisible = true;
};

// Answers the next message box with OK, noting what it said and whether `dialog` was
// still on the screen.
std::shared_ptr<venquil::test::ModalAnswer> AnswerMessage(Message& seen, QWidget* dialog) {
    // seen is captured by reference, so it must outlive the wait. Each caller keeps it on its own
    // stack until the answer has been checked.
    return OnNextModal<QMessageBox>([&seen, dialog](QMessageBox* box) {
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.dialogVisible = dialog->isVisible();
        QTest::keyClick(box, Qt::Key_Return);
    });
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as "<missing>", which matches no expected content, so a
    // missing output fails with a readable value.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Selects the folder by setting Dir1's current index to the model's index for that path.
void Choose(frmSaveRosters& dialog, const QString& folder) {
    dialog.Dir1()->setCurrentIndex(dialog.Dir1Model()->index(folder));
}

// Sends the key to whatever widget has focus, so the keyboard tests follow the dialog's real focus
// order.
void PressFocused(int key) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
}

// Both rosters use CRLF endings and kApril contains a non-ASCII byte. The saved files match only
// if the bytes are copied unchanged.
const QByteArray kApril = "Roster for April\r\n 05APR  BA123 LHR 0700 JFK 1000\r\n\xA3 ends\r\n";
const QByteArray kMarch = "Roster for March\r\n 02MAR  BA456 LHR 0800 MAD 1100\r\n";

}  // namespace

// root_ is one temporary folder kept for the whole class; init and cleanup rebuild its contents
// around each test function.
class SaveRostersTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    // taxYear_ holds the source rosters, target_ is a separate folder to save into, and saved_cwd_
    // restores the working folder afterwards.
    QString taxYear_, target_, saved_cwd_;

private slots:
    void init() {
        QVERIFY(root_.isValid());
        taxYear_ = root_.filePath("10-11");
        target_ = root_.filePath("Saved Rosters");
        QVERIFY(QDir().mkpath(taxYear_));
        QVERIFY(QDir().mkpath(target_));
        // The name gives month then year, as the save test expects: 0410.ros is saved as "Apr
        // 10.txt" and 0311.ros as "Mar 11.txt". The .ext file is not a roster and must not be
        // saved.
        WriteAll(taxYear_ + "/0410.ros", kApril);
        WriteAll(taxYear_ + "/0311.ros", kMarch);
        WriteAll(taxYear_ + "/0410.ext", "not a roster");
        // The folder list starts at the working folder.
        saved_cwd_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root_.path()));
    }
    void cleanup() {
        QDir::setCurrent(saved_cwd_);
        // Emptying and then recreating root_ lets the next init start from the same empty folder,
        // since root_ lives as long as the test object.
        QDir(root_.path()).removeRecursively();
        QDir().mkpath(root_.path());
    }

    void OpensAtTheWorkingFolderInItsLayout() {
        CountingPrompts prompts;
        frmSaveRosters dialog(taxYear_.toStdString(), prompts);
        QVERIFY(venquil::test::ShowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QString("Save Rosters To..."));
        // Neither a minimize nor a maximize button may be offered on the title bar.
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(dialog.ChosenFolder(), root_.path());
        QCOMPARE(dialog.Dir1()->currentIndex(), dialog.Dir1Model()->index(root_.path()));
        // In view once the model has listed the folders above it.
        QTRY_VERIFY(dialog.Dir1()->viewport()->rect().contains(
            dialog.Dir1()->visualRect(dialog.Dir1()->currentIndex())));
        // Focus starts in the folder list, which is what lets Enter there act as OK in the
        // keyboard test.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.Dir1()));
        // On this platform the first drive entry is the root file system.
        QCOMPARE(dialog.Drive1()->itemText(0), QString("/"));
        QCOMPARE(dialog.Frame1()->title(), QString("Caution:"));
        QCOMPARE(dialog.Label1()->text(),
                 QString("All rosters for this tax year will be saved to the selected folder.  "
                         "If the folder contains rosters already they will be overwritten.\n"
                         "Click 'Cancel' to return to Venquil without saving rosters, 'Create "
                         "New' to create a new folder or 'OK' to save your rosters in .TXT "
                         "format."));
        // OK is the default button, so Enter saves.
        QVERIFY(dialog.OkButton()->isDefault());
        // The New Folder panel stays hidden until Create New is pressed.
        QVERIFY(!dialog.Frame2()->isVisible());

        // The buttons in a row at the bottom right, left to right, inside the dialog.
        const QList<QPushButton*> row{dialog.CreateNewButton(), dialog.OkButton(),
                                      dialog.CancelButton()};
        QCOMPARE(row[0]->text(), QString("Create New"));
        QCOMPARE(row[1]->text(), QString("OK"));
        QCOMPARE(row[2]->text(), QString("Cancel"));
        // Each button must sit inside the dialog, to the right of the folder list, on the same top
        // line, and to the right of the one before it.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(dialog.rect().contains(row[i]->geometry()));
            QVERIFY(row[i]->x() > dialog.Dir1()->geometry().right());
            QCOMPARE(row[i]->y(), row[0]->y());
            if (i > 0) QVERIFY(row[i]->x() > row[i - 1]->geometry().right());
        }
        // The caution frame must not overlap the button row.
        QVERIFY(!dialog.Frame1()->geometry().intersects(row[0]->geometry()));
        venquil::test::Shot(&dialog, "save_rosters");

        // The New Folder panel covers the buttons and stays within the dialog.
        QTest::mouseClick(dialog.CreateNewButton(), Qt::LeftButton);
        QVERIFY(dialog.Frame2()->isVisible());
        QCOMPARE(dialog.Frame2()->title(), QString("New Folder"));
        QVERIFY(dialog.rect().contains(dialog.Frame2()->geometry()));
        // Every button lies inside the panel's rectangle, which is how the panel covers them.
        for (QPushButton* b : row) QVERIFY(dialog.Frame2()->geometry().contains(b->geometry()));
        venquil::test::Shot(&dialog, "save_rosters_new_folder");
    }

    void OkClosesThenSavesEveryRosterByMonth() {
        // A roster saved before is replaced, whatever its length.
        WriteAll(target_ + "/Apr 10.txt", QByteArray(500, 'x'));
        CountingPrompts prompts;
        frmSaveRosters dialog(taxYear_.toStdString(), prompts);
        dialog.show();
        Choose(dialog, target_);
        QCOMPARE(dialog.ChosenFolder(), target_);
        // Text1 shows the chosen folder with a trailing slash.
        QCOMPARE(dialog.Text1()->text(), target_ + "/");

        Message seen;
        // The handler is set before the click because the report is modal and opens during the
        // click.
        auto answered = AnswerMessage(seen, &dialog);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QVERIFY(answered->answered);
        // The dialog must already be hidden when the report appears.
        QVERIFY(!seen.dialogVisible);
        QCOMPARE(seen.title, QString("Rosters Saved"));
        // Worked count: the two .ros files in taxYear_ give " 2 roster(s)", with the leading space
        // as the dialog writes it.
        QCOMPARE(seen.text, " 2 roster(s) saved to " + target_);
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // Comparing the whole file catches any bytes left over from the longer 500-byte file.
        QCOMPARE(ReadAll(target_ + "/Apr 10.txt"), kApril);
        QCOMPARE(ReadAll(target_ + "/Mar 11.txt"), kMarch);
        // Exactly two files proves the .ext file was skipped and Apr 10.txt was overwritten rather
        // than saved under another name.
        QCOMPARE(QDir(target_).entryList(QDir::Files).size(), 2);
        // The rosters themselves are left where they were.
        QCOMPARE(ReadAll(taxYear_ + "/0410.ros"), kApril);
    }

    void CreateNewMakesTheFolderAndSelectsIt() {
        CountingPrompts prompts;
        frmSaveRosters dialog(taxYear_.toStdString(), prompts);
        QVERIFY(venquil::test::ShowActive(&dialog));
        Choose(dialog, target_);
        QTest::mouseClick(dialog.CreateNewButton(), Qt::LeftButton);
        QVERIFY(dialog.Frame2()->isVisible());
        QCOMPARE(dialog.Text1()->text(), target_ + "/");
        // The cursor sits at the end, so typing adds a child name to the chosen folder.
        QCOMPARE(dialog.Text1()->cursorPosition(), dialog.Text1()->text().size());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.Text1()));
        // Main OK is disabled while the panel is open.
        QVERIFY(!dialog.OkButton()->isEnabled());

        // Folders that do not exist yet on the way are made too.
        venquil::test::TypeText(dialog.Text1(), "2011/März");
        QTest::mouseClick(dialog.PanelOkButton(), Qt::LeftButton);
        const QString made = target_ + "/2011/März";
        QVERIFY(QFileInfo(made).isDir());
        QVERIFY(!dialog.Frame2()->isVisible());
        QCOMPARE(dialog.ChosenFolder(), made);
        QCOMPARE(dialog.Text1()->text(), made + "/");
        QVERIFY(dialog.OkButton()->isEnabled());
        // Closing the panel re-enables OK and makes it the default again.
        QVERIFY(dialog.OkButton()->isDefault());

        // A folder that is already there is simply chosen.
        QTest::mouseClick(dialog.CreateNewButton(), Qt::LeftButton);
        // The text is replaced by an existing folder's path, without the trailing slash.
        dialog.Text1()->setText(target_);
        QTest::mouseClick(dialog.PanelOkButton(), Qt::LeftButton);
        QVERIFY(!dialog.Frame2()->isVisible());
        QCOMPARE(dialog.ChosenFolder(), target_);
    }

    void AFolderThatCannotBeMadeIsReported_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        // reason is a substring the warning must contain. The first row names an existing file,
        // and the second asks for a folder beneath that file.
        QTest::newRow("a file of that name") << "notes.txt"
                                             << "is a file, not a folder";
        QTest::newRow("inside a file") << "notes.txt/2011"
                                       << "Not a directory";
    }
    void AFolderThatCannotBeMadeIsReported() {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        // notes.txt is written into the target so both typed paths run into it.
        WriteAll(target_ + "/notes.txt", "a file");
        CountingPrompts prompts;
        frmSaveRosters dialog(taxYear_.toStdString(), prompts);
        dialog.show();
        Choose(dialog, target_);
        QTest::mouseClick(dialog.CreateNewButton(), Qt::LeftButton);
        venquil::test::TypeText(dialog.Text1(), typed);

        Message seen;
        auto answered = AnswerMessage(seen, &dialog);
        QTest::mouseClick(dialog.PanelOkButton(), Qt::LeftButton);
        QVERIFY(answered->answered);
        // A failed creation leaves the dialog on screen, unlike the save report.
        QVERIFY(seen.dialogVisible);
        // QVERIFY2 prints the whole message if the path is missing from it.
        QVERIFY2(seen.text.contains(target_ + "/" + typed), qPrintable(seen.text));
        QVERIFY2(seen.text.contains(reason), qPrintable(seen.text));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        // The panel stays open with the typing as it was, and nothing changed on disk.
        QVERIFY(dialog.Frame2()->isVisible());
        QCOMPARE(dialog.Text1()->text(), target_ + "/" + typed);
        QCOMPARE(dialog.ChosenFolder(), target_);
        // The file must be left exactly as written, not replaced or altered.
        QCOMPARE(ReadAll(target_ + "/notes.txt"), QByteArray("a file"));
        QVERIFY(!dialog.OkButton()->isEnabled());
    }

    void DriveListMovesTheFolderListOrBeepsAndGoesBack() {
        CountingPrompts prompts;
        frmSaveRosters dialog(taxYear_.toStdString(), prompts);
        dialog.show();
        QComboBox* drives = dialog.Drive1();
        const int start = drives->currentIndex();
        QVERIFY(start >= 0);
        // The starting entry is the drive that holds the working folder, checked by prefix.
        QVERIFY(root_.path().startsWith(drives->itemText(start)));

        // A drive that has gone away since the list was made.
        drives->addItem("/no/such/drive");
        // Choosing it must beep exactly once and put the list back at the start, leaving the
        // chosen folder unchanged.
        drives->setCurrentIndex(drives->count() - 1);
        QCOMPARE(prompts.beeps, 1);
        QCOMPARE(drives->currentIndex(), start);
        QCOMPARE(dialog.ChosenFolder(), root_.path());

        int other = -1;
        // The search stops before the last entry so the fake drive added above is never picked.
        for (int i = 0; i < drives->count() - 1 && other < 0; ++i)
            if (i != start) other = i;
        if (other < 0) QSKIP("only one file system is mounted");
        drives->setCurrentIndex(other);
        // A real drive must not beep, so the count stays at 1.
        QCOMPARE(prompts.beeps, 1);
        QCOMPARE(dialog.ChosenFolder(), drives->itemText(other));
        // The root drive "/" is shown without a doubled slash; any other drive gets a slash
        // appended.
        QCOMPARE(dialog.Text1()->text(),
                 drives->itemText(other) == "/" ? QString("/") : drives->itemText(other) + "/");
        // Back in the working folder's tree, the drive list follows the folder list.
        Choose(dialog, target_);
        // Choosing a folder in the working folder's tree moves the drive list back to its starting
        // entry.
        QCOMPARE(drives->currentIndex(), start);
    }

    void KeyboardMakesAFolderAndSavesThere() {
        CountingPrompts prompts;
        frmSaveRosters dialog(taxYear_.toStdString(), prompts);
        QVERIFY(venquil::test::ShowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.Dir1()));
        // Tab moves from the folder list to Create New.
        PressFocused(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.CreateNewButton()));
        // Space presses Create New, and the panel takes focus in Text1.
        PressFocused(Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.Text1()));
        venquil::test::TypeText(QApplication::focusWidget(), "Rosters");
        // Text1 began as root_ plus a slash, so the typed name extends that path.
        QCOMPARE(dialog.Text1()->text(), root_.path() + "/Rosters");
        // Tab keeps out of the covered buttons.
        PressFocused(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.PanelOkButton()));
        // Return on the panel's OK makes the folder, closes the panel and gives focus back to the
        // folder list.
        PressFocused(Qt::Key_Return);
        const QString made = root_.path() + "/Rosters";
        QVERIFY(QFileInfo(made).isDir());
        QVERIFY(!dialog.Frame2()->isVisible());
        QCOMPARE(dialog.ChosenFolder(), made);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.Dir1()));

        // Enter in the folder list is OK.
        Message seen;
        auto answered = AnswerMessage(seen, &dialog);
        // Focus is in the folder list here, so Return acts as OK and saves.
        PressFocused(Qt::Key_Return);
        QVERIFY(answered->answered);
        QCOMPARE(seen.text, " 2 roster(s) saved to " + made);
        QCOMPARE(ReadAll(made + "/Mar 11.txt"), kMarch);
    }

    void EscapeLeavesThePanelThenTheDialog() {
        CountingPrompts prompts;
        frmSaveRosters dialog(taxYear_.toStdString(), prompts);
        QVERIFY(venquil::test::ShowActive(&dialog));
        QTest::mouseClick(dialog.CreateNewButton(), Qt::LeftButton);
        venquil::test::TypeText(dialog.Text1(), "Never");
        // The first Escape closes only the panel, drops the typed name, and returns focus to
        // Create New.
        PressFocused(Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.Frame2()->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.CreateNewButton()));
        // The second Escape rejects the whole dialog.
        PressFocused(Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!QFileInfo::exists(root_.path() + "/Never"));
        // Nothing was saved into the working folder either.
        QVERIFY(QDir(root_.path()).entryList(QDir::Files).isEmpty());
    }

    void CancelSavesNothing() {
        CountingPrompts prompts;
        frmSaveRosters dialog(taxYear_.toStdString(), prompts);
        dialog.show();
        Choose(dialog, target_);
        // Cancel rejects even after a folder was chosen, and target_ must stay empty.
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(QDir(target_).entryList(QDir::Files).isEmpty());
    }
};

VENQUIL_GUI_TEST(SaveRostersTest);
#include "test_save_rosters.moc"
