// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A month's tax schedule as a printed page: the page metrics shared by the printer and the
// preview, and the one drawing procedure (PrintRoutine) that lays the schedule grid out on
// any DrawingSurface. Everything here is in inches; the surfaces turn inches into their
// own device units.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "util/text_grid.h"

namespace venquil {

// Where a page is drawn: the printer (or a PDF) page, or the preview page.
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // The surface's own size in its own inches (printer: the printable area).
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    virtual void Clear() {}
    virtual double FontSize() const = 0;  // points
    virtual void SetFontSize(double points) = 0;
    virtual void SetBold(bool bold) = 0;
    // Extents of a string (Windows-1252 bytes) in the current font, in surface inches.
    virtual double TextWidth(std::string_view text) = 0;
    virtual double TextHeight(std::string_view text) = 0;
    // A string whose top-left corner is at (x, y).
    virtual void DrawText(double x, double y, std::string_view text) = 0;
    // A line one device pixel wide in the foreground colour.
    virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;
    // The next sheet of a printer; the preview draws one page at a time and ignores it.
    virtual void NewPage() {}
};

// What the printer says of its sheet, in inches, in its current (landscape) orientation.
struct PrinterMetrics {
    double paperWidth = 11.69;  // PW, the whole sheet
    double paperHeight = 8.27;  // PH
    double printableWidth = 11.19;
    double printableHeight = 7.77;
    double offX = 0.25;  // the unprintable strip at the left edge
    // Height of "ABCDE" in the printer's 8-point type: the row pitch is always measured on
    // the printer, so that the preview shows the printed rows.
    double textHeight8 = 0.124;
};

// The page values kept by the preview window between drawings.
struct PageValues {
    double LeftMargin = 0;
    double TableWidth = 0;
};

// The table sits centred on the sheet: the wider of the two unprintable side strips on
// both sides, less 0.02 inch.
PageValues PageValuesOf(const PrinterMetrics& printer);

// Fits the sheet into a preview area of `areaWidth` × `areaHeight` inches, keeping one of
// the area's dimensions: the preview page's size and the scale PreviewScale.
struct PreviewFit {
    double width = 0;
    double height = 0;
    double PreviewScale = 0;
};
PreviewFit FitPreviewPage(double areaWidth, double areaHeight, const PrinterMetrics& printer);

// What a schedule page shows besides the grid.
struct PageText {
    bool printHeader = false;  // "Print Month/Year Header on Tax Schedules"
    std::string monthCaption;  // CurrentMonthYear, such as "April 10"
    std::string firstName, lastName;
};

// Rows of the schedule grid on one sheet. Row 0 (the headings) opens every sheet; the four
// closing rows stay together on the last.
struct SchedulePage {
    std::vector<int> rows;
    bool closing = false;  // the sheet ends with the closing rows
};

// The sheets a month takes. A month whose table fits in `usableHeight` (the printable
// height) is one sheet, laid out exactly as it always was; a longer month continues on
// further sheets rather than running off the bottom.
std::vector<SchedulePage> PaginateSchedule(const TextGrid& schedule, double rowPitch, double top,
                                           double usableHeight);

// Reports a failed drawing step: its source and description. Drawing goes on after it.
using PrintErrorHandler =
    std::function<void(const std::string& source, const std::string& description)>;

// The text of the message that reports a failed drawing step.
std::string PrintingErrorMessage(const std::string& source, const std::string& description);

struct PrintJob {
    const TextGrid* schedule = nullptr;  // the full grid, separator column included
    PrinterMetrics printer;
    PageValues page;
    PageText text;
    // Draw this sheet of the month only (the preview); -1 draws every sheet, starting a new
    // page between them (the printer).
    int sheet = -1;
    // Shift by the printer's left offset: true on the printer, false on the preview.
    bool onPrinter = true;
    PrintErrorHandler onError;
};

// Draws the month on `surface` at scale `p` (1 on the printer). Every step is guarded:
// a failing step is reported through job.onError and the next step still runs. The
// surface's font size is as it was found afterwards. Returns the number of sheets the
// month takes.
int PrintRoutine(DrawingSurface& surface, double p, const PrintJob& job);

// The row pitch of a schedule page: 1.3 times the printer's text height at 8 points.
inline double RowPitchOf(const PrinterMetrics& printer) {
    return 1.3 * printer.textHeight8;
}

}  // namespace venquil
