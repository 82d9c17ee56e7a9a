// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/field_validation.h"

#include "app/dates.h"
#include "extract/duty_parser.h"
#include "util/text.h"

namespace venquil {
namespace {

// The day of the current month a Date entry names, or nullopt when the entry is invalid.
std::optional<Ymd> EnteredDate(std::string_view text, std::string_view currentMonthName,
                               std::string_view currentYearText) {
    // An entry is a day alone, with or without a trailing slash, or a full date that
    // ParseDateParts reads; either way the result is placed in the current month and year,
    // whatever month a full date names.
    if (text.empty() || !IsDigit(text[0])) return std::nullopt;
    int day = 0;
    const size_t n = text.size();
    // Two digits, alone or before a slash: "12" and "12/" both give 12.
    if ((n == 2 || (n == 3 && text[2] == '/')) && IsDigit(text[1])) {
        day = (text[0] - '0') * 10 + (text[1] - '0');
    } else if (n == 1 || (n == 2 && text[1] == '/')) {
        day = text[0] - '0';
    } else if (auto parts = ParseDateParts(text)) {
        day = parts->day;
    } else {
        return std::nullopt;
    }
    // The month comes from the first three letters of the current month name, 0 when they name
    // none; a year text "10" gives 2010, and a year text not of exactly two characters is refused.
    // IsRealDate then turns away days the month lacks, such as 31 in April.
    const int month = MonthFromName(currentMonthName.substr(0, 3));
    const int year = 2000 + static_cast<int>(LeadingNumber(currentYearText));
    if (month == 0 || currentYearText.size() != 2 || !IsRealDate(year, month, day))
        return std::nullopt;
    // The day must be the number the entry starts with (5/ gives 5, 05 gives 5).
    if (day != LeadingNumber(text.substr(0, 2))) return std::nullopt;
    return Ymd{year, month, day};
}

bool ValidDate(std::string& text, const FieldContext& fc) {
    const auto candidate = EnteredDate(text, fc.currentMonthName, fc.currentYearText);
    if (!candidate) return false;
    // A date earlier than the row above is taken to be in the next month: with 30 April above, an
    // entry of "2" gives 2 April, which is earlier, so the cell becomes 2 May. Row 1 is not
    // compared with anything.
    if (fc.row > 1 && fc.dateAbove && *fc.dateAbove - SerialFromYmd(*candidate) >= 1) {
        text = FormatGridDate(AddMonths(SerialFromYmd(*candidate), 1));
    } else {
        text = FormatGridDate(*candidate);
    }
    return true;
}

bool Matches(std::string_view s, std::string_view pattern) {
    // '#' a digit, 'A' a capital letter, 'Z' a character from '0' to 'Z'.
    if (s.size() != pattern.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        switch (pattern[i]) {
            case '#':
                if (!IsDigit(c)) return false;
                break;
            case 'A':
                if (!IsUpper(c)) return false;
                break;
            case 'Z':
                if (c < '0' || c > 'Z') return false;
                break;
            default:
                if (c != pattern[i]) return false;
        }
    }
    return true;
}

bool ValidDuty(std::string& text, const FieldContext& fc) {
    // A capital followed by a capital or a digit is always valid, and an unknown code of that
    // shape becomes "UK". Otherwise one to four digits pass, or two capitals followed by one to
    // four digits. Empty text fails every test.
    if (text.size() > 6) return false;
    if (Matches(text, "AZ")) {
        if (!fc.tables->IsDutyCode(text)) text = "UK";
        return true;
    }
    if (!text.empty() && text.size() <= 4 && AllDigits(text)) return true;
    return text.size() >= 3 && text.size() <= 6 && IsUpper(text[0]) && IsUpper(text[1]) &&
           AllDigits(std::string_view(text).substr(2));
}

bool ValidStation(int column, std::string& text, const FieldContext& fc) {
    // BEGIN is valid only in From. Any other text of four or more characters is cut to its first
    // three, so "LHRX" is checked as "LHR". END is valid only in To.
    if (text.size() >= 4) {
        if (SameText(text, "BEGIN")) return column == kColFrom;
        text.resize(3);
    }
    if (text.size() != 3) return false;
    if (column == kColTo && SameText(text, "END")) return true;
    return fc.tables->IsUKStation(text) || fc.tables->IsIntStation(text);
}

bool ValidTime(std::string& text) {
    // Entries are brought to four digits first: "930" and "09:30" both become "0930".
    if (text.size() == 3 && AllDigits(text)) text.insert(0, 1, '0');
    if (text.size() == 5 && text[2] == ':' && AllDigits(text.substr(0, 2)) &&
        AllDigits(text.substr(3, 2)))
        text.erase(2, 1);
    if (SameText(text, "2400")) {
        text = "0000";
        return true;
    }
    if (text.size() != 4 || !AllDigits(text)) return false;
    // Hours 00 to 19 here, or 20 to 23 below, each with a tens-of-minutes digit of at most 5.
    if (text[0] <= '1') return text[2] <= '5';
    return text[0] == '2' && text[1] <= '3' && text[2] <= '5';
}

}  // namespace

bool EditValid(int column, std::string& text, const FieldContext& fc) {
    // Upper-casing comes before the column test, so a refused entry, or one for an unknown column,
    // still leaves the text in capitals.
    for (char& c : text) c = ToUpper(c);
    switch (column) {
        case kColDate:
            return ValidDate(text, fc);
        case kColDuty:
            return ValidDuty(text, fc);
        case kColFrom:
        case kColTo:
            return ValidStation(column, text, fc);
        case kColDep:
        case kColArr:
            return ValidTime(text);
        default:
            return false;
    }
}

bool DateEntryValid(std::string_view text, std::string_view currentMonthName,
                    std::string_view currentYearText) {
    return EnteredDate(text, currentMonthName, currentYearText).has_value();
}

std::optional<int> DateAbove(const TextGrid& grid, int row) {
    // Row 0 is the heading, and row 1 has only the heading above it, so neither of them gets a
    // date.
    if (row < 2) return std::nullopt;
    return ParseDateText(grid.At(row - 1, kColDate));
}

namespace {
// "dd/mmm/yy" as a date format writes it: the month abbreviation keeps its case (06/Apr/10).
std::string FormatSuggestion(int serial) {
    const Ymd d = YmdFromSerial(serial);
    return TwoDigits(d.day) + "/" + std::string(MonthAbbrev(d.month)) + "/" + TwoDigits(d.year);
}
}  // namespace

std::string SuggestRowDate(const TextGrid& grid, int row, std::string_view currentMonthName,
                           std::string_view currentYearText) {
    if (row >= 2) {
        // Adding one to the serial gives the day after, so 05/Apr/10 above suggests 06/Apr/10.
        if (auto above = ParseDateText(grid.At(row - 1, kColDate)))
            return FormatSuggestion(*above + 1);
    }
    if (row + 1 < grid.Rows()) {
        if (auto below = ParseDateText(grid.At(row + 1, kColDate)))
            return FormatSuggestion(*below - 1);
    }
    // The fallback takes the first three letters of the month name and the year text as they
    // stand: "April " and "10" give "01/Apr/10".
    return "01/" + std::string(currentMonthName.substr(0, 3)) + "/" + std::string(currentYearText);
}

}  // namespace venquil
