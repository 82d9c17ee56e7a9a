// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The schedule page as PrintRoutine lays it out, measured on a surface that records what
// is drawn: page values, rules, which cells are drawn, the credit line and the title, the
// continuation of a long month, and the failing step that lets drawing go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "output/schedule_page.h"
#include "util/grid_columns.h"

namespace venquil {
namespace {

struct DrawnText {
    double x, y, size;
    bool bold;
    std::string text;
    int sheet;
};
struct DrawnLine {
    double x1, y1, x2, y2;
    int sheet;
};

// Characters 0.6 em wide, lines 1.12 em high: close to Arial, and exact to reason about.
class RecordingSurface : public DrawingSurface {
public:
    double width = 11.19, height = 7.77;
    std::vector<DrawnText> texts;
    std::vector<DrawnLine> lines;
    int sheet = 0;
    int failLines = 0;  // this many DrawLine calls throw first

    double Width() const override { return width; }
    double Height() const override { return height; }
    double FontSize() const override { return size_; }
    void SetFontSize(double points) override { size_ = points; }
    void SetBold(bool bold) override { bold_ = bold; }
    double TextWidth(std::string_view text) override { return text.size() * 0.6 * size_ / 72; }
    double TextHeight(std::string_view) override { return 1.12 * size_ / 72; }
    void DrawText(double x, double y, std::string_view text) override {
        texts.push_back({x, y, size_, bold_, std::string(text), sheet});
    }
    void DrawLine(double x1, double y1, double x2, double y2) override {
        if (failLines > 0) {
            --failLines;
            throw std::runtime_error("The printer is not available.");
        }
        lines.push_back({x1, y1, x2, y2, sheet});
    }
    void NewPage() override { ++sheet; }

