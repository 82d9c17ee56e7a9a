// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sign/signatures.h"

#include <sodium.h>

#include <stdexcept>

namespace venquil {

namespace {

// Views the bytes as unsigned char, the type libsodium takes, without copying them.
const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The writable form, which lets libsodium fill a string that is sized beforehand.
unsigned char* Bytes(std::string& s) {
    return reinterpret_cast<unsigned char*>(s.data());
}

// libsodium must be set up once before use; later calls only report that it is.
void InitSodium() {
    if (sodium_init() < 0) throw std::runtime_error("The signature library cannot start.");
}

}  // namespace

// Any key is accepted here; a key of the wrong size is caught at each Verify through HasKey.
SodiumSignatureCheck::SodiumSignatureCheck(std::string publicKey)
    : publicKey_(std::move(publicKey)) {
    InitSodium();
}

bool SodiumSignatureCheck::Verify(std::string_view message, std::string_view signature) const {
    static_assert(crypto_sign_PUBLICKEYBYTES == kPublicKeySize);
    static_assert(crypto_sign_BYTES == kSignatureSize);
    // A check without a key, or a signature that is not exactly 64 bytes, fails before libsodium
    // is called.
    if (!HasKey() || signature.size() != crypto_sign_BYTES) return false;
    return crypto_sign_verify_detached(Bytes(signature), Bytes(message), message.size(),
                                       Bytes(publicKey_)) == 0;
}

SodiumSignatureCheck UpdateKeyCheck(const SettingsStore& settings) {
    const std::string text = GetText(settings, settings_keys::kUpdateKey);
    // A setting that is not base64 becomes an empty key, so the check is still made but verifies
    // nothing.
    return SodiumSignatureCheck(FromBase64(text).value_or(std::string()));
}

std::string ToBase64(std::string_view bytes) {
    InitSodium();
    const int variant = sodium_base64_VARIANT_ORIGINAL;
    // The length counts the closing NUL: 32 bytes give 44 characters plus one.
    std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), Bytes(bytes), bytes.size(), variant);
    out.resize(out.size() - 1);  // the closing NUL
    return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
    InitSodium();
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // Only spaces and tabs are trimmed at the front, but line ends are also trimmed at the back.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    // Three bytes per four characters plus three spare: 44 characters give room for 36.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    size_t length = 0;
    const char* end = nullptr;
    // Nothing is skipped, and the whole trimmed text must be read; a decode that stops early at a
    // stray character gives nullopt.
    if (sodium_base642bin(Bytes(out), out.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

KeyPair GenerateKeyPair() {
    InitSodium();
    KeyPair pair{std::string(crypto_sign_PUBLICKEYBYTES, '\0'),
                 std::string(crypto_sign_SECRETKEYBYTES, '\0')};
    crypto_sign_keypair(Bytes(pair.publicKey), Bytes(pair.secretKey));
    return pair;
}

std::optional<std::string> PublicKeyOf(std::string_view secretKey) {
    InitSodium();
    static_assert(crypto_sign_SECRETKEYBYTES == kSecretKeySize);
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES) return std::nullopt;
    std::string pk(crypto_sign_PUBLICKEYBYTES, '\0');
    // An Ed25519 secret key carries the public key in its second half, and this call copies it
    // out.
    crypto_sign_ed25519_sk_to_pk(Bytes(pk), Bytes(secretKey));
    return pk;
}

std::optional<std::string> SignDetached(std::string_view message, std::string_view secretKey) {
    InitSodium();
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES) return std::nullopt;
    std::string signature(crypto_sign_BYTES, '\0');
    // No length is asked back, since the signature is always crypto_sign_BYTES long.
    crypto_sign_detached(Bytes(signature), nullptr, Bytes(message), message.size(),
                         Bytes(secretKey));
    return signature;
}

}  // namespace venquil
