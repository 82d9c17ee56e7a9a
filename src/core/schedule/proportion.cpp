// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "schedule/proportion.h"

#include <cmath>
#include <cstdio>

#include "util/text.h"

namespace venquil {
namespace {

// Blank text or text that ParseHm rejects counts as 0 minutes, so a month with no total adds
// nothing; "12:30" gives 12 * 60 + 30 = 750.
long TotalMinutes(const std::string& total) {
    HoursMinutes hm;
    if (TrimSpaces(total).empty() || !ParseHm(total, hm)) return 0;
    return hm.hours * 60L + hm.minutes;
}

}  // namespace

// Rounds to hundredths of a per cent and splits that into whole per cents and hundredths. For
// example, 0.4 gives 4000, which is 40 and 00, so "40.00%". A whole part of 0 prints no digit, so
// 0.0050 gives ".50%".
std::string FormatPercent(float fraction) {
    const double hundredths = std::round(static_cast<double>(fraction) * 10000.0);
    const long whole = static_cast<long>(hundredths) / 100;
    const long cents = static_cast<long>(hundredths) % 100;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s.%02ld%%", whole == 0 ? "" : std::to_string(whole).c_str(),
                  cents);
    return buf;
}

ProportionResult SumProportion(const std::array<MonthTotals, 12>& months) {
    ProportionResult r;
    for (const MonthTotals& m : months) {
        r.ukMinutes += TotalMinutes(m.uk);
        r.nonUkMinutes += TotalMinutes(m.nonUk);
    }
    // With no Non-UK minutes the proportion stays unset and the panel says NO DATA, even when UK
    // minutes were found.
    if (r.nonUkMinutes == 0) {
        r.panelText = "Non-UK Duty Proportion: NO DATA!";
        return r;
    }
    const float nonUk = static_cast<float>(r.nonUkMinutes);
    const float uk = static_cast<float>(r.ukMinutes);
    // For example, 600 Non-UK and 900 UK minutes give 600 / 1500 = 0.4, which is shown as
    // "40.00%".
    r.proportion = nonUk / (nonUk + uk);
    r.panelText = "Non-UK Duty Proportion: " + FormatPercent(*r.proportion);
    return r;
}

}  // namespace venquil
