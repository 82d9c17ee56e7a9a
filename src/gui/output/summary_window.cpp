// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/output/summary_window.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>
#include <exception>

#include "app/prompts.h"
#include "gui/output/printer_loader.h"
#include "gui/util/placement.h"
#include "gui/util/twips.h"
#include "print/schedule_pack.h"
#include "print/summary_document.h"
#include "print/text_codec.h"

namespace venquil {

frmSummary::frmSummary(const SummaryDocument& values, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmSummary");
    setWindowTitle("Summary");

    rtSum_ = new QTextEdit(this);
    rtSum_->setObjectName("RTsum");
    rtSum_->setAccessibleName("Tax-year summary");
    rtSum_->setReadOnly(true);
    // The headings and values lines are laid out on half-inch tab stops for a page wider
    // than the box; a line that does not fit scrolls rather than wrapping under itself.
    rtSum_->setLineWrapMode(QTextEdit::NoWrap);
    QPalette pal = rtSum_->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    rtSum_->setPalette(pal);
    QTextDocument* doc = BuildSummaryDocument(values).release();
    doc->setParent(rtSum_);  // the box owns the document it shows
    rtSum_->setDocument(doc);

    btnPrint_ = new QPushButton("Print", this);
    btnPrint_->setObjectName("btnPrint");
    btnPrint_->setDefault(true);
    connect(btnPrint_, &QPushButton::clicked, this, &frmSummary::Print);

    FitToPage();

    setTabOrder(rtSum_, btnPrint_);
    rtSum_->setFocus();
}

frmSummary::~frmSummary() = default;

void frmSummary::FitToPage() {
    // The box is at least its 10965 x 6375 twips and else as large as the page it shows, so
    // that the Total column and the credit line are in sight without scrolling; only on a
    // screen too small for that does the box scroll.
    constexpr int kBoxWidth = 10965, kBoxHeight = 6375, kWindowHeight = 6915;
    const QTextDocument* doc = rtSum_->document();  // laid out without wrapping
    rtSum_->ensurePolished();
    const int frame = 2 * rtSum_->frameWidth();
    // The widest line, with the document's margin after it as before it.
    const QSize page(qCeil(doc->idealWidth() + doc->documentMargin()) + frame,
                     qCeil(doc->size().height()) + frame);
    QSize box = page.expandedTo(TwipsToPixels(kBoxWidth, kBoxHeight, this));
    const int strip = TwipsToPixels(kWindowHeight - kBoxHeight, this);  // below the box: Print
    if (const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // Room is left for the frame the window manager draws around the window.
        const QSize room = scr->availableGeometry().size() - QSize(16, 48);
        box = box.boundedTo(QSize(room.width(), room.height() - strip));
    }
    // Scroll bars only where the page does not fit (the box, sized before it has its final
    // size, would otherwise keep the bars it first needed).
    rtSum_->setHorizontalScrollBarPolicy(box.width() < page.width() ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff);
    rtSum_->setVerticalScrollBarPolicy(box.height() < page.height() ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff);
    rtSum_->setGeometry(0, 0, box.width(), box.height());
    // Print keeps its place in the design: 420 twips in from the right edge, 35 below the box.
    const QSize button = TwipsToPixels(1215, 495, this);
    btnPrint_->setGeometry(box.width() - TwipsToPixels(420, this) - button.width(),
                           box.height() + TwipsToPixels(35, this), button.width(), button.height());
    setFixedSize(box.width(), box.height() + strip);
}

QTextDocument* frmSummary::Document() const {
    return rtSum_->document();
}

PrinterDevice* frmSummary::Printer() {
    return PrinterOnFirstUse(printer_, [this](const QString& error) {
        QMessageBox::warning(this, FromCore(kAppTitle), error);
    });
}

void frmSummary::Print() {
    if (!Printer()) return;
    MakeLandscape(printer_->Device());
    if (!printer_->AskForPrinter(this, "Print", true)) return;
    try {
        PrintSummary(*Document(), printer_->Device());
    } catch (const std::exception& e) {
        QMessageBox::warning(this, FromCore(kAppTitle), QString::fromUtf8(e.what()));
    }
}

void frmSummary::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOn(this, nullptr);
}

}  // namespace venquil
