// Two real Venquils at once, another process beside this one on the same display. A second
// Venquil started while the first holds the program folder asks every time whether to open
// read-only or quit, and keys that reach its question as it appears (typed for the first
// Venquil) answer nothing; opened read-only it shows the year the first is working on and
// can look at any other. Two Venquils sharing the settings file keep each other's options.
// The other process is worked as a user works it: xdotool focuses its windows and types.
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "app/dates.h"
#include "gui/app/program_folder.h"
#include "gui/store/load_tax_year_dialog.h"
#include "gui/ui/main_window.h"
#include "gui/ui/options_panel.h"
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

// Runs xdotool; this process keeps answering its windows' events meanwhile (the other
// Venquil may be reading the clipboard this process holds).
bool Xdo(const QStringList& args, QString* out = nullptr, int ms = 120000) {
    QProcess xdo;
    xdo.start("xdotool", args);
    if (!xdo.waitForStarted()) return false;
    if (!QTest::qWaitFor([&] { return xdo.state() == QProcess::NotRunning; }, ms)) {
        xdo.kill();
        xdo.waitForFinished();
        return false;
    }
    if (out) *out = QString::fromLocal8Bit(xdo.readAllStandardOutput());
    return xdo.exitStatus() == QProcess::NormalExit && xdo.exitCode() == 0;
}

// The window of process `pid` whose title matches `title`, once it is on the screen.
QString WindowOf(qint64 pid, const QString& title) {
    QString out;
    if (!Xdo({"search", "--sync", "--onlyvisible", "--pid", QString::number(pid), "--name", title},
             &out))
        return {};
    return out.split('\n', Qt::SkipEmptyParts).value(0);
}

// Gives window `window` the keyboard and types `keys` into it.
bool TypeInto(const QString& window, const QStringList& keys) {
    return !window.isEmpty() && Xdo({"windowfocus", "--sync", window}) &&
           Xdo(QStringList{"key", "--delay", "150"} + keys);
}

// The desktop program as a user starts it, with the file's settings: `venquil` itself.
struct OtherVenquil {
    QProcess process;

    explicit OtherVenquil(const QString& home = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!home.isEmpty()) env.insert("VENQUIL_HOME", home);
        process.setProcessEnvironment(env);
        process.setProgram(QStringLiteral(VENQUIL_PROGRAM));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
    }
    ~OtherVenquil() {
        process.kill();
        process.waitForFinished();
    }
    qint64 Pid() const { return process.processId(); }
    QString MainWindow() const { return WindowOf(Pid(), "^Venquil$"); }
};

// This process's Venquil, started on `today` (the other takes the system's date).
std::unique_ptr<Program> StartOn(const Ymd& today) {
    Program::Options options;
    options.programFolder = ProgramFolderOfThisRun().folder;
    options.today = SerialFromYmd(today);
    options.quickSplash = true;
    auto program = std::make_unique<Program>(options);
    if (!program->Start()) return nullptr;
    if (!test::ShowActive(program->Window())) return nullptr;
    return program;
}

