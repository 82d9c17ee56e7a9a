// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/util/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace venquil {

void CentreOn(QWidget* window, const QWidget* over) {
    // Only the top-level window of `over` counts, so passing a child widget centres on its whole
    // window.
    const QWidget* owner = over ? over->window() : nullptr;
    QRect area;
    if (owner && owner->isVisible()) {
        area = owner->frameGeometry();
    } else if (const QScreen* scr =
                   window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        area = scr->availableGeometry();
    } else {
        return;
    }
    QRect frame = window->frameGeometry();
    // Frame geometry includes the title bar, so the whole window is centred and not just its
    // contents.
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

}  // namespace venquil
