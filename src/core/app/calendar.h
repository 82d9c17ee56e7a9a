// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The UK tax year (April to March), month list positions, month codes and the data folders.
#pragma once

#include <filesystem>
#include <string>

#include "app/context.h"

namespace venquil {

// List index 0..11 of calendar month 1..12 (April is 0, March is 11) and back.
int ListIndexOfMonth(int month);
int MonthOfListIndex(int index);

// Two-digit year of calendar month `month` in tax year `label` ("10-11": April..December
// are 10, January..March are 11).
int YearOfMonthInLabel(int month, const std::string& label);

// Label of the tax year holding a date, and of the tax year holding a month.
std::string TaxYearLabelOfDate(int serial);
std::string TaxYearLabelOfMonth(int month, int twoDigitYear);
std::string CurrentTaxYearLabel(const ProgramContext& ctx);

// A label is five characters: two digits, "-", two digits, the second year the one after
// the first ("10-11", "99-00"); "10-12" and "10-10" are no tax years.
bool IsTaxYearLabel(const std::string& name);

// "0410" for April 10.
std::string MonthCode(int month, int twoDigitYear);

// The "User" folder of the program folder. "User" and "user" name the same folder: an
// existing folder of either spelling is used; otherwise "User".
std::filesystem::path UserFolder(const std::filesystem::path& programFolder);
std::filesystem::path TaxYearFolder(const std::filesystem::path& programFolder,
                                    const std::string& label);

struct MonthPaths {
    std::filesystem::path strMonthPath;  // tax-year folder / month code, no extension
    std::filesystem::path strRosterPath, strExtractPath, strEditPath;
    // A new roster waiting for the save (".ros.edt"), and for April the duties of 1 to 5
    // April waiting to go into the previous March (".overlap.edt"). Like the working copy
    // they end in ".edt": discarding the year's working copies discards them too.
    std::filesystem::path strRosterEditPath, strOverlapPath;
    // The month's correction log (".log") and the entries waiting for the save
    // (".log.edt"), which go with the working copy.
    std::filesystem::path strLogPath, strLogEditPath;
};
// The files of calendar month `month` (1..12) of two-digit year `twoDigitYear`.
MonthPaths MonthPathsOf(const std::filesystem::path& programFolder, int month, int twoDigitYear);
// The files of the context's current month.
MonthPaths SetMonthPaths(const ProgramContext& ctx);

bool RosterOutsideTaxYear(const ProgramContext& ctx);

// Creates "User" / label when it does not exist; "User" itself must exist. Throws
// std::filesystem::filesystem_error when the folder cannot be made.
void MakeTaxYearFolder(const std::filesystem::path& programFolder, const std::string& label);

// "Tax Year: 2010-11"
std::string TaxYearPanelText(const std::string& label);

}  // namespace venquil
