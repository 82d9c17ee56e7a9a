// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/output/print_preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <memory>
#include <optional>

#include "app/calendar.h"
#include "app/prompts.h"
#include "gui/output/printer_plugin.h"
#include "gui/util/documents_folder.h"
#include "gui/util/guards.h"
#include "gui/util/twips.h"
#include "print/fonts.h"
#include "print/painter_surface.h"
#include "print/schedule_pack.h"
#include "print/summary_document.h"
#include "print/text_codec.h"
#include "print/year_pack.h"
#include "session/session.h"
#include "session/year_glance_of.h"

namespace venquil {

namespace {

// The strip's height, the smallest button width, and the offset of the page's shadow, all in
// twips.
constexpr int kStripTwips = 430;
constexpr int kButtonTwips = 1215;
constexpr int kShadowTwips = 50;

const char* const kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

// Draws a 32 by 32 magnifier whose hotspot, 12,12, is the centre of the lens; the vertical stroke
// that makes a plus is drawn only for zoom in.
QCursor ZoomCursor(bool zoomIn) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A white-edged black magnifier, readable on the white page and the grey around it.
    for (const auto& [colour, width] :
         {std::pair{QColor(Qt::white), 5.0}, {QColor(Qt::black), 2.0}}) {
        // Each stroke is drawn twice, 5 pixels wide in white and then 2 pixels wide in black on
        // top, which leaves the white edge.
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.drawLine(QPointF(18, 18), QPointF(28, 28));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        if (zoomIn) p.drawLine(QPointF(12, 8), QPointF(12, 16));
    }
    p.end();
    return QCursor(pixmap, 12, 12);
}

// ---- the page

PreviewPage::PreviewPage(frmPrintPreview* owner) : QWidget(owner), owner_(owner) {
    setObjectName("Picture1");
    setAccessibleName("Preview page");
    // The page takes the keyboard focus so that the window's keys can zoom it, and paintEvent
    // draws a focus rectangle while it has it.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(ZoomCursor(true));
}

void PreviewPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    // The canvas is the image ShowPreview rendered last; before the first render only the base
    // colour shows.
    if (!canvas_.isNull()) p.drawImage(QPointF(0, 0), canvas_);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void PreviewPage::mousePressEvent(QMouseEvent* event) {
    // The click is stored in inches, the pixel position divided by the logical DPI; ZoomClick
    // multiplies it back by the DPI.
    clickPoint_ =
        QPointF(event->position().x() / logicalDpiX(), event->position().y() / logicalDpiY());
    pressed_ = true;
}

void PreviewPage::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) return;
    pressed_ = false;
    // A zoom needs a press on the page and a release still inside it, so a drag that ends outside
    // does nothing.
    if (rect().contains(event->position().toPoint())) owner_->ZoomClick();
}

// ---- the window

frmPrintPreview::frmPrintPreview(Session& session, Prompts& prompts, PrinterDevice& printer,
                                 QWidget* parent)
    : QDialog(parent), session_(session), prompts_(prompts), printer_(printer) {
    setObjectName("frmPrintPreview");
    setWindowTitle("Print Preview");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowState(Qt::WindowMaximized);
    QPalette workspace = palette();
    workspace.setColor(QPalette::Window, palette().color(QPalette::Dark));
    setPalette(workspace);
    setAutoFillBackground(true);

    // Opening: the printer's face and size, the page and its pointer, the strip, the months.
    // (The printer prints within its margins, as it was made.)
    MakeLandscape(printer_.Device());
    // picture3_ is the page's shadow, filled in the window-text colour; ShowPreview places it
    // offset behind the page.
    picture3_ = new QWidget(this);
    picture3_->setObjectName("Picture3");
    picture3_->setAutoFillBackground(true);
    QPalette shadow = picture3_->palette();
    shadow.setColor(QPalette::Window, palette().color(QPalette::WindowText));
    picture3_->setPalette(shadow);
    picture1_ = new PreviewPage(this);
    BuildStrip();
    BuildMonthPanel();
    // The current month starts ticked, but only when it has a schedule and its box is enabled.
    const int current = session_.Context().CurrentMonth;
    if (current >= 1 && current <= 12 && check2_[current - 1]->isEnabled())
        check2_[current - 1]->setChecked(true);
    // This is only the starting size; showEvent then sets the geometry to the screen's available
    // area.
    resize(parent ? parent->size() : QSize(1024, 768));
}

