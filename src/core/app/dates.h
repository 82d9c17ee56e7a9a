// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Calendar dates as serial day numbers: days since 30 December 1899 (the form the extract
// record stores). Two-digit years always mean 20yy.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace venquil {

struct Ymd {
    int year = 0;   // four digits
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsRealDate(int year, int month, int day);

int SerialFromYmd(const Ymd& d);
Ymd YmdFromSerial(int serial);

// Adds calendar months; the day is kept or reduced to the last day of a shorter month.
int AddMonths(int serial, int months);

// Full English month name ("April") and its three-letter abbreviation ("Apr").
std::string_view MonthName(int month);
std::string_view MonthAbbrev(int month);
// 1..12 for a three-letter abbreviation or a full month name in any letter case, else 0.
int MonthFromName(std::string_view name);

// "dd/MMM/yy" in capitals, as the extract grid shows dates: 05/APR/10.
std::string FormatGridDate(int serial);

// Reads a date text the way the extract grid needs it read: day first, then the month as a
// name or number, then the year (two digits mean 20yy). Separators may be "/", "-", "." or
// spaces. "05/APR/10", "5-Apr-2010" and "05/04/10" all give 5 April 2010. A day the month
// does not have, or any other text, gives nullopt.
std::optional<int> ParseDateText(std::string_view text);
// The same reading as day, month and year.
std::optional<Ymd> ParseDateParts(std::string_view text);
// A Dep or Arr cell ("0935", or "935") as minutes of the day; nullopt for what is not a
// time of day (24:00 is the day's end).
std::optional<int> MinutesOfDay(std::string_view cell);
std::string FormatGridDate(const Ymd& d);

}  // namespace venquil
