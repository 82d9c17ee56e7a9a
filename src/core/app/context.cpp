// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/context.h"

#include "app/calendar.h"
#include "util/text.h"

namespace venquil {

void SetCurrentMonth(ProgramContext& ctx, int month, int year) {
    ctx.CurrentMonth = month;
    ctx.CurrentYear = year;
    // The text fields are rebuilt from month and year each time, so they always agree with each
    // other. The month name keeps a trailing space so that CurrentMonthYear reads "April 10".
    // TaxYearLabel is left as it was.
    ctx.CurrentYearText = TwoDigits(year);
    ctx.CurrentMonthName = std::string(MonthName(month)) + " ";
    ctx.CurrentMonthYear = ctx.CurrentMonthName + ctx.CurrentYearText;
}

void SetContextFromRoster(ProgramContext& ctx) {
    if (!ctx.RosterFound) return;
    // The roster's name and year texts are copied as they stand, not rebuilt. Only the tax-year
    // label is derived again.
    ctx.CurrentMonthName = ctx.RosterMonthName;
    ctx.CurrentMonth = ctx.RosterMonth;
    ctx.CurrentYear = ctx.RosterYear;
    ctx.CurrentYearText = ctx.RosterYearText;
    ctx.CurrentMonthYear = ctx.CurrentMonthName + ctx.CurrentYearText;
    ctx.TaxYearLabel = TaxYearLabelOfMonth(ctx.CurrentMonth, ctx.CurrentYear);
    ctx.StartTab = 2;
}

}  // namespace venquil
