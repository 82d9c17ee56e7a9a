// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/dates.h"

#include <array>

#include "util/text.h"

namespace venquil {
namespace {

// Indexed by month - 1 in MonthName.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
int DaysFromCivil(int y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and leap
    // day falls at the year's end: month 2 of 2000 uses y = 1999.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // The day of the year counted from 1 March: for 1 April, (153*1 + 2)/5 + 0 = 31.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe = 134685 + 92 - 3 + 306 = 135080, and
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

constexpr int kSerialEpochOffset = 25569;  // serial number of 1970-01-01

}  // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A month outside 1..12 gives 0, so IsRealDate then rejects every day.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsRealDate(int year, int month, int day) {
    // Years must already be four digits between 100 and 9999; ParseDateParts adds 2000 to
    // two-digit years before this check.
    return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

int SerialFromYmd(const Ymd& d) {
    return DaysFromCivil(d.year, d.month, d.day) + kSerialEpochOffset;
}

Ymd YmdFromSerial(int serial) {
    // Reverses DaysFromCivil. Here mp counts months from March: mp 10 is January. The year is
    // raised by one for January and February.
    int z = serial - kSerialEpochOffset + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    return Ymd{yoe + era * 400 + (m <= 2), m, d};
}

int AddMonths(int serial, int months) {
    Ymd d = YmdFromSerial(serial);
    // Counting in whole months lets a month sum carry into the year. Days past the end of the
    // target month are clamped: 31 January plus one month gives 28 or 29 February.
    int index = d.year * 12 + (d.month - 1) + months;
    d.year = index / 12;
    d.month = index % 12 + 1;
    const int last = DaysInMonth(d.year, d.month);
    if (d.day > last) d.day = last;
    return SerialFromYmd(d);
}

std::string_view MonthName(int month) {
    // Out-of-range months give an empty view.
    return month >= 1 && month <= 12 ? kMonthNames[month - 1] : std::string_view{};
}

std::string_view MonthAbbrev(int month) {
    return MonthName(month).substr(0, 3);
}

namespace {
// 1..12 for a three-letter abbreviation in any letter case, else 0. Called for every date
// read, so it compares packed letters rather than strings.
constexpr int AbbrevKey(char a, char b, char c) {
    // Packs three upper-cased letters into one int, so "Apr", "APR" and "apr" give the same key.
    return (ToUpper(a) << 16) | (ToUpper(b) << 8) | ToUpper(c);
}
int MonthFromAbbrev(const char* p) {
    static constexpr int kKeys[12] = {
        AbbrevKey('J', 'A', 'N'), AbbrevKey('F', 'E', 'B'), AbbrevKey('M', 'A', 'R'),
        AbbrevKey('A', 'P', 'R'), AbbrevKey('M', 'A', 'Y'), AbbrevKey('J', 'U', 'N'),
        AbbrevKey('J', 'U', 'L'), AbbrevKey('A', 'U', 'G'), AbbrevKey('S', 'E', 'P'),
        AbbrevKey('O', 'C', 'T'), AbbrevKey('N', 'O', 'V'), AbbrevKey('D', 'E', 'C')};
    // Always reads three characters; the caller must make sure they exist.
    const int k = AbbrevKey(p[0], p[1], p[2]);
    for (int m = 0; m < 12; ++m)
        if (kKeys[m] == k) return m + 1;
    return 0;
}
}  // namespace

int MonthFromName(std::string_view name) {
    if (name.size() == 3) return MonthFromAbbrev(name.data());
    if (name.size() < 3) return 0;
    // Longer names must match the full month name: "Sept" finds 9 from "Sep" but is rejected
    // because it is not "September".
    const int m = MonthFromAbbrev(name.data());
    return m != 0 && EqualsNoCase(name, MonthName(m)) ? m : 0;
}

std::string FormatGridDate(int serial) {
    return FormatGridDate(YmdFromSerial(serial));
}

std::string FormatGridDate(const Ymd& d) {
    const std::string_view abbrev = MonthAbbrev(d.month);
    // The double modulo keeps yy in 0..99 even for negative years. 5 April 2010 becomes
    // "05/APR/10".
    const int yy = ((d.year % 100) + 100) % 100;
    char buf[9] = {static_cast<char>('0' + d.day / 10),
                   static_cast<char>('0' + d.day % 10),
                   '/',
                   ToUpper(abbrev[0]),
                   ToUpper(abbrev[1]),
                   ToUpper(abbrev[2]),
                   '/',
                   static_cast<char>('0' + yy / 10),
                   static_cast<char>('0' + yy % 10)};
    // The buffer is passed with its length, so it needs no terminator.
    return std::string(buf, sizeof buf);
}

std::optional<int> ParseDateText(std::string_view text) {
    if (auto d = ParseDateParts(text)) return SerialFromYmd(*d);
    return std::nullopt;
}

std::optional<Ymd> ParseDateParts(std::string_view text) {
    // The grid's own form, "05/APR/10" or "5/APR/10", read directly: it is read many times
    // in every schedule build.
    if (text.size() == 9 || text.size() == 8) {
        // d is 2 for "05/APR/10" and 1 for "5/APR/10". Then p[d] and p[d + 4] are the slashes, and
        // p[d + 5] and p[d + 6] are the year digits.
        const size_t d = text.size() - 7;  // digits of the day
        const char* p = text.data();
        if (IsDigit(p[0]) && (d == 1 || IsDigit(p[1])) && p[d] == '/' && p[d + 4] == '/' &&
            IsDigit(p[d + 5]) && IsDigit(p[d + 6])) {
            const int day = d == 1 ? p[0] - '0' : (p[0] - '0') * 10 + (p[1] - '0');
            const int month = MonthFromAbbrev(p + d + 1);
            // Years in the grid form always fall in 2000 to 2099.
            const int year = 2000 + (p[d + 5] - '0') * 10 + (p[d + 6] - '0');
            // Text of the right shape but with an unknown month or an impossible day is rejected
            // here. It never reaches the general parse.
            if (month == 0 || !IsRealDate(year, month, day)) return std::nullopt;
            return Ymd{year, month, day};
        }
    }
    text = TrimSpaces(text);
    // Split into exactly three parts on "/", "-", "." or runs of spaces.
    std::string_view parts[3];
    int count = 0;
    size_t i = 0;
    while (i < text.size()) {
        // A fourth part is rejected before it is read.
        if (count == 3) return std::nullopt;
        size_t start = i;
        while (i < text.size() && text[i] != '/' && text[i] != '-' && text[i] != '.' &&
               text[i] != ' ')
            ++i;
        parts[count++] = text.substr(start, i - start);
        if (i < text.size()) {
            const char sep = text[i++];
            // A run of spaces counts as one separator, so "5  Apr 2010" splits into three parts.
            if (sep == ' ')
                while (i < text.size() && text[i] == ' ') ++i;
            // A separator at the end is rejected, because it would leave an empty last part.
            if (i == text.size()) return std::nullopt;  // trailing separator
        }
    }
    if (count != 3) return std::nullopt;
    const std::string_view dayText = parts[0], monthText = parts[1], yearText = parts[2];
    if (!AllDigits(dayText) || dayText.size() > 2) return std::nullopt;
    if (!AllDigits(yearText) || (yearText.size() != 2 && yearText.size() != 4)) return std::nullopt;
    int month = 0;
    // The month may be a number or a name, so "05.04.10" and "5 April 2010" give the same date.
    if (AllDigits(monthText)) {
        if (monthText.size() > 2) return std::nullopt;
        month = static_cast<int>(LeadingNumber(monthText));
    } else {
        month = MonthFromName(monthText);
    }
    const int day = static_cast<int>(LeadingNumber(dayText));
    int year = static_cast<int>(LeadingNumber(yearText));
    // Two-digit years are taken to mean 20xx.
    if (yearText.size() == 2) year += 2000;
    if (!IsRealDate(year, month, day)) return std::nullopt;
    return Ymd{year, month, day};
}

std::optional<int> MinutesOfDay(std::string_view cell) {
    if (cell.empty() || cell.size() > 4 || !AllDigits(cell)) return std::nullopt;
    const int n = static_cast<int>(LeadingNumber(cell));
    // The cell is read as HHMM: "930" gives 9 h 30 min, which is 570 minutes. "2400" gives 1440,
    // and "2401" is rejected.
    const int h = n / 100, m = n % 100;
    if (h > 24 || m > 59 || (h == 24 && m != 0)) return std::nullopt;
    return h * 60 + m;
}

}  // namespace venquil
