// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/output/printer_loader.h"

#include <QDir>
#include <QLibrary>

#include "gui/util/modules.h"

namespace venquil {

// Loads the printer module with QLibrary, resolves its entry point and makes a printer from it, or
// gives the user the reason it could not. PrinterOnFirstUse fills a caller-held pointer once, so
// the module is loaded only when printing is first needed.
QString PrinterModulePath() {
    return ProgramModulePath("libvenquil_printer.so");
}

std::unique_ptr<PrinterDevice> MakePrinter(QString* error, const QString& modulePath) {
    QLibrary module(modulePath);
    // resolve loads the library itself; it is null when the file will not load or lacks the
    // symbol.
    auto make = reinterpret_cast<MakePrinterFunction>(module.resolve(kMakePrinterSymbol));
    if (!make) {
        if (error)
            *error = QStringLiteral(
                         "Printing is not available: Venquil's printing module %1 could not be "
                         "loaded.  Reinstalling Venquil puts it back.\r\n\r\n%2")
                         .arg(QDir::toNativeSeparators(modulePath), module.errorString());
        return nullptr;
    }
    // The module stays loaded: its printers are deleted through its code.
    return std::unique_ptr<PrinterDevice>(make());
}

PrinterDevice* PrinterOnFirstUse(std::unique_ptr<PrinterDevice>& printer,
                                 const std::function<void(const QString&)>& tell) {
    // A failed load leaves `printer` null, so the next call tries the module again and tells the
    // user again.
    if (!printer) {
        QString error;
        printer = MakePrinter(&error);
        if (!printer) tell(error);
    }
    return printer.get();
}

}  // namespace venquil
