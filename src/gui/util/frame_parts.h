// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the main window's frames (the folder chooser and the options) share: the title strip,
// bold text on the selection colour like a window caption inside the window, and Tab
// keeping to the frame's own controls while it is open.
#pragma once

#include <QLabel>
#include <QList>
#include <QString>

namespace venquil {

QLabel* MakeFrameCaption(const QString& text, const QString& objectName, QWidget* parent);

// The frame's focusNextPrevChild: moves the focus along `order` (enabled, visible controls
// only), round from the last to the first. False when the frame's base class should act.
bool MoveFocusWithinFrame(QWidget* frame, const QList<QWidget*>& order, bool next);

}  // namespace venquil
