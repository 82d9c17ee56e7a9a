// The splash: where it slides, what it says, and that it stays at least 2.5 seconds after
// it has slid in however fast the load is, and as long as a slower load takes.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSysInfo>
#include <QTest>
#include <stdexcept>

#include "gui/app/splash_window.h"
#include "gui/app/twips.h"
#include "support.h"

using namespace venquil;

namespace {

// Processes events for at least `ms` (timers alone may fire a little early).
void Wait(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) QTest::qWait(10);
}

}  // namespace

class SplashTest : public QObject {
    Q_OBJECT

private slots:
    void ItSaysWhatItIsForWhereItRunsAndItsVersion() {
        frmSplash splash(AppVersion{1, 18, 1036});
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
        splash.SetStepInterval(0);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int step = TwipsToPixels(frmSplash::kStepTwips, &splash);
        QVector<int> lefts;
        QObject::connect(&splash, &frmSplash::slidIn, [&] { lefts << splash.x(); });

        splash.SlideIn();
        QVERIFY(splash.isVisible());
        const int centred = screen.width() / 2 - splash.width() / 2;
        QCOMPARE(splash.y(), screen.y() + (screen.height() - splash.height()) / 2);
        QVERIFY(splash.x() <= centred);
        QVERIFY(splash.x() + step > centred);
        QCOMPARE((splash.x() - screen.x()) % step, 0);  // it got there in whole steps from 0
        venquil::test::Shot(&splash, "splash");

        splash.SlideOut();
        QVERIFY(!splash.isVisible());
        const int limit = screen.width() + TwipsToPixels(200, &splash);
        QVERIFY(splash.x() - screen.x() <= limit);
        QVERIFY(splash.x() - screen.x() + step > limit);
    }

    void StaysAtLeastTheMinimumAfterSlidingInWhenTheLoadIsFast() {
        frmSplash splash;
        QElapsedTimer sinceSlidIn;
        qint64 shownFor = -1;
        bool loadedAfterSlideIn = false;
        QObject::connect(&splash, &frmSplash::slidIn, [&] { sinceSlidIn.start(); });
        QObject::connect(&splash, &frmSplash::slidingOut,
                         [&] { shownFor = sinceSlidIn.elapsed(); });
        splash.ShowWhile([&] { loadedAfterSlideIn = sinceSlidIn.isValid(); });
        QVERIFY(loadedAfterSlideIn);
        QVERIFY2(shownFor >= frmSplash::kMinimumShownMs, qPrintable(QString::number(shownFor)));
        QVERIFY(!splash.isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void ALongerLoadKeepsItUpUntilTheLoadEnds() {
        frmSplash splash;
        QElapsedTimer sinceSlidIn;
        qint64 loadEnded = -1, slideOutStarted = -1;
        Qt::CursorShape pointerDuringLoad = Qt::ArrowCursor;
        QObject::connect(&splash, &frmSplash::slidIn, [&] { sinceSlidIn.start(); });
        QObject::connect(&splash, &frmSplash::slidingOut,
                         [&] { slideOutStarted = sinceSlidIn.elapsed(); });
        splash.ShowWhile([&] {
            if (QGuiApplication::overrideCursor())
                pointerDuringLoad = QGuiApplication::overrideCursor()->shape();
            Wait(frmSplash::kMinimumShownMs + 600);
            loadEnded = sinceSlidIn.elapsed();
        });
        QCOMPARE(pointerDuringLoad, Qt::WaitCursor);
        QVERIFY(loadEnded >= frmSplash::kMinimumShownMs + 600);
        QVERIFY(slideOutStarted >= loadEnded);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void AFailingLoadTakesTheSplashAndTheBusyPointerAway() {
        frmSplash splash;
        splash.SetStepInterval(0);
        bool thrown = false;
        try {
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