    std::vector<DrawnText> Find(const std::string& text) const {
        std::vector<DrawnText> found;
        for (const auto& t : texts)
            if (t.text == text) found.push_back(t);
        return found;
    }

private:
    double size_ = 10;
    bool bold_ = false;
};

// A schedule as the schedule build leaves it: headings, a blank row, `duties` duty rows and
// the four closing rows.
TextGrid Schedule(int duties) {
    TextGrid g(2 + duties + 4, kScheduleCols);
    for (int c = 0; c < kScheduleCols; ++c) g.Cell(0, c) = kScheduleHeadings[c];
    g.SetRowFlag(0, TextGrid::kBold);
    for (int r = 0; r < duties; ++r) {
        g.Cell(2 + r, kSchedDate) = "D" + std::to_string(r + 1);
        g.Cell(2 + r, kSchedFlightNo) = "BA" + std::to_string(100 + r);
        g.Cell(2 + r, kSchedIntReport) = "1:00";
    }
    const int R = g.Rows();
    for (int c = 0; c < kScheduleCols; ++c) {
        if (c == kSeparatorCol) continue;
        g.Cell(R - 4, c) = g.Cell(R - 2, c) = " ";
    }
    g.Cell(R - 3, kSchedDate) = g.Cell(R - 3, kSchedFlightNo) = "Column Totals:";
    g.Cell(R - 3, kSchedIntReport) = std::to_string(duties) + ":00";
    g.Cell(R - 1, kSchedDate) = g.Cell(R - 1, kSchedFlightNo) = "Monthly Total Duty Time:";
    for (int c = kSchedUkReport; c < kScheduleCols; ++c) {
        if (c == kSeparatorCol) continue;
        g.Cell(R - 1, c) =
            c < kSeparatorCol ? "UK:   0:00" : "Non-UK:   " + std::to_string(duties) + ":00";
    }
    return g;
}

PrintJob Job(const TextGrid& g, bool header = false) {
    PrintJob job;
    job.schedule = &g;
    job.printer = PrinterMetrics{11.69, 8.27, 11.19, 7.77, 0.25, 0.124};
    job.page = PageValuesOf(job.printer);
    job.text = {header, "April 10", "Jane", "Smith"};
    return job;
}

TEST(SchedulePage, PageValuesCentreTheTableOnTheSheet) {
    struct Case {
        PrinterMetrics printer;
        double left, table;
    } cases[] = {
        {{11.69, 8.27, 11.19, 7.77, 0.25, 0.12}, 0.25, 11.17},
        {{11.69, 8.27, 11.19, 7.77, 0.20, 0.12}, 0.30, 11.07},  // wider strip at the right
        {{11.69, 8.27, 11.69, 8.27, 0.00, 0.12}, 0.00, 11.67},  // no unprintable margin
    };
    for (const Case& c : cases) {
        const PageValues v = PageValuesOf(c.printer);
        EXPECT_NEAR(v.LeftMargin, c.left, 1e-9);
        EXPECT_NEAR(v.TableWidth, c.table, 1e-9);
    }
    const PrinterMetrics a4{11.69, 8.27, 11.19, 7.77, 0.25, 0.12};
    // A wide area keeps its height; a tall one its width.
    PreviewFit wide = FitPreviewPage(20, 8.27 / 2, a4);
    EXPECT_NEAR(wide.PreviewScale, 0.5, 1e-9);
    EXPECT_NEAR(wide.width, 11.69 / 2, 1e-9);
    EXPECT_NEAR(wide.height, 8.27 / 2, 1e-9);
    PreviewFit tall = FitPreviewPage(11.69 / 4, 20, a4);
    EXPECT_NEAR(tall.PreviewScale, 0.25, 1e-9);
    EXPECT_NEAR(tall.height, 8.27 / 4, 1e-9);
}

TEST(SchedulePage, CreditLineTableAndTitleStandWhereMeasured) {
    const TextGrid g = Schedule(3);
    const double pitch = 1.3 * 0.124;
    for (bool header : {false, true}) {
        SCOPED_TRACE(header ? "title on" : "title off");
        RecordingSurface s;
        ASSERT_EQ(PrintRoutine(s, 1.0, Job(g, header)), 1);
        const double titleHeight = header ? 1.1 * 1.12 * 16 / 72 : 0.0;
        const double top = 0.5 + titleHeight;
        // The top rule, from the left margin less the printer's offset.
        ASSERT_FALSE(s.lines.empty());
        EXPECT_NEAR(s.lines[0].y1, top, 1e-9);
        EXPECT_NEAR(s.lines[0].x1, 0.0, 1e-9);
        EXPECT_NEAR(s.lines[0].x2, 11.17, 1e-9);
        const auto credit = s.Find("Produced using Venquil for Jane Smith.");
        ASSERT_EQ(credit.size(), 1u);
        EXPECT_NEAR(credit[0].x, 0.0, 1e-9);
        EXPECT_NEAR(credit[0].y, top - pitch, 1e-9);
        EXPECT_DOUBLE_EQ(credit[0].size, 8);
        const auto title = s.Find("April 10");
        if (header) {
            ASSERT_EQ(title.size(), 1u);
            EXPECT_NEAR(title[0].y, 0.5, 1e-9);
            EXPECT_DOUBLE_EQ(title[0].size, 16);
            const double tw = 8 * 0.6 * 16 / 72;
            EXPECT_NEAR(title[0].x, 11.19 / 2 - 0.25 - tw / 2, 1e-9);
        } else {
            EXPECT_TRUE(title.empty());
        }
        // The surface's font size is as it was.
        EXPECT_DOUBLE_EQ(s.FontSize(), 10);
    }
}

TEST(SchedulePage, CellsAreCentredAndTheClosingRowsShowTheirTextsOnce) {
    const TextGrid g = Schedule(2);  // R = 8
    RecordingSurface s;
    PrintRoutine(s, 1.0, Job(g));
    const double cw = 11.17 / 15, pitch = 1.3 * 0.124;

    // A cell of column j on the printer: LeftMargin - offX + j cw + (cw - tw) / 2.
    const auto flight = s.Find("BA100");
    ASSERT_EQ(flight.size(), 1u);
    EXPECT_NEAR(flight[0].x, 0.25 - 0.25 + cw + (cw - 5 * 0.6 * 8 / 72) / 2, 1e-9);
    EXPECT_NEAR(flight[0].y, 0.5 + 2 * pitch + 0.01, 1e-9);
    EXPECT_FALSE(flight[0].bold);
    EXPECT_TRUE(s.Find("Date")[0].bold);
    // The separator column is not a table column: "INT Report" is column 9.
    const auto intReport = s.Find("INT Report");
    ASSERT_EQ(intReport.size(), 1u);
    EXPECT_NEAR(intReport[0].x, 9 * cw + (cw - 10 * 0.6 * 8 / 72) / 2, 1e-9);

    const auto totals = s.Find("Column Totals:");
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_NEAR(totals[0].x, cw + (cw - 14 * 0.6 * 8 / 72) / 2, 1e-9);
    EXPECT_NEAR(totals[0].y, 0.5 + 5 * pitch + 0.07 + 0.01, 1e-9);  // a gap above the totals

    std::vector<DrawnText> last;
    for (const auto& t : s.texts)
        if (t.y > totals[0].y + 0.01 && t.text != " ") last.push_back(t);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0].text, "Monthly Total Duty Time:");
    EXPECT_EQ(last[1].text, "UK:   0:00");
    EXPECT_EQ(last[2].text, "Non-UK:   2:00");
    for (const auto& t : last) {
        EXPECT_DOUBLE_EQ(t.size, 11);
        EXPECT_NEAR(t.y, 0.5 + 7 * pitch + 0.14 + 0.01, 1e-9);
    }
    for (const auto& t : s.texts)
        if (t.y < totals[0].y + 0.01 && t.text.rfind("Produced", 0) != 0) {
            EXPECT_DOUBLE_EQ(t.size, 8) << t.text;
        }
}

