// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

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

// The rows of `grid` as they come back from their records (the stored form): dates in
// "dd/MMM/yy", times of four digits. Rows that cannot be stored are dropped; with none
// left the grid shows the placeholder row. A row already in the stored form is copied as
// it stands, which is what its record would give back.
TextGrid ThroughRecords(const TextGrid& grid);
// The same, reusing the storage of a grid that is no longer wanted.
TextGrid ThroughRecords(TextGrid&& grid);

// The days the rows of one month's extract can be dated. The duty parser dates every row
// in the roster's month and rolls a row into the next month when it is earlier than the
// row above (a roster running past the month's end); a date typed into the grid is put in
// the month shown and rolled the same way; the 1 to 5 April duties of an April roster are
// kept in the March extract before it. So every row lies between the first day of its
// month and the last day of the month after it, and a date outside that span can only
// come from a damaged file.
struct MonthWindow {
    int first = 0;  // serial day numbers, both included
    int last = 0;
    bool Holds(int day) const { return day >= first && day <= last; }
};
// The window of calendar month 1..12 of `year` (four digits, or two meaning 20yy).
MonthWindow MonthWindowOf(int month, int year);
// Without a month: the days a stored date can name at all, as two-digit years mean 20yy.
MonthWindow AnyMonthWindow();

// More duty records than any month's extract holds: its rows span at most 62 days (its
// month and the next, as above), and 16 sectors a day is far more than anyone flies. A
// longer file is damaged and is refused whole.
inline constexpr size_t kMostExtractRecords = 992;
// Of many problems of one file, the first few are named and the rest counted.
inline constexpr size_t kProblemsNamed = 5;

// Why a record cannot be shown as a duty of the month ("its date ... lies outside ..."): a
// date that is no date or lies outside `month` (outside the 20yy years when null), or a
// time that is not a time of day (0000 to 2359, and 2400 for midnight). Empty when the
// record is sound.
std::string RecordFault(const ExtractRecord& r, const MonthWindow* month);

struct ExtractFile {
    std::vector<ExtractRecord> records;
    std::vector<std::string> problems;  // what could not be read, for the user
    bool refused = false;               // too long to be a month's extract: no record was read
};
// The problem text for a file of `bytes` bytes, or empty when it is short enough to be read.
std::string ExtractLengthProblem(std::uintmax_t bytes);
// Reads a whole extract file. A length that is not a multiple of 32 reads the whole
// records and reports the rest; a file of more than kMostExtractRecords records is refused.
// Records with a RecordFault are skipped; the first few are named in `problems` and the
// rest counted.
ExtractFile ParseExtractBytes(std::string_view bytes, const MonthWindow* month);
// The same without a month: dates are only checked to be 20yy dates.
ExtractFile ParseExtractBytes(std::string_view bytes);

std::string EncodeRecords(const std::vector<ExtractRecord>& records);

// Fills an extract grid from records: heading row plus one row per record. Records that
// cannot be shown are skipped and reported in `problems`, the first few by number.
void FillGridFromRecords(const std::vector<ExtractRecord>& records, TextGrid& grid,
                         std::vector<std::string>* problems);

}  // namespace venquil
