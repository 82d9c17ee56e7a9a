// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The update check: asks the maker's update location whether a newer version exists, fetches
// the separate updater program, and asks the user whether to upgrade now. The network and the
// signature check are behind interfaces so the check runs without windows and is tested with
// a scripted server.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/prompts.h"
#include "app/settings.h"

namespace venquil {

class Network {
public:
    virtual ~Network() = default;
    // The body of `address`, always fetched from the server (never from a cache); each byte
    // is one character. An empty text when nothing can be fetched.
    virtual std::string FetchUrl(const std::string& address) = 0;
};

// Checks a detached signature of a downloaded program against the maker's public key.
class SignatureCheck {
public:
    virtual ~SignatureCheck() = default;
    // True only when `signature` is the maker's signature of exactly `message`.
    virtual bool Verify(std::string_view message, std::string_view signature) const = 0;
};

inline constexpr std::string_view kUpdaterFileName = "venquil-update";
inline constexpr std::string_view kProgramFileName = "venquil";
inline constexpr std::string_view kUpdateDescriptorName = "update.txt";
// A program's signature is published at the program's address with this appended, and kept
// beside the program under its name with this appended.
inline constexpr std::string_view kSignatureSuffix = ".sig";
inline constexpr size_t kSignatureSize = 64;

// The addresses a program may be fetched from: https, or the local host for tests
// ("http://127.0.0.1", with or without a port, then "/" or nothing). Inline: the browser
// module, which fetches for the update check and does not link the core, checks with it.
constexpr bool IsDownloadAddress(std::string_view address) {
    constexpr std::string_view kLocalTestAddress = "http://127.0.0.1";
    if (address.starts_with("https://")) return address.size() > 8 && address[8] != '/';
    if (!address.starts_with(kLocalTestAddress)) return false;
    std::string_view rest = address.substr(kLocalTestAddress.size());
    if (rest.starts_with(':')) {
        size_t digits = 1;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
        if (digits == 1) return false;
        rest = rest.substr(digits);
    }
    return rest.empty() || rest.starts_with('/');
}

// `location` (a folder address) joined with a file name, with one "/" between.
std::string AddressInLocation(std::string_view location, std::string_view file);

// How the running program is brought up to date.
enum class UpgradeRoute {
    // A copy of the user's own (portable, or unpacked into their home): the signed updater
    // replaces the program in its folder.
    SelfUpdate,
    // Installed by the system: the user cannot replace the program, and the package manager
    // owns it. The user is only told that a newer version exists.
    PackageManager,
};

// The route of a program whose executable lies in `executableFolder`. The system installed
// it when the user cannot write that folder (the updater replaces the program by a rename
// there), or when it is `systemProgramFolder`, the folder the build installs its programs to
// (/usr/bin for the package), which even an administrator leaves to the package manager.
UpgradeRoute UpgradeRouteOf(const std::filesystem::path& executableFolder,
                            const std::filesystem::path& systemProgramFolder);
// The same, with the folder this build installs its programs to.
UpgradeRoute UpgradeRouteOf(const std::filesystem::path& executableFolder);

struct UpdateConfig {
    std::string updateLocation{kDefaultUpdateLocation};  // folder address
    int major = 0;
    int minor = 0;
    int revision = 0;
    std::filesystem::path programFolder;
    UpgradeRoute route = UpgradeRoute::SelfUpdate;
};

// Read by the main window's closing. CheckForUpdate fills UpdateSize and UpdateUrl; the
// capture stores CheckForUpdate's result in UpdateReady.
struct UpdateState {
    bool UpdateReady = false;
    // Bytes, kept exactly: the updater refuses a download of any other size, and a
    // single-precision number would round odd sizes above 16 MiB.
    double UpdateSize = 0;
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

// Told instead of the question when the package manager owns the program.
inline constexpr std::string_view kPackageUpgradeText =
    "A newer version of Venquil is available.  Venquil was installed on this computer by "
    "your system, so it cannot upgrade itself: update it with your package manager (for "
    "example, sudo apt update && sudo apt upgrade) or your software centre.";

// True when a signed updater program is in the program folder afterwards, with its
// signature beside it. An updater already there is kept, however old, as long as its kept
// signature still verifies; otherwise both are deleted and fetched again. A body under 1000
// bytes (nothing, or an error page) is not written. A body whose signature is missing or does
// not verify is not written either, and the user is told why no upgrade is offered.
bool FetchUpdater(Network& network, const SignatureCheck& signatures, Prompts& prompts,
                  const UpdateConfig& config);

// True when a newer version is offered and the user does not answer No. Every failure
// (no updater, no descriptor, no newer version, any error) is a false; only an updater
// refused for its signature is explained to the user. On the package manager's route no
// updater is fetched and nothing is offered (false): a newer version is only told.
bool CheckForUpdate(Network& network, const SignatureCheck& signatures, Prompts& prompts,
                    const UpdateConfig& config, UpdateState& state);

}  // namespace venquil
