// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The year at a glance on paper: one landscape page of the tax year's months as stacked UK
// and Non-UK bars with the proportion as it builds up, the table of the months' figures and
// the day counts. The print preview's job, the PDF pack and the Year at a Glance window's
// Print all draw it here, from the same YearGlance the window shows.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <optional>

#include "output/year_glance.h"

class QPagedPaintDevice;
class QPainter;

namespace venquil {

// The colours of the year's charts, on screen and on paper: UK time, Non-UK time and the
// proportion line. Dark enough to print in grey and tell apart.
inline QColor UkTimeColour() {
    return QColor(0x2f, 0x5f, 0x9e);
}
inline QColor NonUkTimeColour() {
    return QColor(0xe0, 0x8a, 0x1e);
}
inline QColor ProportionColour() {
    return QColor(0x20, 0x20, 0x20);
}

// "Tax Year 2010-11".
QString TaxYearTitle(const YearGlance& year);
// "Year at a Glance - Tax Year 2010-11".
QString YearPageTitle(const YearGlance& year);
// A proportion as the status bar shows it ("40.00%"); empty for none.
QString PercentText(const std::optional<float>& fraction);

// Draws the page into `pageRectInDevicePixels` on an active painter whose device has
// `deviceDpi` dots to the inch. Throws std::runtime_error when the painter is not open.
void PaintYearPage(const YearGlance& year, QPainter& painter, const QRectF& pageRectInDevicePixels,
                   qreal deviceDpi);

// One print job of the page on `device` (a printer or a PDF writer whose layout the caller
// has set), landscape. Throws std::runtime_error when the device cannot be painted on.
void PrintYearPage(const YearGlance& year, QPagedPaintDevice& device);

}  // namespace venquil
