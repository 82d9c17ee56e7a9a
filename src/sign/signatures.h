// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Ed25519 signatures of downloaded programs, through libsodium: the check the update uses,
// and the key generation and signing that the maker's venquil-sign does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "update/update_check.h"

namespace venquil {

inline constexpr size_t kPublicKeySize = 32;
inline constexpr size_t kSecretKeySize = 64;

// Verifies detached signatures against one public key. A key that is not 32 bytes verifies
// nothing.
class SodiumSignatureCheck : public SignatureCheck {
public:
    explicit SodiumSignatureCheck(std::string publicKey);
    bool Verify(std::string_view message, std::string_view signature) const override;
    bool HasKey() const { return publicKey_.size() == kPublicKeySize; }

private:
    std::string publicKey_;
};

// The check for the key in the setting "Options"/"UpdateKey" (the maker's key by default).
// A setting that is not the base64 of 32 bytes gives a check that verifies nothing.
SodiumSignatureCheck UpdateKeyCheck(const SettingsStore& settings);

// Standard base64 with padding, as the setting holds the key.
std::string ToBase64(std::string_view bytes);
// nullopt when `text` (surrounding spaces and line ends ignored) is not base64.
std::optional<std::string> FromBase64(std::string_view text);

struct KeyPair {
    std::string publicKey;  // 32 bytes
    std::string secretKey;  // 64 bytes
};
KeyPair GenerateKeyPair();
// The public half of a 64-byte secret key; nullopt when it is not one.
std::optional<std::string> PublicKeyOf(std::string_view secretKey);
// The 64-byte detached signature of `message`; nullopt when `secretKey` is not 64 bytes.
std::optional<std::string> SignDetached(std::string_view message, std::string_view secretKey);

}  // namespace venquil
