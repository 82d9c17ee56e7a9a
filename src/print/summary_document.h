// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tax-year summary page as a rich-text document: the template (title, month headings,
// the "Non-" / "UK" and "UK" labels) filled with the texts BuildSummaryValues makes, and the
// one procedure that puts it on paper, for the summary window, the preview's print job and
// the PDF pack alike.
#pragma once

#include <QRectF>
#include <memory>

#include "output/summary.h"

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace venquil {

// The template filled in: the tax year after "TAX YEAR", the Non-UK values on the line after
// the "Non-" / "UK" label, the UK values after the last "UK", then the proportion and the
// credit line. Tab stops every half inch put each value under its month heading. Laid out
// for the screen (no paint device); PaintSummaryPage lays out a copy for paper.
std::unique_ptr<QTextDocument> BuildSummaryDocument(const SummaryDocument& values);

// Draws `doc` into `pageRectInDevicePixels` on an active painter whose device has
// `deviceDpi` dots to the inch. A copy is laid out for the device, so type keeps its size in
// points and the tab stops their half inch; what does not fit on the page is cut off.
void PaintSummaryPage(QTextDocument& doc, QPainter& painter, const QRectF& pageRectInDevicePixels,
                      qreal deviceDpi);

// One print job of the summary on `device` (a printer or a PDF writer whose page layout the
// caller has set), on the printable area of one sheet. Throws std::runtime_error when the
// device cannot be painted on.
void PrintSummary(QTextDocument& doc, QPagedPaintDevice& device);

}  // namespace venquil