void frmPrintPreview::BuildStrip() {
    frame2_ = new QFrame(this);
    frame2_->setObjectName("Frame2");
    frame2_->setFrameShape(QFrame::NoFrame);
    frame2_->setAutoFillBackground(true);
    QPalette strip = frame2_->palette();
    strip.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    frame2_->setPalette(strip);
    const QFont face = NamedFont("Tahoma", 9);
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, frame2_);
        b->setObjectName(name);
        b->setFont(face);
        b->setAutoDefault(false);
        return b;
    };
    auto box = [&](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, frame2_);
        c->setObjectName(name);
        c->setFont(face);
        return c;
    };
    check1_[0] = box("Check1_0", "&Entire Year");
    check1_[1] = box("Check1_1", "Include &Summary");
    yearPage_ = box("chkYearPage", "Include &Year at a Glance");
    yearPage_->setToolTip("Add the Year at a Glance page after the summary");
    command1_[1] = button("Command1_1", "Select &Months...");
    command1_[0] = button("Command1_0", "&Print");
    exportPdf_ = button("cmdExportPdf", "Export P&DF...");
    command1_[2] = button("Command1_2", "Se&tup");
    sheetLabel_ = new QLabel(frame2_);
    sheetLabel_->setObjectName("lblSheet");
    sheetLabel_->setFont(face);
    sheetLabel_->hide();
    command1_[0]->setToolTip("Print the ticked months, one page each");
    exportPdf_->setToolTip("Write the ticked months (and the summary) as one PDF file");
    command1_[2]->setToolTip("Choose the printer");

    // The dialog runs its own event loop: its slots are guarded here, as the main window's.
    connect(check1_[0], &QCheckBox::clicked, this,
            GuardedSlot(prompts_, [this] { EntireYearClicked(check1_[0]->isChecked()); }));
    connect(command1_[0], &QPushButton::clicked, this, GuardedSlot(prompts_, [this] { Print(); }));
    // Select Months toggles the month panel; when it opens, the focus goes to the first enabled
    // month box.
    connect(command1_[1], &QPushButton::clicked, this, [this] {
        frame1_->setVisible(!frame1_->isVisible());
        if (frame1_->isVisible()) {
            frame1_->raise();
            for (QCheckBox* b : check2_)
                if (b->isEnabled()) {
                    b->setFocus();
                    break;
                }
        }
    });
    connect(command1_[2], &QPushButton::clicked, this, GuardedSlot(prompts_, [this] { Setup(); }));
    connect(exportPdf_, &QPushButton::clicked, this,
            GuardedSlot(prompts_, [this] { ExportPdf(); }));
}

void frmPrintPreview::BuildMonthPanel() {
    // The month panel is a child of the page widget, so it is drawn over the page and moves with
    // it; it starts hidden.
    frame1_ = new QFrame(picture1_);
    frame1_->setObjectName("Frame1");
    frame1_->setFrameShape(QFrame::Box);
    frame1_->setAutoFillBackground(true);
    frame1_->setCursor(Qt::ArrowCursor);
    QPalette panel = frame1_->palette();
    panel.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
    frame1_->setPalette(panel);
    frame1_->setGeometry(TwipsToPixels(6000, this), 0, TwipsToPixels(3855, this),
                         TwipsToPixels(3495, this));
    auto* caption = new QLabel("Select Months", frame1_);
    caption->setFont(NamedFont("Tahoma", 9.75, true));
    caption->move(TwipsToPixels(240, this), TwipsToPixels(120, this));
    const QFont face = NamedFont("Tahoma", 9.75, true);
    for (int k = 1; k <= 12; ++k) {
        auto* b = new QCheckBox(kMonthAbbreviations[k - 1], frame1_);
        b->setObjectName(QStringLiteral("Check2_%1").arg(k - 1));
        b->setFont(face);
        // The months fill 3 columns and 4 rows; for example, k 5 (May) gives row 1 and column 1,
        // so x is 360 + 1140 = 1500 twips and y is 600 + 540 = 1140 twips.
        const int row = (k - 1) / 3, column = (k - 1) % 3;
        b->setGeometry(TwipsToPixels(360 + column * 1140, this),
                       TwipsToPixels(600 + row * 540, this), TwipsToPixels(1000, this),
                       TwipsToPixels(375, this));
        // A month without a schedule cannot be ticked; EntireYearClicked and the opening tick pass
        // over it too.
        b->setEnabled(HasSchedule(session_, k));
        b->setChecked(false);
        check2_[k - 1] = b;
    }
    command2_ = new QPushButton("OK", frame1_);
    command2_->setObjectName("Command2");
    command2_->setGeometry(TwipsToPixels(1560, this), TwipsToPixels(2880, this),
                           TwipsToPixels(735, this), TwipsToPixels(375, this));
    command2_->setAutoDefault(false);
    // The panel's OK hides the panel and returns the focus to Select Months.
    connect(command2_, &QPushButton::clicked, this, [this] {
        frame1_->hide();
        command1_[1]->setFocus();
    });
    frame1_->hide();
}

