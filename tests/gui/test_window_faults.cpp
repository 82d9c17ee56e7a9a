// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window when its files are changed behind its back: a working copy deleted while
// its month is shown, damaged and oversized extracts, station tables and rosters in other
// text forms, a settings file that is no settings file. Whatever it reads, the figures it
// shows are those of a clean file or the user is told; nothing crashes.
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <functional>

#include "app/dates.h"
#include "app/ini_settings_store.h"
#include "gui/app/personal_details_dialog.h"
#include "gui/app/program_folder.h"
#include "gui/editing/extract_grid_view.h"
#include "gui/editing/grid_model.h"
#include "gui/import/import_frame.h"
#include "gui/store/load_tax_year_dialog.h"
#include "gui/ui/main_window.h"
#include "message_log.h"
#include "program_fixture.h"
#include "support.h"

using namespace venquil;
using venquil::test::MessageLog;

namespace {

// Returns true only when the file opened, was truncated and every byte was written; a short write
// counts as failure.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

using Folder = test::ProgramFolderFixture;

// What the window shows of the month: every cell of both grids, the roster text and the
// proportion in the status bar.
struct Figures {
    QStringList extract, schedule;
    QString roster, proportion;
    // The defaulted comparison covers all four members, so QCOMPARE on two Figures fails on any
    // differing cell, row, roster text or proportion.
    bool operator==(const Figures&) const = default;
};

// Flattens a model row by row, joining each row's displayed strings with '|'. For example, a row
// showing "1" and "A" becomes "1|A". An empty model gives an empty list.
QStringList Cells(GridModel* model) {
    QStringList cells;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c) row << model->index(r, c).data().toString();
        cells << row.join('|');
    }
    return cells;
}

Figures Shown(frmMain* window) {
    return {Cells(window->ExtractModel()), Cells(window->ScheduleModel()),
            window->Rt1()->toPlainText(),
            window->StatusPanelLabel(StatusPanel::Proportion)->text()};
}

// Builds the text QCOMPARE prints when two Figures differ. Only the schedule's row count is
// included, not its cells. The char* comes from QTest::toString, which QTest frees after printing.
char* DescribeFigures(const Figures& f) {
    return QTest::toString(QString("extract: %1\nschedule rows: %2\nproportion: %3")
                               .arg(f.extract.join(" / "))
                               .arg(f.schedule.size())
                               .arg(f.proportion));
}

// A roster through the clipboard and the Import command (Yes to "Data found on Clipboard").
void ImportClipboard(frmMain* window, const QByteArray& roster) {
    // fromLatin1 maps each byte to exactly one character, so the roster's bytes reach the
    // clipboard without any decoding.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(roster));
    window->Import();
    // Clearing afterwards stops a later Import from finding this roster still on the clipboard.
    QGuiApplication::clipboard()->clear();
}

// The files of `folder` through the Import command's folder chooser.
void ImportFolder(frmMain* window, const QString& folder) {
    // With the clipboard empty, Import has no clipboard data to offer and the folder chooser is
    // expected instead, which the next lines verify.
    QGuiApplication::clipboard()->clear();
    window->Import();
    ImportFrame* chooser = window->FolderChooser();
    QVERIFY(chooser->isVisible());
    QVERIFY(chooser->SetFolder(folder));
    QTest::mouseClick(chooser->Command1(0), Qt::LeftButton);
}

// Closes the window, answering No to "Save Changes?": the work of the test is discarded.
void CloseDiscarding(frmMain* window, MessageLog& log) {
    // The answer is No only for a box titled "Save Changes?"; any other title gets NoButton from
    // this chooser.
    log.SetChooser([](const QString& title, const QString&) {
        return title == "Save Changes?" ? QMessageBox::No : QMessageBox::NoButton;
    });
    window->close();
    // The chooser is reset so that later boxes logged by the same MessageLog are not answered by
    // it.
    log.SetChooser({});
    QVERIFY(!window->isVisible());
}

// Both rosters are read once, when the file is loaded. Importing May shows "May 10", which the
// tests below rely on.
const QByteArray kMay = test::CliFixture("may-worked-example.txt");
const QByteArray kJune = test::CliFixture("june-turnround.txt");

}  // namespace

namespace QTest {
template <>
char* toString(const Figures& f) {
    return DescribeFigures(f);
}
}  // namespace QTest

