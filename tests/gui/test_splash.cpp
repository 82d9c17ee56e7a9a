// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The splash: where it slides, what it says, and that it stays at least 2.5 seconds after
// it has slid in however fast the load is, and as long as a slower load takes.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSysInfo>
#include <QTest>
#include <stdexcept>

#include "gui/app/splash_window.h"
#include "gui/util/twips.h"
#include "support.h"

using namespace venquil;

namespace {

// A clock that moves only when the splash waits on it (or a test's load moves it), so the
// minimum time is checked without spending it.
struct FakeClock {
    // Any start value works, since the tests only take differences from the slide-in time; it
    // stays non-negative, unlike the -1 the tests use for an event not yet seen.
    qint64 now = 1000;
    // Each wait the splash asks for, in milliseconds and in order; empty means it never waited.
    QVector<int> waits;

    // Builds a SplashClock from a reader of now and a waiter; both capture this, so the splash
    // reads and moves this object's fields.
    SplashClock Clock() {
        return {[this] { return now; },
                [this](int ms) {
                    waits << ms;
                    // A wait costs no real time: the clock jumps by the full amount at once.
                    now += ms;
                    // Runs pending events as a real wait would, so slide steps and signals queued
                    // meanwhile are delivered.
                    QCoreApplication::processEvents();
                }};
    }
};

}  // namespace

class SplashTest : public QObject {
    Q_OBJECT

private slots:
    void ItSaysWhatItIsForWhereItRunsAndItsVersion() {
        // The version shown keeps only the first two numbers: 1, 18, 1036 reads as Version 1.18.
        frmSplash splash(AppVersion{1, 18, 1036});
        // The design size of 6660 by 3450 twips, converted to pixels for the screen the splash is
        // on.
        QCOMPARE(splash.size(), TwipsToPixels(6660, 3450, &splash));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(splash.palette().color(QPalette::Window), QColor(255, 255, 192));
        auto* name = splash.findChild<QLabel*>("lblProductName");
        QVERIFY(name);
        QCOMPARE(name->text(), QString("Venquil"));
        QVERIFY(name->font().bold() && name->font().italic());
        QCOMPARE(name->font().pointSizeF(), 32.25);
        bool crewLine = false;
        for (auto* l : splash.findChildren<QLabel*>())
            crewLine = crewLine || l->text() == "For Non-Resident Flight Crew";
        QVERIFY(crewLine);
        QCOMPARE(splash.VersionText(), QString("Version 1.18"));
        QVERIFY(!splash.PlatformLine().isEmpty());
        QCOMPARE(splash.PlatformLine(), QSysInfo::prettyProductName());
    }

    void SlidesInToTheCentreAndOutPastTheRightEdge() {
        frmSplash splash;
        // An interval of 0 lets the slide run its steps without pausing between them.
        splash.SetStepInterval(0);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int step = TwipsToPixels(frmSplash::kStepTwips, &splash);
        QVector<int> lefts;
        QObject::connect(&splash, &frmSplash::slidIn, [&] { lefts << splash.x(); });

        splash.SlideIn();
        QVERIFY(splash.isVisible());
        // For example, a 1920-pixel screen and a 444-pixel splash give 960 - 222 = 738; with
        // 15-pixel steps the splash stops at 735, the last whole step not past it.
        const int centred = screen.width() / 2 - splash.width() / 2;
        QCOMPARE(splash.y(), screen.y() + (screen.height() - splash.height()) / 2);
        QVERIFY(splash.x() <= centred);
        QVERIFY(splash.x() + step > centred);
        QCOMPARE((splash.x() - screen.x()) % step, 0);  // it got there in whole steps from 0
        venquil::test::Shot(&splash, "splash");

        splash.SlideOut();
        QVERIFY(!splash.isVisible());
        // The slide out ends at the last whole step not beyond the screen's width plus 200 twips,
        // with the splash hidden.
        const int limit = screen.width() + TwipsToPixels(200, &splash);
        QVERIFY(splash.x() - screen.x() <= limit);
        QVERIFY(splash.x() - screen.x() + step > limit);
    }

    void StaysAtLeastTheMinimumAfterSlidingInWhenTheLoadIsFast() {
        frmSplash splash;
        splash.SetStepInterval(0);
        FakeClock clock;
        splash.SetClock(clock.Clock());
        qint64 slidInAt = -1, shownFor = -1;
        bool loadedAfterSlideIn = false;
        QObject::connect(&splash, &frmSplash::slidIn, [&] { slidInAt = clock.now; });
        QObject::connect(&splash, &frmSplash::slidingOut, [&] { shownFor = clock.now - slidInAt; });
        // The load only notes whether slidIn has already fired, which shows that ShowWhile slides
        // in before it runs the load.
        splash.ShowWhile([&] { loadedAfterSlideIn = slidInAt >= 0; });
        QVERIFY(loadedAfterSlideIn);
        QVERIFY(!clock.waits.isEmpty());  // it waited on its clock, processing events
        // The load takes no clock time, so the 2500 ms between slidIn and slidingOut can only come
        // from the splash's own waits.
        QVERIFY2(shownFor >= 2500, qPrintable(QString::number(shownFor)));
        QVERIFY(!splash.isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void ALongerLoadKeepsItUpUntilTheLoadEnds() {
        frmSplash splash;
        splash.SetStepInterval(0);
        FakeClock clock;
        splash.SetClock(clock.Clock());
        qint64 slidInAt = -1, loadEnded = -1, slideOutStarted = -1;
        // Starts as the arrow so the compare below fails if no override cursor was set during the
        // load.
        Qt::CursorShape pointerDuringLoad = Qt::ArrowCursor;
        QObject::connect(&splash, &frmSplash::slidIn, [&] { slidInAt = clock.now; });
        QObject::connect(&splash, &frmSplash::slidingOut,
                         [&] { slideOutStarted = clock.now - slidInAt; });
        splash.ShowWhile([&] {
            if (QGuiApplication::overrideCursor())
                pointerDuringLoad = QGuiApplication::overrideCursor()->shape();
            QVERIFY(splash.isVisible());
            // The load moves the fake clock itself: 3100 ms after slide-in, 600 past the 2500 ms
            // minimum.
            clock.now += 3100;  // a load of 3.1 seconds
            loadEnded = clock.now - slidInAt;
        });
        QCOMPARE(pointerDuringLoad, Qt::WaitCursor);
        QCOMPARE(loadEnded, qint64(3100));
        QVERIFY(slideOutStarted >= loadEnded);
        QVERIFY(clock.waits.isEmpty());  // past the minimum already: no wait on top
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void AFailingLoadTakesTheSplashAndTheBusyPointerAway() {
        frmSplash splash;
        splash.SetStepInterval(0);
        bool thrown = false;
        try {
            // The exception comes out of ShowWhile to the caller; the splash must still end hidden
            // and the busy pointer gone.
            splash.ShowWhile([] { throw std::runtime_error("LHCodes.txt cannot be read"); });
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(!splash.isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

VENQUIL_GUI_TEST(SplashTest);
#include "test_splash.moc"