void frmPrintPreview::showEvent(QShowEvent* event) {
    // Always maximised, also where no window manager maximises it.
    if (QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen())
        setGeometry(screen->availableGeometry());
    QDialog::showEvent(event);
}

void frmPrintPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceStrip();
    // While zoomed, a resize moves the strip but keeps the enlarged page as it is, neither placed
    // again nor re-rendered.
    if (!zoomed_) {
        PlacePage();
        ShowPreview();
    }
}

void frmPrintPreview::PlaceStrip() {
    // Left to right: "Entire Year", "Include Summary", "Include Year at a Glance" |
    // "Select Months...", "Print" about the
    // middle of the window; "Export PDF..." and "Setup" at the right. Buttons are 1215 twips
    // wide, or as wide as their captions need in the face installed.
    const int W = width();
    const int stripHeight = TwipsToPixels(kStripTwips, this);
    frame2_->setGeometry(0, 0, W, stripHeight);
    auto widthOf = [&](QWidget* w) {
        return std::max(TwipsToPixels(kButtonTwips, this), w->sizeHint().width() + 8);
    };
    const int gap = TwipsToPixels(100, this);
    // Select Months and then Print run rightwards from just left of the middle; each is at least
    // 1215 twips wide or its caption's width plus 8 pixels.
    int x = W / 2 - TwipsToPixels(50, this);
    for (QPushButton* b : {command1_[1], command1_[0]}) {
        b->setGeometry(x, 0, widthOf(b), stripHeight);
        x += widthOf(b) + gap;
    }
    // The sheet label follows Print; its width is set again below, once the position of Export PDF
    // is known.
    sheetLabel_->setGeometry(x, 0, std::max(0, W - x), stripHeight);
    x = W / 2 - gap;
    // The boxes are laid from the middle leftwards, so Include Year at a Glance sits nearest the
    // middle and Entire Year farthest left, with 150 twips between them.
    for (QCheckBox* c : {yearPage_, check1_[1], check1_[0]}) {
        x -= widthOf(c);
        c->setGeometry(x, 0, widthOf(c), stripHeight);
        x -= TwipsToPixels(150, this);
    }
    // Setup sits one gap from the right edge, and Export PDF one gap to its left.
    x = W - widthOf(command1_[2]) - gap;
    command1_[2]->setGeometry(x, 0, widthOf(command1_[2]), stripHeight);
    x -= widthOf(exportPdf_) + gap;
    exportPdf_->setGeometry(x, 0, widthOf(exportPdf_), stripHeight);
    // The label ends one gap before Export PDF; when the strip is too narrow its width is clamped
    // to zero rather than going negative.
    sheetLabel_->setFixedWidth(std::max(0, x - sheetLabel_->x() - gap));
}

void frmPrintPreview::PlacePage() {
    const int W = width(), H = height();
    // The margins use the width for all four sides; for example, with a 1600 by 900 window the
    // page area starts at 50,50 and is 1500 by 800, leaving 50 on the right and at the bottom.
    openingGeometry_ = QRect(W / 32, W / 32, W * 15 / 16, H - W / 16);
    picture1_->setGeometry(openingGeometry_);
}

