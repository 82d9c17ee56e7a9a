#include "update/update_check.h"

#include <charconv>
#include <cmath>

#include "util/files.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {

namespace {

constexpr double kModemBytesPerMinute = 420000;
constexpr size_t kMinimumUpdaterSize = 1000;

// The updater is started by the program after it is fetched, so it and the descriptor that
// triggers it may only come from a server whose identity TLS has checked.
bool IsTrustedLocation(const UpdateConfig& config) {
    return config.updateLocation.starts_with("https://");
}

std::string AddressOf(const UpdateConfig& config, std::string_view file) {
    std::string address = config.updateLocation;
    if (!address.ends_with('/')) address += '/';
    address += file;
    return address;
}

}  // namespace

long VersionNumber(int major, int minor, int revision) {
    const std::string digits =
        std::to_string(major) + std::to_string(minor) + std::to_string(revision);
    long value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

UpdateDescriptor ParseUpdateDescriptor(std::string_view text) {
    UpdateDescriptor d;
    if (!text.starts_with("VQok")) return d;
    d.valid = true;
    d.version = LeadingNumber(text.substr(4, 10));
    d.size =
        static_cast<double>(LeadingNumber(text.size() > 10 ? text.substr(text.size() - 10) : text));
    return d;
}

long DownloadMinutes(double size) {
    return static_cast<long>(std::floor(size / kModemBytesPerMinute)) + 1;
}

std::string UpgradeQuestion(long minutes) {
    return "Would you like to download and install this upgrade now? (Less than " +
           std::to_string(minutes) + " minute(s) using a 56k modem).\r\n" +
           "Venquil will restart during the upgrade and you will be given the chance to save any "
           "recent changes.";
}

bool FetchUpdater(Network& network, const UpdateConfig& config) {
    try {
        if (!IsTrustedLocation(config)) return false;
        const fs::path target = config.programFolder / kUpdaterFileName;
        if (fs::exists(target)) return true;
        const std::string body = network.FetchUrl(AddressOf(config, kUpdaterFileName));
        if (body.size() < kMinimumUpdaterSize) return false;
        WriteFileAtomic(target, body);
        return fs::exists(target);
    } catch (...) {
        return false;
    }
}

bool CheckForUpdate(Network& network, Prompts& prompts, const UpdateConfig& config,
                    UpdateState& state) {
    try {
        if (!IsTrustedLocation(config)) return false;
        if (!FetchUpdater(network, config)) return false;
        const long current = VersionNumber(config.major, config.minor, config.revision);
        state.UpdateUrl = AddressOf(config, kUpdateDescriptorName);
        const UpdateDescriptor descriptor =
            ParseUpdateDescriptor(network.FetchUrl(state.UpdateUrl));
        if (!descriptor.valid) return false;
        const long minutes = DownloadMinutes(descriptor.size);
        if (current >= descriptor.version) return false;
        state.UpdateSize = static_cast<float>(descriptor.size);
        return prompts.MessageBox(UpgradeQuestion(minutes), Buttons::YesNo, Icon::Question,
                                  "Upgrade Available...") != Answer::No;
    } catch (...) {
        return false;
    }
}

}  // namespace venquil
