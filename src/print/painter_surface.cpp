// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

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

TextMeasures::Face& TextMeasures::Of(const QFont& font, const QPaintDevice* device) {
    const int dpi = device ? device->logicalDpiY() : 0;
    return faces_.try_emplace({font.key(), dpi}, font, device).first->second;
}

PainterSurface::PainterSurface(QPainter& painter, QSizeF size, QPagedPaintDevice* paged,
                               QColor background, TextMeasures* measures)
    : painter_(painter),
      size_(size),
      paged_(paged),
      background_(background),
      ownMeasures_(measures ? nullptr : std::make_unique<TextMeasures>()),
      measures_(measures ? measures : ownMeasures_.get()) {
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

// A page sets each cell's size and weight before drawing it, most often as they already
// are: the painter is given the font only when it changed, so that it keeps the face it
// has found for it.
void PainterSurface::SetFontSize(double points) {
    if (!(points > 0)) throw std::runtime_error("Invalid font size.");
    if (points == font_.pointSizeF()) return;
    font_.setPointSizeF(points);
    FontChanged();
}

void PainterSurface::SetBold(bool bold) {
    if (bold == font_.bold()) return;
    font_.setBold(bold);
    FontChanged();
}

void PainterSurface::FontChanged() {
    painter_.setFont(font_);
    face_ = nullptr;
}

TextMeasures::Face& PainterSurface::Face() {
    if (!face_) face_ = &measures_->Of(font_, painter_.device());
    return *face_;
}

double PainterSurface::TextWidth(std::string_view text) {
    if (text.empty()) return 0;  // an empty cell, as most of a page's are
    TextMeasures::Face& face = Face();
    auto it = face.widths.find(std::string(text));
    if (it == face.widths.end())
        it = face.widths.emplace(text, face.metrics.horizontalAdvance(FromCore(text))).first;
    return it->second / dpiX_;
}

double PainterSurface::TextHeight(std::string_view) {
    return Face().metrics.height() / dpiY_;
}

void PainterSurface::DrawText(double x, double y, std::string_view text) {
    CheckActive();
    if (text.empty()) return;
    painter_.drawText(QPointF(x * dpiX_, y * dpiY_ + Face().metrics.ascent()), FromCore(text));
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
