// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one Windows-1252 codec: the core's text is Windows-1252 bytes, files and windows hold
// Unicode (UTF-8 or UTF-16), and every crossing goes through here.
//
// The rule, both ways:
// - Bytes 0x00-0x7F and 0xA0-0xFF are the code points of the same number; 0x80-0x9F are the
//   code page's characters (0x80 the euro sign, 0x97 the em dash, ...).
// - The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) are the C1
//   controls of the same number (U+0081, ...), as Qt's "windows-1252" converter reads them,
//   so every byte survives a trip through a window or the settings file.
// - A character the code page cannot hold becomes "?": one "?" per character, whether it is
//   one UTF-16 unit, a surrogate pair, a lone surrogate or a UTF-8 sequence.
// - In UTF-8, each byte that starts no valid sequence (a stray continuation byte, a sequence
//   cut short, an overlong form, an encoded surrogate, a code point above U+10FFFF) is one
//   character the code page cannot hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace venquil {

// What a character the code page cannot hold becomes.
constexpr char kNoWindows1252Byte = '?';

// The code point of one Windows-1252 byte.
char32_t CodePointOfWindows1252(unsigned char byte);
// The Windows-1252 byte of a code point; kNoWindows1252Byte when the code page has none.
char Windows1252ByteOf(char32_t codePoint);

// The length of the valid UTF-8 sequence at `s[i]` (1 to 4), with its code point in `cp`;
// 0 when no valid sequence starts there (a sequence cut by the end of `s` included).
size_t Utf8SequenceAt(std::string_view s, size_t i, char32_t& cp);
// Appends the UTF-8 form of a code point.
void AppendUtf8(char32_t codePoint, std::string& out);

std::string Windows1252ToUtf8(std::string_view bytes);
std::string Utf8ToWindows1252(std::string_view utf8);
std::u16string Windows1252ToUtf16(std::string_view bytes);
std::string Utf16ToWindows1252(std::u16string_view text);

// A roster file as the Windows-1252 text the roster rules read: a file that an editor saved
// with a byte order mark (UTF-8, or UTF-16 either way round) is converted without its mark;
// any other file is Windows-1252 already and taken as it is. In UTF-16 an odd last byte
// is dropped.
std::string RosterFileText(std::string bytes);

}  // namespace venquil
