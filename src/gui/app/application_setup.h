// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the desktop program tells Qt about itself before its first window: its name, the
// desktop entry it belongs to and its icon.
#pragma once

namespace venquil {

// Call once, right after the QApplication is made. Window titles stay exactly as each window
// writes them: no name is set that the platform would append to every title.
void SetUpApplication();

}  // namespace venquil