TEST(SchedulePage, RulesCloseTheTableAndOpenTheLabelArea) {
    const TextGrid g = Schedule(2);  // R = 8
    RecordingSurface s;
    PrintRoutine(s, 1.0, Job(g));
    const double pitch = 1.3 * 0.124, cw = 11.17 / 15;
    const auto y = [&](int i) { return 0.5 + i * pitch + 0.07 * ((i >= 5) + (i >= 7) + (i >= 8)); };
    std::vector<DrawnLine> horizontal, vertical;
    for (const auto& l : s.lines) (l.y1 == l.y2 ? horizontal : vertical).push_back(l);
    ASSERT_EQ(horizontal.size(), 9u);
    for (int i = 0; i <= 8; ++i) EXPECT_NEAR(horizontal[i].y1, y(i), 1e-9) << i;
    ASSERT_EQ(vertical.size(), 16u);
    for (int j = 0; j <= 15; ++j) {
        SCOPED_TRACE(j);
        EXPECT_NEAR(vertical[j].x1, j * cw, 1e-9);
        EXPECT_NEAR(vertical[j].y1, 0.5, 1e-9);
        const double end = (j == 0 || j == 3 || j == 9 || j == 15) ? y(8)
                           : (j == 1 || j == 2)                    ? y(4)
                                                                   : y(6);
        EXPECT_NEAR(vertical[j].y2, end, 1e-9);
    }
}

TEST(SchedulePage, PreviewIsThePrintedPageScaledWithoutTheOffset) {
    const TextGrid g = Schedule(2);
    RecordingSurface printer, preview;
    PrintRoutine(printer, 1.0, Job(g));
    PrintJob job = Job(g);
    job.onPrinter = false;
    PrintRoutine(preview, 0.5, job);
    ASSERT_EQ(printer.texts.size(), preview.texts.size());
    for (size_t i = 0; i < printer.texts.size(); ++i) {
        EXPECT_NEAR(preview.texts[i].x, (printer.texts[i].x + 0.25) * 0.5, 1e-9);
        EXPECT_NEAR(preview.texts[i].y, printer.texts[i].y * 0.5, 1e-9);
        EXPECT_DOUBLE_EQ(preview.texts[i].size, printer.texts[i].size * 0.5);
    }
}

