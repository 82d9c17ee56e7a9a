// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/app/application_setup.h"

#include <QApplication>

#include "gui/util/version.h"

namespace venquil {

void SetUpApplication() {
    QApplication::setApplicationName("Venquil");
    // No display name: on X11 and Wayland Qt appends it to every window title
    // ("Continue? — Venquil"), and the captions are meant to read as written.
    QApplication::setDesktopFileName("venquil");
    QApplication::setWindowIcon(AppIcon());
}

}  // namespace venquil
