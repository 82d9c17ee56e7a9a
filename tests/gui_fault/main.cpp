// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The write-fault tests of the desktop program. Started with VENQUIL_GUI_FAULT_STEP set, the
// program is the child the tests start: one main window run through that step (with the
// fault library preloaded). Otherwise it runs the tests, which need a display for their
// children (xvfb-run -a).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "window_scenario.h"

int main(int argc, char** argv) {
    if (const char* step = std::getenv("VENQUIL_GUI_FAULT_STEP")) {
        QApplication app(argc, argv);
        app.setApplicationName("Venquil");
        return venquil::fault::RunWindowScenario(QString::fromUtf8(step));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
