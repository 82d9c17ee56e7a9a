// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The update check against a server that answers with anything: the update location, the
// descriptor "update.txt", the updater program and its signature all come from the input.
// The check must neither crash nor hang, must fetch nothing from an address it may not
// download from, and may offer an upgrade only for a newer version whose signed updater is
// in place.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "session/online_capture.h"
#include "update/update_check.h"

using namespace venquil;
namespace fs = std::filesystem;

namespace {

class ScriptedNetwork : public Network {
public:
    std::string descriptor, updater, signature;
    std::vector<std::string> asked;

    std::string FetchUrl(const std::string& address) override {
        asked.push_back(address);
        if (address.ends_with(kSignatureSuffix)) return signature;
        if (address.ends_with(kUpdateDescriptorName)) return descriptor;
        if (address.ends_with(kUpdaterFileName)) return updater;
        return {};
    }
};

class ScriptedSignatures : public SignatureCheck {
public:
    bool good = false;
    bool Verify(std::string_view, std::string_view signature) const override {
        return good && signature.size() == kSignatureSize;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const fs::path folder = fuzz::ProcessFolder("update_descriptor");

    UpdateConfig config;
    config.programFolder = folder;
    config.major = in.ConsumeIntegralInRange(0, 20);
    config.minor = in.ConsumeIntegralInRange(0, 99);
    config.revision = in.ConsumeIntegralInRange(0, 99);
    config.updateLocation =
        in.ConsumeBool() ? std::string(kDefaultUpdateLocation) : in.ConsumeRandomLengthString(64);
    ScriptedNetwork network;
    ScriptedSignatures signatures;
    signatures.good = in.ConsumeBool();
    network.signature =
        in.ConsumeBool() ? std::string(kSignatureSize, 's') : in.ConsumeRandomLengthString(80);
    network.updater = std::string(in.ConsumeIntegralInRange<size_t>(0, 1200), 'u');
    const bool keepOldUpdater = in.ConsumeBool();
    fuzz::ScriptedPrompts prompts({in.ConsumeBool()});
    network.descriptor = in.ConsumeRemainingBytesAsString();

    if (!keepOldUpdater) {
        fs::remove(folder / kUpdaterFileName);
        fs::remove(folder / (std::string(kUpdaterFileName) + std::string(kSignatureSuffix)));
    }

    // The descriptor on its own.
    const UpdateDescriptor d = ParseUpdateDescriptor(network.descriptor);
    FUZZ_CHECK(d.valid == network.descriptor.starts_with("VQok"));
    if (d.valid) DownloadMinutes(d.size);

    // Addresses the program opens by itself.
    const std::string& location = config.updateLocation;
    const bool allowed = IsDownloadAddress(location);
    if (allowed)
        FUZZ_CHECK(location.starts_with("https://") || location.starts_with("http://127.0.0.1"));
    FUZZ_CHECK(IsAllowedAddress(location) == allowed);
    const std::string joined = AddressInLocation(location, kUpdaterFileName);
    FUZZ_CHECK(joined.ends_with("/" + std::string(kUpdaterFileName)));
    CaptureSites sites{location, network.descriptor.substr(0, 64)};
    const std::string prelogin = PreLoginAddress(sites, network.signature, network.descriptor);
    // The names are data: each goes in percent-encoded, so they add nothing to the address
    // but the value of its one query field.
    const std::string noNames = PreLoginAddress(sites, "", "");
    FUZZ_CHECK(prelogin.starts_with(noNames.substr(0, noNames.size() - 3)));
    for (size_t i = noNames.size() - 3; i < prelogin.size(); ++i) {
        const char c = prelogin[i];
        FUZZ_CHECK((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '.' || c == '_' || c == '~' || c == '%');
    }
    if (allowed) FUZZ_CHECK(IsAllowedAddress(prelogin));
    LogoutAddress(sites);

    UpdateState state;
    const bool offered = CheckForUpdate(network, signatures, prompts, config, state);
    if (!allowed) FUZZ_CHECK(network.asked.empty());
    for (const std::string& address : network.asked) FUZZ_CHECK(IsDownloadAddress(address));
    if (offered) {
        FUZZ_CHECK(d.valid);
        FUZZ_CHECK(d.version > VersionNumber(config.major, config.minor, config.revision));
        FUZZ_CHECK(fs::exists(folder / kUpdaterFileName));
        FUZZ_CHECK(state.UpdateSize == d.size);
        FUZZ_CHECK(state.UpdateUrl == AddressInLocation(location, kUpdateDescriptorName));
    }
    return 0;
}
