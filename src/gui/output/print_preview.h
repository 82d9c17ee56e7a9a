// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmPrintPreview: the month shown in the main window as its printed page, to scale, with
// zoom; the months to print and the summary; the printer set-up; printing, and the same
// pages written as one PDF file.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <array>

#include "output/schedule_page.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace venquil {

class PrinterDevice;
class Prompts;
class Session;
class frmPrintPreview;

// Picture1: the preview page. It keeps its drawing (the page is drawn into an image that is
// shown until the next drawing), so a month loaded for printing never flickers through it.
class PreviewPage : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPage(frmPrintPreview* owner);
    QImage& Canvas() { return canvas_; }
    QPointF ClickPoint() const { return clickPoint_; }
    // The keyboard zooms towards the page's centre.
    void AimAtCentre() {
        clickPoint_ = QPointF(width() / 2.0 / logicalDpiX(), height() / 2.0 / logicalDpiY());
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    frmPrintPreview* owner_;
    QImage canvas_;
    QPointF clickPoint_;  // inches on the page
    bool pressed_ = false;
};

class frmPrintPreview : public QDialog {
    Q_OBJECT

public:
    // `printer` is the program's printer (Page Setup chooses it); it is set to landscape.
    frmPrintPreview(Session& session, Prompts& prompts, PrinterDevice& printer,
                    QWidget* parent = nullptr);

    // ---- the controls, by their names
    QPushButton* PrintButton() const { return command1_[0]; }
    QPushButton* SelectMonthsButton() const { return command1_[1]; }
    QPushButton* SetupButton() const { return command1_[2]; }
    QPushButton* ExportPdfButton() const { return exportPdf_; }
    QCheckBox* EntireYear() const { return check1_[0]; }
    QCheckBox* IncludeSummary() const { return check1_[1]; }
    // The year at a glance page after the summary.
    QCheckBox* IncludeYearPage() const { return yearPage_; }
    // Check2(k - 1) stands for calendar month k.
    QCheckBox* MonthBox(int month) const { return check2_[month - 1]; }
    QFrame* SelectMonthsPanel() const { return frame1_; }
    PreviewPage* Page() const { return picture1_; }
    QWidget* Shadow() const { return picture3_; }
    QLabel* SheetLabel() const { return sheetLabel_; }

    double PreviewScale() const { return previewScale_; }
    const PageValues& Values() const { return pageValues_; }
    bool Zoomed() const { return zoomed_; }
    int Sheet() const { return sheet_; }
    int SheetCount() const { return sheetCount_; }

    // ---- the commands
    void ShowPreview();
    void Print();
    void Setup();
    // Writes the ticked months (and the summary when "Include Summary" is ticked, and the
    // year at a glance when "Include Year at a Glance" is) as one PDF; asks where with a save
    // dialog unless `path` is given. False when nothing was written.
    bool ExportPdf(const QString& path = {});
    // A click on the page: zooms in towards `clickPoint` (inches on the page), or back out.
    void ZoomClick();
    void ShowSheet(int sheet);

    // The calendar months ticked, in calendar order.
    std::vector<int> TickedMonths() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class PreviewPage;

    void BuildStrip();
    void BuildMonthPanel();
    void PlaceStrip();
    void PlacePage();
    void EntireYearClicked(bool checked);
    // SetUpPreviewPage: the page values from the printer and the page fitted to the sheet.
    double SetUpPreviewPage();
    PrintJob JobFor(const TextGrid& schedule, const std::string& caption) const;
    void ReportPrintingError(const std::string& source, const std::string& description);

    Session& session_;
    Prompts& prompts_;
    PrinterDevice& printer_;

    QFrame* frame2_ = nullptr;  // the button strip
    std::array<QPushButton*, 3> command1_{};
    QPushButton* exportPdf_ = nullptr;
    std::array<QCheckBox*, 2> check1_{};
    QCheckBox* yearPage_ = nullptr;
    QLabel* sheetLabel_ = nullptr;
    PreviewPage* picture1_ = nullptr;
    QWidget* picture3_ = nullptr;
    QFrame* frame1_ = nullptr;
    std::array<QCheckBox*, 12> check2_{};
    QPushButton* command2_ = nullptr;

    PageValues pageValues_;
    PrinterMetrics metrics_;
    double previewScale_ = 0;
    float ZoomFactor = 0;
    bool zoomed_ = false;
    int sheet_ = 0;
    int sheetCount_ = 1;
    QRect openingGeometry_;
};

// The "ZoomIn" and "ZoomOut" pointers over the preview page: a magnifier with + or -.
QCursor ZoomCursor(bool zoomIn);

}  // namespace venquil
