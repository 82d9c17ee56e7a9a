// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where dialogs open: centred on the window that owns them, or on the screen.
#pragma once

class QWidget;

namespace venquil {

// Centres `window` (its frame) on the window of `over`, or on the available area of the
// screen when `over` is null or hidden. Called from a dialog's showEvent.
void CentreOn(QWidget* window, const QWidget* over);

}  // namespace venquil
