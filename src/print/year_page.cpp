// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/year_page.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "app/dates.h"
#include "print/fonts.h"
#include "print/schedule_pack.h"
#include "print/text_codec.h"
#include "schedule/proportion.h"
#include "util/text.h"

namespace venquil {

// A five-character label gets "20" in front: "10-11" becomes "Tax Year 2010-11"; a label of any
// other length is used as it is.
QString TaxYearTitle(const YearGlance& year) {
    const QString label = FromCore(year.label);
    // "10-11" is the tax year 2010-11.
    return QStringLiteral("Tax Year %1").arg(label.size() == 5 ? "20" + label : label);
}

QString YearPageTitle(const YearGlance& year) {
    return QStringLiteral("Year at a Glance - ") + TaxYearTitle(year);
}

// An absent fraction gives an empty string, so its table cell stays blank.
QString PercentText(const std::optional<float>& fraction) {
    return fraction ? FromCore(FormatPercent(*fraction)) : QString();
}

namespace {

// Lays the page out in points (1/72 inch) and scales to the device once.
class Page {
public:
    // Scale is device dots per point: at 600 dpi it is 600 / 72, about 8.33, and an area 6600 dots
    // wide becomes 792 points. The painter's state is saved here and restored in the destructor,
    // so a Page must be gone before the painter ends.
    Page(QPainter& painter, const QRectF& area, qreal dpi)
        : p_(painter),
          scale_(dpi / 72.0),
          width_(area.width() / scale_),
          height_(area.height() / scale_) {
        p_.save();
        p_.translate(area.topLeft());
        p_.scale(scale_, scale_);
        p_.setRenderHint(QPainter::Antialiasing);
    }
    ~Page() { p_.restore(); }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    qreal Width() const { return width_; }
    qreal Height() const { return height_; }
    QPainter& P() { return p_; }

    // Type is set in points and drawn without the page's scale, so that glyphs are laid out
    // at the device's own size.
    void Font(qreal points, bool bold = false) { font_ = NamedFont("Arial", points, bold); }
    // The box is mapped to device coordinates before the transform is reset, so text lands where
    // the point layout put it. Eliding measures against the device-sized width, because the font
    // is not scaled.
    void Text(const QRectF& box, int flags, const QString& text, const QColor& colour = Qt::black,
              bool elide = false) {
        const QRectF onDevice = p_.transform().mapRect(box);
        p_.save();
        p_.resetTransform();
        p_.setFont(font_);
        p_.setPen(colour);
        const QString shown = elide ? QFontMetricsF(font_, p_.device())
                                          .elidedText(text, Qt::ElideRight, onDevice.width())
                                    : text;
        p_.drawText(onDevice, flags, shown);
        p_.restore();
    }

private:
    QPainter& p_;
    qreal scale_, width_, height_;
    QFont font_;
};

QString Hours(long minutes) {
    return FromCore(FormatHm(minutes));
}

// The axis top comes from the largest UK plus Non-UK total among months with data. The number of
// hours is rounded up and is at least 1.
void DrawChart(Page& page, const YearGlance& year, const QRectF& box) {
    QPainter& p = page.P();
    long most = 0;
    for (const GlanceMonth& m : year.months)
        if (m.hasData) most = std::max(most, m.ukMinutes + m.nonUkMinutes);
    // The hours axis in steps of 10, 20, 50 or 100 hours: four to eight of them.
    const long hours = std::max(1L, (most + 59) / 60);
    // The first step that gives at most seven divisions wins: 130 hours gives 13 steps of 10, then
    // 6 of 20, so the step is 20.
    long step = 10;
    for (long s : {10L, 20L, 50L, 100L, 200L})
        if (hours / s <= 7) {
            step = s;
            break;
        }
    // The top is the hours rounded up to a whole step and is at least one step: 130 hours with a
    // step of 20 give (130 + 19) / 20 * 20 = 140.
    const long top = std::max(step, (hours + step - 1) / step * step);

    page.Font(7);
    // 34 points on each side leave room for the 30-point hour labels on the left and the
    // percentage labels on the right.
    const qreal axisLeft = box.left() + 34, axisRight = box.right() - 34;
    const qreal axisTop = box.top() + 6, axisBottom = box.bottom() - 14;
    const QRectF plot(QPointF(axisLeft, axisTop), QPointF(axisRight, axisBottom));
    p.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 0.5));
    for (long h = 0; h <= top; h += step) {
        const qreal y = plot.bottom() - plot.height() * h / top;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        page.Text(QRectF(box.left(), y - 5, 30, 10), Qt::AlignRight | Qt::AlignVCenter,
                  QString::number(h) + QStringLiteral(" h"));
    }
    // The percentage scale shares the plot's height, so a proportion of 1.0 reaches the top line
    // whatever the hours axis is.
    for (int pc = 0; pc <= 100; pc += 25) {
        const qreal y = plot.bottom() - plot.height() * pc / 100.0;
        page.Text(QRectF(plot.right() + 4, y - 5, 30, 10), Qt::AlignLeft | Qt::AlignVCenter,
                  QString::number(pc) + QLatin1Char('%'));
    }

