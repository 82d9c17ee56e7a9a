// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Shown and idle" for the desktop benchmark: the first paint of a window, then one turn of
// the event loop with nothing queued before it. Both benchmark programs use the same test, so
// their figures are taken at the same point.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>

namespace venquil::bench {

// Watches every widget of the application for the first paint of one inside `isWindow`'s
// window; `idle` runs once, from the event loop, after that paint has finished. The child
// widgets of a main window can cover it entirely, so the paint looked for is that of any
// widget in the window, not of the window itself.
class FirstPaintThenIdle : public QObject {
public:
    FirstPaintThenIdle(std::function<bool(QWidget*)> isWindow, std::function<void()> idle)
        : isWindow_(std::move(isWindow)), idle_(std::move(idle)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (isWindow_(widget->window())) {
                painted_ = true;
                QCoreApplication::instance()->removeEventFilter(this);
                QTimer::singleShot(0, this, [this] { idle_(); });
            }
        }
        return false;
    }

private:
    std::function<bool(QWidget*)> isWindow_;
    std::function<void()> idle_;
    bool painted_ = false;
};

inline double Milliseconds(qint64 nanoseconds) {
    return double(nanoseconds) / 1e6;
}

// The last line the benchmark script waits for; the program then idles until it is ended.
inline void SayReady() {
    std::printf("ready\n");
    std::fflush(stdout);
}

}  // namespace venquil::bench
