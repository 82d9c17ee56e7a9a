#include "print/painter_surface.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <stdexcept>

#include "print/fonts.h"
#include "print/text_codec.h"

namespace venquil {

QString ScheduleFontFamily() {
    return InstalledFamily("Arial");
}

PainterSurface::PainterSurface(QPainter& painter, QSizeF size, QPagedPaintDevice* paged,
                               QColor background)
    : painter_(painter), size_(size), paged_(paged), background_(background) {
    CheckActive();
    QPaintDevice* device = painter_.device();
    dpiX_ = device->logicalDpiX();
    dpiY_ = device->logicalDpiY();
    font_ = QFont(ScheduleFontFamily());
    font_.setPointSizeF(8);
    // Widths measured in one size scale to every other: no hinting, fractional advances,
    // so the preview page and the printed sheet set a row the same.
    font_.setHintingPreference(QFont::PreferNoHinting);
    painter_.setFont(font_);
    painter_.setBackgroundMode(Qt::TransparentMode);
    QPen pen(painter_.pen().color());
    pen.setWidth(0);  // cosmetic: one device pixel at any scale
    painter_.setPen(pen);
}

void PainterSurface::CheckActive() const {
    if (!painter_.isActive()) throw std::runtime_error("The printer is not available.");
}

void PainterSurface::Clear() {
    CheckActive();
    if (!background_.isValid()) return;
    painter_.fillRect(QRectF(0, 0, size_.width() * dpiX_, size_.height() * dpiY_), background_);
}

void PainterSurface::SetFontSize(double points) {
    if (!(points > 0)) throw std::runtime_error("Invalid font size.");
    font_.setPointSizeF(points);
    painter_.setFont(font_);
}

void PainterSurface::SetBold(bool bold) {
    font_.setBold(bold);
    painter_.setFont(font_);
}

double PainterSurface::TextWidth(std::string_view text) {
    const QFontMetricsF metrics(font_, painter_.device());
    return metrics.horizontalAdvance(FromCore(text)) / dpiX_;
}

double PainterSurface::TextHeight(std::string_view) {
    const QFontMetricsF metrics(font_, painter_.device());
    return metrics.height() / dpiY_;
}

void PainterSurface::DrawText(double x, double y, std::string_view text) {
    CheckActive();
    if (text.empty()) return;
    const QFontMetricsF metrics(font_, painter_.device());
    painter_.drawText(QPointF(x * dpiX_, y * dpiY_ + metrics.ascent()), FromCore(text));
}

void PainterSurface::DrawLine(double x1, double y1, double x2, double y2) {
    CheckActive();
    painter_.drawLine(QPointF(x1 * dpiX_, y1 * dpiY_), QPointF(x2 * dpiX_, y2 * dpiY_));
}

void PainterSurface::NewPage() {
    CheckActive();
    if (paged_ && !paged_->newPage())
        throw std::runtime_error("The printer could not start a new page.");
}

}  // namespace venquil
