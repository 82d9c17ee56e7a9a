// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A schedule page drawn with a QPainter: on a printer, a PDF writer or the preview widget.
// Inches become device units at the device's own resolution; the font is the page's face
// ("Arial", or its metric-compatible stand-in) at the sizes PrintRoutine asks for.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QSizeF>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "output/schedule_page.h"

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

namespace venquil {

// Text measured on one paint device: the metrics of each face it is set in, built once,
// and the width of each text in that face, measured once. A page sets the same few faces
// at every cell and measures the same texts again and again; a writer keeps one of these
// for all the pages it draws on its device.
class TextMeasures {
public:
    struct Face {
        Face(const QFont& font, const QPaintDevice* device) : metrics(font, device) {}
        QFontMetricsF metrics;
        std::unordered_map<std::string, qreal> widths;  // device units, by the core's text
    };
    // The face `font` is on `device`.
    Face& Of(const QFont& font, const QPaintDevice* device);

private:
    std::map<std::pair<QString, int>, Face> faces_;  // by the font's key and the device's dpi
};

class PainterSurface final : public DrawingSurface {
public:
    // `size` is the surface's own size in inches (a printer's printable area, the preview
    // page). `paged` is given for a printer or PDF, so that NewPage starts a sheet. A
    // surface with a background colour clears to it. `measures`, when given, holds what
    // earlier pages on the same device measured; otherwise the surface keeps its own.
    PainterSurface(QPainter& painter, QSizeF size, QPagedPaintDevice* paged = nullptr,
                   QColor background = QColor(), TextMeasures* measures = nullptr);

    double Width() const override { return size_.width(); }
    double Height() const override { return size_.height(); }
    void Clear() override;
    double FontSize() const override { return font_.pointSizeF(); }
    void SetFontSize(double points) override;
    void SetBold(bool bold) override;
    double TextWidth(std::string_view text) override;
    double TextHeight(std::string_view text) override;
    void DrawText(double x, double y, std::string_view text) override;
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void NewPage() override;

private:
    void CheckActive() const;
    // The painter takes the surface's font again after a change of size or weight.
    void FontChanged();
    TextMeasures::Face& Face();

    QPainter& painter_;
    QSizeF size_;
    QPagedPaintDevice* paged_;
    QColor background_;
    QFont font_;
    double dpiX_, dpiY_;
    std::unique_ptr<TextMeasures> ownMeasures_;
    TextMeasures* measures_;
    TextMeasures::Face* face_ = nullptr;  // of font_; null until asked for after a change
};

// The face schedule pages are set in.
QString ScheduleFontFamily();

}  // namespace venquil