// The fit is computed in inches from the page widget's present size, and the widget is then
// resized to it at least 1 pixel each way; its top-left corner stays put. The returned scale is
// what PrintRoutine draws with.
double frmPrintPreview::SetUpPreviewPage() {
    MakeLandscape(printer_.Device());
    metrics_ = MetricsOf(printer_.Device());
    pageValues_ = PageValuesOf(metrics_);
    const double dpiX = picture1_->logicalDpiX(), dpiY = picture1_->logicalDpiY();
    const PreviewFit fit =
        FitPreviewPage(picture1_->width() / dpiX, picture1_->height() / dpiY, metrics_);
    picture1_->resize(std::max(1, int(std::lround(fit.width * dpiX))),
                      std::max(1, int(std::lround(fit.height * dpiY))));
    return fit.PreviewScale;
}

// The job keeps only a pointer to `schedule`, so the grid must outlive the job.
PrintJob frmPrintPreview::JobFor(const TextGrid& schedule, const std::string& caption) const {
    PrintJob job;
    job.schedule = &schedule;
    job.printer = metrics_;
    job.page = pageValues_;
    job.text.printHeader = session_.PrintHeader();
    job.text.monthCaption = caption;
    job.text.firstName = session_.Context().FirstName;
    job.text.lastName = session_.Context().LastName;
    job.onError = [this](const std::string& source, const std::string& description) {
        // JobFor is const, but reporting an error shows a message, which needs the non-const
        // window.
        const_cast<frmPrintPreview*>(this)->ReportPrintingError(source, description);
    };
    return job;
}

void frmPrintPreview::ReportPrintingError(const std::string& source,
                                          const std::string& description) {
    prompts_.MessageBox(PrintingErrorMessage(source, description), Buttons::Ok, Icon::None, "");
}

void frmPrintPreview::ShowPreview() {
    if (!picture1_) return;
    previewScale_ = SetUpPreviewPage();
    const qreal ratio = picture1_->devicePixelRatioF();
    // The canvas holds device pixels, size times the pixel ratio, so the page is sharp on high-DPI
    // screens while painting stays in logical units.
    QImage canvas(picture1_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    // The logical DPI is turned into dots per metre by dividing by 0.0254; for example, 96 DPI
    // gives 3780.
    canvas.setDotsPerMeterX(std::lround(picture1_->logicalDpiX() / 0.0254));
    canvas.setDotsPerMeterY(std::lround(picture1_->logicalDpiY() / 0.0254));
    canvas.fill(picture1_->palette().color(QPalette::Base));
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(picture1_->palette().color(QPalette::Text));
        PainterSurface surface(painter,
                               QSizeF(picture1_->width() / double(picture1_->logicalDpiX()),
                                      picture1_->height() / double(picture1_->logicalDpiY())),
                               nullptr, picture1_->palette().color(QPalette::Base));
        const int index = session_.MonthListIndex();
        // When the month list index is out of range, for example -1, the page is drawn with an
        // empty caption.
        const std::string caption = index >= 0 && index < int(session_.MonthList().size())
                                        ? session_.MonthList()[index]
                                        : "";
        PrintJob job = JobFor(session_.ScheduleGrid(), caption);
        job.onPrinter = false;
        job.sheet = sheet_;
        // PrintRoutine draws only the sheet asked for and returns how many sheets the schedule
        // needs at this page size.
        sheetCount_ = PrintRoutine(surface, previewScale_, job);
    }
    picture1_->Canvas() = std::move(canvas);
    // If the sheet shown no longer exists, for example after a printer with a larger page was
    // chosen, the preview returns to the first sheet and renders again.
    if (sheet_ >= sheetCount_) {
        sheet_ = 0;
        ShowPreview();
        return;
    }
    sheetLabel_->setText(
        QStringLiteral("Sheet %1 of %2  (Page Up, Page Down)").arg(sheet_ + 1).arg(sheetCount_));
    // The sheet label and its Page Up and Page Down hint show only when there is more than one
    // sheet.
    sheetLabel_->setVisible(sheetCount_ > 1);
    const int offset = TwipsToPixels(kShadowTwips, this);
    // The shadow follows the page's new geometry, shifted down and right, and is lowered beneath
    // it.
    picture3_->setGeometry(picture1_->geometry().translated(offset, offset));
    picture3_->lower();
    picture1_->update();
}

