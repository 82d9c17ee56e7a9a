// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's version as the build fixes it (the project version in CMakeLists.txt): the
// About box, the splash, the update check and every program's --version show this one.
#pragma once

#include <string>
#include <string_view>

namespace venquil {

struct AppVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

AppVersion CurrentVersion();

// "venquil-cli 1.19.0": the first line `program --version` prints.
std::string VersionBanner(std::string_view program, const AppVersion& v = CurrentVersion());

// Who holds the copyright, as --version and the About box state it.
inline constexpr std::string_view kCopyrightLine = "Copyright (C) 2026 The Venquil developers.";

// The licence and the absence of warranty, in the words every program under this licence
// prints: one line each.
inline constexpr std::string_view kLicenceNotice =
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.";

// The libraries whose licences ask to be named, where the source code is, and where the
// installed programs keep their licence and the licences of the libraries they use: the
// About box's last lines.
std::string SourceAndLicences();

// What `program --version` prints: the banner, the copyright line and the licence notice,
// without a newline at the end.
std::string VersionText(std::string_view program, const AppVersion& v = CurrentVersion());

// True when the command line asks for the version: `--version` among the arguments.
bool AsksForVersion(int argc, const char* const* argv);

}  // namespace venquil
