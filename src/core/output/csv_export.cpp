// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/csv_export.h"

#include <array>

#include "util/files.h"
#include "util/grid_columns.h"

namespace venquil {
namespace {

// What a byte asks of the field that holds it: nothing, the double quotes around the field,
// or to be left out (NUL).
enum : unsigned char { kPlain = 0, kQuoted = 1, kDropped = 2 };

constexpr std::array<unsigned char, 256> kByteNeeds = [] {
    std::array<unsigned char, 256> t{};
    for (const unsigned char c : {',', '"', '\r', '\n'}) t[c] = kQuoted;
    t[0] = kDropped;
    return t;
}();

// A cell as one field: NUL bytes dropped; a text holding a comma, a double quote, CR or LF
// wrapped in double quotes with inner quotes doubled, so a damaged cell cannot split or
// shift the record. Every other text, which is every cell of a valid roster, goes in as it
// is shown.
void AppendField(std::string& out, const std::string& cell) {
    unsigned char needs = kPlain;
    for (const char c : cell) needs |= kByteNeeds[static_cast<unsigned char>(c)];
    if (needs == kPlain) {
        out += cell;
        return;
    }
    const bool quote = (needs & kQuoted) != 0;
    if (quote) out += '"';
    for (char c : cell) {
        if (c == '\0') continue;
        if (c == '"') out += '"';
        out += c;
    }
    if (quote) out += '"';
}

}  // namespace

std::string ScheduleCsv(const TextGrid& g) {
    const int R = g.Rows();
    std::string out;
    out.reserve(static_cast<size_t>(R) * 80);
    for (int row = 0; row < R; ++row) {
        if (row > 0) out += '\r';
        for (int c = 0; c < g.Cols(); ++c) {
            if (c > 0) out += ',';
            const bool leftOut = (row == R - 3 && c == kSchedFlightNo) ||
                                 (row == R - 1 && c != kSchedDate && c != kSchedUkTurnround &&
                                  c != kSchedIntTurnround);
            if (!leftOut) AppendField(out, g.Cell(row, c));
        }
    }
    out += "\r\n";
    return out;
}

void ExportScheduleCsv(const TextGrid& schedule, const std::filesystem::path& path) {
    WriteOutputFile(path, ScheduleCsv(schedule));
}

}  // namespace venquil
