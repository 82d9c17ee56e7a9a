// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/json.h"

#include "util/windows1252.h"

namespace venquil {

void AppendJsonString(std::string& out, std::string_view text1252) {
    out += '"';
    // Converting to UTF-8 before escaping means each byte of a multi-byte sequence is 0x80 or
    // above, so it reaches the default case and is copied unchanged.
    for (const char c : Windows1252ToUtf8(text1252)) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[u >> 4];
                    out += kHex[u & 15];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace venquil
