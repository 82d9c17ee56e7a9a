// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmSummary: the loaded tax year on one page (each month's UK and Non-UK totals with the
// year totals, the Non-UK Duty Proportion and the credit line), built afresh each time the
// window opens, shown read-only and printed on the printer the user picks (the printer
// module is loaded when Print is first pressed).
#pragma once

#include <QDialog>
#include <memory>

#include "output/summary.h"

class QPushButton;
class QTextDocument;
class QTextEdit;

namespace venquil {

class PrinterDevice;

class frmSummary : public QDialog {
    Q_OBJECT

public:
    explicit frmSummary(const SummaryDocument& values, QWidget* parent = nullptr);
    ~frmSummary() override;

    QTextDocument* Document() const;
    QTextEdit* RTsum() const { return rtSum_; }
    QPushButton* PrintButton() const { return btnPrint_; }
    // The printer "Print" offers in its dialog: the system's default printer, landscape,
    // until the user picks another in the dialog. Made on first use; null, after telling
    // the user, when the printer module cannot be loaded.
    PrinterDevice* Printer();

public slots:
    // Asks for the printer and prints the page on it; cancelling prints nothing.
    void Print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Sizes the box to the page it shows (within the screen) and the window around it.
    void FitToPage();

    QTextEdit* rtSum_ = nullptr;
    QPushButton* btnPrint_ = nullptr;
    std::unique_ptr<PrinterDevice> printer_;
};

}  // namespace venquil
