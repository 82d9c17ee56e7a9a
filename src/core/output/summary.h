// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The text content of the tax-year summary page: the tax year, the Non-UK and UK values lines
// (each month April to March under its heading, then the year total), the proportion and
// the credit line. The window's rich-text template places them; nothing here is stored.
#pragma once

#include <array>
#include <string>

#include "schedule/schedule.h"

namespace venquil {

// One tab, then each month from April to December and January to March with a tab after
// it (an empty field for a month without a schedule), one more tab and the year total.
// Index 0 of the array is January.
std::string SummaryValuesLine(const std::array<std::string, 12>& totalsByCalendarMonth);

// The months added up in tax-year order, carrying at most one hour per month, so minutes
// that are not yet carried at March stay in the minutes ("1:75" would stay "1:75").
std::string SummaryYearTotal(const std::array<std::string, 12>& totalsByCalendarMonth);

// The "00.00%" form: at least two digits before the point (05.00%, 00.00%, 100.00%).
// Not FormatPercent, which drops the leading zeros.
std::string SummaryProportionText(float proportion);

struct SummaryDocument {
    std::string taxYearText;     // " 2010-11", inserted after "TAX YEAR"
    std::string nonUkLine;       // after the "Non-" / "UK" label
    std::string ukLine;          // after the last "UK"
    std::string proportionLine;  // "        Non-UK Duty Proportion = 45.67%"
    std::string creditLine;      // "Produced using Venquil for First Last."
};

SummaryDocument BuildSummaryValues(const std::string& taxYearLabel,
                                   const std::array<MonthTotals, 12>& totals, float proportion,
                                   const std::string& firstName, const std::string& lastName);

}  // namespace venquil
