// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The year's figures for scripts: one JSON document (`venquil-cli months --json` and
// `summary --json`) whose shape data/schema/year-figures.schema.json describes. The shape is
// stable: fields are only ever added.
#pragma once

#include <array>
#include <string>

#include "schedule/schedule.h"

namespace venquil {

// Minutes of an "h:mm" total ("36:30" is 2190; the year's "1:75" is 135); -1 when `text` is
// not of that form.
long TotalMinutes(const std::string& text);

// The document of tax year `label` ("10-11") from its months' totals (indexed by calendar
// month - 1): each month in tax-year order, the year's totals and the Non-UK Duty
// Proportion, as the summary shows them. A month without data has null figures, never zero.
std::string YearFiguresJson(const std::string& label,
                            const std::array<MonthTotals, 12>& totalsByCalendarMonth);

}  // namespace venquil
