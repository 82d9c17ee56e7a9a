// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The texts of the program's version (app/program_version.h) on the splash and About box.
#pragma once

#include <QIcon>
#include <QString>

#include "app/program_version.h"

namespace venquil {

// "Version 1.18": the minor number always has two digits (1.5 shows as "Version 1.05").
QString VersionLine(const AppVersion& v);
// "Build 1036".
QString BuildLine(const AppVersion& v);

// The application icon, in all the sizes built into the program.
QIcon AppIcon();

}  // namespace venquil
