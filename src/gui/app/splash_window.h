// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmSplash: the borderless window shown while the main window loads. It slides in from the
// left edge of the screen to the centre, stays at least 2.5 seconds after it got there
// however fast the load is, and slides out to the right.
#pragma once

#include <QWidget>
#include <functional>

#include "gui/util/version.h"

class QLabel;

namespace venquil {

// Where the splash reads the time and how it lets it pass: a steady millisecond count and a
// wait that processes window events meanwhile. The real ones unless a test gives its own.
struct SplashClock {
    std::function<qint64()> nowMs;
    std::function<void(int ms)> wait;

    static SplashClock Real();
};

class frmSplash : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumShownMs = 2500;
    static constexpr int kStepTwips = 250;

    explicit frmSplash(const AppVersion& version = CurrentVersion(), QWidget* parent = nullptr);

    // Shows the window at the left edge of the screen, vertically centred, and moves it right
    // in steps of 250 twips, redrawing after each, while the next step stays at or left of
    // the centred position. Returns when it is there.
    void SlideIn();
    // Moves on right in the same steps until past the screen's right edge plus 200 twips,
    // then hides the window.
    void SlideOut();

    // Start-up with the splash: busy pointer, slide in, run `load` (the main window's load),
    // keep processing window events until kMinimumShownMs have passed since the slide-in
    // ended, slide out, normal pointer. When `load` throws, the splash goes and the pointer
    // is restored before the exception goes on.
    void ShowWhile(const std::function<void()>& load);

    // Pause between two steps of a slide, so the movement can be seen (0 for none).
    void SetStepInterval(int ms) { stepIntervalMs_ = ms; }
    // The clock the minimum time is measured and waited on.
    void SetClock(SplashClock clock) { clock_ = std::move(clock); }

    QString PlatformLine() const;
    QString VersionText() const;

signals:
    void slidIn();      // the slide-in has ended: the minimum time starts now
    void slidingOut();  // the slide-out starts

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Step(int x);

    int stepIntervalMs_ = 8;
    SplashClock clock_ = SplashClock::Real();
    QLabel* lblProductName_ = nullptr;
    QLabel* lblPlatform_ = nullptr;
    QLabel* lblVersion_ = nullptr;
};

}  // namespace venquil
