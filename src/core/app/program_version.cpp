#include "app/program_version.h"

#include <string>

#include "build_info.h"

namespace venquil {

AppVersion CurrentVersion() {
    return {VENQUIL_VERSION_MAJOR, VENQUIL_VERSION_MINOR, VENQUIL_VERSION_REVISION};
}

std::string VersionBanner(std::string_view program, const AppVersion& v) {
    return std::string(program) + " " + std::to_string(v.major) + "." + std::to_string(v.minor) +
           "." + std::to_string(v.revision);
}

bool AsksForVersion(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--version") return true;
    return false;
}

}  // namespace venquil
