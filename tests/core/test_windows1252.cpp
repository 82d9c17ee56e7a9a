// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows-1252 codec: every byte both ways, one "?" for each character the code page
// cannot hold, broken UTF-8 and UTF-16, and roster files with byte order marks.
#include <gtest/gtest.h>

#include <string>

#include "util/windows1252.h"

namespace venquil {
namespace {

using namespace std::string_literals;

// Checks the 32 bytes where Windows-1252 differs from Latin-1 through every path: the single code
// point lookup both ways, and UTF-8 and UTF-16 in each direction.
TEST(Windows1252Test, EveryByteOf0x80To0x9FBothWays) {
    // Indexed by the byte minus 0x80, so expected[i] belongs to byte 0x80 + i. Each row holds
    // eight bytes, starting at the byte named in its comment.
    const char32_t expected[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
    };
    for (int i = 0; i < 32; ++i) {
        const auto byte = static_cast<unsigned char>(0x80 + i);
        const std::string one(1, static_cast<char>(byte));
        // One loop covers 32 bytes, so each failure is tagged with the byte in hex to show which
        // one broke.
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(byte));
        EXPECT_EQ(CodePointOfWindows1252(byte), expected[i]);
        EXPECT_EQ(Windows1252ByteOf(expected[i]), static_cast<char>(byte));
        std::string utf8;
        AppendUtf8(expected[i], utf8);
        EXPECT_EQ(Windows1252ToUtf8(one), utf8);
        EXPECT_EQ(Utf8ToWindows1252(utf8), one);
        // Every code point in the table is below 0x10000, so one char16_t holds it without a
        // surrogate pair.
        EXPECT_EQ(Windows1252ToUtf16(one), std::u16string(1, static_cast<char16_t>(expected[i])));
        EXPECT_EQ(Utf16ToWindows1252(std::u16string(1, static_cast<char16_t>(expected[i]))), one);
    }
    // Latin-1's controls at the assigned places are no Windows-1252 characters.
    for (const char32_t c : {0x80, 0x82, 0x8A, 0x91, 0x9F})
        EXPECT_EQ(Windows1252ByteOf(c), '?') << int(c);
}

TEST(Windows1252Test, BytesOutside0x80To0x9FAreTheirOwnCodePointsAndRoundTrip) {
    std::string all;
    // All 256 bytes, 0x80 to 0x9F included, must come back unchanged through both UTF-8 and
    // UTF-16.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
    EXPECT_EQ(Utf16ToWindows1252(Windows1252ToUtf16(all)), all);
    // From 0xA0 up, a byte equals its code point; bytes below 0x80 are checked only by the round
    // trips above.
    for (int b = 0xA0; b <= 0xFF; ++b) {
        EXPECT_EQ(CodePointOfWindows1252(static_cast<unsigned char>(b)), char32_t(b));
        EXPECT_EQ(Windows1252ByteOf(char32_t(b)), static_cast<char>(b));
    }
    // The literals are split because "\xA35" would be read as one hex escape and swallow the '5'.
    EXPECT_EQ(Windows1252ToUtf8("\xA3"
                                "5 caf\xE9 \x80"),
              "\xC2\xA3"
              "5 caf\xC3\xA9 \xE2\x82\xAC");
}

// A code point outside the code page becomes a single '?' however many UTF-8 bytes or UTF-16 units
// encode it. For example, the four-byte sequence between 'a' and 'z' gives "a?z", and a real '?'
// cannot be told apart from a replacement.
TEST(Windows1252Test, EachCharacterTheCodePageCannotHoldIsOneQuestionMark) {
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
        std::string bytes;
    } cases[] = {
        {"Latin Extended", "\xC4\x80", u"\u0100", "?"},
        {"Greek", "\xCE\xA9mega", u"\u03A9mega", "?mega"},
        {"next to the euro sign", "\xE2\x82\xAD", u"\u20AD", "?"},
        {"replacement character", "\xEF\xBF\xBD", u"\uFFFD", "?"},
        {"beyond the first 65536", "a\xF0\x9F\x98\x80z", u"a\U0001F600z", "a?z"},
        {"question mark itself", "?", u"?", "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes);
        EXPECT_EQ(Utf16ToWindows1252(c.utf16), c.bytes);
    }
    // 0x110000 is one past U+10FFFF, the highest Unicode code point.
    EXPECT_EQ(Windows1252ByteOf(0x110000), '?');
}

TEST(Windows1252Test, EachByteThatStartsNoUtf8SequenceIsOneQuestionMark) {
    const struct {
        const char* name;
        std::string utf8;
        std::string bytes;
    } cases[] = {
        {"stray continuation byte", "a\x80z", "a?z"},
        {"sequence cut by the next character", "\xE2\x82z", "??z"},
        {"sequence cut by the end", "ab\xE2\x82", "ab??"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"overlong three bytes", "\xE0\x80\xAF", "???"},
        {"encoded surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"no lead byte at all", "\xF8\xFF", "??"},
        {"Windows-1252 taken for UTF-8", "caf\xE9!", "caf?!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes);
        char32_t cp = 0;
        // find_first_not_of skips the plain letters the cases begin with and lands on the first
        // bad byte. Utf8SequenceAt must return 0 there, meaning no sequence starts at that byte;
        // cp is not checked.
        EXPECT_EQ(Utf8SequenceAt(c.utf8, c.utf8.find_first_not_of("abcaf"), cp), 0u);
    }
}

// A valid pair gives one '?', like any code point above 0xFFFF. Each unpaired surrogate gives its
// own '?', whether it is a high one at the end or a low one before a high.
TEST(Windows1252Test, SurrogatesInUtf16) {
    const struct {
        const char* name;
        std::u16string utf16;
        std::string bytes;
    } cases[] = {
        {"pair", u"a\xD83D\xDE00z", "a?z"},         {"lone high", u"a\xD83Dz", "a?z"},
        {"lone low", u"a\xDE00z", "a?z"},           {"high at the end", u"a\xD83D", "a?"},
        {"low before high", u"\xDE00\xD83D", "??"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf16ToWindows1252(c.utf16), c.bytes);
    }
}

TEST(Windows1252Test, RosterFilesByTheirByteOrderMarks) {
    // RosterFileText picks the decoding from a full leading mark. Files without a full mark pass
    // through byte for byte, and an odd trailing UTF-16 byte is dropped. The ""s suffix keeps the
    // embedded '\0' bytes; a plain literal would end at the first one.
    const struct {
        const char* name;
        std::string file;
        std::string text;
    } cases[] = {
        {"UTF-8",
         "\xEF\xBB\xBF"
         "LHR \xE2\x82\xAC\xC2\xA3\r\n",
         "LHR \x80\xA3\r\n"},
        {"UTF-8, broken",
         "\xEF\xBB\xBF"
         "a\xE2\x82z\xC0\xAF",
         "a??z??"},
        {"UTF-8, unassigned byte as its control", "\xEF\xBB\xBF\xC2\x81", "\x81"},
        {"UTF-16 LE",
         "\xFF\xFE"
         "L\0H\0R\0 \0\xAC\x20\xA3\0"s,
         "LHR \x80\xA3"},
        {"UTF-16 BE",
         "\xFE\xFF"
         "\0L\0H\0R\0 \x20\xAC\0\xA3"s,
         "LHR \x80\xA3"},
        {"UTF-16 LE, pair and lone surrogate",
         "\xFF\xFE"
         "a\0\x3D\xD8\x00\xDE"
         "b\0\x3D\xD8"s,
         "a?b?"},
        {"UTF-16, odd last byte dropped",
         "\xFF\xFE"
         "a\0b"s,
         "a"},
        {"mark alone", "\xEF\xBB\xBF", ""},
        {"no mark: Windows-1252 as it is", "caf\xE9 \x81\xC3\xA9", "caf\xE9 \x81\xC3\xA9"},
        {"half a mark",
         "\xEF\xBB"
         "x",
         "\xEF\xBB"
         "x"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RosterFileText(c.file), c.text);
    }
}

}  // namespace
}  // namespace venquil