void frmPrintPreview::ShowSheet(int sheet) {
    if (sheet < 0 || sheet >= sheetCount_ || sheet == sheet_) return;
    sheet_ = sheet;
    ShowPreview();
}

// ZoomFactor 0 means unzoomed. The first click makes it 1 times 1.2, enlarges the page 1.2 times
// and centres it shifted a quarter of the way towards the click. The next click makes it 1.44,
// which is over 1.2, so everything returns to the opening layout. There is a single zoom level.
void frmPrintPreview::ZoomClick() {
    if (ZoomFactor == 0) ZoomFactor = 1;
    ZoomFactor *= 1.2f;
    zoomed_ = true;
    if (ZoomFactor <= 1.2f) {
        const QPointF click = picture1_->ClickPoint();
        const double x = click.x() * picture1_->logicalDpiX();
        const double y = click.y() * picture1_->logicalDpiY();
        // For example, in a window 1600 pixels wide, a click at x 400 gives dx = (800 - 400) / 4 =
        // 100, so the page is centred 100 pixels to the right.
        const double dx = (width() / 2.0 - x) / 4, dy = (height() / 2.0 - y) / 4;
        picture1_->setCursor(ZoomCursor(false));
        const QSize size(std::lround(picture1_->width() * ZoomFactor),
                         std::lround(picture1_->height() * ZoomFactor));
        picture1_->setGeometry(std::lround((width() - size.width()) / 2.0 + dx),
                               std::lround((height() - size.height()) / 2.0 + dy), size.width(),
                               size.height());
        // ShowPreview fits the page again inside the enlarged widget and redraws the canvas at the
        // larger size.
        ShowPreview();
    } else {
        ZoomFactor = 0;
        picture1_->setGeometry(openingGeometry_);
        picture1_->setCursor(ZoomCursor(true));
        ShowPreview();
        zoomed_ = false;
    }
}

// Entire Year ticks or unticks every enabled month; unticking still leaves the current month
// ticked, as at opening.
void frmPrintPreview::EntireYearClicked(bool checked) {
    for (QCheckBox* b : check2_)
        if (b->isEnabled()) b->setChecked(checked);
    const int current = session_.Context().CurrentMonth;
    if (!checked && current >= 1 && current <= 12 && check2_[current - 1]->isEnabled())
        check2_[current - 1]->setChecked(true);
}

std::vector<int> frmPrintPreview::TickedMonths() const {
    std::vector<int> months;
    for (int k = 1; k <= 12; ++k)
        if (check2_[k - 1]->isChecked()) months.push_back(k);
    return months;
}

void frmPrintPreview::Print() {
    // A zoomed page is put back first, so the preview ends unzoomed after printing.
    if (zoomed_) ZoomClick();
    const std::vector<int> months = TickedMonths();
    const bool summary = check1_[1]->isChecked();
    const bool yearPage = yearPage_->isChecked();
    // Printing with nothing ticked does nothing and shows no message, unlike ExportPdf.
    if (months.empty() && !summary && !yearPage) return;
    const WaitCursor busy;
    const YearSchedules schedules = CollectSchedules(session_, months);
    ReportUnreadParts(schedules, prompts_);
    std::unique_ptr<QTextDocument> summaryDocument;
    if (summary) summaryDocument = BuildSummaryDocument(SummaryValuesOf(session_));
    std::optional<YearGlance> year;
    if (yearPage) year = GlanceOfYear(session_);
    const PrintErrorHandler onError = [this](const std::string& source,
                                             const std::string& description) {
        ReportPrintingError(source, description);
    };
    try {
        PrintJobWriter job(printer_.Device(), onError);
        // The header and names come from JobFor; only the caption changes from month to month.
        PageText text = JobFor(TextGrid(), "").text;
        for (size_t i = 0; i < schedules.grids.size(); ++i) {
            text.monthCaption = schedules.captions[i];
            job.AddMonth(schedules.grids[i], text);
        }
        // Printed to a file, a second job would replace the schedules: the summary then
        // ends the same document.
        const bool toFile = !printer_.OutputFile().isEmpty();
        // The summary joins the month job when printing to a file, or when no months were ticked.
        // Otherwise it is printed afterwards as a second job of its own.
        if (summaryDocument && (toFile || schedules.grids.empty())) {
            job.AddSummary(*summaryDocument);
            summaryDocument.reset();
        }
        // The year's page follows the summary, in the summary's job when it has one.
        if (!summaryDocument && year) job.AddYearPage(*year);
        job.End();
        if (summaryDocument) {
            PrintJobWriter summaryJob(printer_.Device(), onError);
            summaryJob.AddSummary(*summaryDocument);
            if (year) summaryJob.AddYearPage(*year);
            summaryJob.End();
        }
    } catch (const std::exception& e) {
        // An exception from the print job is shown as a printing error with the application's
        // title as its source.
        ReportPrintingError(std::string(kAppTitle), e.what());
    }
}

