// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libvenquil_printer.so: the printer and the system's print dialog (Qt Print Support), behind
// the program's PrinterDevice.
#include <QPrintDialog>
#include <QPrinter>

#include "gui/output/printer_plugin.h"

namespace venquil {
namespace {

// Keeps one QPrinter for its whole life, so whatever the print dialog sets on it stays on the
// device that Device() hands out for painting.
class Printer final : public PrinterDevice {
public:
    // High resolution and landscape are set once here; the dialog works on this same printer, so
    // the user's choices there replace them.
    Printer() : printer_(QPrinter::HighResolution) {
        printer_.setPageOrientation(QPageLayout::Landscape);
    }

    QPagedPaintDevice& Device() override { return printer_; }

    bool AskForPrinter(QWidget* parent, const QString& title, bool pageChoices) override {
        QPrintDialog dialog(&printer_, parent);
        dialog.setWindowTitle(title);
        if (!pageChoices) {
            dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        }
        return dialog.exec() == QDialog::Accepted;
    }

    // An empty path sends the output back to the native printer; any other path makes the printer
    // write a PDF to that file.
    void SetOutputFile(const QString& path) override {
        printer_.setOutputFormat(path.isEmpty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
        printer_.setOutputFileName(path);
    }

    QString OutputFile() const override { return printer_.outputFileName(); }

    // Asks a freshly made QPrinter, so this is the platform's default orientation and not the
    // landscape set on printer_.
    QPageLayout::Orientation DefaultOrientation() const override {
        return QPrinter().pageLayout().orientation();
    }

private:
    QPrinter printer_;
};

}  // namespace
}  // namespace venquil

// C linkage keeps the symbol name unmangled so it can be looked up by name; the object is made
// with new and handed to the caller.
extern "C" Q_DECL_EXPORT venquil::PrinterDevice* VenquilMakePrinter() {
    return new venquil::Printer();
}
