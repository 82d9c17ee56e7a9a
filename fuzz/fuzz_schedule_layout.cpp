// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A schedule grid of any size with any cell texts through PrintRoutine, on a recording
// surface and on the real painter surface (a small image, and now and then a PDF), with the
// offscreen platform. The input also chooses the sheet's metrics, the scale, bold rows, the
// header and the names. Laying out must neither crash nor hang; the sheets must take every
// row once, with the headings on each and no sheet of a continued month running off the
// bottom; and the surface's font size must be as it was found.
#include <fuzzer/FuzzedDataProvider.h>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "output/schedule_page.h"
#include "print/painter_surface.h"

using namespace venquil;

namespace {

// Text 0.05 inch a character at 8 points, 0.12 inch high; keeps every call.
class RecordingSurface final : public DrawingSurface {
public:
    RecordingSurface(double width, double height) : width_(width), height_(height) {}
    double Width() const override { return width_; }
    double Height() const override { return height_; }
    double FontSize() const override { return size_; }
    void SetFontSize(double points) override {
        FUZZ_CHECK(std::isfinite(points));
        size_ = points;
    }
    void SetBold(bool) override {}
    double TextWidth(std::string_view text) override { return 0.05 * text.size() * size_ / 8; }
    double TextHeight(std::string_view) override { return 0.12 * size_ / 8; }
    void DrawText(double x, double y, std::string_view) override {
        FUZZ_CHECK(std::isfinite(x) && std::isfinite(y));
        ++texts;
    }
    void DrawLine(double x1, double y1, double x2, double y2) override {
        FUZZ_CHECK(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) &&
                   std::isfinite(y2));
        lowest = std::max({lowest, y1, y2});
    }
    void NewPage() override { ++newPages; }

    int texts = 0, newPages = 0;
    double lowest = 0;

private:
    double width_, height_;
    double size_ = 10;
};

double Inches(FuzzedDataProvider& in, double low, double high) {
    return low + (high - low) * in.ConsumeProbability<double>();
}

void CheckPages(const std::vector<SchedulePage>& pages, const TextGrid& g, double pitch, double top,
                double usable) {
    FUZZ_CHECK(!pages.empty());
    std::vector<int> seen(static_cast<size_t>(g.Rows()), 0);
    for (const SchedulePage& page : pages) {
        if (g.Rows() > 0) FUZZ_CHECK(!page.rows.empty() && page.rows.front() == 0);
        for (size_t i = 0; i < page.rows.size(); ++i) {
            const int r = page.rows[i];
            FUZZ_CHECK(r >= 0 && r < g.Rows());
            if (i > 0) FUZZ_CHECK(r > page.rows[i - 1]);
            ++seen[static_cast<size_t>(r)];
        }
        // A month that goes on over sheets keeps every sheet inside the printable height.
        if (pages.size() > 1)
            FUZZ_CHECK(top + page.rows.size() * pitch + (page.closing ? 0.21 : 0) <= usable + 1e-6);
    }
    for (int r = 1; r < g.Rows(); ++r) FUZZ_CHECK(seen[static_cast<size_t>(r)] == 1);
    if (g.Rows() > 0) FUZZ_CHECK(seen[0] == static_cast<int>(pages.size()));
    if (g.Rows() >= 5) FUZZ_CHECK(pages.back().closing);
}

void DrawOnImage(const PrintJob& job, double p) {
    QImage image(360, 260, QImage::Format_RGB32);
    image.setDotsPerMeterX(1200);  // about 30 dots an inch: a small page
    image.setDotsPerMeterY(1200);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterSurface surface(painter, QSizeF(image.width() / 30.48, image.height() / 30.48), nullptr,
                           QColor(Qt::white));
    const double before = surface.FontSize();
    PrintRoutine(surface, p, job);
    FUZZ_CHECK(surface.FontSize() == before);
    FUZZ_CHECK(painter.isActive());
}

void DrawOnPdf(PrintJob job) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    QPainter painter(&writer);
    const QRectF paint = writer.pageLayout().paintRect(QPageLayout::Inch);
    PainterSurface surface(painter, paint.size(), &writer);
    job.printer.printableWidth = paint.width();
    job.printer.printableHeight = paint.height();
    job.sheet = -1;
    job.onPrinter = true;
    PrintRoutine(surface, 1.0, job);
    painter.end();
    FUZZ_CHECK(bytes.startsWith("%PDF"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_schedule_layout";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int rows = in.ConsumeIntegralInRange(0, 400);
    const int cols = in.ConsumeIntegralInRange(0, 18);
    // A PDF is slow to write under the sanitizers: one input in 64, of a short month.
    const bool pdf = in.ConsumeIntegralInRange(0, 63) == 0 && rows <= 40;

    PrintJob job;
    if (in.ConsumeBool()) {  // a sheet of any proportions, else A4 landscape
        job.printer.paperWidth = Inches(in, 0.5, 20);
        job.printer.paperHeight = Inches(in, 0.5, 20);
        job.printer.printableWidth = Inches(in, 0.1, job.printer.paperWidth);
        job.printer.printableHeight = Inches(in, 0.1, job.printer.paperHeight);
        job.printer.offX = Inches(in, 0, job.printer.paperWidth - job.printer.printableWidth);
        job.printer.textHeight8 = Inches(in, 0.01, 1);
    }
    job.page = PageValuesOf(job.printer);
    job.text.printHeader = in.ConsumeBool();
    job.text.monthCaption = in.ConsumeRandomLengthString(20);
    job.text.firstName = in.ConsumeRandomLengthString(20);
    job.text.lastName = in.ConsumeRandomLengthString(20);
    job.onPrinter = in.ConsumeBool();
    const double p = job.onPrinter ? 1.0 : Inches(in, 0.05, 4);
    job.sheet = in.ConsumeBool() ? -1 : in.ConsumeIntegralInRange(0, 5);
    int errors = 0;
    job.onError = [&errors](const std::string&, const std::string&) { ++errors; };

    TextGrid grid(rows, cols);
    for (int r = 0; r < rows; ++r) {
        if (in.ConsumeIntegralInRange(0, 7) == 0) grid.SetRowFlag(r, TextGrid::kBold);
        for (int c = 0; c < cols && in.remaining_bytes() > 0; ++c)
            grid.Cell(r, c) = in.ConsumeRandomLengthString(14);
    }
    job.schedule = &grid;

    const double pitch = RowPitchOf(job.printer);
    const std::vector<SchedulePage> pages =
        PaginateSchedule(grid, pitch, 0.5, job.printer.printableHeight);
    CheckPages(pages, grid, pitch, 0.5, job.printer.printableHeight);

    RecordingSurface recording(job.printer.printableWidth, job.printer.printableHeight);
    const int sheets = PrintRoutine(recording, p, job);
    FUZZ_CHECK(errors == 0);
    FUZZ_CHECK(recording.FontSize() == 10);
    FUZZ_CHECK(sheets >= 1);
    if (!job.text.printHeader) FUZZ_CHECK(sheets == static_cast<int>(pages.size()));
    if (job.sheet < 0) FUZZ_CHECK(recording.newPages == sheets - 1);
    if (job.sheet < 0 && sheets > 1)
        FUZZ_CHECK(recording.lowest <= job.printer.printableHeight * p + 1e-6);

    DrawOnImage(job, p);
    if (pdf) DrawOnPdf(job);
    return 0;
}
