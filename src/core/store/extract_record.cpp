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
    if (s.size() <= 6 && AllDigits(s)) {  // the usual "0935"
        out = static_cast<float>(LeadingNumber(s));
        return true;
    }
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return std::isfinite(out);
}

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
    // Dates from 1 January 100 to 31 December 9999, as a date type can hold them.
    if (!std::isfinite(r.Date) || r.Date < -657434.0 || r.Date > 2958465.0) return false;
    if (!std::isfinite(r.Dep) || !std::isfinite(r.Arr)) return false;
    if (std::fabs(r.Dep) > 1e9f || std::fabs(r.Arr) > 1e9f) return false;
    auto text = [](const auto& field) {
        return std::string(TrimSpaces(std::string_view(field.data(), field.size())));
    };
    auto time = [](float v) {
        const long n = std::lround(v);
        if (n >= 0 && n <= 9999) {
            const char buf[4] = {
                static_cast<char>('0' + n / 1000), static_cast<char>('0' + n / 100 % 10),
                static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
            return std::string(buf, 4);
        }
        std::string s = std::to_string(n < 0 ? -n : n);
        if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
        return n < 0 ? "-" + s : s;
    };
    cells[kColDate] = FormatGridDate(static_cast<int>(std::floor(r.Date)));
    cells[kColDuty] = text(r.Duty);
    cells[kColFrom] = text(r.From);
    cells[kColDep] = time(r.Dep);
    cells[kColTo] = text(r.To);
    cells[kColArr] = time(r.Arr);
    return true;
}

ExtractFile ParseExtractBytes(std::string_view bytes) {
    ExtractFile file;
    const size_t whole = bytes.size() / kRecordSize;
    file.records.reserve(whole);
    for (size_t i = 0; i < whole; ++i)
        file.records.push_back(DecodeRecord(bytes.data() + i * kRecordSize));
    if (const size_t rest = bytes.size() % kRecordSize) {
        file.problems.push_back("The last " + std::to_string(rest) +
                                " bytes do not make a whole duty record and were skipped.");
    }
    return file;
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
    int row = 1;
    for (size_t i = 0; i < records.size(); ++i) {
        if (!CellsFromRecord(records[i], cells)) {
            if (problems)
                problems->push_back("Duty record " + std::to_string(i + 1) +
                                    " holds a date or time that is not a number and was skipped.");
            continue;
        }
        for (int c = 0; c < kExtractCols; ++c) grid.Cell(row, c) = std::move(cells[c]);
        ++row;
    }
    grid.SetRows(row);
}

}  // namespace venquil
