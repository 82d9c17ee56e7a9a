// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Small text helpers shared by the rules. Texts are byte strings (Windows-1252), so
// letter case is changed for ASCII letters only.
#pragma once

#include <string>
#include <string_view>

namespace venquil {

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr char ToUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
constexpr char ToLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Plain loops for the short texts of roster lines and grid cells: cheaper there than a
// library search, whose call costs more than the scan.
inline size_t FindShort(std::string_view hay, std::string_view needle, size_t from = 0) {
    if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
    for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
        if (hay[i] != needle[0]) continue;
        size_t k = 1;
        while (k < needle.size() && hay[i + k] == needle[k]) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}
inline bool ContainsShort(std::string_view hay, std::string_view needle) {
    return FindShort(hay, needle) != std::string_view::npos;
}
inline bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

std::string UpperCase(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Position of `needle` in `hay` ignoring ASCII case, or npos.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from = 0);

// Spaces only: roster and grid texts are trimmed of spaces, never of other blanks.
// These three run for nearly every cell the rules read, so they are inline.
inline std::string_view TrimSpaces(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}
inline bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!IsDigit(c)) return false;
    return true;
}

// The leading number of a text as a rough reader of numbers takes it: spaces skipped,
// an optional sign, then digits up to the first other character. 0 when there are none.
inline long LeadingNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long value = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        if (value < 100000000) value = value * 10 + (s[i] - '0');
    }
    return negative ? -value : value;
}

// Four digits ("0935", "2359"): the value, and the first and last two digits.
inline bool FourDigits(std::string_view s, int& value) {
    if (s.size() != 4 || !IsDigit(s[0]) || !IsDigit(s[1]) || !IsDigit(s[2]) || !IsDigit(s[3]))
        return false;
    value = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
    return true;
}

// Left-aligned into exactly `width` bytes: padded with spaces or cut.
std::string PadCut(std::string_view s, size_t width);

// Two digits with a leading zero ("05"); values of 100 or more keep their last two digits.
std::string TwoDigits(int value);

// Durations as the schedule writes them: hours without leading zeros, ":", two-digit minutes.
std::string FormatHm(long minutes);  // "36:30", "0:05", "-1:15"

// A schedule cell "h:mm" read the way the totals read it: hours before the ":",
// minutes from the last two characters. Empty or colon-less cells give nullopt.
struct HoursMinutes {
    int hours = 0;
    int minutes = 0;
};
bool ParseHm(std::string_view cell, HoursMinutes& out);

}  // namespace venquil
