#include "gui/output/summary_window.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <exception>

#include "app/prompts.h"
#include "gui/app/placement.h"
#include "gui/app/twips.h"
#include "gui/output/printer_loader.h"
#include "print/schedule_pack.h"
#include "print/summary_document.h"
#include "print/text_codec.h"

namespace venquil {

frmSummary::frmSummary(const SummaryDocument& values, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmSummary");
    setWindowTitle("Summary");
    setFixedSize(TwipsToPixels(10965, 6915, this));

    rtSum_ = new QTextEdit(this);
    rtSum_->setObjectName("RTsum");
    rtSum_->setAccessibleName("Tax-year summary");
    rtSum_->setGeometry(TwipsRect(0, 0, 10965, 6375, this));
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
    btnPrint_->setGeometry(TwipsRect(9330, 6410, 1215, 495, this));
    btnPrint_->setDefault(true);
    connect(btnPrint_, &QPushButton::clicked, this, &frmSummary::Print);

    setTabOrder(rtSum_, btnPrint_);
    rtSum_->setFocus();
}

frmSummary::~frmSummary() = default;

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
