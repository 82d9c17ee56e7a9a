// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/schedule_pack.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <stdexcept>

#include "print/painter_surface.h"
#include "print/summary_document.h"
#include "print/year_page.h"
#include "util/files.h"

namespace venquil {

// Puts schedule months, a summary page and a year page onto Qt paged devices, whether a printer or
// a PDF held in memory. MetricsOf reads the page layout in inches and the height of the 8-point
// schedule face, and AddMonth turns these into the page values PrintRoutine lays out with.
// PrintJobWriter keeps one QPainter across all its sheets: the first StartSheet turns the device
// landscape and begins painting, each later one starts a new page, and End closes the painter and
// reports whether any sheet was counted. WritePdfPack builds the whole PDF in a byte buffer and
// only then hands it to WriteOutputFile, so a pack that fails while being built leaves the file
// untouched.
PrinterMetrics MetricsOf(QPagedPaintDevice& device) {
    const QPageLayout layout = device.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Inch);
    const QRectF paint = layout.paintRect(QPageLayout::Inch);
    PrinterMetrics m;
    m.paperWidth = full.width();
    m.paperHeight = full.height();
    m.printableWidth = paint.width();
    m.printableHeight = paint.height();
    m.offX = paint.left();
    QFont font(ScheduleFontFamily());
    font.setPointSizeF(8);
    // Set as PainterSurface sets its font, without hinting, so this height matches what the
    // surface measures when it draws.
    font.setHintingPreference(QFont::PreferNoHinting);
    const int dpi = device.logicalDpiY();
    // Device units over dots per inch give inches; with no dpi, textHeight8 keeps its default.
    if (dpi > 0) m.textHeight8 = QFontMetricsF(font, &device).height() / dpi;
    return m;
}

void MakeLandscape(QPagedPaintDevice& device) {
    if (device.pageLayout().orientation() != QPageLayout::Landscape)
        device.setPageOrientation(QPageLayout::Landscape);
}

void SetUpPdfPage(QPagedPaintDevice& device) {
    // A4 landscape with a quarter-inch margin on every side.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
}

void PrintOneSheet(QPagedPaintDevice& device, const std::string& what,
                   const std::function<void(QPainter&, const QRectF&, qreal dpi)>& paint) {
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error(what +
                                 " could not be printed.  The printer could not be started.");
    const qreal dpi = device.logicalDpiX();
    // Only the size of the printable area in pixels is passed on, as a rectangle at the painter's
    // origin.
    const QRectF area = device.pageLayout().paintRectPixels(int(dpi));
    paint(painter, QRectF(QPointF(0, 0), area.size()), dpi);
    if (!painter.end())
        throw std::runtime_error(what +
                                 " could not be printed.  The printer did not finish the page.");
}

PrintJobWriter::PrintJobWriter(QPagedPaintDevice& device, PrintErrorHandler onError)
    : device_(device), onError_(std::move(onError)) {}

PrintJobWriter::~PrintJobWriter() {
    // A writer dropped without End, as after a throw from an Add call, still ends its painter.
    if (painter_ && painter_->isActive()) painter_->end();
}

void PrintJobWriter::StartSheet() {
    if (!painter_) {
        // The orientation is set before the painter begins, for the first sheet only.
        MakeLandscape(device_);
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&device_))
            throw std::runtime_error("The printer could not be opened for printing.");
    } else if (!device_.newPage()) {
        // Every sheet after the first goes on a fresh page of the same painter.
        throw std::runtime_error("The printer could not start a new page.");
    }
}

void PrintJobWriter::AddMonth(const TextGrid& schedule, const PageText& text) {
    StartSheet();
    // The metrics are read again for each month. Sharing measures_ lets texts measured on earlier
    // months keep their widths.
    const PrinterMetrics metrics = MetricsOf(device_);
    PainterSurface surface(*painter_, QSizeF(metrics.printableWidth, metrics.printableHeight),
                           &device_, QColor(), &measures_);
    PrintJob job;
    job.schedule = &schedule;
    job.printer = metrics;
    job.page = PageValuesOf(metrics);
    job.text = text;
    job.onPrinter = true;
    job.onError = onError_;
    // PrintRoutine reports how many sheets it drew, so one month may add more than one.
    sheets_ += PrintRoutine(surface, 1.0, job);
}

void PrintJobWriter::AddSummary(QTextDocument& summary) {
    StartSheet();
    const QRectF paint = device_.pageLayout().paintRectPixels(device_.logicalDpiX());
    PaintSummaryPage(summary, *painter_, QRectF(QPointF(0, 0), paint.size()),
                     device_.logicalDpiX());
    ++sheets_;
}

void PrintJobWriter::AddYearPage(const YearGlance& year) {
    StartSheet();
    const QRectF paint = device_.pageLayout().paintRectPixels(device_.logicalDpiX());
    PaintYearPage(year, *painter_, QRectF(QPointF(0, 0), paint.size()), device_.logicalDpiX());
    ++sheets_;
}

bool PrintJobWriter::End() {
    if (!painter_) return false;
    painter_->end();
    painter_.reset();
    // False when nothing was added, or when the months drew no sheets.
    return sheets_ > 0;
}

void WritePdfPack(const PdfPack& pack, const std::filesystem::path& path,
                  PrintErrorHandler onError) {
    QByteArray bytes;
    {
        // The buffer and writer live only inside this block, so the PDF is finished before the
        // bytes are written out.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // PainterSurface multiplies inches by this resolution to get device units.
        writer.setResolution(1200);
        writer.setTitle(pack.title);
        writer.setCreator(QStringLiteral("Venquil"));
        SetUpPdfPage(writer);
        // The XMP packet is added only when an author is given; the title and author are escaped
        // for the XML.
        if (!pack.author.isEmpty()) {
            // Qt writes no Author entry of its own: the XMP packet carries it.
            const QString xmp =
                QStringLiteral(
                    "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                    "<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                    "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                    "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
                    "xmlns:pdf='http://ns.adobe.com/pdf/1.3/' "
                    "xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
                    "<dc:title><rdf:Alt><rdf:li "
                    "xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>"
                    "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>"
                    "<xmp:CreatorTool>Venquil</xmp:CreatorTool>"
                    "<pdf:Producer>Venquil</pdf:Producer>"
                    "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>")
                    .arg(pack.title.toHtmlEscaped(), pack.author.toHtmlEscaped());
            writer.setDocumentXmpMetadata(xmp.toUtf8());
        }
        PrintJobWriter job(writer, onError);
        for (const PackMonth& month : pack.months) {
            // Months without a schedule are skipped. Each month gets its own copy of the page
            // text, carrying its caption.
            if (!month.schedule) continue;
            PageText text = pack.text;
            text.monthCaption = month.caption;
            job.AddMonth(*month.schedule, text);
        }
        if (pack.summary) job.AddSummary(*pack.summary);
        if (pack.year) job.AddYearPage(*pack.year);
        // An empty pack throws, naming the file, before anything reaches the disk.
        if (!job.End())
            throw std::runtime_error("There is nothing to put in " + path.filename().string() +
                                     ".");
    }
    try {
        WriteOutputFile(path, std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const std::exception& e) {
        // The message is kept, but callers only ever see a std::runtime_error.
        throw std::runtime_error(e.what());
    }
}

}  // namespace venquil
