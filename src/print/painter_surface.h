// A schedule page drawn with a QPainter: on a printer, a PDF writer or the preview widget.
// Inches become device units at the device's own resolution; the font is the page's face
// ("Arial", or its metric-compatible stand-in) at the sizes PrintRoutine asks for.
#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>

#include "output/schedule_page.h"

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

namespace venquil {

class PainterSurface final : public DrawingSurface {
public:
    // `size` is the surface's own size in inches (a printer's printable area, the preview
    // page). `paged` is given for a printer or PDF, so that NewPage starts a sheet. A
    // surface with a background colour clears to it.
    PainterSurface(QPainter& painter, QSizeF size, QPagedPaintDevice* paged = nullptr,
                   QColor background = QColor());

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

    QPainter& painter_;
    QSizeF size_;
    QPagedPaintDevice* paged_;
    QColor background_;
    QFont font_;
    double dpiX_, dpiY_;
};

// The face schedule pages are set in.
QString ScheduleFontFamily();

}  // namespace venquil
