// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// venquil_start_probe: venquil's own start (Program::Start on the program folder named by
// VENQUIL_HOME, with the settings file named by VENQUIL_SETTINGS), timed from the outside.
// It watches the splash and the main window through their events and signals:
//
//   slide-in ended ── load ──▶ first event turn ... minimum wait, slide-out ... splash hidden
//   ── main window shown ──▶ first paint ──▶ first idle turn
//
// and prints one line of figures, then "ready", then runs until it is ended. The load runs
// inside the splash without turning the event loop, so a zero timer posted when the slide-in
// ends fires as soon as the load has returned. The splash's minimum time and slide-out lie
// between "load" and "show" and are left out of "ready_ms".
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <string>

#include "gui/app/application_setup.h"
#include "gui/app/program_folder.h"
#include "gui/app/splash_window.h"
#include "gui/ui/main_window.h"
#include "ready_signal.h"

using namespace venquil;

namespace {

// Moments since the probe started, in nanoseconds; -1 until seen.
struct Moments {
    qint64 startCalled = -1;
    qint64 splashShown = -1;
    qint64 slidIn = -1;
    qint64 loadReturned = -1;
    qint64 splashHidden = -1;
    qint64 idle = -1;
};

// Finds the splash when it is first shown and follows it until it is hidden.
class SplashWatch : public QObject {
public:
    SplashWatch(const QElapsedTimer& clock, Moments& at) : clock_(clock), at_(at) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* splash = qobject_cast<frmSplash*>(watched);
        if (!splash) return false;
        if (event->type() == QEvent::Show && at_.splashShown < 0) {
            at_.splashShown = clock_.nsecsElapsed();
            connect(splash, &frmSplash::slidIn, this, [this] {
                at_.slidIn = clock_.nsecsElapsed();
                QTimer::singleShot(0, this, [this] { at_.loadReturned = clock_.nsecsElapsed(); });
            });
        } else if (event->type() == QEvent::Hide && at_.splashShown >= 0 && at_.splashHidden < 0) {
            at_.splashHidden = clock_.nsecsElapsed();
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }

private:
    const QElapsedTimer& clock_;
    Moments& at_;
};

double Between(qint64 from, qint64 to) {
    return from < 0 || to < 0 ? -1.0 : bench::Milliseconds(to - from);
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    SetUpApplication();

    const ProgramFolderChoice folder = ProgramFolderOfThisRun();
    if (folder.folder.empty()) {
        std::fprintf(stderr, "venquil_start_probe: %s\n", folder.problem.c_str());
        return 1;
    }

    Moments at;
    SplashWatch splash(clock, at);
    bench::FirstPaintThenIdle ready([](QWidget* w) { return qobject_cast<frmMain*>(w) != nullptr; },
                                    [&] {
                                        at.idle = clock.nsecsElapsed();
                                        app.exit(0);
                                    });

    Program program({folder.folder, 0, std::nullopt});
    at.startCalled = clock.nsecsElapsed();
    if (!program.Start()) {
        std::fprintf(stderr, "venquil_start_probe: the start ended before the main window\n");
        return 1;
    }
    app.exec();  // until the main window is shown and idle

    const double load = Between(at.slidIn, at.loadReturned);
    const double show = Between(at.splashHidden, at.idle);
    if (load < 0 || show < 0 || at.loadReturned > at.splashHidden) {
        std::fprintf(stderr, "venquil_start_probe: the splash or the main window was not seen\n");
        return 1;
    }
    // What the load found: the tax year and how many of its months hold a schedule.
    const Session& session = program.Window()->GetSession();
    int months = 0;
    for (int m = 1; m <= 12; ++m) months += session.TotalsOf(m).empty() ? 0 : 1;

    std::printf(
        "ready_ms=%.1f load_ms=%.1f show_ms=%.1f splash_excluded_ms=%.1f before_splash_ms=%.1f "
        "slide_in_ms=%.1f total_ms=%.1f tax_year=%s months=%d\n",
        load + show, load, show, Between(at.loadReturned, at.splashHidden),
        Between(at.startCalled, at.splashShown), Between(at.splashShown, at.slidIn),
        Between(0, at.idle), program.Context().TaxYearLabel.c_str(), months);
    bench::SayReady();
    const int code = app.exec();
    program.Terminate();
    return code;
}
