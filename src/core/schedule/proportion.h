// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tax-year result: the share of duty minutes worked outside the UK.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "schedule/schedule.h"

namespace venquil {

struct ProportionResult {
    long ukMinutes = 0;
    long nonUkMinutes = 0;
    std::optional<float> proportion;  // set only when there is Non-UK time
    std::string panelText;            // "Non-UK Duty Proportion: 40.00%" or "... NO DATA!"
};

// Adds up twelve months' totals (indexed by calendar month - 1); empty totals add nothing.
ProportionResult SumProportion(const std::array<MonthTotals, 12>& months);

// The "##.00%" form: 40.00%, 100.00%, .50% (no leading zero below one per cent).
std::string FormatPercent(float fraction);

}  // namespace venquil
