// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The colours the windows share.
#pragma once

#include <QColor>

namespace venquil::colours {

inline QColor LightYellow() {
    return QColor(255, 255, 192);
}  // splash, About, selected rank
inline QColor Periwinkle() {
    return QColor(168, 176, 251);
}  // the title and list texts
inline QColor PaleYellow() {
    return QColor(252, 248, 201);
}  // the month list
inline QColor RowHighlight() {
    return QColor(251, 166, 225);
}  // a row under correction
inline QColor Corrected() {
    return QColor(255, 226, 160);
}  // a cell changed by hand
inline QColor RosterLine() {
    return QColor(255, 240, 140);
}  // the roster line a row came from

}  // namespace venquil::colours
