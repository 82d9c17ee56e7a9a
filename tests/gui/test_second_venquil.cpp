// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A second Venquil started while a real first one (another process, on the same display)
// holds the program folder: it asks every time whether to open read-only or quit, and keys
// that reach its question as it appears (typed for the first Venquil) answer nothing.
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include "gui/app/program_folder.h"
#include "gui/ui/main_window.h"
#include "program_fixture.h"
#include "support.h"

using namespace venquil;

namespace {

// Posts Return, R and Q to the folder question the moment it is shown: what a user typing
// into the first Venquil sends when the question takes the keyboard.
class KeysAsTheQuestionAppears : public QObject {
public:
    int questions = 0;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == "FolderInUse") {
            ++questions;
            for (const auto& [key, text] : {std::pair{Qt::Key_Return, "\r"},
                                            std::pair{Qt::Key_R, "r"}, std::pair{Qt::Key_Q, "q"}}) {
                QCoreApplication::postEvent(
                    watched, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
                QCoreApplication::postEvent(
                    watched, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
            }
        }
        return false;
    }
};

QByteArray LockHolder(const QString& home) {
    QFile file(home + "/venquil.lock");
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

}  // namespace

class SecondVenquilTest : public QObject {
    Q_OBJECT

private slots:
    void AsksEveryTimeWhileARealFirstHoldsTheFolder() {
        test::ProgramFolderFixture f;
        f.KnownUser();
        QProcess first;
        first.setProgram(QStringLiteral(VENQUIL_PROGRAM));
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start();
        QVERIFY(first.waitForStarted());
        const QByteArray pid = QByteArray::number(first.processId());
        // The first Venquil holds the folder once its lock names it.
        QVERIFY(QTest::qWaitFor([&] { return LockHolder(f.home) == pid; }, 120000));

        KeysAsTheQuestionAppears keys;
        qApp->installEventFilter(&keys);
        for (int round = 0; round < 4; ++round) {
            const bool look = round % 2 == 0;
            QString told;
            auto answer = test::OnNextModal<QMessageBox>([&](QMessageBox* box) {
                told = box->text();
                QVERIFY(box->isVisible());  // the keys answered nothing
                QVERIFY(test::ClickWhenEnabled(box, look ? "Open &Read-Only" : "&Quit"));
            });
            bool started = false;
            auto program = f.Start(&started);
            QCOMPARE(keys.questions, round + 1);
            QVERIFY2(answer->answered, "the question was answered before anyone read it");
            QVERIFY(told.contains("is in use by another Venquil (process " + pid + ")"));
            QCOMPARE(started, look);
            if (look) {
                QVERIFY(program->Window()->IsReadOnly());
                program->Window()->close();
            }
        }
        qApp->removeEventFilter(&keys);

        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(LockHolder(f.home), pid);
        first.kill();
        QVERIFY(first.waitForFinished());
    }

    // The read-only second Venquil opens the tax year the first works on, with its data, and
    // can look at any other year; nothing that writes is offered.
    void AReadOnlySecondShowsTheYearInUseAndLooksAtOthers() {
        test::ProgramFolderFixture f;
        f.KnownUser();
        // May 10 saved by the command-line program, as a user's earlier import.
        QProcess cli;
        cli.start(QStringLiteral(VENQUIL_CLI),
                  {"--home", f.home, "import",
                   QStringLiteral(VENQUIL_SOURCE_DIR) + "/tests/fixtures/cli/may-layovers.txt",
                   "--tax-year", "10-11", "--yes"});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        f.Write("Settings", "Tax Year", "10-11");
        QProcess first;
        first.setProgram(QStringLiteral(VENQUIL_PROGRAM));
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start();
        QVERIFY(first.waitForStarted());
        const QByteArray pid = QByteArray::number(first.processId());
        QVERIFY(QTest::qWaitFor([&] { return LockHolder(f.home) == pid; }, 120000));

        auto look = test::OnNextModal<QMessageBox>(
            [&](QMessageBox* box) { QVERIFY(test::ClickWhenEnabled(box, "Open &Read-Only")); });
        bool started = false;
        auto program = f.Start(&started);
        QVERIFY(look->answered);
        QVERIFY(started);
        frmMain* window = program->Window();
        QVERIFY(window->IsReadOnly());
        Session& session = window->GetSession();
        QCOMPARE(session.Context().TaxYearLabel, std::string("10-11"));
        QVERIFY(!session.TotalsOf(5).uk.empty());
        QVERIFY(window->MenuItem("mnuFileOpen")->isEnabled());
        QVERIFY(window->ToolbarButton(1)->isEnabled());  // Load New Tax Year
        QVERIFY(!window->MenuItem("mnuFileSave")->isEnabled());
        QVERIFY(!window->ToolbarButton(2)->isEnabled());
        // Another year is looked at without being made or stored as the year in use.
        QVERIFY(session.LoadTaxYear("09-10"));
        QCOMPARE(session.Context().TaxYearLabel, std::string("09-10"));
        QVERIFY(!QFile::exists(f.home + "/User/09-10"));
        QCOMPARE(f.Stored("Settings", "Tax Year"), std::optional<std::string>("10-11"));
        QVERIFY(!window->MenuItem("mnuFileSave")->isEnabled());
        window->close();

        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        QVERIFY(first.waitForFinished());
    }
};

VENQUIL_GUI_TEST(SecondVenquilTest);
#include "test_second_venquil.moc"
