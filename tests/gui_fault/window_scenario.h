// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The child side of the desktop program's write-fault tests (see window_scenario.cpp).
#pragma once

#include <QString>

namespace venquil::fault {

// Runs the main window through `step` ("save", "close", "taxyear" or "capture") in the program
// folder of VENQUIL_HOME; needs a QApplication. Returns the process's exit status (0: the run got
// to its end).
int RunWindowScenario(const QString& step);

}  // namespace venquil::fault