TEST(SchedulePage, LongMonthContinuesWithHeadingsAndKeepsClosingRowsTogether) {
    const TextGrid g = Schedule(60);  // R = 66: more than an A4 landscape sheet holds
    const int R = g.Rows();
    RecordingSurface s;
    const int sheets = PrintRoutine(s, 1.0, Job(g));
    ASSERT_EQ(sheets, 2);
    EXPECT_EQ(s.sheet, 1);  // one new page between the two

    for (int sheet = 0; sheet < 2; ++sheet) {
        SCOPED_TRACE(sheet);
        int headings = 0, credits = 0;
        double lowest = 0;
        for (const auto& t : s.texts) {
            if (t.sheet != sheet) continue;
            headings += t.text == "Flight No.";
            credits += t.text == "Produced using Venquil for Jane Smith.";
        }
        for (const auto& l : s.lines)
            if (l.sheet == sheet) lowest = std::max({lowest, l.y1, l.y2});
        EXPECT_EQ(headings, 1);
        EXPECT_EQ(credits, 1);
        EXPECT_LE(lowest, 7.77);  // nothing runs off the printable area
    }
    // Every duty row is printed once, in order, and the closing rows stand on the last sheet.
    std::vector<std::string> duties;
    for (const auto& t : s.texts)
        if (t.text.rfind("BA", 0) == 0) duties.push_back(t.text);
    ASSERT_EQ(duties.size(), 60u);
    for (int r = 0; r < 60; ++r) EXPECT_EQ(duties[r], "BA" + std::to_string(100 + r));
    for (const char* closing : {"Column Totals:", "Monthly Total Duty Time:"}) {
        const auto found = s.Find(closing);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].sheet, 1);
    }
    // The first sheet is filled and ruled to its last row, the rule closing it.
    const auto pages = PaginateSchedule(g, 1.3 * 0.124, 0.5, 7.77);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(pages[0].closing);
    EXPECT_TRUE(pages[1].closing);
    EXPECT_EQ(pages[1].rows.front(), 0);
    EXPECT_EQ(pages[1].rows.back(), R - 1);
    EXPECT_GE(pages[1].rows.size(), 6u);  // a duty row stands with the closing rows

    // The preview shows one sheet at a time.
    RecordingSurface second;
    PrintJob job = Job(g);
    job.sheet = 1;
    job.onPrinter = false;
    EXPECT_EQ(PrintRoutine(second, 1.0, job), 2);
    EXPECT_EQ(second.sheet, 0);
    EXPECT_EQ(second.Find("Monthly Total Duty Time:").size(), 1u);
    EXPECT_TRUE(second.Find("BA100").empty());
}

TEST(SchedulePage, MonthThatFitsKeepsOneSheetAndTinyPagesDoNotLoop) {
    for (int duties : {0, 1, 30}) {
        const TextGrid g = Schedule(duties);
        const auto pages = PaginateSchedule(g, 1.3 * 0.124, 0.5, 7.77);
        ASSERT_EQ(pages.size(), 1u) << duties;
        EXPECT_EQ(int(pages[0].rows.size()), g.Rows());
    }
    // A sheet that cannot hold even headings, a duty and the closing rows: drawn whole.
    EXPECT_EQ(PaginateSchedule(Schedule(60), 1.3 * 0.124, 0.5, 1.0).size(), 1u);
    EXPECT_EQ(PaginateSchedule(Schedule(60), 0, 0.5, 7.77).size(), 1u);
    EXPECT_EQ(PaginateSchedule(TextGrid(), 0.16, 0.5, 7.77).size(), 1u);
    // A very long month: every sheet within the page.
    const TextGrid huge = Schedule(400);
    const auto pages = PaginateSchedule(huge, 1.3 * 0.124, 0.5, 7.77);
    size_t rows = 0;
    for (const auto& page : pages) {
        rows += page.rows.size() - 1;
        EXPECT_LE(0.5 + page.rows.size() * 1.3 * 0.124 + (page.closing ? 0.21 : 0), 7.77 + 1e-9);
    }
    EXPECT_EQ(rows, size_t(huge.Rows() - 1));
}

TEST(SchedulePage, FailingStepIsReportedAndDrawingGoesOn) {
    const TextGrid g = Schedule(2);
    RecordingSurface s;
    s.failLines = 2;
    PrintJob job = Job(g);
    std::vector<std::string> reports;
    job.onError = [&](const std::string& source, const std::string& description) {
        reports.push_back(PrintingErrorMessage(source, description));
    };
    PrintRoutine(s, 1.0, job);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0],
              "Venquil encountered printing errors.  The program will continue but may not work "
              "properly.  You should email the following Information to      "
              "support@venquil.co.uk\r\n\r\nVenquil Sub:    PrintRoutine.\r\n"
              "The printer is not available.");
    EXPECT_EQ(s.lines.size(), 9u + 16u - 2u);
    EXPECT_EQ(s.Find("Monthly Total Duty Time:").size(), 1u);
}

}  // namespace
}  // namespace venquil