    // Reads exactly twelve entries of year.months; each bar fills the middle 60% of its twelfth of
    // the plot width.
    const qreal slot = plot.width() / 12;
    // The proportion line, broken where a month has no data.
    std::vector<QPolygonF> lines(1);
    for (int i = 0; i < 12; ++i) {
        const GlanceMonth& m = year.months[i];
        const qreal x = plot.left() + slot * i;
        const QRectF barSlot(x + slot * 0.2, plot.top(), slot * 0.6, plot.height());
        page.Text(QRectF(x, plot.bottom() + 2, slot, 10), Qt::AlignCenter,
                  FromCore(MonthAbbrev(m.month)));
        if (!m.hasData) {
            // A new segment is opened only when the current one holds points, so several months in
            // a row without data leave one break, not many empty segments.
            if (!lines.back().isEmpty()) lines.emplace_back();
            // A gap, never a zero: an outline saying there is nothing to show.
            p.setPen(QPen(QColor(0x99, 0x99, 0x99), 0.6, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            const QRectF gap(barSlot.left(), plot.bottom() - 24, barSlot.width(), 24);
            p.drawRect(gap);
            page.Font(6);
            page.Text(gap, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("no data"),
                      QColor(0x55, 0x55, 0x55));
            page.Font(7);
            continue;
        }
        // Heights are minutes over the axis top in minutes; the Non-UK bar is stacked on top of
        // the UK bar.
        const qreal ukHeight = plot.height() * m.ukMinutes / (top * 60.0);
        const qreal nonUkHeight = plot.height() * m.nonUkMinutes / (top * 60.0);
        p.setPen(Qt::NoPen);
        p.setBrush(UkTimeColour());
        p.drawRect(QRectF(barSlot.left(), plot.bottom() - ukHeight, barSlot.width(), ukHeight));
        p.setBrush(NonUkTimeColour());
        p.drawRect(QRectF(barSlot.left(), plot.bottom() - ukHeight - nonUkHeight, barSlot.width(),
                          nonUkHeight));
        // The point sits at the slot's centre, with the fraction 0 to 1 scaled to the plot height.
        if (m.runningProportion)
            lines.back() << QPointF(x + slot / 2,
                                    plot.bottom() - plot.height() * *m.runningProportion);
    }
    p.setPen(QPen(ProportionColour(), 1.2));
    p.setBrush(ProportionColour());
    // A segment of one month gets only its dot; a line is drawn between two points or more.
    for (const QPolygonF& line : lines) {
        if (line.size() > 1) p.drawPolyline(line);
        for (const QPointF& point : line) p.drawEllipse(point, 1.8, 1.8);
    }
    p.setPen(QPen(Qt::black, 0.6));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
}

// Three keys in one row, each starting 166 points after the last; the proportion key is a short
// stroke, the others filled 12 by 8 swatches.
void DrawLegend(Page& page, qreal x, qreal y) {
    QPainter& p = page.P();
    page.Font(8);
    struct Key {
        QColor colour;
        QString text;
        bool line;
    } keys[] = {{UkTimeColour(), QStringLiteral("UK duty time"), false},
                {NonUkTimeColour(), QStringLiteral("Non-UK duty time"), false},
                {ProportionColour(), QStringLiteral("Non-UK Duty Proportion so far"), true}};
    for (const Key& k : keys) {
        if (k.line) {
            p.setPen(QPen(k.colour, 1.2));
            p.drawLine(QPointF(x, y + 5), QPointF(x + 12, y + 5));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(k.colour);
            p.drawRect(QRectF(x, y + 1, 12, 8));
        }
        page.Text(QRectF(x + 16, y, 200, 10), Qt::AlignLeft | Qt::AlignVCenter, k.text);
        x += 16 + 150;
    }
}

void DrawTable(Page& page, const YearGlance& year, const QRectF& box) {
    QPainter& p = page.P();
    const QString headings[] = {QStringLiteral("Month"),
                                QStringLiteral("UK"),
                                QStringLiteral("Non-UK"),
                                QStringLiteral("Sectors"),
                                QStringLiteral("Layover days"),
                                QStringLiteral("Days with duty"),
                                QStringLiteral("Proportion so far"),
                                QStringLiteral("Note")};
    // The Note column's width of 0 keeps the sum to the fixed columns (430 points); the note takes
    // whatever is left of the box.
    const qreal widths[] = {70, 52, 52, 46, 60, 70, 80, 0};
    qreal used = 0;
    for (qreal w : widths) used += w;
    const qreal noteWidth = box.width() - used;
    // Fourteen rows: the headings, the twelve months and the year's totals.
    const qreal rowHeight = box.height() / 14;
    // Cells are inset 3 points on each side, so neighbouring right- and left-aligned texts do not
    // touch.
    auto cellRect = [&](int row, int column) {
        qreal x = box.left();
        for (int c = 0; c < column; ++c) x += widths[c];
        return QRectF(x + 3, box.top() + row * rowHeight,
                      column == 7 ? noteWidth - 6 : widths[column] - 6, rowHeight);
    };
    page.Font(8, true);
    for (int c = 0; c < 8; ++c)
        page.Text(cellRect(0, c),
                  (c == 0 || c == 7 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                  headings[c]);
    p.setPen(QPen(Qt::black, 0.6));
    p.drawLine(QPointF(box.left(), box.top() + rowHeight),
               QPointF(box.right(), box.top() + rowHeight));

    page.Font(8);
    long sectors = 0, layovers = 0;
    for (int i = 0; i < 12; ++i) {
        const GlanceMonth& m = year.months[i];
        const int row = i + 1;
        // Every second month row is shaded across the full width, under its text.
        if (i % 2 == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xf2, 0xf2, 0xf2));
            p.drawRect(QRectF(box.left(), box.top() + row * rowHeight, box.width(), rowHeight));
        }
        const int right = Qt::AlignRight | Qt::AlignVCenter;
        page.Text(cellRect(row, 0), Qt::AlignLeft | Qt::AlignVCenter, FromCore(m.name));
        if (m.hasData) {
            page.Text(cellRect(row, 1), right, FromCore(m.ukText));
            page.Text(cellRect(row, 2), right, FromCore(m.nonUkText));
            page.Text(cellRect(row, 3), right, QString::number(m.sectors));
            page.Text(cellRect(row, 4), right, QString::number(m.layoverDays));
            page.Text(cellRect(row, 5), right, QString::number(m.dutyDays));
            page.Text(cellRect(row, 6), right, PercentText(m.runningProportion));
            // The sector and layover totals add up only months with data; the year's hours, duty
            // days and proportion come from the year's own fields instead.
            sectors += m.sectors;
            layovers += m.layoverDays;
        }
        // A month without data shows "no data", followed by ": " and its note when it has one.
        const QString note = m.hasData ? FromCore(m.note)
                                       : QStringLiteral("no data") +
                                             (m.note.empty() ? QString() : ": " + FromCore(m.note));
        // Held to one line and elided at the right, so a long note cannot spill into the next row.
        page.Text(cellRect(row, 7), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, note,
                  Qt::black, true);
    }
    p.setPen(QPen(Qt::black, 0.6));
    p.drawLine(QPointF(box.left(), box.top() + 13 * rowHeight),
               QPointF(box.right(), box.top() + 13 * rowHeight));
    page.Font(8, true);
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    page.Text(cellRect(13, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Year"));
    // Without any data, the totals row shows only its "Year" label.
    if (year.AnyData()) {
        page.Text(cellRect(13, 1), right, Hours(year.ukMinutes));
        page.Text(cellRect(13, 2), right, Hours(year.nonUkMinutes));
        page.Text(cellRect(13, 3), right, QString::number(sectors));
        page.Text(cellRect(13, 4), right, QString::number(layovers));
        page.Text(cellRect(13, 5), right, QString::number(year.days.dutyDays));
        page.Text(cellRect(13, 6), right, PercentText(year.proportion));
    }
}

}  // namespace

// The title and the proportion share the same 20-point band, one aligned left and one right; the
// chart runs from 26 points down to 47% of the page, then the legend, the table over 38% of the
// page, and the day counts.
void PaintYearPage(const YearGlance& year, QPainter& painter, const QRectF& pageRectInDevicePixels,
                   qreal deviceDpi) {
    if (!painter.isActive() || !painter.device() || deviceDpi <= 0)
        throw std::runtime_error("The year at a glance cannot be drawn: the page is not open.");
    Page page(painter, pageRectInDevicePixels, deviceDpi);
    const qreal w = page.Width(), h = page.Height();

    page.Font(14, true);
    page.Text(QRectF(0, 0, w, 20), Qt::AlignLeft | Qt::AlignVCenter, YearPageTitle(year));
    page.Font(10, true);
    page.Text(QRectF(0, 0, w, 20), Qt::AlignRight | Qt::AlignVCenter,
              year.proportion
                  ? QStringLiteral("Non-UK Duty Proportion: ") + PercentText(year.proportion)
                  : QStringLiteral("Non-UK Duty Proportion: NO DATA"));
    // With no data, only the heading band and a message are drawn, and there is no chart or table.
    if (!year.AnyData()) {
        page.Font(11);
        page.Text(QRectF(0, 40, w, 40), Qt::AlignLeft | Qt::TextWordWrap,
                  QStringLiteral("No month of this tax year holds any duties yet."));
        return;
    }
    const qreal chartBottom = h * 0.47;
    DrawChart(page, year, QRectF(0, 26, w, chartBottom - 26));
    DrawLegend(page, 34, chartBottom + 2);
    const qreal tableTop = chartBottom + 18;
    const qreal tableHeight = h * 0.38;
    DrawTable(page, year, QRectF(0, tableTop, w, tableHeight));

    page.Font(8, true);
    qreal y = tableTop + tableHeight + 6;
    page.Text(QRectF(0, y, w, 11), Qt::AlignLeft | Qt::AlignVCenter,
              QStringLiteral("Days of the year (for information)"));
    page.Font(8);
    const std::vector<std::string> lines = DayCountLines(year.days);
    // The counts in two columns; the explanation under them.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const qreal x = i % 2 == 0 ? 0 : w / 2;
        if (i % 2 == 0) y += 11;
        page.Text(QRectF(x, y, w / 2, 11), Qt::AlignLeft | Qt::AlignVCenter, FromCore(lines[i]));
    }
    y += 13;
    page.Text(QRectF(0, y, w, 22), Qt::AlignLeft | Qt::TextWordWrap, FromCore(lines.back()));
}

// The page is forced to landscape before the job starts; a failure is thrown by PrintOneSheet,
// naming "The year at a glance".
void PrintYearPage(const YearGlance& year, QPagedPaintDevice& device) {
    MakeLandscape(device);
    PrintOneSheet(device, "The year at a glance",
                  [&](QPainter& painter, const QRectF& area, qreal dpi) {
                      PaintYearPage(year, painter, area, dpi);
                  });
}

}  // namespace venquil
