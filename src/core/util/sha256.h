// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// SHA-256 (FIPS 180-4), for the digests a month's log keeps of its files.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace venquil {

class Sha256 {
public:
    Sha256();
    void Update(std::string_view bytes);
    // The digest of everything given; the object is spent afterwards.
    std::array<std::uint8_t, 32> Finish();

    // Set by tests to check the portable rounds against the processor's SHA extensions,
    // which are used wherever the processor has them.
    static bool portableOnly;
    // Whether this processor has the SHA extensions (x86-64 only).
    static bool ProcessorHasExtensions();

private:
    void Blocks(const unsigned char* p, size_t blocks);
    void Block(const unsigned char* block);  // the portable rounds

    std::array<std::uint32_t, 8> h_;
    std::array<unsigned char, 64> buffer_{};
    size_t buffered_ = 0;
    std::uint64_t length_ = 0;  // bytes given
};

// 64 lower-case hex digits, as sha256sum prints them.
std::string Sha256Hex(std::string_view bytes);

// The digest of a file as Sha256Hex gives it, read in pieces; nullopt when there is no such
// file. Throws FileError when it is there but cannot be read.
std::optional<std::string> Sha256OfFile(const std::filesystem::path& path);

}  // namespace venquil
