// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The boundary between the desktop program and its printer module. Qt Print Support brings
// CUPS, GnuTLS and Kerberos with it, so the printer and the system's print dialog live in a
// module of their own (libvenquil_printer.so), loaded when a print, the print preview or Page
// Setup is first asked for. The program draws its pages on the printer as on any paged
// device; everything else about printing stays in the program.
#pragma once

#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QWidget;

namespace venquil {

// One printer (the system's default until the user picks another), landscape, printing
// within the page margins.
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // The printer as a paged device: pages are drawn on it, and its page layout read.
    virtual QPagedPaintDevice& Device() = 0;
    // The system's print dialog on this printer, titled `title`, modal over `parent`; the
    // choices stay with the printer. `pageChoices` offers a page range to print. True when
    // the user chose to print.
    virtual bool AskForPrinter(QWidget* parent, const QString& title, bool pageChoices) = 0;
    // Prints go to this PDF file in place of the printer (empty: to the printer again).
    virtual void SetOutputFile(const QString& path) = 0;
    virtual QString OutputFile() const = 0;
    // The orientation a printer newly set up prints in: what the roster is printed in (the
    // schedules' landscape is theirs alone).
    virtual QPageLayout::Orientation DefaultOrientation() const = 0;
};

// The module's entry point: a new printer, owned by the caller (deleted through its virtual
// destructor while the module is loaded, which it stays).
using MakePrinterFunction = PrinterDevice* (*)();
inline constexpr const char* kMakePrinterSymbol = "VenquilMakePrinter";

}  // namespace venquil
