// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening a file or folder with the program the desktop chooses for it.
#pragma once

#include <QString>

class QWidget;

namespace venquil {

// Opens `path`, a file or a folder, as a double-click on the desktop would. A system without
// an opener (a minimal Debian has no xdg-open) would open nothing and say nothing: then a
// message names the path so that the user can open it themselves. False when nothing opened.
bool OpenWithDesktop(const QString& path, QWidget* parent = nullptr);

}  // namespace venquil
