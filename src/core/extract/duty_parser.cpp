// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "extract/duty_parser.h"

#include <optional>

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
    grid.SetRowSource(1, kRowSourceUnknown);  // no duty: it came from no roster line
}

bool ShowsNoExtractData(const TextGrid& grid) {
    return grid.At(1, kColDate) == kNoExtractData;
}

namespace {

// The tokens kept from one line, as views of the line. Slots beyond the kept count may hold
// text that is still being gathered (a "DH" waiting for its flight number). A "DH" joined to
// its number is the one token that is not a piece of the line: it is written to `joined`,
// which has room for every join of the line before it is first used, so that views of it
// stay good while the line's tokens are read.
class LineTokens {
public:
    LineTokens(std::vector<std::string_view>& slots, std::string& joined, size_t lineSize)
        : slots_(slots), joined_(joined) {
        joined_.clear();
        // Each join takes a "DH" and the token after it: never more than the line's bytes.
        joined_.reserve(lineSize);
    }
    ~LineTokens() {
        for (int i = 0; i <= kept_ && i < static_cast<int>(slots_.size()); ++i) slots_[i] = {};
    }
    int Kept() const { return kept_; }
    std::string_view& Slot(int i) {  // 0-based
        if (static_cast<size_t>(i) >= slots_.size()) slots_.resize(i + 1);
        return slots_[i];
    }
    std::string_view& Pending() { return Slot(kept_); }
    std::string_view Last() { return Slot(kept_ - 1); }
    void Keep() { ++kept_; }
    void DropLast() { Slot(--kept_) = {}; }
    // Adds `token` to the text being gathered.
    void Gather(std::string_view token) {
        std::string_view& pending = Pending();
        if (pending.empty()) {
            pending = token;
            return;
        }
        const size_t at = joined_.size();
        joined_.append(pending).append(token);
        pending = std::string_view(joined_).substr(at);
    }

private:
    std::vector<std::string_view>& slots_;
    std::string& joined_;
    int kept_ = 0;
};

enum class LineResult { Rows, NoRows };

LineResult Tokenize(std::string_view line, const StationTables& tables, LineTokens& t) {
    // Whole lines are long enough for the library's search to pay; tokens are not.
    const bool lineHasSM = line.find("SM") != std::string_view::npos;
    size_t pos = 10;  // duty text starts at character 11
    bool endedByLimo = false;
    for (;;) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        if (pos >= line.size()) {
            // Nothing more to gather. A "DH" still waiting for its number is not kept.
            t.Pending() = {};
            return LineResult::Rows;
        }
        size_t end = pos;  // tokens are short: a plain loop beats a library search here
        while (end < line.size() && line[end] != ' ') ++end;
        t.Gather(line.substr(pos, end - pos));
        pos = end;
        std::string_view& slot = t.Pending();
        const std::string_view token = slot;  // compared by length first, then bytes

        bool kept = false;
        if (token == "LIMO" && lineHasSM) {
            slot = {};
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
            slot = {};
        } else if (token == "HSB") {
            return LineResult::NoRows;
        } else if (t.Kept() == 3 && token.size() == 4 && AllDigits(token) && AllDigits(t.Slot(2))) {
            t.Slot(2) = slot;
            slot = {};
        } else {
            t.Keep();
            kept = true;
        }

        if (kept || endedByLimo) {
            if (t.Kept() == 1 && t.Last().size() == 2) {
                if (!tables.IsDutyCode(t.Last())) return LineResult::NoRows;
            } else if (t.Kept() > 1 && t.Last().size() < 3 && t.Last() != "SM") {
                t.DropLast();
            }
        }
        if (endedByLimo || pos >= line.size()) {
            t.Pending() = {};
            return LineResult::Rows;
        }
    }
}

// Whether a row dated `text` (read as `here`) below a row dated `textAbove` (read as
// `above`) lies in the month after the roster's: it is earlier than the row above by a
// day or more. Rows of the same day never roll.
bool RollsIntoNextMonth(std::string_view text, std::string_view textAbove,
                        const std::optional<int>& here, const std::optional<int>& above) {
    return text != textAbove && here && above && *above - *here >= 1;
}

}  // namespace

void ParseDuties(const std::vector<std::string_view>& lines, std::string_view rosterMonthName,
                 std::string_view rosterYearText, const StationTables& tables, TextGrid& grid,
                 std::string_view roster) {
    grid.SetRows(1);
    grid.Reserve(static_cast<int>(lines.size()) * 3 + 1);
    const std::string monthPart =
        "/" + UpperCase(rosterMonthName.substr(0, 3)) + "/" + std::string(rosterYearText);
    std::vector<std::string_view> slots(64);
    std::string joined;
    std::string date;
    // The date of the row above as read, so that each line's date is read once.
    std::optional<int> above;
    // The grid grows by the rows of each line as they are filled.
    int used = 1;
    // The roster's line number of each line, counted on from the line before.
    const char* counted = roster.data();
    int lineNumber = 1;
    auto numberOf = [&](std::string_view line) {
        const char* at = line.data();
        if (roster.empty() || at < counted || at > roster.data() + roster.size())
            return kRowSourceUnknown;
        // Line ends as the roster's numbered text counts them: CR LF, LF or CR.
        for (const char* c = counted; c < at; ++c)
            if (*c == '\n' || (*c == '\r' && (c + 1 == at || c[1] != '\n'))) ++lineNumber;
        counted = at;
        return lineNumber;
    };
    for (const std::string_view line : lines) {
        if (line.size() <= 13 || line.find('-') != std::string_view::npos) continue;
        LineTokens tokens(slots, joined, line.size());
        if (Tokenize(line, tables, tokens) == LineResult::NoRows) continue;

        const int n = tokens.Kept();
        const int rows = (n + 2) / 5;  // n / 5 to the nearest whole number
        date.assign(TrimSpaces(line.substr(0, 2)));
        date += monthPart;
        const std::optional<int> day = rows > 0 ? ParseDateText(date) : std::nullopt;
        const int source = rows > 0 ? numberOf(line) : kRowSourceUnknown;
        int token = 0;
        for (int r = 0; r < rows; ++r) {
            const int row = used++;
            if (row >= grid.Rows()) grid.SetRows(row + rows - r);
            grid.SetRowSource(row, source);
            std::string& cell = grid.Cell(row, kColDate);
            cell = date;
            std::optional<int> here = day;
            if (row >= 2 && RollsIntoNextMonth(cell, grid.Cell(row - 1, kColDate), here, above)) {
                cell = FormatGridDate(AddMonths(*here, 1));
                here = ParseDateText(cell);
            }
            above = here;
            for (int c = 1; c <= 5 && token < n; ++c)
                grid.Cell(row, c).assign(tokens.Slot(token++));
        }
    }
    grid.SetRows(used);
}

void CheckMonthRollover(TextGrid& grid, int row) {
    if (row < 2 || row >= grid.Rows()) return;
    std::string& cell = grid.Cell(row, kColDate);
    const std::string& cellAbove = grid.Cell(row - 1, kColDate);
    if (cell == cellAbove) return;  // same day: nothing to roll
    const auto here = ParseDateText(cell);
    if (RollsIntoNextMonth(cell, cellAbove, here, ParseDateText(cellAbove)))
        cell = FormatGridDate(AddMonths(*here, 1));
}

}  // namespace venquil
