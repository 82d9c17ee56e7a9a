// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Sizes and positions laid out in twips (1440 to the inch), converted through the logical
// DPI of the screen the widget is on, so a layout keeps its proportions at any scale.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace venquil {

inline constexpr int kTwipsPerInch = 1440;

// Pixels for `twips` on the screen of `widget` (the primary screen when it has none).
int TwipsToPixels(int twips, const QWidget* widget = nullptr);
QSize TwipsToPixels(int widthTwips, int heightTwips, const QWidget* widget = nullptr);
QRect TwipsRect(int left, int top, int width, int height, const QWidget* widget = nullptr);

}  // namespace venquil