QString ExtractText(frmMain* window) {
    QStringList cells;
    const QAbstractItemModel* model = window->ExtractModel();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
    return cells.join(' ');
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

    void ReadOnlyShowsTheYearTheFirstWorksOnAndLooksAtAnother() {
        test::ProgramFolderFixture f;
        f.KnownUser();
        // The first Venquil starts with a roster of May 2010 on the clipboard: its user
        // extracts it (into 2010-11) and saves.
        QGuiApplication::clipboard()->setText(
            QString::fromLatin1(test::CliFixture("may-worked-example.txt")));
        OtherVenquil first;
        QVERIFY(first.process.waitForStarted());
        QVERIFY(TypeInto(WindowOf(first.Pid(), "Data found on Clipboard"), {"Return"}));
        QVERIFY(TypeInto(first.MainWindow(), {"ctrl+s"}));
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(f.YearFile("0510.ext")); }, 60000));
        QGuiApplication::clipboard()->clear();
        QDir(f.home).mkpath("User/09-10");

        // Started in June 2012: a year of its own would be 2012-13.
        auto answer = test::OnNextModal<QMessageBox>(
            [](QMessageBox* box) { QVERIFY(test::ClickWhenEnabled(box, "Open &Read-Only")); });
        const auto second = StartOn({2012, 6, 1});
        QVERIFY(answer->answered);
        QVERIFY(second);
        frmMain* window = second->Window();
        QVERIFY(window->IsReadOnly());
        QCOMPARE(window->StatusPanelLabel(StatusPanel::TaxYear)->text(),
                 QString("Tax Year: 2010-11"));
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));
        QVERIFY2(ExtractText(window).contains("JFK"), qPrintable(ExtractText(window)));
        test::Shot(window, "read_only_second_venquil");
        // It can look at any year; nothing that writes can be done.
        QVERIFY(window->MenuItem("mnuFileOpen")->isEnabled());
        QVERIFY(window->ToolbarButton(1)->isEnabled());
        QVERIFY(!window->MenuItem("mnuFileSave")->isEnabled());
        for (const QString label : {"09-10", "10-11"}) {
            auto chosen = test::OnNextModal<frmLoadTaxYear>([&](frmLoadTaxYear* dialog) {
                const auto items = dialog->List1()->findItems(label, Qt::MatchExactly);
                QCOMPARE(items.size(), 1);
                dialog->List1()->setCurrentItem(items[0]);
                QTest::mouseClick(dialog->LoadButton(), Qt::LeftButton);
            });
            window->MenuItem("mnuFileOpen")->trigger();
            QVERIFY(chosen->answered);
            QCOMPARE(window->StatusPanelLabel(StatusPanel::TaxYear)->text(),
                     "Tax Year: 20" + label);
        }
        window->ChooseMonth(1);  // May 10 again
        QVERIFY2(ExtractText(window).contains("JFK"), qPrintable(ExtractText(window)));
        // The year in use stays the first Venquil's.
        QCOMPARE(f.Stored("Settings", "Tax Year"), std::optional<std::string>("10-11"));
        window->close();
        QCOMPARE(first.process.state(), QProcess::Running);
    }

    void TwoVenquilsSharingSettingsKeepEachOthersOptions() {
        test::ProgramFolderFixture f;
        f.KnownUser();
        // B has a program folder of its own, and the same settings file.
        const QString otherHome = f.dir.filePath("other");
        QDir().mkpath(otherHome + "/User");
        for (const QString& table : StationTableFiles())
            QVERIFY(QFile::copy(f.home + "/" + table, otherHome + "/" + table));
        OtherVenquil b(otherHome);
        QVERIFY(b.process.waitForStarted());
        const QString bWindow = b.MainWindow();
        QVERIFY(!bWindow.isEmpty());

        // A, started later, ticks "Print Month/Year Header..." and presses OK.
        auto a = f.Start();
        OptionsPanel* options = a->Window()->Options();
        a->Window()->OpenOptions();
        QTest::mouseClick(options->chkHeader(), Qt::LeftButton);
        QTest::mouseClick(options->cmdOptions(0), Qt::LeftButton);
        QCOMPARE(f.Stored("Options", "PrintHeader"), std::optional<std::string>("1"));

        // B's user opens the options (F12), unticks "Backup on Exit" and presses OK.
        QVERIFY(TypeInto(bWindow, {"F12", "Tab", "Tab", "Tab", "space", "Return"}));
        QVERIFY(QTest::qWaitFor(
            [&] { return f.Stored("Options", "Backup") == std::optional<std::string>("0"); },
            30000));
        QCOMPARE(f.Stored("Options", "PrintHeader"), std::optional<std::string>("1"));
        a->Window()->close();
    }
};

VENQUIL_GUI_TEST(SecondVenquilTest);
#include "test_second_venquil.moc"
