#include "output/evidence.h"

#include <set>

#include "util/grid_columns.h"
#include "util/text.h"

namespace venquil {

std::vector<std::string> CorrectionTexts(const std::vector<CorrectionLine>& corrections) {
    if (corrections.empty()) return {"No corrections recorded"};
    std::vector<std::string> lines;
    for (const CorrectionLine& c : corrections)
        lines.push_back(c.when + "  " + c.who + "  " + c.text);
    return lines;
}

std::vector<std::string> NumberedLines(const std::string& roster) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < roster.size()) {
        size_t end = roster.find_first_of("\r\n", start);
        if (end == std::string::npos) end = roster.size();
        lines.push_back(roster.substr(start, end - start));
        if (end < roster.size() && roster[end] == '\r' && end + 1 < roster.size() &&
            roster[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    const size_t width = std::to_string(lines.size()).size();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string number = std::to_string(i + 1);
        lines[i] = std::string(width - number.size(), ' ') + number + "  " + lines[i];
    }
    return lines;
}

std::vector<StationUse> StationsUsed(const std::vector<TextGrid>& extracts,
                                     const StationTables& tables) {
    std::set<std::string> codes;
    for (const TextGrid& grid : extracts)
        for (int row = 1; row < grid.Rows(); ++row)
            for (int col : {kColFrom, kColTo}) {
                const std::string code(TrimSpaces(grid.Cell(row, col)));
                if (code.size() == 3 && code != "END") codes.insert(code);
            }
    std::vector<StationUse> out;
    for (const std::string& code : codes) {
        StationUse use{code, "In no table", ""};
        if (tables.IsUKStation(code)) {
            use.kind = "UK";
        } else if (tables.IsLonghaulStation(code)) {
            use.kind = "Longhaul";
        } else if (tables.IsIntStation(code)) {
            use.kind = "Shorthaul";
        }
        out.push_back(use);
    }
    return out;
}

}  // namespace venquil
