// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/schedule_page.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/prompts.h"
#include "util/grid_columns.h"

namespace venquil {
namespace {

constexpr int kTableCols = kScheduleCols - 1;  // the schedule without its separator column
constexpr double kGap = 0.07;                  // above the totals, above and below the last row
constexpr double kTextDrop = 0.01;
constexpr double kEpsilon = 1e-9;

// The printed table's column for a schedule column: those after the separator move left.
constexpr int TableColumn(ScheduleColumn c) {
    return c > kSeparatorCol ? c - 1 : c;
}

// ScheduleTableView: column j of the printed table in a grid with or without the separator.
int GridColumn(const TextGrid& g, int j) {
    return (g.Cols() > kTableCols && j >= kSeparatorCol) ? j + 1 : j;
}

// Runs one drawing step; a failure is reported and drawing goes on.
void Step(const PrintJob& job, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        if (job.onError) job.onError(std::string(kAppTitle), e.what());
    } catch (...) {
        if (job.onError) job.onError(std::string(kAppTitle), "Unknown error");
    }
}

// Height of `n` rows of a sheet, the closing gaps included.
double SheetHeight(int n, bool closing, double rowPitch) {
    return n * rowPitch + (closing ? 3 * kGap : 0.0);
}

}  // namespace

PageValues PageValuesOf(const PrinterMetrics& printer) {
    PageValues v;
    v.LeftMargin = printer.offX;
    const double right = printer.paperWidth - printer.offX - printer.printableWidth;
    if (right > v.LeftMargin) v.LeftMargin = right;
    v.TableWidth = printer.paperWidth - 2 * v.LeftMargin - 0.02;
    return v;
}

PreviewFit FitPreviewPage(double areaWidth, double areaHeight, const PrinterMetrics& printer) {
    PreviewFit fit{areaWidth, areaHeight, 0};
    if (printer.paperWidth <= 0 || printer.paperHeight <= 0) return fit;
    const double hr = areaHeight / printer.paperHeight;
    const double wr = areaWidth / printer.paperWidth;
    if (hr < wr) {
        fit.width = printer.paperWidth * hr;
        fit.PreviewScale = hr;
    } else {
        fit.height = printer.paperHeight * wr;
        fit.PreviewScale = wr;
    }
    return fit;
}

std::vector<SchedulePage> PaginateSchedule(const TextGrid& schedule, double rowPitch, double top,
                                           double usableHeight) {
    const int R = schedule.Rows();
    const bool hasClosing = R >= 5;
    SchedulePage whole;
    whole.closing = hasClosing;
    for (int r = 0; r < R; ++r) whole.rows.push_back(r);

    const double room = usableHeight - top;
    // A sheet must hold the headings, one duty row and the closing rows; on a sheet too
    // small for that the month is drawn whole, as nothing better can be done.
    if (!hasClosing || rowPitch <= 0 || !(room > 0) ||
        SheetHeight(R, true, rowPitch) <= room + kEpsilon ||
        SheetHeight(6, true, rowPitch) > room + kEpsilon)
        return {whole};

    const int perSheet = static_cast<int>(std::floor(room / rowPitch + kEpsilon));
    std::vector<SchedulePage> pages;
    int next = 1;               // the first body row not yet placed
    const int bodyEnd = R - 4;  // rows [1, bodyEnd) are the body
    while (true) {
        const int remaining = bodyEnd - next;
        SchedulePage page;
        page.rows.push_back(0);
        if (SheetHeight(1 + remaining + 4, true, rowPitch) <= room + kEpsilon) {
            for (int r = next; r < R; ++r) page.rows.push_back(r);
            page.closing = true;
            pages.push_back(std::move(page));
            return pages;
        }
        // Fill the sheet, leaving at least one body row to stand with the closing rows.
        int take = std::min(remaining - 1, perSheet - 1);
        take = std::max(take, 1);
        for (int r = next; r < next + take; ++r) page.rows.push_back(r);
        next += take;
        pages.push_back(std::move(page));
    }
}

std::string PrintingErrorMessage(const std::string& source, const std::string& description) {
    return "Venquil encountered printing errors.  The program will continue but may not work "
           "properly.  You should email the following Information to      " +
           std::string(kSupportAddress) + "\r\n\r\n" + source + " Sub:    PrintRoutine.\r\n" +
           description;
}

