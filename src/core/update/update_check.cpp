// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/update_check.h"

#include <unistd.h>

#include <charconv>
#include <cmath>

#include "build_info.h"
#include "util/files.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {

namespace {

// Bytes a 56k modem moves in a minute, the divisor DownloadMinutes uses to estimate the time
// offered in the upgrade question.
constexpr double kModemBytesPerMinute = 420000;
// A fetched updater body shorter than this is dropped without a word to the user, since an empty
// reply or a short error page is not a program.
constexpr size_t kMinimumUpdaterSize = 1000;

// Told when a downloaded updater is refused, so the user knows why nothing is offered.
constexpr std::string_view kRefusedTitle = "Upgrade Not Offered...";
// A newer version, offered or told.
constexpr std::string_view kAvailableTitle = "Upgrade Available...";

// Puts the signature beside the program under its name plus the suffix, so "venquil-update" gets
// "venquil-update.sig" in the same folder.
fs::path SignaturePathOf(const fs::path& program) {
    return program.parent_path() / (program.filename().string() + std::string(kSignatureSuffix));
}

// A kept updater is trusted only while its kept signature still verifies: a file changed on
// disk since it was fetched is never started.
bool KeptUpdaterVerifies(const fs::path& updater, const SignatureCheck& signatures) {
    const auto body = ReadWholeFile(updater);
    const auto signature = ReadWholeFile(SignaturePathOf(updater));
    // The size is checked before Verify runs, so a kept signature of the wrong length fails
    // without being checked against the key; a missing file on either side also fails.
    return body && signature && signature->size() == kSignatureSize &&
           signatures.Verify(*body, *signature);
}

// Written under a hidden name, made executable, then renamed into place: the updater's name
// never stands for half a file or for a file that cannot be run.
void WriteProgramAtomic(const fs::path& target, std::string_view body) {
    // A hidden name beside the target, such as ".venquil-update.new", keeps the rename within one
    // folder and so on one file system.
    const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".new");
    WriteFileAtomic(temp, body);
    std::error_code ec;
    // Replaces the mode with rwxr-xr-x, so the updater can be run before it takes its real name.
    fs::permissions(temp,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace, ec);
    // A file that cannot be made executable is removed rather than left under its hidden name.
    if (ec) {
        fs::remove(temp, ec);
        throw FileError("Cannot make " + target.string() + " executable.");
    }
    // If the rename fails, the hidden copy is removed and the error is passed on, so no
    // half-placed updater remains.
    try {
        RenameFile(temp, target);
    } catch (...) {
        fs::remove(temp, ec);
        throw;
    }
}

void TellRefused(Prompts& prompts, const std::string& address, std::string_view why) {
    prompts.MessageBox("No upgrade can be offered.  The updater program downloaded from " +
                           address + " " + std::string(why) +
                           ", so it has been discarded and will not be run.",
                       Buttons::Ok, Icon::Exclamation, kRefusedTitle);
}

}  // namespace

std::string AddressInLocation(std::string_view location, std::string_view file) {
    std::string address(location);
    if (!address.ends_with('/')) address += '/';
    address += file;
    return address;
}

UpgradeRoute UpgradeRouteOf(const fs::path& executableFolder, const fs::path& systemProgramFolder) {
    std::error_code ec;
    if (executableFolder.empty() || ::access(executableFolder.c_str(), W_OK) != 0)
        return UpgradeRoute::PackageManager;
    // If either folder cannot be looked up, equivalent reports false through `ec` and the route
    // stays SelfUpdate.
    if (!systemProgramFolder.empty() && fs::equivalent(executableFolder, systemProgramFolder, ec))
        return UpgradeRoute::PackageManager;
    return UpgradeRoute::SelfUpdate;
}

UpgradeRoute UpgradeRouteOf(const fs::path& executableFolder) {
    return UpgradeRouteOf(executableFolder, VENQUIL_INSTALLED_BIN_DIR);
}

