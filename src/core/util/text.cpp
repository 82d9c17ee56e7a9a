// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/text.h"

namespace venquil {

std::string UpperCase(std::string_view s) {
    std::string out(s);
    // Only ASCII a-z change; every byte above 0x7F is kept as it is.
    for (char& c : out) c = ToUpper(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToUpper(a[i]) != ToUpper(b[i])) return false;
    return true;
}

// An empty needle matches at `from` when that lies within hay. Otherwise the first letter is
// compared cheaply before the full comparison. For example, FindNoCase("Abc abc", "ABC", 1)
// returns 4.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from) {
    if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
    if (hay.size() < needle.size()) return std::string_view::npos;
    const char first = ToUpper(needle[0]);
    for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
        if (ToUpper(hay[i]) != first) continue;
        if (EqualsNoCase(hay.substr(i, needle.size()), needle)) return i;
    }
    return std::string_view::npos;
}

// For example, PadCut("abc", 5) gives "abc  ", and PadCut("abcdef", 3) gives "abc".
std::string PadCut(std::string_view s, size_t width) {
    std::string out(s.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// For example, 7 gives "07", 123 gives "23", and -5 gives "-05".
std::string TwoDigits(int value) {
    if (value < 0) return "-" + TwoDigits(-value);
    value %= 100;
    return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// Builds the text backwards from the end of buf, minutes first. The do-while writes "0" for zero
// hours, so -75 gives "-1:15" and 5 gives "0:05".
std::string FormatHm(long minutes) {
    char buf[32];
    char* p = buf + sizeof buf;
    const bool negative = minutes < 0;
    if (negative) minutes = -minutes;
    const int m = static_cast<int>(minutes % 60);
    *--p = static_cast<char>('0' + m % 10);
    *--p = static_cast<char>('0' + m / 10);
    *--p = ':';
    long h = minutes / 60;
    do {
        *--p = static_cast<char>('0' + h % 10);
        h /= 10;
    } while (h > 0);
    if (negative) *--p = '-';
    return std::string(p, buf + sizeof buf);
}

bool ParseHm(std::string_view cell, HoursMinutes& out) {
    // The schedule's own "h:mm" and "hh:mm", read directly.
    if ((cell.size() == 4 || cell.size() == 5) && cell[cell.size() - 3] == ':') {
        const char* p = cell.data();
        const size_t n = cell.size();
        if (IsDigit(p[0]) && IsDigit(p[n - 2]) && IsDigit(p[n - 1]) && (n == 4 || IsDigit(p[1]))) {
            out.hours = n == 4 ? p[0] - '0' : (p[0] - '0') * 10 + (p[1] - '0');
            out.minutes = (p[n - 2] - '0') * 10 + (p[n - 1] - '0');
            return true;
        }
    }
    // Fallback: hours come from before the first colon, and minutes from the last two characters.
    // " 7:45 " trims to "7:45" and gives 7, 45. Without a colon, `out` is left untouched.
    cell = TrimSpaces(cell);
    const size_t colon = cell.find(':');
    if (colon == std::string_view::npos) return false;
    out.hours = static_cast<int>(LeadingNumber(cell.substr(0, colon)));
    out.minutes =
        static_cast<int>(LeadingNumber(cell.size() >= 2 ? cell.substr(cell.size() - 2) : cell));
    return true;
}

}  // namespace venquil
