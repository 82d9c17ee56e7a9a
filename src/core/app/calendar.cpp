// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/calendar.h"

#include <system_error>

#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {

// Maps calendar months to list positions that start at April: 4 gives 0, 12 gives 8, 1 gives 9 and
// 3 gives 11.
int ListIndexOfMonth(int month) {
    return month >= 4 ? month - 4 : month + 8;
}

// Reverses ListIndexOfMonth. Index 8 gives m = 12, which is kept; index 9 gives 13, which wraps to
// 1 (January).
int MonthOfListIndex(int index) {
    const int m = index + 4;
    return m > 12 ? m - 12 : m;
}

// April to December take the first year of the label and January to March the second, so month 2
// in "10-11" reads "11" and gives 11. A label under five characters gives 0.
int YearOfMonthInLabel(int month, const std::string& label) {
    if (label.size() < 5) return 0;
    return static_cast<int>(LeadingNumber(month >= 4 ? label.substr(0, 2) : label.substr(3, 2)));
}

std::string TaxYearLabelOfMonth(int month, int twoDigitYear) {
    // January to March belong to the tax year that began the year before. Month 5 of year 10 gives
    // start 10; month 2 of year 11 gives 110, and TwoDigits is left to bring it back to two
    // digits.
    const int start = month > 3 ? twoDigitYear : twoDigitYear - 1 + 100;  // keep it positive
    return TwoDigits(start) + "-" + TwoDigits(start + 1);
}

// The tax year is cut at month boundaries, so 1 to 5 April already fall under the new label.
std::string TaxYearLabelOfDate(int serial) {
    const Ymd d = YmdFromSerial(serial);
    return TaxYearLabelOfMonth(d.month, d.year % 100);
}

std::string CurrentTaxYearLabel(const ProgramContext& ctx) {
    // ctx.today must be set by the caller first; the default 0 is a serial date as well.
    return TaxYearLabelOfDate(ctx.today);
}

bool IsTaxYearLabel(const std::string& name) {
    if (name.size() != 5 || !IsDigit(name[0]) || !IsDigit(name[1]) || name[2] != '-' ||
        !IsDigit(name[3]) || !IsDigit(name[4]))
        return false;
    // The shape test above runs first, so these reads stay inside the five characters.
    const int first = (name[0] - '0') * 10 + (name[1] - '0');
    const int second = (name[3] - '0') * 10 + (name[4] - '0');
    // The modulo lets the century wrap: in "99-00", (99 + 1) % 100 is 0, so the label is accepted.
    return second == (first + 1) % 100;
}

std::string MonthCode(int month, int twoDigitYear) {
    return TwoDigits(month) + TwoDigits(twoDigitYear);
}

fs::path UserFolder(const fs::path& programFolder) {
    std::error_code ec;
    // An exact "User" folder is tried first. Only then are the entries scanned for another
    // spelling.
    if (fs::is_directory(programFolder / "User", ec)) return programFolder / "User";
    // Errors go to ec, so a folder that cannot be read ends the scan quietly instead of throwing.
    for (fs::directory_iterator it(programFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (EqualsNoCase(it->path().filename().string(), "user") && it->is_directory(ec))
            return it->path();
    }
    // The path returned here may not exist, so later filesystem calls on it can fail.
    return programFolder / "User";
}

fs::path TaxYearFolder(const fs::path& programFolder, const std::string& label) {
    return UserFolder(programFolder) / label;
}

MonthPaths MonthPathsOf(const fs::path& programFolder, int month, int twoDigitYear) {
    // The folder comes from the month's own label, so January 11 lies under "10-11".
    const std::string label = TaxYearLabelOfMonth(month, twoDigitYear);
    MonthPaths p;
    p.strMonthPath = TaxYearFolder(programFolder, label) / MonthCode(month, twoDigitYear);
    // Every extension is added to the whole stem string, which is why ".ros.edt" keeps its ".ros".
    const std::string base = p.strMonthPath.string();
    p.strRosterPath = base + ".ros";
    p.strExtractPath = base + ".ext";
    p.strEditPath = base + ".edt";
    p.strRosterEditPath = base + ".ros.edt";
    p.strOverlapPath = base + ".overlap.edt";
    p.strLogPath = base + ".log";
    p.strLogEditPath = base + ".log.edt";
    return p;
}

MonthPaths SetMonthPaths(const ProgramContext& ctx) {
    // Only computes and returns the paths; ctx is not changed.
    return MonthPathsOf(ctx.programFolder, ctx.CurrentMonth, ctx.CurrentYear);
}

// A label that is too short counts as outside. With "10-11", month 2 of year 11 is inside and
// month 5 of year 11 is outside.
bool RosterOutsideTaxYear(const ProgramContext& ctx) {
    const std::string& l = ctx.TaxYearLabel;
    if (l.size() < 5) return true;
    if (ctx.RosterMonth > 3) return ctx.RosterYear != LeadingNumber(l.substr(0, 2));
    return ctx.RosterYear != LeadingNumber(l.substr(3, 2));
}

void MakeTaxYearFolder(const fs::path& programFolder, const std::string& label) {
    const fs::path user = UserFolder(programFolder);
    const fs::path folder = user / label;
    // This overload has no error_code, so it can throw std::filesystem::filesystem_error.
    if (fs::is_directory(folder)) return;
    fs::create_directory(folder);  // one level: a missing "User" is an error for the caller
}

std::string TaxYearPanelText(const std::string& label) {
    // Always prefixes "20", so "99-00" shows as "2099-00".
    return "Tax Year: 20" + label;
}

}  // namespace venquil
