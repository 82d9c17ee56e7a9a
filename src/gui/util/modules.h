// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the program's modules (the browser, the printer) are: beside the program as built,
// or in the installed library folder.
#pragma once

#include <QString>

namespace venquil {

// The path of module `fileName` ("libvenquil_capture.so"); beside the program when it is
// found nowhere, so that a message about it names a real place.
QString ProgramModulePath(const QString& fileName);

}  // namespace venquil
