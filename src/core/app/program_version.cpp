// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/program_version.h"

#include <string>

#include "build_info.h"

namespace venquil {

// Each part comes from a build_info.h macro, in the order major, minor, revision.
AppVersion CurrentVersion() {
    return {VENQUIL_VERSION_MAJOR, VENQUIL_VERSION_MINOR, VENQUIL_VERSION_REVISION};
}

// No padding is added: "venquil-cli" with {1, 19, 0} gives "venquil-cli 1.19.0", and {1, 2, 3}
// gives "1.2.3".
std::string VersionBanner(std::string_view program, const AppVersion& v) {
    return std::string(program) + " " + std::to_string(v.major) + "." + std::to_string(v.minor) +
           "." + std::to_string(v.revision);
}

// The notice already holds its own newlines, and nothing follows it, so the text ends without one.
std::string VersionText(std::string_view program, const AppVersion& v) {
    return VersionBanner(program, v) + "\n" + std::string(kCopyrightLine) + "\n" +
           std::string(kLicenceNotice);
}

// The doc folder is spliced in by literal concatenation, so the macro must expand to a string
// literal.
std::string SourceAndLicences() {
    return "Venquil uses Qt under the GNU LGPL version 3 (Qt Charts under the GNU GPL version 3) "
           "and libsodium under the ISC licence. The source code is available from "
           "https://www.venquil.co.uk/. The licences of Venquil and of the libraries it uses are "
           "in " VENQUIL_INSTALLED_DOC_DIR " and /usr/share/doc.";
}

// Starts at 1 to skip the program name; only an exact match counts, in any position, so
// "--version=1" does not.
bool AsksForVersion(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--version") return true;
    return false;
}

}  // namespace venquil