int PrintRoutine(DrawingSurface& s, double p, const PrintJob& job) {
    static const TextGrid kEmpty;
    const TextGrid& g = job.schedule ? *job.schedule : kEmpty;
    const int R = g.Rows();
    const double offX = job.onPrinter ? job.printer.offX : 0.0;
    const double left = job.page.LeftMargin;
    const double cw = job.page.TableWidth / kTableCols;
    const auto X = [&](double x) { return (x - offX) * p; };
    const auto Y = [&](double y) { return y * p; };

    double savedSize = 8 * p;
    double titleHeight = 0;
    Step(job, [&] { savedSize = s.FontSize(); });
    if (job.text.printHeader) {
        Step(job, [&] {
            s.SetFontSize(16 * p);
            titleHeight = 1.1 * s.TextHeight("ABCDE") / p;
        });
    }
    const double rowPitch = RowPitchOf(job.printer);
    const double top = 0.5 + titleHeight;
    const std::vector<SchedulePage> pages =
        PaginateSchedule(g, rowPitch, top, job.printer.printableHeight);
    const std::string credit = "Produced using " + std::string(kAppTitle) + " for " +
                               job.text.firstName + " " + job.text.lastName + ".";

    for (size_t sheet = 0; sheet < pages.size(); ++sheet) {
        if (job.sheet >= 0 && static_cast<size_t>(job.sheet) != sheet) continue;
        if (job.sheet < 0 && sheet > 0) Step(job, [&] { s.NewPage(); });
        const SchedulePage& page = pages[sheet];
        const int n = static_cast<int>(page.rows.size());

        Step(job, [&] { s.Clear(); });
        Step(job, [&] { s.SetFontSize(8 * p); });
        Step(job, [&] { s.DrawText(X(left), Y(top - rowPitch), credit); });
        if (job.text.printHeader) {
            Step(job, [&] {
                s.SetFontSize(16 * p);
                const double tw = s.TextWidth(job.text.monthCaption);
                s.DrawText(s.Width() / 2 - offX - tw / 2, Y(0.5), job.text.monthCaption);
            });
        }
        Step(job, [&] { s.SetFontSize(8 * p); });

        // y(i): the rule above sheet row i; the closing rows are set 0.07 inch apart.
        const auto y = [&](int i) {
            int gaps = 0;
            if (page.closing)
                for (int k : {n - 3, n - 1, n})
                    if (k <= i) ++gaps;
            return top + i * rowPitch + kGap * gaps;
        };
        for (int i = 0; i <= n; ++i) {
            Step(job,
                 [&] { s.DrawLine(X(left), Y(y(i)), X(left + job.page.TableWidth), Y(y(i))); });
            if (i == n) break;
            const int r = page.rows[i];
            const bool lastRow = page.closing && r == R - 1;
            for (int j = 0; j < kTableCols; ++j) {
                if (page.closing && r == R - 3 && j == TableColumn(kSchedDate)) continue;
                // The last row draws its label and each group's total once.
                if (lastRow && j != TableColumn(kSchedFlightNo) &&
                    j != TableColumn(kSchedUkDebrief) && j != TableColumn(kSchedIntDebrief))
                    continue;
                Step(job, [&] {
                    const std::string& text = g.At(r, GridColumn(g, j));
                    s.SetBold(g.RowHas(r, TextGrid::kBold));
                    s.SetFontSize((lastRow ? 11 : 8) * p);
                    const double tw = s.TextWidth(text) / p;
                    s.DrawText(X(left + j * cw + (cw - tw) / 2), Y(y(i) + kTextDrop), text);
                });
            }
        }
        Step(job, [&] {
            s.SetBold(false);
            s.SetFontSize(savedSize);
        });

        for (int j = 0; j <= kTableCols; ++j) {
            int end = n;
            if (page.closing) {
                // The label columns stay open through the closing rows; the rules inside
                // the UK and INT groups stop at the totals; the groups' edges run down.
                if (j == TableColumn(kSchedFlightNo) || j == TableColumn(kSchedDestination))
                    end = n - 4;
                else if (j != TableColumn(kSchedDate) && j != TableColumn(kSchedUkReport) &&
                         j != TableColumn(kSchedIntReport) && j != kTableCols)
                    end = n - 2;
            }
            Step(job, [&] {
                const double x = X(left + j * cw);
                s.DrawLine(x, Y(top), x, Y(y(std::max(end, 0))));
            });
        }
    }
    // The title was measured before the sheets: a sheet the month does not have (a preview
    // asking past the last) draws nothing, and the size goes back all the same.
    Step(job, [&] {
        s.SetBold(false);
        s.SetFontSize(savedSize);
    });
    return static_cast<int>(pages.size());
}

}  // namespace venquil
