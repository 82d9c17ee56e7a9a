// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// venquil_empty_window: the yardstick of the desktop benchmark. An empty QMainWindow program
// built as venquil is (same flags, same Qt modules), placed and shown as venquil places and
// shows its main window at a first start: maximised, returning to three quarters of the
// screen, centred (which is also the size it gets on a display with no window manager to
// maximise it). It prints "ready" once the window is painted and the event loop is idle,
// then runs until it is ended.
#include <QApplication>
#include <QMainWindow>
#include <QScreen>

#include "ready_signal.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Venquil");

    QMainWindow window;
    window.setWindowTitle("Venquil");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect normal(QPoint(), area.size() * 3 / 4);
    normal.moveCenter(area.center());
    window.setGeometry(normal);

    venquil::bench::FirstPaintThenIdle ready([&window](QWidget* w) { return w == &window; },
                                             [] { venquil::bench::SayReady(); });
    window.showMaximized();
    return app.exec();
}
