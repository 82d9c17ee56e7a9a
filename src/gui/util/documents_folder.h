// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the save dialogs of the exports start.
#pragma once

#include <QString>

namespace venquil {

// The user's documents folder when it exists, else the home folder: never the folder the
// program happened to be started in.
QString DocumentsFolder();

}  // namespace venquil
