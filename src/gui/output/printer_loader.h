// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The printer, from the printer module (see printer_plugin.h): Qt Print Support is loaded
// here, and only here, the first time a printer is needed.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "gui/output/printer_plugin.h"

namespace venquil {

// The printer module's path: beside the program, or in the installed library folder.
QString PrinterModulePath();

// A new printer from the module at `modulePath`, which is loaded on first use and stays
// loaded. Null when the module cannot be loaded; `error` then says so, for the user.
std::unique_ptr<PrinterDevice> MakePrinter(QString* error,
                                           const QString& modulePath = PrinterModulePath());

// `printer`, made from the module when it is still null. Null when the module cannot be
// loaded, once `tell` has given the user the reason.
PrinterDevice* PrinterOnFirstUse(std::unique_ptr<PrinterDevice>& printer,
                                 const std::function<void(const QString&)>& tell);

}  // namespace venquil
