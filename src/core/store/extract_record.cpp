// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/extract_record.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "app/dates.h"
#include "extract/duty_parser.h"
#include "util/text.h"

namespace venquil {
namespace {

template <typename U>
void PutLE(char* p, U v) {
    for (size_t i = 0; i < sizeof(U); ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
template <typename U>
U GetLE(const char* p) {
    U v = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
        v |= static_cast<U>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

template <size_t N>
void PutText(std::array<char, N>& field, std::string_view s) {
    field.fill(' ');
    std::memcpy(field.data(), s.data(), std::min(N, s.size()));
}

// A time cell read as a number: digits with an optional fraction, nothing else.
bool ReadNumber(std::string_view s, float& out) {
    s = TrimSpaces(s);
    if (s.empty()) return false;
    if (int n = 0; FourDigits(s, n)) {  // the usual "0935"
        out = static_cast<float>(n);
        return true;
    }
    if (s.size() <= 6 && AllDigits(s)) {
        out = static_cast<float>(LeadingNumber(s));
        return true;
    }
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return std::isfinite(out);
}

// Dates from 1 January 100 to 31 December 9999, as a date type can hold them.
constexpr double kFirstSerial = -657434.0;
constexpr double kLastSerial = 2958465.0;

// Dep and Arr hold hhmm as a number: 0 to 2359 with minutes below 60, or 2400, the
// midnight that field validation turns into 0000 but a row stored without validation
// may still carry.
bool IsClockTime(float v) {
    if (!std::isfinite(v) || std::fabs(v) > 1e6f) return false;
    const long n = std::lround(v);
    return n >= 0 && n <= 2400 && n % 100 < 60;
}

std::string NumberText(float v) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// "01/JAN/0100": the grid's form with the whole year, so that a year far off shows as such.
std::string LongDate(int serial) {
    const Ymd d = YmdFromSerial(serial);
    std::string year = std::to_string(d.year);
    if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
    return TwoDigits(d.day) + "/" + UpperCase(MonthAbbrev(d.month)) + "/" + year;
}

// Names the first kProblemsNamed skipped records and counts the rest, so that a damaged
// file of thousands of records gives a message of a few lines.
class SkippedRecords {
public:
    explicit SkippedRecords(std::vector<std::string>& problems) : problems_(problems) {}
    void Add(size_t index, const std::string& fault) {
        if (++count_ <= kProblemsNamed)
            problems_.push_back("Duty record " + std::to_string(index + 1) +
                                " was skipped: " + fault + ".");
    }
    void Finish() {
        if (count_ > kProblemsNamed)
            problems_.push_back("And " + std::to_string(count_ - kProblemsNamed) +
                                " more duty records were skipped.");
    }

private:
    std::vector<std::string>& problems_;
    size_t count_ = 0;
};

}  // namespace

void EncodeRecord(const ExtractRecord& r, char out[kRecordSize]) {
    PutLE(out, std::bit_cast<uint64_t>(r.Date));
    std::memcpy(out + 8, r.Duty.data(), 6);
    std::memcpy(out + 14, r.From.data(), 5);
    PutLE(out + 19, std::bit_cast<uint32_t>(r.Dep));
    std::memcpy(out + 23, r.To.data(), 5);
    PutLE(out + 28, std::bit_cast<uint32_t>(r.Arr));
}

ExtractRecord DecodeRecord(const char in[kRecordSize]) {
    ExtractRecord r;
    r.Date = std::bit_cast<double>(GetLE<uint64_t>(in));
    std::memcpy(r.Duty.data(), in + 8, 6);
    std::memcpy(r.From.data(), in + 14, 5);
    r.Dep = std::bit_cast<float>(GetLE<uint32_t>(in + 19));
    std::memcpy(r.To.data(), in + 23, 5);
    r.Arr = std::bit_cast<float>(GetLE<uint32_t>(in + 28));
    return r;
}

bool RecordFromCells(const TextGrid& grid, int row, ExtractRecord& out) {
    out = ExtractRecord();
    bool ok = true;
    if (auto date = ParseDateText(grid.At(row, kColDate))) {
        out.Date = *date;
    } else {
        ok = false;
    }
    PutText(out.Duty, grid.At(row, kColDuty));
    PutText(out.From, grid.At(row, kColFrom));
    PutText(out.To, grid.At(row, kColTo));
    ok = ReadNumber(grid.At(row, kColDep), out.Dep) && ok;
    ok = ReadNumber(grid.At(row, kColArr), out.Arr) && ok;
    return ok;
}

bool CellsFromRecord(const ExtractRecord& r, std::array<std::string, 6>& cells) {
    if (!std::isfinite(r.Date) || r.Date < kFirstSerial || r.Date > kLastSerial) return false;
    if (!std::isfinite(r.Dep) || !std::isfinite(r.Arr)) return false;
    if (std::fabs(r.Dep) > 1e9f || std::fabs(r.Arr) > 1e9f) return false;
    auto text = [](const auto& field, std::string& cell) {
        cell.assign(TrimSpaces(std::string_view(field.data(), field.size())));
    };
    auto time = [](float v, std::string& cell) {
        const long n = std::lround(v);
        if (n >= 0 && n <= 9999) {
            const char buf[4] = {
                static_cast<char>('0' + n / 1000), static_cast<char>('0' + n / 100 % 10),
                static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
            cell.assign(buf, 4);
            return;
        }
        std::string s = std::to_string(n < 0 ? -n : n);
        if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
        cell = n < 0 ? "-" + s : s;
    };
    cells[kColDate] = FormatGridDate(static_cast<int>(std::floor(r.Date)));
    text(r.Duty, cells[kColDuty]);
    text(r.From, cells[kColFrom]);
    time(r.Dep, cells[kColDep]);
    text(r.To, cells[kColTo]);
    time(r.Arr, cells[kColArr]);
    return true;
}

namespace {

// Whether a cell is a date as FormatGridDate writes it ("05/APR/10"): a record gives such a
// date back unchanged.
bool InStoredDateForm(std::string_view cell) {
    return cell.size() == 9 && IsDigit(cell[0]) && IsDigit(cell[1]) && cell[2] == '/' &&
           IsUpper(cell[3]) && IsUpper(cell[4]) && IsUpper(cell[5]) && cell[6] == '/' &&
           ParseDateParts(cell).has_value();
}

// Whether a text field of `width` bytes gives the cell back unchanged: it fits, and no
// space at either end is lost when the padded field is trimmed.
bool InStoredTextForm(std::string_view cell, size_t width) {
    return cell.size() <= width && (cell.empty() || (cell.front() != ' ' && cell.back() != ' '));
}

bool InStoredTimeForm(std::string_view cell) {
    int ignored = 0;
    return FourDigits(cell, ignored);
}

// Whether the six cells of a row are already those its record would give back. `lastDate`
// and `lastDateStored` hold the answer for the date cell of the row before, which the rows
// of one day share.
bool InStoredForm(const TextGrid& grid, int row, std::string& lastDate, bool& lastDateStored) {
    const ExtractRecord r;
    const std::string& date = grid.At(row, kColDate);
    if (row == 1 || date != lastDate) {
        lastDate = date;
        lastDateStored = InStoredDateForm(date);
    }
    return lastDateStored && InStoredTextForm(grid.At(row, kColDuty), r.Duty.size()) &&
           InStoredTextForm(grid.At(row, kColFrom), r.From.size()) &&
           InStoredTimeForm(grid.At(row, kColDep)) &&
           InStoredTextForm(grid.At(row, kColTo), r.To.size()) &&
           InStoredTimeForm(grid.At(row, kColArr));
}

}  // namespace

namespace {

// Sends rows 1 on of `grid` through their records into rows 1 on of `out`, which may be
// `grid` itself: row `row` of the output is written only after the rows up to it were read.
// Returns the number of rows `out` now holds.
int RowsThroughRecords(const TextGrid& grid, TextGrid& out) {
    const bool inPlace = &grid == &out;
    ExtractRecord record;
    char bytes[kRecordSize];
    std::array<std::string, 6> cells;
    std::string lastDate;  // a copy: the rows move up as others are dropped
    bool lastDateStored = false;
    int row = 1;
    for (int r = 1; r < grid.Rows(); ++r) {
        if (InStoredForm(grid, r, lastDate, lastDateStored)) {
            if (!inPlace) {
                for (int c = 0; c < kExtractCols; ++c) out.Cell(row, c) = grid.At(r, c);
            } else if (row != r) {
                for (int c = 0; c < kExtractCols; ++c) out.Cell(row, c) = std::move(out.Cell(r, c));
            }
            out.SetRowSource(row, grid.RowSource(r));
            ++row;
            continue;
        }
        // Through the 32 bytes a file would hold, and back as a reload shows them.
        if (!RecordFromCells(grid, r, record)) continue;
        EncodeRecord(record, bytes);
        if (!CellsFromRecord(DecodeRecord(bytes), cells)) continue;
        for (int c = 0; c < kExtractCols; ++c) out.Cell(row, c) = std::move(cells[c]);
        out.SetRowSource(row, grid.RowSource(r));
        ++row;
    }
    return row;
}

}  // namespace

TextGrid ThroughRecords(const TextGrid& grid) {
    TextGrid out = NewExtractGrid();
    out.SetRows(grid.Rows());
    const int rows = RowsThroughRecords(grid, out);
    out.SetRows(rows);
    if (rows == 1) SetPlaceholderRow(out);
    return out;
}

TextGrid ThroughRecords(TextGrid&& grid) {
    if (grid.Cols() != kExtractCols || grid.Rows() < 1)
        return ThroughRecords(static_cast<const TextGrid&>(grid));
    const int rows = RowsThroughRecords(grid, grid);
    grid.SetRows(rows);
    for (int c = 0; c < kExtractCols; ++c) grid.Cell(0, c) = kExtractHeadings[c];
    grid.ClearPresentation();
    if (rows == 1) SetPlaceholderRow(grid);
    return std::move(grid);
}

MonthWindow MonthWindowOf(int month, int year) {
    if (year < 100) year += 2000;
    const int first = SerialFromYmd({year, month, 1});
    const int next = AddMonths(first, 1);
    const Ymd n = YmdFromSerial(next);
    return {first, next + DaysInMonth(n.year, n.month) - 1};
}

MonthWindow AnyMonthWindow() {
    return {SerialFromYmd({2000, 1, 1}), SerialFromYmd({2099, 12, 31})};
}

std::string RecordFault(const ExtractRecord& r, const MonthWindow* month) {
    if (!std::isfinite(r.Date) || r.Date < kFirstSerial || r.Date > kLastSerial)
        return "it holds no readable date";
    const int day = static_cast<int>(std::floor(r.Date));
    const MonthWindow window = month ? *month : AnyMonthWindow();
    if (!window.Holds(day)) {
        return "its date " + LongDate(day) + " lies outside " + LongDate(window.first) + " to " +
               LongDate(window.last);
    }
    if (!IsClockTime(r.Dep))
        return "its departure time " + NumberText(r.Dep) + " is not a time of day";
    if (!IsClockTime(r.Arr))
        return "its arrival time " + NumberText(r.Arr) + " is not a time of day";
    return {};
}

std::string ExtractLengthProblem(std::uintmax_t bytes) {
    const std::uintmax_t records = bytes / kRecordSize;
    if (records <= kMostExtractRecords) return {};
    return "The extract holds " + std::to_string(records) +
           " duty records, more than a month can hold (at most " +
           std::to_string(kMostExtractRecords) + "), and was not loaded.";
}

ExtractFile ParseExtractBytes(std::string_view bytes, const MonthWindow* month) {
    ExtractFile file;
    if (std::string problem = ExtractLengthProblem(bytes.size()); !problem.empty()) {
        file.problems.push_back(std::move(problem));
        file.refused = true;
        return file;
    }
    const size_t whole = bytes.size() / kRecordSize;
    if (const size_t rest = bytes.size() % kRecordSize) {
        file.problems.push_back("The last " + std::to_string(rest) +
                                " bytes do not make a whole duty record and were skipped.");
    }
    file.records.reserve(whole);
    SkippedRecords skipped(file.problems);
    for (size_t i = 0; i < whole; ++i) {
        ExtractRecord r = DecodeRecord(bytes.data() + i * kRecordSize);
        if (std::string fault = RecordFault(r, month); !fault.empty()) {
            skipped.Add(i, fault);
            continue;
        }
        file.records.push_back(r);
    }
    skipped.Finish();
    return file;
}

ExtractFile ParseExtractBytes(std::string_view bytes) {
    return ParseExtractBytes(bytes, nullptr);
}

std::string EncodeRecords(const std::vector<ExtractRecord>& records) {
    std::string bytes(records.size() * kRecordSize, '\0');
    for (size_t i = 0; i < records.size(); ++i)
        EncodeRecord(records[i], bytes.data() + i * kRecordSize);
    return bytes;
}

void FillGridFromRecords(const std::vector<ExtractRecord>& records, TextGrid& grid,
                         std::vector<std::string>* problems) {
    grid = NewExtractGrid();
    grid.SetRows(static_cast<int>(records.size()) + 1);
    std::array<std::string, 6> cells;
    std::vector<std::string> ignored;
    SkippedRecords skipped(problems ? *problems : ignored);
    int row = 1;
    for (size_t i = 0; i < records.size(); ++i) {
        if (!CellsFromRecord(records[i], cells)) {
            skipped.Add(i, "it holds a date or time that is not a number");
            continue;
        }
        for (int c = 0; c < kExtractCols; ++c) grid.Cell(row, c) = std::move(cells[c]);
        ++row;
    }
    skipped.Finish();
    grid.SetRows(row);
}

}  // namespace venquil
