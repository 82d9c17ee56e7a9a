// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// venquil-cli's exit codes, as the README lists them.
#pragma once

namespace venquil::cli {

enum ExitCode : int {
    kExitDone = 0,
    // Not a roster, a file that cannot be read or written, nothing imported, a backup or
    // save that did not complete, or the program folder in use by another Venquil.
    kExitFailed = 1,
    kExitUsage = 2,        // a usage error, or a roster without a month and no --date
    kExitToCorrect = 3,    // fields Venquil would ask the user to correct
    kExitNeedsAnswer = 4,  // a question that needs an answer, and no --yes
    // evidence: the pack was written, but the files of some months were changed outside
    // Venquil or lack the record of their last save (the pack names them).
    kExitUnverified = 5,
};

}  // namespace venquil::cli
