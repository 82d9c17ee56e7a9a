// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The online capture in the real browser (Qt WebEngine, loaded from its module) against a
// small web server on 127.0.0.1: the pre-login page, a login page, two roster pages (one slow),
// a logout page, the statements site offline, no connection at all, and an accepted upgrade.
// Every wait is bounded.
#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/dates.h"
#include "app/ini_settings_store.h"
#include "gui/app/program_folder.h"
#include "gui/ui/main_window.h"
#include "http_fixture.h"
#include "program_fixture.h"
#include "sign/signatures.h"
#include "store/correction_log.h"
#include "support.h"
#include "util/grid_columns.h"

using namespace venquil;
using venquil::test::HttpFixture;

namespace {

QByteArray MappedFiles() {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

bool WebEngineLoaded() {
    return MappedFiles().contains("libQt6WebEngineCore");
}

// An OpenGL driver (Mesa's, with its LLVM) costs tens of megabytes; only the browser needs it.
bool GraphicsDriverLoaded() {
    const QByteArray maps = MappedFiles();
    return maps.contains("_dri.so") || maps.contains("libgallium") || maps.contains("libLLVM");
}

// A page that goes on to `next` after `ms` milliseconds.
// The dwell leaves the capture time to read each page also in the sanitizer build on a busy
// machine; a page read after it was left would tell nothing.
QByteArray PageThen(const QByteArray& body, const QString& next, int ms = 2500) {
    return "<html><head><title>CrewLink</title></head><body>" + body +
           "<script>setTimeout(function(){location.href='" + next.toUtf8() + "';}, " +
           QByteArray::number(ms) + ");</script></body></html>";
}

QByteArray RosterPage(const QString& fixture, const QString& next) {
    return PageThen("<pre>" +
                        QString::fromLatin1(test::CliFixture(fixture)).toHtmlEscaped().toUtf8() +
                        "</pre>",
                    next);
}

// What the capture shows and asks while it runs: every status text, and the answers to the
// questions that follow (the import report, the upgrade question).
struct Watcher {
    QStringList labels;
    QStringList mute;  // labels a screen reader does not hear as shown
    QStringList questions;
    // The status line's background each time it was looked at while it asked the user to
    // browse: the button face, never a flash left over from the page before.
    QList<QColor> browseColours;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    // Told of each new status text, with the browser window.
    std::function<void(QWidget* window, const QString& label)> onLabel;
    QTimer timer;

    Watcher() {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            if (modal->objectName() == "frmWB") {
                if (auto* label = modal->findChild<QLabel*>("Label1")) {
                    const QString text = label->text();
                    if (text.startsWith("Please browse"))
                        browseColours << label->palette().color(QPalette::Window);
                    if (!text.isEmpty() && (labels.isEmpty() || labels.last() != text)) {
                        labels << text;
                        mute << test::MuteLabels(modal);
                        if (text.startsWith("Imported Roster for June"))
                            test::Shot(modal, "capture-imported");
                        if (onLabel) onLabel(modal, text);
                    }
                }
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                questions << box->windowTitle() + "|" + box->text();
                QAbstractButton* button = box->button(answer);
                if (!button) button = box->button(QMessageBox::Ok);
                if (!button) button = box->buttons().value(0);
                if (button) button->click();
            }
        });
        timer.start();
    }
    bool Saw(const QString& start) const {
        for (const QString& l : labels)
            if (l.startsWith(start)) return true;
        return false;
    }
    // Every status text from the first that begins with `start` on begins with it too.
    bool KeptFrom(const QString& start) const {
        const qsizetype first =
            labels.indexOf(QRegularExpression("^" + QRegularExpression::escape(start)));
        if (first < 0) return false;
        for (qsizetype i = first; i < labels.size(); ++i)
            if (!labels[i].startsWith(start)) return false;
        return true;
    }
};

// Qt's warnings while the capture tests run: the browser engine must start without any
// about how the program set itself up.
QStringList& SetUpWarnings() {
    static QStringList warnings;
    return warnings;
}
QtMessageHandler previousHandler = nullptr;

void RecordSetUpWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains("AA_ShareOpenGLContexts")) SetUpWarnings() << text;
    if (previousHandler) previousHandler(type, context, text);
}

struct CaptureFixture : test::ProgramFolderFixture {
    HttpFixture web;

