// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starting a downloaded program only when the maker's signature kept beside it verifies.
#pragma once

#include <QString>
#include <QStringList>

#include "update/update_check.h"

namespace venquil {

// Starts `program` detached with `arguments` (no shell) when `program` + ".sig" holds the
// maker's signature of exactly its bytes. Otherwise the program and its signature are
// deleted, nothing is started, and `why` says what was wrong.
bool StartSignedProgram(const QString& program, const QStringList& arguments,
                        const SignatureCheck& signatures, QString& why);

}  // namespace venquil
