// The update check: asks the maker's update location whether a newer version exists, fetches
// the separate updater program, and asks the user whether to upgrade now. The network is
// behind an interface so the check runs without windows and is tested with a scripted server.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/prompts.h"

namespace venquil {

class Network {
public:
    virtual ~Network() = default;
    // The body of `address`, always fetched from the server (never from a cache); each byte
    // is one character. An empty text when nothing can be fetched.
    virtual std::string FetchUrl(const std::string& address) = 0;
};

inline constexpr std::string_view kDefaultUpdateLocation = "https://www.venquil.co.uk/update/";
inline constexpr std::string_view kUpdaterFileName = "VQupdate.exe";
inline constexpr std::string_view kUpdateDescriptorName = "update.txt";

struct UpdateConfig {
    std::string updateLocation{kDefaultUpdateLocation};  // folder address, ending in "/"
    int major = 0;
    int minor = 0;
    int revision = 0;
    std::filesystem::path programFolder;
};

// Read by the main window's closing. CheckForUpdate fills UpdateSize and UpdateUrl; the
// capture stores CheckForUpdate's result in UpdateReady.
struct UpdateState {
    bool UpdateReady = false;
    float UpdateSize = 0;
    std::string UpdateUrl;
};

// The version digits written one after the other: 1, 18, 0 give 1180.
long VersionNumber(int major, int minor, int revision);

// "update.txt": "VQok", the new version in characters 5 to 14, the size in bytes in the
// last ten characters.
struct UpdateDescriptor {
    bool valid = false;
    long version = 0;
    double size = 0;
};
UpdateDescriptor ParseUpdateDescriptor(std::string_view text);

// Whole minutes at 420,000 bytes a minute (a 56k modem), plus one.
long DownloadMinutes(double size);

std::string UpgradeQuestion(long minutes);

// True when the updater program is in the program folder afterwards. An updater already
// there is kept, however old; a body under 1000 bytes (nothing, or an error page) is not
// written.
bool FetchUpdater(Network& network, const UpdateConfig& config);

// True when a newer version is offered and the user does not answer No. Every failure
// (no updater, no descriptor, no newer version, any error) is a quiet false.
bool CheckForUpdate(Network& network, Prompts& prompts, const UpdateConfig& config,
                    UpdateState& state);

}  // namespace venquil