class WindowFaultsTest : public QObject {
    Q_OBJECT

private slots:
    // One row saves straight after the deletion. The other switches to month index 2 and back to 1
    // first, so May must be read again from disk.
    void WorkingCopyDeletedWhileItsMonthIsShown_data() {
        QTest::addColumn<bool>("leaveAndReturn");
        QTest::newRow("saved at once") << false;
        QTest::newRow("month left and shown again") << true;
    }
    void WorkingCopyDeletedWhileItsMonthIsShown() {
        QFETCH(bool, leaveAndReturn);
        Folder f;
        f.KnownUser();
        MessageLog log;
        auto program = f.Start();
        frmMain* window = program->Window();
        ImportClipboard(window, kMay);
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));
        const Figures imported = Shown(window);
        // The .edt working copy is deleted while its rows are still in the models. The log is
        // cleared so that only the messages from what follows count.
        QVERIFY(QFile::remove(f.YearFile("0510.edt")));
        log.Clear();

        if (!leaveAndReturn) {
            // The rows are in view: the save keeps them.
            window->Save();
            QVERIFY2(log.Messages().isEmpty(), qPrintable(log.Joined()));
            QVERIFY(QFile::exists(f.YearFile("0510.ext")));
            QVERIFY(!window->isWindowModified());
            QCOMPARE(Shown(window).extract, imported.extract);
        } else {
            // The rows existed only in the file that went: the user hears that the month
            // shows its saved extract, not an empty month as if nothing had been there.
            window->ChooseMonth(2);
            // Showing May again has to read it from disk, since its working copy is gone. The user
            // must be told, and the status bar must say the data shown is saved.
            window->ChooseMonth(1);
            QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));
            QVERIFY2(log.Told("May 10"), qPrintable(log.Joined()));
            QCOMPARE(window->StatusPanelLabel(StatusPanel::Saved)->text(),
                     QString("Data shown is saved to disk"));
            log.Clear();
            window->Save();
            QVERIFY2(log.Messages().isEmpty(), qPrintable(log.Joined()));
            QVERIFY(!window->isWindowModified());
        }
        window->close();
        QVERIFY(!window->isVisible());
    }

    // The four rows cross which month's extract is damaged, the shown May or the other month June,
    // with how it is damaged: cut by ten bytes or grown to 50 MB. Each row names the phrase the
    // user must be told.
    void DamagedExtractIsToldNotHidden_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("oversized");
        QTest::addColumn<QString>("problem");
        QTest::newRow("shown month truncated")
            << "0510.ext"
            << "May 10" << false << "do not make a whole duty record";
        QTest::newRow("shown month 50 MB") << "0510.ext"
                                           << "May 10" << true << "more than a month can hold";
        QTest::newRow("other month truncated")
            << "0610.ext"
            << "June 10" << false << "do not make a whole duty record";
        QTest::newRow("other month 50 MB") << "0610.ext"
                                           << "June 10" << true << "more than a month can hold";
    }
    void DamagedExtractIsToldNotHidden() {
        QFETCH(QString, file);
        QFETCH(QString, month);
        QFETCH(bool, oversized);
        QFETCH(QString, problem);
        Folder f;
        f.KnownUser();
        MessageLog log;
        Figures clean;
        {
            auto program = f.Start();
            frmMain* window = program->Window();
            ImportClipboard(window, kMay);
            ImportClipboard(window, kJune);
            window->Save();
            window->ChooseMonth(1);  // the next start shows May
            clean = Shown(window);
            window->close();
            QVERIFY(!window->isVisible());
        }
        QVERIFY2(!log.Told("could not"), qPrintable(log.Joined()));
        const QString path = f.YearFile(file);
        QFile damaged(path);
        const qint64 cleanSize = damaged.size();
        // At least 64 bytes means cutting ten leaves a file that is short but not empty.
        QVERIFY(cleanSize >= 64);
        // 50 * 1024 * 1024 is 52,428,800 bytes. QFile::resize fills the added bytes with zeros,
        // while the smaller size drops the last ten bytes.
        QVERIFY(damaged.resize(oversized ? 50LL * 1024 * 1024 : cleanSize - 10));
        const qint64 damagedSize = damaged.size();
        log.Clear();

        bool started = false;
        auto program = f.Start(&started);
        QVERIFY(started);
        frmMain* window = program->Window();
        QVERIFY(window->isVisible());
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));
        QVERIFY2(log.Told(month + " extract could not be read") && log.Told(problem),
                 qPrintable(log.Joined()));
        const Figures now = Shown(window);
        if (file == "0510.ext") {
            // A truncated May loses its last record, so a clean month of n rows shows n - 1. An
            // oversized May shows only one row, starting "No Extract Data".
            QCOMPARE(now.extract.size(), oversized ? 1 : clean.extract.size() - 1);
            if (oversized) QVERIFY(now.extract[0].startsWith("No Extract Data"));
        } else {
            // Damage to June is told at start, but it must leave May's shown figures identical to
            // the clean run.
            QCOMPARE(now.extract, clean.extract);
        }
        // Showing a damaged file changes nothing on disk.
        QCOMPARE(QFile(path).size(), damagedSize);
        window->close();
        QVERIFY(!window->isVisible());
        // The size is checked again after closing, so closing must not rewrite the damaged file
        // either.
        QCOMPARE(QFile(path).size(), damagedSize);
    }

    // A proportion pass that stops half-way (here the question about a damaged month
    // throws) is told, and leaves nothing behind: no wait pointer, no frozen views, no
    // progress bar, and the next pass runs.
    void ProportionPassThatStopsLeavesTheWindowAsItWas() {
        Folder f;
        f.KnownUser();
        MessageLog log;
        auto program = f.Start();
        frmMain* window = program->Window();
        ImportClipboard(window, kMay);
        ImportClipboard(window, kJune);
        window->Save();
        QFile damaged(f.YearFile("0510.ext"));
        QVERIFY(damaged.resize(damaged.size() - 10));
        // The year loaded again through File > Open: the pass visits every month.
        log.SetOtherModal([](QWidget* modal) {
            auto* dialog = qobject_cast<frmLoadTaxYear*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            dialog->List1()->setCurrentItem(
                dialog->List1()->findItems("10-11", Qt::MatchExactly).value(0));
            QTest::mouseClick(dialog->LoadButton(), Qt::LeftButton);
            if (dialog->isVisible()) QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
        });
        log.Clear();

        bool thrown = false;
        // The hook throws only on its first call. The first OpenTaxYear is therefore interrupted
        // at its first question, and the second runs through.
        window->SetBeforeQuestion([&] {
            if (thrown) return;
            thrown = true;
            throw std::runtime_error("The question could not be shown.");
        });
        window->OpenTaxYear();
        QVERIFY(thrown);
        // The message the user sees carries the exception's what() text after the window's own
        // words.
        QVERIFY2(log.Told("could not finish this command.  The question could not be shown."),
                 qPrintable(log.Joined()));
        // Each state a pass sets while it runs must be back as before: no override cursor, a
        // hidden progress bar, updates enabled again and the session no longer recalculating.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!window->ProgressBar1()->isVisible());
        QVERIFY(window->Fg1()->parentWidget()->updatesEnabled());
        QVERIFY(window->cmbMonthYr()->updatesEnabled());
        QVERIFY(!window->GetSession().RecalculatingAll());

        log.Clear();
        window->OpenTaxYear();
        // The second pass reaches the damaged May and tells it, showing that the interrupted pass
        // left nothing that blocks the next.
        QVERIFY2(log.Told("May 10 extract could not be read"), qPrintable(log.Joined()));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!window->GetSession().RecalculatingAll());
        window->SetBeforeQuestion({});
        log.SetOtherModal({});
        CloseDiscarding(window, log);
    }

    void StationTablesInOtherTextForms_data() {
        QTest::addColumn<int>("form");
        QTest::newRow("LF line ends") << 0;
        QTest::newRow("UTF-8 byte order mark") << 1;
        QTest::newRow("UTF-8 text") << 2;
    }
    void StationTablesInOtherTextForms() {
        QFETCH(int, form);
        // Starts a fresh folder built with `table` and imports May then June, taking the figures
        // from the Schedule tab after each import. It returns an empty vector if the program did
        // not start, which the size check of 2 on the clean run catches, and it hands back every
        // message told.
        auto figuresOf = [](const std::function<QByteArray(const QByteArray&)>& table,
                            QStringList* told) {
            Folder f(table);
            f.KnownUser();
            MessageLog log;
            bool started = false;
            auto program = f.Start(&started);
            std::vector<Figures> figures;
            if (started) {
                frmMain* window = program->Window();
                for (const QByteArray& roster : {kMay, kJune}) {
                    ImportClipboard(window, roster);
                    window->ChooseTab(Tab::Schedule);
                    figures.push_back(Shown(window));
                }
                CloseDiscarding(window, log);
            }
            *told = log.Messages();
            return figures;
        };
        QStringList cleanTold, told;
        const std::vector<Figures> clean = figuresOf({}, &cleanTold);
        QCOMPARE(clean.size(), size_t(2));
        const std::vector<Figures> other = figuresOf(
            [form](const QByteArray& bytes) {
                switch (form) {
                    case 0:
                        // Every CRLF pair becomes a bare LF.
                        return QByteArray(bytes).replace("\r\n", "\n");
                    case 1:
                        // The three UTF-8 byte order mark bytes go before the unchanged table.
                        return QByteArray("\xEF\xBB\xBF") + bytes;
                    default:  // a line an editor saved as UTF-8: "ZÜR" and "Zürich"
                        return bytes + QByteArray("Z\xC3\x9CR\r\nZ\xC3\xBCrich\r\n");
                }
            },
            &told);
        // Both the messages and the figures must equal those of the clean run, so no text form of
        // the table changes what is told or shown.
        QCOMPARE(told, cleanTold);
        QCOMPARE(other.size(), clean.size());
        for (size_t i = 0; i < clean.size(); ++i) QCOMPARE(other[i], clean[i]);
    }

    void SettingsFileThatIsNoIniFile() {
        Folder f;
        QByteArray garbage;
        // A xorshift generator with shifts 13, 17 and 5 gives 4096 pseudo-random bytes that are
        // the same on every run, so a failure can be repeated.
        quint32 x = 2463534242u;
        for (int i = 0; i < 4096; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            garbage.append(char(x & 0xFF));
        }
        QVERIFY(WriteBytes(f.settingsFile, garbage));
        MessageLog log;
        int detailsAsked = 0;
        log.SetOtherModal([&](QWidget* modal) {
            auto* details = qobject_cast<frmNewUser*>(modal);
            if (!details) {
                modal->close();
                return;
            }
            ++detailsAsked;
            // The form is filled in lower case; the stored namecode checked after the run is
            // upper-case "JSMIT".
            QTest::keyClicks(details->CodeBox(), "jsmit");
            QTest::keyClicks(details->FirstNameBox(), "john");
            QTest::keyClicks(details->LastNameBox(), "smith");
            QTest::mouseClick(details->RankBox(1), Qt::LeftButton);
            QTest::mouseClick(details->OkButton(), Qt::LeftButton);
        });
        bool started = false;
        {
            auto program = f.Start(&started);
            // Read as no settings at all: a first start, asking the terms and the details.
            QVERIFY2(started, qPrintable(log.Joined()));
            QVERIFY2(log.Told("Terms and Conditions"), qPrintable(log.Joined()));
            // The details form was shown exactly once, answered by the handler above.
            QCOMPARE(detailsAsked, 1);
            frmMain* window = program->Window();
            QCOMPARE(window->cmbMonthYr()->currentText(), QString("December 10"));
            window->close();
            QVERIFY(!window->isVisible());
        }
        // What this run stored is there for the next: no second first start.
        QCOMPARE(f.Stored("User", "Namecode"), std::optional<std::string>("JSMIT"));
        log.Clear();
        auto program = f.Start(&started);
        QVERIFY(started);
        QVERIFY2(!log.Told("Terms and Conditions"), qPrintable(log.Joined()));
        // The count is still 1, so the second start asked for no details again.
        QCOMPARE(detailsAsked, 1);
        program->Window()->close();
    }

    void RosterFilesWithByteOrderMarks_data() {
        QTest::addColumn<QString>("encoding");
        QTest::newRow("UTF-8 with BOM") << "UTF-8";
        QTest::newRow("UTF-16LE with BOM") << "UTF-16LE";
        QTest::newRow("UTF-16BE with BOM") << "UTF-16BE";
    }
    void RosterFilesWithByteOrderMarks() {
        QFETCH(QString, encoding);
        // Each call uses its own Folder and temporary directory, so the clean and encoded runs
        // share no files. The roster is written as roster.txt and imported through the folder
        // chooser.
        auto importOf = [](const QByteArray& bytes, QStringList* told) {
            Folder f;
            f.KnownUser();
            QTemporaryDir rosters;
            WriteBytes(rosters.filePath("roster.txt"), bytes);
            MessageLog log;
            auto program = f.Start();
            frmMain* window = program->Window();
            ImportFolder(window, rosters.path());
            window->ChooseTab(Tab::Schedule);
            *told = log.Messages();
            const Figures shown = Shown(window);
            CloseDiscarding(window, log);
            return shown;
        };
        QStringList cleanTold, told;
        const Figures clean = importOf(kMay, &cleanTold);
        // The clean run must report one imported roster; otherwise the equality checks below could
        // pass with both imports failing alike.
        QVERIFY2(cleanTold.join("").contains("imported 1 roster"),
                 qPrintable(cleanTold.join(" // ")));

        const auto which = encoding == "UTF-8"      ? QStringConverter::Utf8
                           : encoding == "UTF-16LE" ? QStringConverter::Utf16LE
                                                    : QStringConverter::Utf16BE;
        // WriteBom puts the chosen encoding's byte order mark first. kMay is decoded as Latin-1,
        // so each byte becomes one character before it is encoded again.
        QStringEncoder encode(which, QStringConverter::Flag::WriteBom);
        const QByteArray encoded = encode(QString::fromLatin1(kMay));
        const Figures other = importOf(encoded, &told);
        QCOMPARE(told, cleanTold);
        QCOMPARE(other, clean);
    }
};

VENQUIL_GUI_TEST(WindowFaultsTest);
#include "test_window_faults.moc"