    CaptureFixture() {
        Write("Settings", "Disclaimer", "True");
        Write("User", "Namecode", "ANOTH");
        Write("User", "FirstName", "ANNE");
        Write("User", "LastName", "O'NEIL & CO");
        Write("Settings", "Tax Year", "10-11");
        Write("Settings", "Tab", "1");
        Write("Options", "MakerSite", web.Url().toStdString());
        Write("Options", "newURL", web.Url("statements.html").toStdString());
        Write("Options", "UpdateLocation", web.Url("update/").toStdString());
        web.Serve("prelogin.php", {"<html><body>Welcome</body></html>"});
    }
};

// Presses "CrewLink Online" and waits (bounded) until the capture and what follows it end.
bool RunCapture(frmMain* window, int limitMs = 60000) {
    bool done = false;
    QTimer::singleShot(0, window, [window, &done] {
        window->CrewLinkButton()->click();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < limitMs) QTest::qWait(50);
    return done;
}

}  // namespace

class CaptureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(RecordSetUpWarnings); }
    void cleanupTestCase() {
        qInstallMessageHandler(previousHandler);
        QCOMPARE(SetUpWarnings(), QStringList());
    }

    void RostersAreCapturedAndImportedAndLogoutEndsTheCapture() {
        // The program starts without the browser engine.
        QVERIFY(!WebEngineLoaded());
        CaptureFixture f;
        f.web.Serve("statements.html",
                    {PageThen("<form action='pkmslogin.form'>User <input name=u></form>",
                              "roster-may.html", 4000)});
        f.web.Serve("roster-may.html", {RosterPage("may-layovers.txt", "roster-june.html")});
        HttpFixture::Page june{RosterPage("june-turnround.txt", "pkmslogout.html")};
        june.delayMs = 1500;  // slow to load
        f.web.Serve("roster-june.html", june);
        f.web.Serve("pkmslogout.html", {"<html><body>You have logged out.</body></html>"});
        auto program = f.Start();
        QVERIFY(program);
        QVERIFY(!WebEngineLoaded());
        QVERIFY(!GraphicsDriverLoaded());
        frmMain* window = program->Window();

        Watcher watch;
        QVERIFY(RunCapture(window));
        QVERIFY(WebEngineLoaded());
        // The names reach the pre-login page encoded, the login page is seen but not stored.
        QVERIFY2(
            f.web.requests.value(0).startsWith("prelogin.php?username=Anne%20O%27neil%20%26%20co"),
            qPrintable(f.web.requests.join(", ")));
        const QByteArray seen = watch.labels.join(" / ").toUtf8();
        QVERIFY2(watch.Saw("Connecting, Please Wait..."), seen.constData());
        QVERIFY2(watch.Saw("Please Login..."), seen.constData());
        QVERIFY2(watch.Saw("Imported Roster for May 10."), seen.constData());
        QVERIFY2(watch.Saw("Imported Roster for June 10."), seen.constData());
        QVERIFY2(watch.Saw("Logging Out/Quitting Browser.  Please Wait..."),
                 qPrintable(watch.labels.join(" / ")));
        QCOMPARE(watch.mute, QStringList());
        // Both rosters were imported when the capture ended, and the folder is gone.
        QVERIFY2(watch.questions.join("\n").contains("May 10") &&
                     watch.questions.join("\n").contains("June 10"),
                 qPrintable(watch.questions.join("\n")));
        QVERIFY(!window->GetSession().TotalsOf(5).uk.empty());
        QVERIFY(!window->GetSession().TotalsOf(6).uk.empty());
        QVERIFY(!QDir(f.home + "/User/temp").exists());
        QVERIFY(window->LastCaptureShownMs() >= 0);
        // No update was offered: the maker's update location has nothing.
        QVERIFY(!window->GetSession().Update().UpdateReady);
    }

    // A roster captured again is as a roster imported again: the month on file stays as it
    // is, its corrections are lost only after a question that names them, and a month whose
    // page was passed twice in one capture is counted and listed once, with no Revert that
    // the user never made.
    void ARosterCapturedAgainChangesNothingAndCountsOnce() {
        CaptureFixture f;
        f.web.Serve("statements.html", {RosterPage("may-layovers.txt", "roster-june.html")});
        f.web.Serve("roster-june.html", {RosterPage("june-turnround.txt", "roster-may.html")});
        f.web.Serve("roster-may.html", {RosterPage("may-layovers.txt", "pkmslogout.html")});
        f.web.Serve("pkmslogout.html", {"<html><body>You have logged out.</body></html>"});
        auto program = f.Start();
        QVERIFY(program);
        frmMain* window = program->Window();
        Session& session = window->GetSession();
        {
            Watcher watch;
            QVERIFY(RunCapture(window));
            const QString report = watch.questions.filter("Import Report|").join("\n");
            QVERIFY2(report.contains("imported 2 rosters") && report.count("May 10") == 1 &&
                         report.count("June 10") == 1 && !report.contains("unchanged"),
                     qPrintable(watch.questions.join("\n")));
            for (const CorrectionEntry& e : session.CorrectionsOf(5))
                QVERIFY(e.kind != CorrectionKind::Revert);
        }
        QVERIFY(session.SaveToDisk().complete);
        // A correction, saved: May's first arrival five minutes later.
        session.SelectMonth(1);  // May, the second month of the tax year
        const std::string arrival = session.ExtractGrid().Cell(1, kColArr);
        QCOMPARE(arrival.size(), size_t(4));
        const std::string corrected = arrival.substr(0, 3) + (arrival[3] == '5' ? "0" : "5");
        QVERIFY(session.CommitEdit(1, kColArr, corrected));
        QVERIFY(session.SaveToDisk().complete);
        const QString logPath = f.home + "/User/10-11/0510.log";
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray savedLog = log.readAll();
        log.close();

        f.web.Serve("statements.html", {RosterPage("may-layovers.txt", "pkmslogout.html")});
        Watcher again;
        again.answer = QMessageBox::No;
        QVERIFY(RunCapture(window));
        const QString asked = again.questions.join("\n");
        QVERIFY2(asked.contains("Roster Unchanged|The roster for May 10 is the one on file.  Read "
                                "it again and discard the 1 correction"),
                 qPrintable(asked));
        QVERIFY2(asked.contains("Import Report|") && asked.contains("May 10") &&
                     asked.contains("unchanged"),
                 qPrintable(asked));
        session.SelectMonth(1);
        QCOMPARE(session.ExtractGrid().Cell(1, kColArr), corrected);
        QVERIFY(!QFile::exists(f.home + "/User/10-11/0510.log.edt"));
        QVERIFY(!QFile::exists(f.home + "/User/10-11/0510.edt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), savedLog);
    }

    void UnreachableStatementsHostQuitsByItself() {
        CaptureFixture f;
        f.Write("Options", "newURL", "http://127.0.0.1:1/statements.html");
        auto program = f.Start();
        QVERIFY(program);
        Watcher watch;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(RunCapture(program->Window()));
        QVERIFY2(watch.Saw("Unable to connect.  Quitting browser"),
                 qPrintable(watch.labels.join(" / ")));
        QVERIFY(clock.elapsed() >= 3000);  // the three seconds with their dots
        QVERIFY(watch.questions.isEmpty());
    }

    // With the portal gone, the browser's error page for the pre-login address completes
    // while the window is quitting: the user still reads "Unable to connect" to the end.
    void StoppedPortalSaysUnableToConnectUntilTheWindowCloses() {
        CaptureFixture f;
        f.Write("Options", "MakerSite", "http://127.0.0.1:1/");
        f.Write("Options", "newURL", "http://127.0.0.1:1/statements.html");
        auto program = f.Start();
        QVERIFY(program);
        Watcher watch;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(RunCapture(program->Window()));
        QVERIFY2(watch.KeptFrom("Unable to connect.  Quitting browser"),
                 qPrintable(watch.labels.join(" / ")));
        QVERIFY(watch.labels.last().endsWith("..."));  // shown to its last dot
        QVERIFY(clock.elapsed() >= 3000);
        QVERIFY2(watch.questions.join("\n").contains("the pre-login page (http://127.0.0.1:1/"),
                 qPrintable(watch.questions.join("\n")));
    }

    // A page that cannot be loaded mid-capture is said on the status line, a logout that
    // cannot reach the portal is told at the end, and what was captured before stays imported.
    // Each page after a roster page shows its words on the button face.
    void FailedPagesAreToldAndCapturedRostersStay() {
        CaptureFixture f;
        f.web.Serve("statements.html", {RosterPage("may-layovers.txt", "index.html")});
        f.web.Serve("index.html", {PageThen("<p>Your statements</p>", "roster-june.html")});
        f.web.Serve("roster-june.html", {RosterPage("june-turnround.txt", "index2.html")});
        f.web.Serve("index2.html",
                    {PageThen("<p>Your statements</p>", "http://127.0.0.1:1/gone.html")});
        auto program = f.Start();
        QVERIFY(program);
        Watcher watch;
        watch.onLabel = [&f](QWidget* window, const QString& label) {
            if (!label.startsWith("Unable to load this page.")) return;
            f.web.Stop();
            QTimer::singleShot(500, window, [window] {
                if (auto* end = window->findChild<QPushButton*>("cmdEndImport")) end->click();
            });
        };
        QVERIFY(RunCapture(program->Window(), 90000));
        const QString seen = watch.labels.join(" / ");
        QVERIFY2(watch.Saw("Imported Roster for May 10."), qPrintable(seen));
        QVERIFY2(watch.Saw("Imported Roster for June 10."), qPrintable(seen));
        QVERIFY2(watch.Saw("Unable to load this page."), qPrintable(seen));
        QVERIFY2(!watch.browseColours.isEmpty(), qPrintable(seen));
        for (const QColor& c : watch.browseColours) QCOMPARE(c, QColor(240, 240, 240));
        const QString asked = watch.questions.join("\n");
        QVERIFY2(asked.contains("CrewLink Online|CrewLink Online could not load these pages:") &&
                     asked.contains("a page of the portal (http://127.0.0.1:1/gone.html)") &&
                     asked.contains("the logout page ("),
                 qPrintable(asked));
        QVERIFY(!program->Window()->GetSession().TotalsOf(5).uk.empty());
        QVERIFY(!program->Window()->GetSession().TotalsOf(6).uk.empty());
    }

    void OfflineStatementsSiteQuits() {
        CaptureFixture f;
        // An empty statements address: the maker's current statements page is opened.
        f.Write("Options", "newURL", "");
        f.web.Serve("currentstatements.php",
                    {"<html><body>CrewLink is unavailable offline.</body></html>"});
        auto program = f.Start();
        QVERIFY(program);
        Watcher watch;
        QVERIFY(RunCapture(program->Window()));
        QVERIFY2(watch.Saw("Unable to connect.  Quitting Browser"),
                 qPrintable(watch.labels.join(" / ")));
        QVERIFY2(f.web.requests.contains("currentstatements.php"),
                 qPrintable(f.web.requests.join(", ")));
        // The address is kept for the run; the stored option is the user's, and stays empty.
        QCOMPARE(program->Context().strURL, f.web.Url("currentstatements.php").toStdString());
        QCOMPARE(f.Stored("Options", "newURL"), std::optional<std::string>(""));
    }

    void AcceptedUpgradeClosesTheWindowWithoutTheStatementsPage() {
        CaptureFixture f;
        const KeyPair keys = GenerateKeyPair();
        f.Write("Options", "UpdateKey", ToBase64(keys.publicKey));
        const QByteArray updater = "#!/bin/sh\n# venquil-update stand-in\n" + QByteArray(2000, '#');
        f.web.Serve("update/venquil-update", {updater, "application/octet-stream"});
        const std::string signature = *SignDetached(
            std::string_view(updater.constData(), size_t(updater.size())), keys.secretKey);
        f.web.Serve(
            "update/venquil-update.sig",
            {QByteArray(signature.data(), int(signature.size())), "application/octet-stream"});
        f.web.Serve("update/update.txt",
                    {"VQok      9990" + QByteArray("    850000"), "text/plain"});
        f.web.Serve("statements.html", {"<html><body>Statements</body></html>"});
        auto program = f.Start();
        QVERIFY(program);
        QPointer<frmMain> window = program->Window();
        Watcher watch;
        QVERIFY(RunCapture(window));
        const QString asked = watch.questions.join("\n");
        QVERIFY2(asked.contains("Upgrade Available...|Would you like to download and install this "
                                "upgrade now? (Less than 3 minute(s) using a 56k modem)."),
                 qPrintable(asked));
        QVERIFY(watch.Saw("Preparing for upgrade.  Quitting browser"));
        QVERIFY(!f.web.requests.contains("statements.html"));
        QVERIFY(window->GetSession().Update().UpdateReady);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
        QVERIFY(QFileInfo(f.home + "/venquil-update").isExecutable());
    }
};

VENQUIL_GUI_TEST(CaptureTest);

#include "test_capture.moc"
