// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// venquil_capture_probe: the first online capture of venquil, timed. It starts the program
// on the program folder named by VENQUIL_HOME (settings by VENQUIL_SETTINGS), serves the
// maker's pre-login page and a logout page on 127.0.0.1, presses "CrewLink Online" and
// prints the time from the press to the browser window shown and to the pre-login page
// loaded (the browser module and Qt WebEngine loaded on the way), then the resident memory
// before and after.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "../../tests/gui/http_fixture.h"
#include "app/dates.h"
#include "app/ini_settings_store.h"
#include "gui/app/program_folder.h"
#include "gui/ui/main_window.h"

using namespace venquil;

namespace {

long RssKib() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    test::HttpFixture web;
    web.Serve("prelogin.php", {"<html><body>Welcome</body></html>"});
    // The statements page logs out at once, so the capture ends by itself.
    web.Serve("pkmslogout.html", {"<html><body>Logged out</body></html>"});
    {
        IniSettingsStore store(
            std::filesystem::path(qEnvironmentVariable("VENQUIL_SETTINGS").toStdString()));
        store.Write("Options", "MakerSite", web.Url().toStdString());
        store.Write("Options", "newURL", web.Url("pkmslogout.html").toStdString());
        store.Write("Options", "UpdateLocation", web.Url("update/").toStdString());
    }
    Program::Options options;
    options.programFolder = ProgramFolderOfThisRun().folder;
    Program program(options);
    if (!program.Start()) return 1;
    frmMain* window = program.Window();
    long before = -1, after = -1;
    QTimer::singleShot(1000, window, [&] {
        before = RssKib();
        window->CrewLinkButton()->click();  // returns when the capture has ended
        after = RssKib();
        std::printf("shown_ms=%lld first_page_ms=%lld rss_before_kib=%ld rss_after_kib=%ld\n",
                    static_cast<long long>(window->LastCaptureShownMs()),
                    static_cast<long long>(window->LastCaptureFirstPageMs()), before, after);
        std::fflush(stdout);
        QCoreApplication::exit(window->LastCaptureFirstPageMs() >= 0 ? 0 : 1);
    });
    return app.exec();
}
