#include "extract/duty_parser.h"

#include "app/dates.h"
#include "util/text.h"

namespace venquil {

TextGrid NewExtractGrid() {
    TextGrid g(1, kExtractCols);
    for (int c = 0; c < kExtractCols; ++c) g.Cell(0, c) = kExtractHeadings[c];
    return g;
}

void SetPlaceholderRow(TextGrid& grid) {
    grid.SetRows(2);
    for (int c = 0; c < grid.Cols(); ++c) grid.Cell(1, c).clear();
    grid.Cell(1, kColDate) = kNoExtractData;
    grid.Cell(1, kColDuty) = kOnFile;
}

bool ShowsNoExtractData(const TextGrid& grid) {
    return grid.At(1, kColDate) == kNoExtractData;
}

namespace {

// The tokens kept from one line. Slots beyond the kept count may hold text that is still
// being gathered (a "DH" waiting for its flight number).
class LineTokens {
public:
    explicit LineTokens(std::vector<std::string>& slots) : slots_(slots) {}
    ~LineTokens() {
        for (int i = 0; i <= kept_ && i < static_cast<int>(slots_.size()); ++i) slots_[i].clear();
    }
    int Kept() const { return kept_; }
    std::string& Slot(int i) {  // 0-based
        if (static_cast<size_t>(i) >= slots_.size()) slots_.resize(i + 1);
        return slots_[i];
    }
    std::string& Pending() { return Slot(kept_); }
    const std::string& Last() { return Slot(kept_ - 1); }
    void Keep() { ++kept_; }
    void DropLast() { Slot(--kept_).clear(); }

private:
    std::vector<std::string>& slots_;
    int kept_ = 0;
};

enum class LineResult { Rows, NoRows };

LineResult Tokenize(std::string_view line, const StationTables& tables, LineTokens& t) {
    const bool lineHasSM = ContainsShort(line, "SM");
    size_t pos = 10;  // duty text starts at character 11
    bool endedByLimo = false;
    for (;;) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        if (pos >= line.size()) {
            // Nothing more to gather. A "DH" still waiting for its number is not kept.
            t.Pending().clear();
            return LineResult::Rows;
        }
        size_t end = pos;  // tokens are short: a plain loop beats a library search here
        while (end < line.size() && line[end] != ' ') ++end;
        std::string& slot = t.Pending();
        slot.append(line.substr(pos, end - pos));
        pos = end;
        const std::string_view token = slot;  // compared by length first, then bytes

        bool kept = false;
        if (token == "LIMO" && lineHasSM) {
            slot.clear();
            if (t.Kept() == 0) {
                const size_t sm = FindShort(line, "SM", pos);
                if (sm == std::string_view::npos) return LineResult::Rows;  // only an earlier SM
                pos = sm;
                continue;
            }
            endedByLimo = true;
        } else if (token == "DH") {
            continue;  // the next token is appended to it
        } else if (ContainsShort(token, ",")) {
            slot.clear();
        } else if (token == "HSB") {
            return LineResult::NoRows;
        } else if (t.Kept() == 3 && token.size() == 4 && AllDigits(token) && AllDigits(t.Slot(2))) {
            t.Slot(2) = slot;
            slot.clear();
        } else {
            t.Keep();
            kept = true;
        }

        if (kept || endedByLimo) {
            if (t.Kept() == 1 && t.Last().size() == 2) {
                if (!tables.IsDutyCode(t.Last())) return LineResult::NoRows;
            } else if (t.Kept() > 1 && t.Last().size() < 3 && std::string_view(t.Last()) != "SM") {
                t.DropLast();
            }
        }
        if (endedByLimo || pos >= line.size()) {
            t.Pending().clear();
            return LineResult::Rows;
        }
    }
}

}  // namespace

void ParseDuties(const std::vector<std::string_view>& lines, std::string_view rosterMonthName,
                 std::string_view rosterYearText, const StationTables& tables, TextGrid& grid) {
    grid.SetRows(1);
    grid.Reserve(static_cast<int>(lines.size()) * 3 + 1);
    const std::string monthPart =
        "/" + UpperCase(rosterMonthName.substr(0, 3)) + "/" + std::string(rosterYearText);
    std::vector<std::string> slots(64);
    for (const std::string_view line : lines) {
        if (line.size() <= 13 || ContainsShort(line, "-")) continue;
        LineTokens tokens(slots);
        if (Tokenize(line, tables, tokens) == LineResult::NoRows) continue;
        grid.Reserve(grid.Rows() + tokens.Kept() / 5 + 1);

        const int n = tokens.Kept();
        const int rows = (n + 2) / 5;  // n / 5 to the nearest whole number
        const std::string date =
            std::string(TrimSpaces(std::string_view(line).substr(0, 2))) + monthPart;
        int token = 0;
        for (int r = 0; r < rows; ++r) {
            const int row = grid.Rows();
            grid.SetRows(row + 1);
            grid.Cell(row, kColDate) = date;
            if (row != 1) CheckMonthRollover(grid, row);
            for (int c = 1; c <= 5 && token < n; ++c)
                grid.Cell(row, c) = std::move(tokens.Slot(token++));
        }
    }
}

void CheckMonthRollover(TextGrid& grid, int row) {
    if (row < 2 || row >= grid.Rows()) return;
    if (grid.Cell(row, kColDate) == grid.Cell(row - 1, kColDate))
        return;  // same day: nothing to roll
    const auto here = ParseDateText(grid.Cell(row, kColDate));
    const auto above = ParseDateText(grid.Cell(row - 1, kColDate));
    if (!here || !above) return;
    if (*above - *here >= 1) grid.Cell(row, kColDate) = FormatGridDate(AddMonths(*here, 1));
}

}  // namespace venquil
