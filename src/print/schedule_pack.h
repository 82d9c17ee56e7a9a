// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Printing schedule pages and the summary onto a paged device (a printer or a PDF writer):
// the device's metrics as the page layout needs them, one job of any number of months and
// the summary, and the year's pack written as one PDF file.
#pragma once

#include <QRectF>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/schedule_page.h"
#include "output/year_glance.h"
#include "print/painter_surface.h"

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QTextDocument;

namespace venquil {

// The sheet of a paged device in its current layout, in inches, with the row pitch
// measured in the device's own 8-point type.
PrinterMetrics MetricsOf(QPagedPaintDevice& device);

// Turns the device's page to landscape when it is not.
void MakeLandscape(QPagedPaintDevice& device);

// One print job of one sheet on `device`: `paint` draws into the printable area (device
// pixels, at the device's resolution). Throws std::runtime_error, naming `what` ("The
// summary"), when the device cannot be started or does not finish the page.
void PrintOneSheet(QPagedPaintDevice& device, const std::string& what,
                   const std::function<void(QPainter&, const QRectF&, qreal dpi)>& paint);

// One print job on a paged device: months and the summary, each starting a new sheet.
// Nothing reaches the device until the first page; End finishes the document.
class PrintJobWriter {
public:
    explicit PrintJobWriter(QPagedPaintDevice& device, PrintErrorHandler onError = {});
    ~PrintJobWriter();
    PrintJobWriter(const PrintJobWriter&) = delete;
    PrintJobWriter& operator=(const PrintJobWriter&) = delete;

    // Draws a month (one or more sheets); throws std::runtime_error when the device cannot
    // be painted on at all.
    void AddMonth(const TextGrid& schedule, const PageText& text);
    // The summary as a sheet of its own.
    void AddSummary(QTextDocument& summary);
    // The year at a glance as a sheet of its own.
    void AddYearPage(const YearGlance& year);
    // Ends the document; true when anything was printed.
    bool End();
    int Sheets() const { return sheets_; }

private:
    void StartSheet();

    QPagedPaintDevice& device_;
    PrintErrorHandler onError_;
    std::unique_ptr<QPainter> painter_;
    TextMeasures measures_;  // what the pages measured, for the pages after them
    int sheets_ = 0;
};

// A month of the pack: its caption ("April 10") and schedule.
struct PackMonth {
    std::string caption;
    const TextGrid* schedule = nullptr;
};

struct PdfPack {
    std::vector<PackMonth> months;  // in the order printed
    QTextDocument* summary = nullptr;
    const YearGlance* year = nullptr;  // the year at a glance, after the summary
    PageText text;                     // names and the month-title option
    QString title;                     // the document's title
    QString author;                    // the user's names
};

// Writes the pack as one PDF (A4 landscape, the fonts embedded, real text) by
// WriteOutputFile's rule (an ordinary file atomically: it is either the whole new pack or
// untouched). Throws std::runtime_error naming
// the file and the reason when it cannot be written.
void WritePdfPack(const PdfPack& pack, const std::filesystem::path& path,
                  PrintErrorHandler onError = {});

// The page layout of the PDF files Venquil writes: A4 landscape with a quarter-inch margin,
// as an office printer would print it.
void SetUpPdfPage(QPagedPaintDevice& device);

}  // namespace venquil
