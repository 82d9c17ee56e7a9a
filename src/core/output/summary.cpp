// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/summary.h"

#include <cmath>

#include "app/prompts.h"
#include "util/text.h"

namespace venquil {
namespace {

// Calendar month indexes (0 = January) in tax-year order.
constexpr int kTaxYearOrder[12] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2};

// A number as the "00" pattern writes it: at least two digits, never cut.
std::string AtLeastTwoDigits(long value) {
    // The sign is taken off before padding and put back after, so -5 becomes "-05" rather than
    // "0-5".
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

// Months are read through kTaxYearOrder, so index 3 (April) is the first field and index 2 (March)
// the last before the year total.
std::string SummaryValuesLine(const std::array<std::string, 12>& totals) {
    std::string line = "\t";
    for (int m : kTaxYearOrder) {
        line += totals[m];
        line += '\t';
    }
    line += '\t';
    line += SummaryYearTotal(totals);
    return line;
}

// For example, "10:45" then "3:30" give 13 hours and 75 minutes after the second month, carried
// once to 14:15. A month with no colon adds nothing but still gets its carry check.
std::string SummaryYearTotal(const std::array<std::string, 12>& totals) {
    long hours = 0, minutes = 0;
    for (int m : kTaxYearOrder) {
        const std::string_view text = totals[m];
        const size_t colon = text.find(':');
        if (colon != std::string_view::npos) {
            hours += LeadingNumber(text.substr(0, colon));
            minutes += LeadingNumber(text.substr(colon + 1));
        }
        // One carry per month, empty months included.
        if (minutes >= 60) {
            minutes -= 60;
            hours += 1;
        }
    }
    // Minutes come out with two digits, so 14 hours and 5 minutes is "14:05".
    return std::to_string(hours) + ":" + AtLeastTwoDigits(minutes);
}

std::string SummaryProportionText(float proportion) {
    // The proportion is a fraction. 0.4567 × 10000 rounds to 4567 hundredths of a percent, split
    // into 45 and 67 for "45.67%"; 0.05 gives 500 and "05.00%".
    const long hundredths = std::lround(static_cast<double>(proportion) * 10000.0);
    const long magnitude = hundredths < 0 ? -hundredths : hundredths;
    return (hundredths < 0 ? "-" : "") + AtLeastTwoDigits(magnitude / 100) + "." +
           AtLeastTwoDigits(magnitude % 100) + "%";
}

SummaryDocument BuildSummaryValues(const std::string& taxYearLabel,
                                   const std::array<MonthTotals, 12>& totals, float proportion,
                                   const std::string& firstName, const std::string& lastName) {
    std::array<std::string, 12> uk, nonUk;
    for (size_t i = 0; i < totals.size(); ++i) {
        uk[i] = totals[i].uk;
        nonUk[i] = totals[i].nonUk;
    }
    SummaryDocument doc;
    // A label such as "10-11" becomes " 2010-11".
    doc.taxYearText = " 20" + taxYearLabel;
    doc.nonUkLine = SummaryValuesLine(nonUk);
    doc.ukLine = SummaryValuesLine(uk);
    doc.proportionLine = "        Non-UK Duty Proportion = " + SummaryProportionText(proportion);
    doc.creditLine =
        "Produced using " + std::string(kAppTitle) + " for " + firstName + " " + lastName + ".";
    return doc;
}

}  // namespace venquil
