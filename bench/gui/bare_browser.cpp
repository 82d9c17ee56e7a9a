// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// venquil_bare_browser: the yardstick for the capture's browser start. A plain program that
// loads a module holding nothing but a QWebEngineView (with an off-the-record profile, as the
// capture has), built the same way as venquil's browser module, and prints the time from
// loading the module to a page served on 127.0.0.1 loaded. By default it makes the shared
// OpenGL context at its start, as Qt's documentation has programs do (before the clock
// starts); with --context-at-load the module makes it, as venquil's does.
#include <QApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "../../tests/gui/http_fixture.h"

int main(int argc, char** argv) {
    const bool contextAtLoad = argc > 1 && std::strcmp(argv[1], "--context-at-load") == 0;
    if (!contextAtLoad) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    venquil::test::HttpFixture web;
    web.Serve("prelogin.php", {"<html><body>Welcome</body></html>"});
    QTimer::singleShot(1000, [&] {
        QElapsedTimer clock;
        clock.start();
        QLibrary module(QCoreApplication::applicationDirPath() + "/libvenquil_bare_browser.so");
        using Open = void (*)(const QString&, bool, const std::function<void()>&);
        auto open = reinterpret_cast<Open>(module.resolve("BareBrowserOpen"));
        if (!open) {
            std::fprintf(stderr, "%s\n", qPrintable(module.errorString()));
            QCoreApplication::exit(1);
            return;
        }
        open(web.Url("prelogin.php?username=bench"), contextAtLoad, [clock] {
            std::printf("first_page_ms=%lld\n", static_cast<long long>(clock.elapsed()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
    return app.exec();
}
