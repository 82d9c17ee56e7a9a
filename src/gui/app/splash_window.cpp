// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/app/splash_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "app/prompts.h"
#include "gui/util/colours.h"
#include "gui/util/guards.h"
#include "gui/util/twips.h"
#include "print/fonts.h"
#include "print/text_codec.h"

namespace venquil {

namespace {

void WaitProcessingEvents(int ms) {
    // Zero or a negative wait returns at once. Otherwise a local event loop runs until a
    // single-shot timer quits it, so painting and input go on while the time passes.
    if (ms <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

SplashClock SplashClock::Real() {
    return {[] {
                // The static timer is shared by every Real clock and starts on the first read, so
                // all of them count from that moment.
                static QElapsedTimer since;
                if (!since.isValid()) since.start();
                return since.elapsed();
            },
            WaitProcessingEvents};
}

frmSplash::frmSplash(const AppVersion& version, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("frmSplash");
    // The splash appears without taking activation from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(TwipsToPixels(6660, 3450, this));
    // autoFillBackground is needed for the palette's Window colour to paint the background behind
    // the labels.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours::LightYellow());
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    auto* picture = new QLabel(this);
    picture->setPixmap(AppIcon().pixmap(QSize(128, 128)));
    picture->setAlignment(Qt::AlignCenter);
    picture->setAccessibleName("Venquil picture");

    lblProductName_ = new QLabel(FromCore(kAppTitle), this);
    lblProductName_->setObjectName("lblProductName");
    lblProductName_->setFont(NamedFont("Arial", 32.25, true, true));
    lblProductName_->setAlignment(Qt::AlignCenter);
    lblProductName_->setStyleSheet(
        "background-color: rgb(168, 176, 251); color: rgb(255, 255, 192); padding: 2px 14px;");

    auto* lblForCrew = new QLabel("For Non-Resident Flight Crew", this);
    lblForCrew->setObjectName("lblLicenseTo");
    lblForCrew->setFont(NamedFont("Arial", 12, true));
    lblForCrew->setAlignment(Qt::AlignCenter);

    lblPlatform_ = new QLabel(QSysInfo::prettyProductName(), this);
    lblPlatform_->setObjectName("lblPlatform");
    lblPlatform_->setFont(NamedFont("Arial", 10));
    lblPlatform_->setAlignment(Qt::AlignCenter);
    lblPlatform_->setWordWrap(true);

    lblVersion_ = new QLabel(VersionLine(version), this);
    lblVersion_->setObjectName("lblVersion");
    lblVersion_->setFont(NamedFont("Arial", 12, true));
    lblVersion_->setAlignment(Qt::AlignCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addStretch(2);
    texts->addWidget(lblProductName_);
    texts->addSpacing(4);
    texts->addWidget(lblForCrew);
    texts->addStretch(3);
    texts->addWidget(lblPlatform_);
    texts->addWidget(lblVersion_);
    texts->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 12, 22, 12);
    layout->setSpacing(18);
    layout->addWidget(picture);
    layout->addLayout(texts, 1);
}

QString frmSplash::PlatformLine() const {
    return lblPlatform_->text();
}

QString frmSplash::VersionText() const {
    return lblVersion_->text();
}

void frmSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(colours::Periwinkle(), 3));
    // Inset by 1 and -2 so the 3-pixel pen stays inside the widget on all four edges.
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

void frmSplash::Step(int x) {
    move(x, y());
    // repaint draws at once, and processEvents lets the move reach the screen. The sleep blocks
    // the thread between steps; at an interval of 0 it is skipped.
    repaint();
    QCoreApplication::processEvents();
    if (stepIntervalMs_ > 0) QThread::msleep(static_cast<unsigned long>(stepIntervalMs_));
}

void frmSplash::SlideIn() {
    const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = scr->geometry();
    const int step = std::max(1, TwipsToPixels(kStepTwips, this));
    // Worked example: a 1920-pixel-wide screen and a 444-pixel splash give centred = 738. With
    // 17-pixel steps the last step lands at 731, since 748 would pass the centre, so the splash
    // stops short of the exact middle.
    const int centred = area.width() / 2 - width() / 2;
    move(area.x(), area.y() + (area.height() - height()) / 2);
    show();
    Step(area.x());
    for (int left = step; left <= centred; left += step) Step(area.x() + left);
    emit slidIn();
}

void frmSplash::SlideOut() {
    emit slidingOut();
    const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = scr->geometry();
    const int step = std::max(1, TwipsToPixels(kStepTwips, this));
    const int limit = area.width() + TwipsToPixels(200, this);
    // The slide starts one step right of where SlideIn left the splash and ends once its left edge
    // is past the screen width plus 200 twips, well off the right side.
    for (int left = x() - area.x() + step; left <= limit; left += step) Step(area.x() + left);
    hide();
    QCoreApplication::processEvents();
}

void frmSplash::ShowWhile(const std::function<void()>& load) {
    const WaitCursor busy;  // however ShowWhile is left
    SlideIn();
    // The time is read after the slide-in, so the time spent sliding doesn't count towards the
    // minimum.
    const qint64 slidInAt = clock_.nowMs();
    try {
        if (load) load();
    } catch (...) {
        // On a failed load the splash is hidden without sliding out, and the same exception is
        // rethrown.
        hide();
        throw;
    }
    // Waits the remainder plus one millisecond, then measures again. If the load took 1000 ms, it
    // waits 1501 ms and the loop ends. A clock that moves forward 2500 ms on each read, such as
    // the quick-splash clock, never waits.
    for (qint64 shown = 0; (shown = clock_.nowMs() - slidInAt) < kMinimumShownMs;)
        clock_.wait(int(kMinimumShownMs - shown) + 1);
    SlideOut();
}

}  // namespace venquil
