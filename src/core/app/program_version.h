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

// "venquil-cli 1.19.0": the line `program --version` prints.
std::string VersionBanner(std::string_view program, const AppVersion& v = CurrentVersion());

// True when the command line asks for the version: `--version` among the arguments.
bool AsksForVersion(int argc, const char* const* argv);

}  // namespace venquil
