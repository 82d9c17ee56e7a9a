// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up as a new user meets it: the core's start-up procedure asking through the real
// terms window, question box and personal details dialog, with a real settings file and a
// program folder holding the default station tables.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/dates.h"
#include "app/ini_settings_store.h"
#include "gui/app/personal_details_dialog.h"
#include "gui/app/qt_startup_ui.h"
#include "gui/ui/qt_prompts.h"
#include "session/startup.h"
#include "support.h"

using namespace venquil;
using venquil::test::OnNextModal;

namespace {

// A program folder with the default station tables and its "User" folder, a settings file
// beside them, and the context of a start on 15 January 2011.
struct StartFixture {
    QTemporaryDir dir;
    std::filesystem::path folder;
    // Made in the constructor once the folder is known; settings.ini lies beside the station
    // tables.
    std::unique_ptr<IniSettingsStore> settings;
    ProgramContext ctx;
    StationTables tables;

    StartFixture() {
        folder = dir.path().toStdString();
        // Copies the four default station tables from the source tree's data folder, so the start
        // finds them as it would in a program folder.
        for (const char* table : {"Codes.txt", "UKCodes.txt", "SHCodes.txt", "LHCodes.txt"})
            QFile::copy(venquil::test::SourcePath(QStringLiteral("data/") + table),
                        dir.filePath(table));
        QDir(dir.path()).mkdir("User");
        settings = std::make_unique<IniSettingsStore>(folder / "settings.ini");
        ctx.programFolder = folder;
        // 15 January 2011 lies before April, so the tax year in use began in April 2010; the first
        // test expects 10-11 from it.
        ctx.today = SerialFromYmd({2011, 1, 15});
    }

    // Each run gets fresh prompts and a diagnostic log in the program folder; ctx is passed on,
    // and the first test reads the tax year RunStartup left in it.
    StartupResult Run(QtStartupUi& ui) {
        QtPrompts prompts;
        DiagnosticLog log(folder);
        return RunStartup(ctx, *settings, prompts, ui, log, tables, "");
    }

    // The file as the next start reads it.
    std::optional<std::string> Stored(const char* section, const char* key) const {
        // A new store on the same file, not the fixture's, so only what reached the file is read.
        return IniSettingsStore(folder / "settings.ini").Read(section, key);
    }
};

}  // namespace

class StartupDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void FirstStartAsksTermsThenDetailsAndStoresThem() {
        StartFixture start;
        QtStartupUi ui;
        bool termsShownDuringQuestion = false;
        QString questionTitle, questionText;
        // Starts as an unanswered answer, so details->answered is false rather than a null pointer
        // if the question handler never runs.
        auto details = std::make_shared<venquil::test::ModalAnswer>();
        QString refusal;

        // Handlers nest in the order the start shows its windows: the question, then the personal
        // details, then the refusal inside the details dialog.
        auto question = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            termsShownDuringQuestion = ui.Terms() && ui.Terms()->isVisible() &&
                                       ui.Terms()->windowState().testFlag(Qt::WindowMaximized);
            questionTitle = box->windowTitle();
            questionText = box->text();
            // Armed before Yes is clicked below, since the details dialog opens from that answer.
            details = OnNextModal<frmNewUser>([&](frmNewUser* dialog) {
                QTest::keyClicks(dialog->CodeBox(), "jsmit");
                QTest::keyClicks(dialog->LastNameBox(), "smith");
                // The first rank option; the test expects it stored as CAPT.
                QTest::mouseClick(dialog->RankBox(0), Qt::LeftButton);
                // OK without a first name is refused, and the dialog stays.
                auto message = OnNextModal<QMessageBox>([&](QMessageBox* m) {
                    refusal = m->text();
                    QTest::keyClick(m, Qt::Key_Return);
                });
                // The refusal handler is armed just above, since its message shows modally from
                // this click.
                QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
                QVERIFY(message->answered);
                QVERIFY(dialog->isVisible());
                QTest::keyClicks(dialog->FirstNameBox(), "john");
                QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
            });
            // Accepting leads the start on to the details dialog, whose handler is already set.
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });

        const StartupResult result = start.Run(ui);
        QVERIFY(question->answered);
        QVERIFY(details->answered);
        QVERIFY(termsShownDuringQuestion);
        QCOMPARE(questionTitle, QString("Continue?"));
        QCOMPARE(questionText, QString("Do you accept these Terms and Conditions?"));
        QCOMPARE(refusal, QString("You must enter a First Name!"));
        QVERIFY(!ui.Terms());  // closed once accepted
        QVERIFY(result.run);

        QCOMPARE(start.Stored("Settings", "Disclaimer"), std::optional<std::string>("True"));
        // The code and names typed in lower case are stored in upper case.
        QCOMPARE(start.Stored("User", "NameCode"), std::optional<std::string>("JSMIT"));
        QCOMPARE(start.Stored("User", "FirstName"), std::optional<std::string>("JOHN"));
        QCOMPARE(start.Stored("User", "LastName"), std::optional<std::string>("SMITH"));
        QCOMPARE(start.Stored("User", "Rank"), std::optional<std::string>("CAPT"));
        QCOMPARE(start.ctx.TaxYearLabel, std::string("10-11"));
        QVERIFY(QDir(start.dir.filePath("User/10-11")).exists());
    }

    void DecliningTheTermsEndsWithNothingStored() {
        StartFixture start;
        QtStartupUi ui;
        auto question = OnNextModal<QMessageBox>([](QMessageBox* box) {
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        const StartupResult result = start.Run(ui);
        QVERIFY(question->answered);
        // Declining ends the start: result.run is false and neither the acceptance nor any user
        // detail reaches the file.
        QVERIFY(!result.run);
        QCOMPARE(start.Stored("Settings", "Disclaimer"), std::nullopt);
        QCOMPARE(start.Stored("User", "NameCode"), std::nullopt);
    }

    void CancellingTheDetailsKeepsOnlyTheAcceptance() {
        StartFixture start;
        // An acceptance from an earlier start, so this run goes straight to the details dialog.
        start.settings->Write("Settings", "Disclaimer", "True");
        QtStartupUi ui;
        // Starts true so the check below only passes when the handler ran and found no terms
        // window.
        bool termsShown = true;
        auto details = OnNextModal<frmNewUser>([&](frmNewUser* dialog) {
            termsShown = ui.Terms() != nullptr;
            QTest::keyClicks(dialog->CodeBox(), "abcde");
            // Escape in the code box cancels the dialog, and the code typed is not stored.
            QTest::keyClick(dialog->CodeBox(), Qt::Key_Escape);
        });
        const StartupResult result = start.Run(ui);
        QVERIFY(details->answered);
        QVERIFY(!termsShown);  // accepted before: no terms this time
        QVERIFY(!result.run);
        QCOMPARE(start.Stored("Settings", "Disclaimer"), std::optional<std::string>("True"));
        QCOMPARE(start.Stored("User", "NameCode"), std::nullopt);
    }
};

VENQUIL_GUI_TEST(StartupDialogsTest);
#include "test_startup_dialogs.moc"
