// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/windows1252.h"

namespace venquil {
namespace {

// Bytes 0x80-0x9F; the five unassigned ones are the C1 controls of the same number.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The UTF-16 surrogate range; such values are never characters in their own right.
constexpr bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

char32_t CodePointOfWindows1252(unsigned char byte) {
    // Only 0x80-0x9F need the table. Every other byte is the code point of the same number.
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

// Searches the 32 table entries in turn. The five C1 entries map back to their own bytes, so
// U+0081 gives 0x81. A code point in 0x80-0x9F that is not in the table gives kNoWindows1252Byte.
char Windows1252ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    return kNoWindows1252Byte;
}

// Requires i < s.size(). Lead bytes 0xC0, 0xC1 and 0xF5-0xFF are refused. The `min` check refuses
// overlong forms: E0 80 80 decodes to 0, which is below 0x800, so the function returns 0.
size_t Utf8SequenceAt(std::string_view s, size_t i, char32_t& cp) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    size_t n = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, cp = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, cp = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || IsSurrogate(cp)) return 0;
    return n;
}

// For example, U+20AC becomes E2 82 AC.
void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // A lower bound only: each byte at or above 0x80 becomes two or three UTF-8 bytes.
    out.reserve(bytes.size());
    for (const char b : bytes)
        AppendUtf8(CodePointOfWindows1252(static_cast<unsigned char>(b)), out);
    return out;
}

std::string Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const size_t n = Utf8SequenceAt(utf8, i, cp);
        // A byte that starts no valid sequence gives one '?' and advances by one, so the next byte
        // is tried as a fresh start. C3 A9 gives 0xE9; a lone A9 gives '?'.
        out += n ? Windows1252ByteOf(cp) : kNoWindows1252Byte;
        i += n ? n : 1;
    }
    return out;
}

std::u16string Windows1252ToUtf16(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (const char b : bytes)
        text += static_cast<char16_t>(CodePointOfWindows1252(static_cast<unsigned char>(b)));
    return text;
}

std::string Utf16ToWindows1252(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A surrogate pair is one character beyond the code page.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
        // After a pair, c is still the high surrogate, so the pair, like a lone surrogate, gives a
        // single '?'.
        bytes += IsSurrogate(c) ? kNoWindows1252Byte : Windows1252ByteOf(c);
    }
    return bytes;
}

std::string RosterFileText(std::string bytes) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // The UTF-8 mark is checked first. Without any mark, the bytes are returned unchanged.
    if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        return Utf8ToWindows1252(std::string_view(bytes).substr(3));
    const bool little = bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
    const bool big = bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF;
    if (!little && !big) return bytes;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // Starting at 2 skips the mark; the `i + 1 < size` condition drops an odd last byte.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(little ? byte(i) | (byte(i + 1) << 8)
                                             : (byte(i) << 8) | byte(i + 1));
    return Utf16ToWindows1252(text);
}

}  // namespace venquil
