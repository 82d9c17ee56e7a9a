// Small text helpers shared by the rules. Texts are byte strings (Windows-1252), so
// letter case is changed for ASCII letters only.
#pragma once

#include <string>
#include <string_view>

namespace venquil {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
inline char ToUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
inline char ToLower(char c) {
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
std::string_view TrimSpaces(std::string_view s);
bool AllDigits(std::string_view s);

// The leading number of a text as a rough reader of numbers takes it: spaces skipped,
// an optional sign, then digits up to the first other character. 0 when there are none.
long LeadingNumber(std::string_view s);

// Left-aligned into exactly `width` bytes: padded with spaces or cut.
std::string PadCut(std::string_view s, size_t width);

// Two digits with a leading zero ("05"); values of 100 or more keep their last two digits.
std::string TwoDigits(int value);

// Durations as the schedule writes them: hours without leading zeros, ":", two-digit minutes.
std::string FormatHm(int minutes);

// A schedule cell "h:mm" read the way the totals read it: hours before the ":",
// minutes from the last two characters. Empty or colon-less cells give nullopt.
struct HoursMinutes {
    int hours = 0;
    int minutes = 0;
};
bool ParseHm(std::string_view cell, HoursMinutes& out);

}  // namespace venquil
