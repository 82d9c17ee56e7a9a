// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/roster_output.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "app/dates.h"
#include "util/files.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {

std::string RosterTextFileName(std::string_view rosFileName) {
    // Only the length is tested, as four characters of MMYY plus four more. SaveRostersAsText
    // passes names ending in .ros in any letter case.
    if (rosFileName.size() != 8) return {};
    const std::string_view base = rosFileName.substr(0, 4);
    if (!AllDigits(base)) return {};
    // The month is read from the first two digits and the year is kept as text. "0410" gives month
    // 4, so "Apr" and "10" make "Apr 10.txt"; "1310" fails the range test.
    const int month = (base[0] - '0') * 10 + (base[1] - '0');
    if (month < 1 || month > 12) return {};
    return std::string(MonthAbbrev(month)) + " " + std::string(base.substr(2)) + ".txt";
}

int SaveRostersAsText(const fs::path& taxYearFolder, const fs::path& targetFolder, Prompts& prompts,
                      std::vector<std::string>* failedFiles) {
    std::vector<fs::path> rosters;
    std::error_code ec;
    // Listing errors are caught through ec. A folder that cannot be opened yields no rosters, and
    // an error part way stops the listing with what was found so far.
    for (fs::directory_iterator it(taxYearFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        if (EqualsNoCase(it->path().extension().string(), ".ros")) rosters.push_back(it->path());
    }
    std::sort(rosters.begin(), rosters.end());

    // Only rosters actually written are counted as saved; the others are named, so that the
    // message never claims a copy that does not exist.
    int count = 0;
    std::string failed;
    for (const fs::path& roster : rosters) {
        const std::string name = roster.filename().string();
        std::string textName = RosterTextFileName(name);
        // Cutting the four characters of ".ros" keeps the base name of a roster outside the MMYY
        // pattern.
        if (textName.empty()) textName = name.substr(0, name.size() - 4) + ".txt";
        try {
            const auto bytes = ReadWholeFile(roster);
            // A failed read becomes an exception, so it lands in the same catch as a failed write
            // and is named the same way.
            if (!bytes) throw std::runtime_error("Cannot read " + roster.string() + ".");
            WriteFileAtomic(targetFolder / textName, *bytes);
            ++count;
        } catch (const std::exception& e) {
            failed += (failed.empty() ? "" : ", ") + textName;
            if (failedFiles) failedFiles->push_back(textName + ": " + e.what());
        }
    }

    std::string text = " " + std::to_string(count) + " roster(s) saved to " + targetFolder.string();
    if (!failed.empty()) text += "\r\n\r\nThese could not be saved: " + failed + ".";
    prompts.MessageBox(text, Buttons::Ok, failed.empty() ? Icon::Information : Icon::Exclamation,
                       "Rosters Saved");
    return count;
}

// Corners (3,2) and (1,0) give rows 1 to 3 and columns 0 to 2. Each row has three cells joined by
// two tabs and is closed by '\r'.
std::string CopyExtractCells(const TextGrid& grid, int row1, int col1, int row2, int col2) {
    const int top = std::min(row1, row2), bottom = std::max(row1, row2);
    const int left = std::min(col1, col2), right = std::max(col1, col2);
    std::string out;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            out += grid.At(r, c);
            if (c < right) out += '\t';
        }
        out += '\r';
    }
    return out;
}

std::string_view RosterPrintText(std::string_view rosterText, std::string_view namecode) {
    if (namecode.empty()) return rosterText;
    const size_t at = rosterText.find(namecode);
    // The result is a view into rosterText, so it lives only as long as that text.
    return at == std::string_view::npos ? rosterText : rosterText.substr(at);
}

}  // namespace venquil