long VersionNumber(int major, int minor, int revision) {
    const std::string digits =
        std::to_string(major) + std::to_string(minor) + std::to_string(revision);
    long value = 0;
    // A string of digits that does not parse leaves `value` at 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

UpdateDescriptor ParseUpdateDescriptor(std::string_view text) {
    UpdateDescriptor d;
    if (!text.starts_with("VQok")) return d;
    d.valid = true;
    // Characters 5 to 14 hold the version; the four-character mark before them is skipped.
    d.version = LeadingNumber(text.substr(4, 10));
    d.size =
        static_cast<double>(LeadingNumber(text.size() > 10 ? text.substr(text.size() - 10) : text));
    return d;
}

long DownloadMinutes(double size) {
    // floor(1,000,000 / 420,000) is 2, plus one gives 3 minutes, so the question says "less than
    // 3".
    return static_cast<long>(std::floor(size / kModemBytesPerMinute)) + 1;
}

std::string UpgradeQuestion(long minutes) {
    return "Would you like to download and install this upgrade now? (Less than " +
           std::to_string(minutes) + " minute(s) using a 56k modem).\r\n" +
           "Venquil will restart during the upgrade and you will be given the chance to save any "
           "recent changes.";
}

bool FetchUpdater(Network& network, const SignatureCheck& signatures, Prompts& prompts,
                  const UpdateConfig& config) {
    try {
        // The updater is run by the program, so it may only come from a server whose
        // identity TLS has checked.
        if (!IsDownloadAddress(config.updateLocation)) return false;
        const fs::path target = config.programFolder / kUpdaterFileName;
        const fs::path signaturePath = SignaturePathOf(target);
        // A program without its signature, or a signature without its program, is an incomplete
        // pair, and both are removed before fetching again.
        if (fs::exists(target) || fs::exists(signaturePath)) {
            // A kept updater that still verifies ends the fetch at once, with no network traffic.
            if (fs::exists(target) && KeptUpdaterVerifies(target, signatures)) return true;
            RemoveFile(target);
            RemoveFile(signaturePath);
        }
        const std::string address = AddressInLocation(config.updateLocation, kUpdaterFileName);
        const std::string body = network.FetchUrl(address);
        if (body.size() < kMinimumUpdaterSize) return false;
        const std::string signature = network.FetchUrl(address + std::string(kSignatureSuffix));
        if (signature.empty()) {
            TellRefused(prompts, address, "has no signature");
            return false;
        }
        if (signature.size() != kSignatureSize || !signatures.Verify(body, signature)) {
            TellRefused(prompts, address,
                        "does not carry the signature of Venquil's maker (it may have been "
                        "altered or cut short on the way)");
            return false;
        }
        // The signature first: an updater in place always has the signature it came with.
        WriteFileAtomic(signaturePath, signature);
        WriteProgramAtomic(target, body);
        return fs::exists(target);
    } catch (...) {
        return false;
    }
}

bool CheckForUpdate(Network& network, const SignatureCheck& signatures, Prompts& prompts,
                    const UpdateConfig& config, UpdateState& state) {
    try {
        if (!IsDownloadAddress(config.updateLocation)) return false;
        const bool selfUpdate = config.route == UpgradeRoute::SelfUpdate;
        // On the self-update route the updater must be in place before the descriptor is asked
        // for; without it the check ends quietly.
        if (selfUpdate && !FetchUpdater(network, signatures, prompts, config)) return false;
        const long current = VersionNumber(config.major, config.minor, config.revision);
        // UpdateUrl is filled even when the check later returns false.
        state.UpdateUrl = AddressInLocation(config.updateLocation, kUpdateDescriptorName);
        const UpdateDescriptor descriptor =
            ParseUpdateDescriptor(network.FetchUrl(state.UpdateUrl));
        if (!descriptor.valid) return false;
        const long minutes = DownloadMinutes(descriptor.size);
        // For example, 1.18.0 gives 1180, so a descriptor version of 1190 goes on to the offer and
        // 1180 or lower stops here.
        if (current >= descriptor.version) return false;
        if (!selfUpdate) {
            prompts.MessageBox(kPackageUpgradeText, Buttons::Ok, Icon::Information,
                               kAvailableTitle);
            return false;
        }
        // UpdateSize is stored only when the question is actually asked.
        state.UpdateSize = descriptor.size;
        // Any answer other than No counts as accepting the upgrade.
        return prompts.MessageBox(UpgradeQuestion(minutes), Buttons::YesNo, Icon::Question,
                                  kAvailableTitle) != Answer::No;
    } catch (...) {
        // Network, file or parse errors of any kind all end as a plain false, with no message.
        return false;
    }
}

}  // namespace venquil