void frmPrintPreview::Setup() {
    printer_.AskForPrinter(this, "Printer Setup", true);
    // Schedules are printed in landscape, whatever the dialog chose.
    MakeLandscape(printer_.Device());
    // The preview is drawn again with the chosen printer's page size and margins.
    ShowPreview();
}

// A given `path` skips the save dialog. Otherwise the dialog opens in the documents folder on "Tax
// Year <label>.pdf", and a name without .pdf gets it appended. Cancelling returns false with no
// message.
bool frmPrintPreview::ExportPdf(const QString& path) {
    QString file = path;
    if (file.isEmpty()) {
        const QString folder = DocumentsFolder();
        const QString name =
            QStringLiteral("Tax Year %1.pdf").arg(FromCore(session_.Context().TaxYearLabel));
        file = QFileDialog::getSaveFileName(this, "Export PDF", QDir(folder).filePath(name),
                                            "PDF Files (*.pdf)");
        if (file.isEmpty()) return false;
        if (!file.endsWith(".pdf", Qt::CaseInsensitive)) file += ".pdf";
    }
    const std::vector<int> months = TickedMonths();
    const bool summary = check1_[1]->isChecked();
    const bool yearPage = yearPage_->isChecked();
    if (months.empty() && !summary && !yearPage) {
        prompts_.MessageBox("Tick the months to export, or Include Summary, first.", Buttons::Ok,
                            Icon::Information, "");
        return false;
    }
    std::string failure;
    {
        const WaitCursor busy;
        const YearSchedules schedules = CollectSchedules(session_, months);
        ReportUnreadParts(schedules, prompts_);
        std::unique_ptr<QTextDocument> summaryDocument;
        if (summary) summaryDocument = BuildSummaryDocument(SummaryValuesOf(session_));
        std::optional<YearGlance> year;
        if (yearPage) year = GlanceOfYear(session_);
        try {
            PdfPack pack = MakePdfPack(session_, schedules, summaryDocument.get());
            if (year) pack.year = &*year;
            WritePdfPack(pack, file.toStdString(),
                         [this](const std::string& source, const std::string& description) {
                             ReportPrintingError(source, description);
                         });
        } catch (const std::exception& e) {
            // Only the exception's text is kept; the message is shown after the block ends.
            failure = e.what();
        }
    }
    // Told with the usual pointer.
    if (failure.empty()) return true;
    prompts_.MessageBox("The PDF file " + ToCore(file) + " could not be written.  " + failure,
                        Buttons::Ok, Icon::Exclamation, "");
    return false;
}

void frmPrintPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageDown:
            // ShowSheet ignores a sheet out of range, so Page Down on the last sheet and Page Up
            // on the first do nothing.
            ShowSheet(sheet_ + 1);
            return;
        case Qt::Key_PageUp:
            ShowSheet(sheet_ - 1);
            return;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            // Plus, or the equals key it shares, zooms on the page centre only when not zoomed;
            // with a single zoom level, a second press does nothing.
            if (!zoomed_) {
                picture1_->AimAtCentre();
                ZoomClick();
            }
            return;
        case Qt::Key_Minus:
            if (zoomed_) ZoomClick();
            return;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Space and Enter toggle the zoom only while the page has the focus; otherwise they go
            // to the dialog's usual handling.
            if (picture1_->hasFocus()) {
                if (!zoomed_) picture1_->AimAtCentre();
                ZoomClick();
                return;
            }
            break;
        default:
            break;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace venquil
