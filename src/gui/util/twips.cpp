// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/util/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace venquil {

namespace {

qreal LogicalDpi(const QWidget* widget) {
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    // With no screen to ask, 96 DPI is assumed.
    if (!screen) return 96.0;
    return screen->logicalDotsPerInchX();
}

}  // namespace

int TwipsToPixels(int twips, const QWidget* widget) {
    // At 96 DPI, 1440 twips give 96 pixels and 60 twips give 60*96/1440=4. At 120 DPI, 400 twips
    // give 33.33, which rounds to 33.
    return int(std::lround(twips * LogicalDpi(widget) / kTwipsPerInch));
}

QSize TwipsToPixels(int widthTwips, int heightTwips, const QWidget* widget) {
    return QSize(TwipsToPixels(widthTwips, widget), TwipsToPixels(heightTwips, widget));
}

// Each of the four values is converted and rounded on its own.
QRect TwipsRect(int left, int top, int width, int height, const QWidget* widget) {
    return QRect(QPoint(TwipsToPixels(left, widget), TwipsToPixels(top, widget)),
                 TwipsToPixels(width, height, widget));
}

}  // namespace venquil
