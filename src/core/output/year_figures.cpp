// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/year_figures.h"

#include <cstdio>

#include "app/calendar.h"
#include "app/dates.h"
#include "output/summary.h"
#include "schedule/proportion.h"
#include "util/json.h"
#include "util/text.h"

namespace venquil {

// Needs at least one hour digit, a colon and exactly two minute digits; minutes above 59 are not
// rejected, they just add on.
long TotalMinutes(const std::string& text) {
    const size_t colon = text.find(':');
    // The colon + 3 check means "5:3" and "5:300" both give -1.
    if (colon == std::string::npos || colon == 0 || colon + 3 != text.size()) return -1;
    const std::string hours = text.substr(0, colon), minutes = text.substr(colon + 1);
    // Allowing at most six hour digits keeps std::stol and the multiplication by 60 well inside
    // the range of long.
    if (!AllDigits(hours) || !AllDigits(minutes) || hours.size() > 6) return -1;
    return std::stol(hours) * 60 + std::stol(minutes);
}

namespace {

// "uk":{"minutes":330,"text":"5:30"}, or null figures for a total that is not there.
void AppendFigure(std::string& out, const char* key, const std::string& text) {
    out += '"';
    out += key;
    out += "\": ";
    // Empty text and text TotalMinutes rejects both give a null minutes figure, but the text is
    // still written as it came, so "5:30" gives 330 and "5:30" side by side.
    const long minutes = text.empty() ? -1 : TotalMinutes(text);
    if (minutes < 0) {
        out += "{\"minutes\": null, \"text\": ";
        AppendJsonString(out, text);
        out += '}';
        return;
    }
    out += "{\"minutes\": " + std::to_string(minutes) + ", \"text\": ";
    AppendJsonString(out, text);
    out += '}';
}

}  // namespace

std::string YearFiguresJson(const std::string& label,
                            const std::array<MonthTotals, 12>& totalsByCalendarMonth) {
    // Four-digit years: the label's two digits are 20yy.
    auto yearOf = [&label](int month) { return 2000 + YearOfMonthInLabel(month, label) % 100; };
    // April opens the tax year, so its year names the document: a first year of 2010 gives
    // "2010-11", and 2099 gives "2099-00".
    const int first = yearOf(4);
    std::string out = "{\n  \"format\": \"venquil-year-figures\",\n  \"version\": 1,\n";
    out += "  \"taxYear\": {\"label\": ";
    AppendJsonString(out, label);
    out += ", \"name\": \"" + std::to_string(first) + "-" + TwoDigits((first + 1) % 100) +
           "\"},\n  \"months\": [\n";
    // These are filled by calendar month - 1, the same order as the input array, before being
    // handed to SummaryYearTotal.
    std::array<std::string, 12> uk, nonUk;
    for (int i = 0; i < 12; ++i) {
        const int month = MonthOfListIndex(i);
        const MonthTotals& t = totalsByCalendarMonth[month - 1];
        uk[month - 1] = t.uk;
        nonUk[month - 1] = t.nonUk;
        const int year = yearOf(month);
        out += "    {\"month\": ";
        AppendJsonString(out, std::string(MonthName(month)) + " " + TwoDigits(year % 100));
        out += ", \"calendarMonth\": " + std::to_string(month) +
               ", \"year\": " + std::to_string(year) +
               ", \"hasData\": " + (t.empty() ? "false" : "true") + ", ";
        AppendFigure(out, "uk", t.uk);
        out += ", ";
        AppendFigure(out, "nonUk", t.nonUk);
        // Only the twelfth entry drops the comma, which keeps the array valid JSON.
        out += i == 11 ? "}\n" : "},\n";
    }
    // When no month has data, the totals get empty text, which AppendFigure writes as null rather
    // than as a summed zero.
    bool any = false;
    for (const MonthTotals& t : totalsByCalendarMonth) any = any || !t.empty();
    out += "  ],\n  \"totals\": {";
    AppendFigure(out, "uk", any ? SummaryYearTotal(uk) : "");
    out += ", ";
    AppendFigure(out, "nonUk", any ? SummaryYearTotal(nonUk) : "");
    out += "},\n  \"proportion\": ";
    const ProportionResult r = SumProportion(totalsByCalendarMonth);
    // With no proportion the field is null; otherwise the fraction goes in with six decimals, next
    // to its percent text.
    if (r.proportion) {
        char value[32];
        std::snprintf(value, sizeof value, "%.6f", static_cast<double>(*r.proportion));
        out += "{\"fraction\": " + std::string(value) + ", \"text\": ";
        AppendJsonString(out, FormatPercent(*r.proportion));
        out += "}\n";
    } else {
        out += "null\n";
    }
    out += "}\n";
    return out;
}

}  // namespace venquil
