// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support.h"

#include "extract/duty_parser.h"

namespace venquil::test {

// Adds one grid row per input row on top of NewExtractGrid; cells past the sixth are dropped, and
// a shorter row fills only its leading cells.
TextGrid ExtractOf(const std::vector<std::vector<std::string>>& rows) {
    TextGrid g = NewExtractGrid();
    for (const auto& r : rows) {
        const int row = g.Rows();
        g.SetRows(row + 1);
        for (size_t c = 0; c < r.size() && c < 6; ++c) g.Cell(row, static_cast<int>(c)) = r[c];
    }
    return g;
}

// Returns g.Cols() strings, so even cells never set are compared.
std::vector<std::string> RowOf(const TextGrid& g, int row) {
    std::vector<std::string> out;
    for (int c = 0; c < g.Cols(); ++c) out.push_back(g.Cell(row, c));
    return out;
}

}  // namespace venquil::test
