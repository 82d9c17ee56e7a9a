// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program context: who the user is, which tax year and month are shown, the options,
// and the result of the last roster recognition. One object, passed by reference.
#pragma once

#include <filesystem>
#include <string>

#include "app/dates.h"

namespace venquil {

struct ProgramContext {
    std::filesystem::path programFolder;  // holds the station tables and the "User" tree
    int today = 0;                        // serial date of "today"; set from outside

    std::string Namecode, FirstName, LastName, Rank;

    std::string TaxYearLabel;  // "10-11"
    int CurrentMonth = 4;      // 1..12
    std::string CurrentMonthName = "April ";
    std::string CurrentYearText = "10";
    int CurrentYear = 10;
    std::string CurrentMonthYear = "April 10";
    int StartTab = 2;

    std::string strURL, strBackup;
    std::string ClipboardRoster;

    // Result of the last FindRosterMonth.
    bool RosterFound = false;
    int RosterMonth = 0;
    std::string RosterMonthName;
    std::string RosterYearText;
    int RosterYear = 0;
    int SectionStart = 0;  // 1-based position just after the sequence marker
};

// Makes `month` (1..12) of two-digit year `year` the current month, filling every
// current-month field consistently.
void SetCurrentMonth(ProgramContext& ctx, int month, int year);

// Makes the recognised roster's month the current month and its tax year the current
// tax year, and selects the Extract tab. Does nothing unless RosterFound is set.
void SetContextFromRoster(ProgramContext& ctx);

}  // namespace venquil
