// The 32-byte stored form of one duty, and extract files made of such records.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "util/text_grid.h"

namespace venquil {

inline constexpr size_t kRecordSize = 32;

struct ExtractRecord {
    double Date = 0;             // serial day number
    std::array<char, 6> Duty{};  // space-padded
    std::array<char, 5> From{};
    float Dep = 0;  // hhmm as a number
    std::array<char, 5> To{};
    float Arr = 0;

    ExtractRecord() {
        Duty.fill(' ');
        From.fill(' ');
        To.fill(' ');
    }
    bool operator==(const ExtractRecord& o) const {
        return Date == o.Date && Duty == o.Duty && From == o.From && Dep == o.Dep && To == o.To &&
               Arr == o.Arr;
    }
};

void EncodeRecord(const ExtractRecord& r, char out[kRecordSize]);
ExtractRecord DecodeRecord(const char in[kRecordSize]);

// Converts the six cells of an extract row. Every cell that converts is filled in; the
// result says whether all of them did (a date that is no date, a time that is no number).
bool RecordFromCells(const TextGrid& grid, int row, ExtractRecord& out);

// The six cell texts of a record as the extract grid shows them: "05/APR/10", texts
// trimmed of spaces, times of at least four digits. False for a record whose numbers are
// not finite or whose date is out of range.
bool CellsFromRecord(const ExtractRecord& r, std::array<std::string, 6>& cells);

struct ExtractFile {
    std::vector<ExtractRecord> records;
    std::vector<std::string> problems;  // what could not be read, for the user
};
// Reads a whole extract file. A length that is not a multiple of 32 reads the whole
// records and reports the rest.
ExtractFile ParseExtractBytes(std::string_view bytes);

std::string EncodeRecords(const std::vector<ExtractRecord>& records);

// Fills an extract grid from records: heading row plus one row per record. Records that
// cannot be shown are skipped and reported in `problems`.
void FillGridFromRecords(const std::vector<ExtractRecord>& records, TextGrid& grid,
                         std::vector<std::string>* problems);

}  // namespace venquil
