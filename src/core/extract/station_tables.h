// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The four code tables: duty codes, UK, shorthaul and longhaul stations. Each is held as
// the whole file text and searched by substring, so "LH" is found where "LHR" is listed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/prompts.h"

namespace venquil {

// One table text with an index of its two- and three-character substrings, so that the
// lookups of a schedule build (a dozen per duty row) need not scan the text each time.
// The answers are those of a plain substring search.
class CodeTable {
public:
    CodeTable() = default;
    explicit CodeTable(std::string text) { Assign(std::move(text)); }
    void Assign(std::string text);
    void Append(std::string_view more);
    const std::string& Text() const { return text_; }
    // Inline: a schedule build asks a dozen times per duty row.
    bool Found(std::string_view s) const {
        if (text_.empty()) return false;
        if (s.size() == 2 || s.size() == 3) return Contains(Gram(s.data(), s.size()));
        return text_.find(s) != std::string::npos;
    }

private:
    void Index(size_t from);
    std::string text_;
    // Open-addressing hash set of (length << 24) | bytes; 0 marks a free slot.
    std::vector<uint32_t> grams_;
    size_t count_ = 0;
    void Insert(uint32_t gram);

    // Never 0: the length sits in the top byte.
    static uint32_t Gram(const char* p, size_t n) {
        uint32_t g = static_cast<uint32_t>(n) << 24;
        for (size_t i = 0; i < n; ++i)
            g |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * (2 - i));
        return g;
    }
    // Fibonacci hashing: the top bits of the product spread neighbouring codes apart.
    static size_t Slot(uint32_t gram, size_t mask) {
        return static_cast<size_t>((static_cast<uint64_t>(gram) * 0x9E3779B97F4A7C15ull) >> 40) &
               mask;
    }
    bool Contains(uint32_t gram) const {
        if (grams_.empty()) return false;
        const size_t mask = grams_.size() - 1;
        for (size_t i = Slot(gram, mask);; i = (i + 1) & mask) {
            if (grams_[i] == gram) return true;
            if (grams_[i] == 0) return false;
        }
    }
};

class StationTables {
public:
    // Sets all four texts; the international text is rebuilt from shorthaul and longhaul.
    void Assign(std::string codes, std::string uk, std::string shorthaul, std::string longhaul);

    const std::string& Codes() const { return codes_.Text(); }
    const std::string& UKCodes() const { return uk_.Text(); }
    const std::string& SHCodes() const { return sh_.Text(); }
    const std::string& LHCodes() const { return lh_.Text(); }
    // SHCodes, one CR, LHCodes; rebuilt at load, extended by AddCode.
    const std::string& InternationalCodes() const { return intl_.Text(); }

    bool IsDutyCode(std::string_view s) const { return codes_.Found(s); }
    bool IsUKStation(std::string_view s) const { return uk_.Found(s); }
    bool IsIntStation(std::string_view s) const { return intl_.Found(s); }
    bool IsLonghaulStation(std::string_view s) const { return lh_.Found(s); }

    // Files a code into the table the user chose (code + CR LF, on a line of its own); it
    // counts at once.
    void AddCode(StationType type, std::string_view code);

private:
    CodeTable codes_, uk_, sh_, lh_, intl_;
};

inline constexpr const char* kCodesFile = "Codes.txt";
inline constexpr const char* kUKCodesFile = "UKCodes.txt";
inline constexpr const char* kSHCodesFile = "SHCodes.txt";
inline constexpr const char* kLHCodesFile = "LHCodes.txt";

// Reads the four files of the program folder whole. Throws std::runtime_error naming the
// file that cannot be read.
StationTables LoadStationTables(const std::filesystem::path& programFolder);

// Writes UKCodes, SHCodes and LHCodes back atomically, each text exactly as it was read
// plus the codes filed since, so the files never grow but by those codes. Codes.txt is
// maintained outside the program and never written.
void SaveStationTables(const StationTables& tables, const std::filesystem::path& programFolder);
// Writes the one table that codes of `type` are filed in, in the same way (nothing for
// Cancel). Throws FileError when it cannot be written.
void SaveStationTable(const StationTables& tables, StationType type,
                      const std::filesystem::path& programFolder);

}  // namespace venquil
