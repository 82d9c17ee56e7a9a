// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/year_glance.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/calendar.h"
#include "app/dates.h"
#include "output/year_figures.h"
#include "schedule/proportion.h"
#include "util/grid_columns.h"
#include "util/text.h"

namespace venquil {

bool YearGlance::AnyData() const {
    return std::any_of(months.begin(), months.end(),
                       [](const GlanceMonth& m) { return m.hasData; });
}

namespace {

// A duty of the extract as the day counts need it.
struct Duty {
    int day = 0;     // serial date of its start
    int endDay = 0;  // the day it ends (the next when it ends before it began)
    std::string from, to;
};

std::vector<Duty> DutiesOf(const TextGrid& extract) {
    std::vector<Duty> duties;
    for (int r = 1; r < extract.Rows(); ++r)
        if (const std::optional<DutySpan> span = DutySpanOf(extract, r))
            duties.push_back(
                {span->day, span->endDay, extract.Cell(r, kColFrom), extract.Cell(r, kColTo)});
    return duties;
}

bool InUk(const StationTables& tables, const std::string& station) {
    return station == "UK" || tables.IsUKStation(station);
}

long Minutes(const std::string& total) {
    return total.empty() ? 0 : std::max(0L, TotalMinutes(total));
}

}  // namespace

YearGlance MakeYearGlance(const std::string& label, const std::vector<GlanceInput>& inputs,
                          const StationTables& tables) {
    YearGlance year;
    year.label = label;
    for (int i = 0; i < 12; ++i) year.months[i].month = MonthOfListIndex(i);

    // The duties in the order they were worked, month by month through the tax year, with
    // the month each belongs to; a gap month breaks the chain of nights away.
    std::vector<std::vector<Duty>> dutiesByIndex(12);
    std::array<MonthTotals, 12> totals;  // by calendar month - 1
    for (const GlanceInput& in : inputs) {
        const int i = ListIndexOfMonth(in.month);
        if (i < 0 || i >= 12) continue;
        GlanceMonth& m = year.months[i];
        m.name = in.name;
        for (const std::string& p : in.problems) m.note += (m.note.empty() ? "" : "; ") + p;
        if (in.unreadable || in.totals.empty()) {
            if (in.unreadable && m.note.empty()) m.note = "its files could not be read";
            continue;
        }
        m.hasData = true;
        totals[in.month - 1] = in.totals;
        m.ukText = in.totals.uk;
        m.nonUkText = in.totals.nonUk;
        m.ukMinutes = Minutes(in.totals.uk);
        m.nonUkMinutes = Minutes(in.totals.nonUk);
        // The duty and layover rows: below the headings, above the four closing rows.
        for (int r = 2; r < in.schedule.Rows() - 4; ++r) {
            if (IsLayoverRow(in.schedule, r))
                ++m.layoverDays;
            else if (!in.schedule.Cell(r, kSchedUkFlight).empty() ||
                     !in.schedule.Cell(r, kSchedIntFlight).empty())
                ++m.sectors;  // a duty row with flight time
        }
        dutiesByIndex[i] = DutiesOf(in.extract);
        std::set<int> days;
        for (const Duty& d : dutiesByIndex[i]) {
            days.insert(d.day);
            days.insert(d.endDay);
        }
        m.dutyDays = static_cast<int>(days.size());
    }

    // The proportion as it builds up: the months so far summed as the status bar sums them.
    std::array<MonthTotals, 12> soFar;
    for (int i = 0; i < 12; ++i) {
        GlanceMonth& m = year.months[i];
        if (!m.hasData) continue;
        soFar[m.month - 1] = totals[m.month - 1];
        m.runningProportion = SumProportion(soFar).proportion;
    }
    const ProportionResult whole = SumProportion(totals);
    year.ukMinutes = whole.ukMinutes;
    year.nonUkMinutes = whole.nonUkMinutes;
    year.proportion = whole.proportion;
    if (whole.proportion) year.proportionText = FormatPercent(*whole.proportion);

    // Day counts. Home is the UK station most duties start from.
    std::map<std::string, int> ukStarts;
    for (const auto& duties : dutiesByIndex)
        for (const Duty& d : duties)
            if (InUk(tables, d.from) && d.from != "UK") ++ukStarts[d.from];
    int most = 0;
    for (const auto& [station, count] : ukStarts) {
        if (count <= most) continue;
        most = count;
        year.days.base = station;
    }

    std::set<int> dutyDays, abroadDays;
    const Duty* previous = nullptr;
    for (const auto& duties : dutiesByIndex) {
        if (duties.empty()) previous = nullptr;  // nothing is known across a gap
        for (const Duty& d : duties) {
            dutyDays.insert(d.day);
            dutyDays.insert(d.endDay);
            if (!InUk(tables, d.from) || !InUk(tables, d.to)) {
                abroadDays.insert(d.day);
                abroadDays.insert(d.endDay);
            }
            // Nights away: the next duty starts where the last ended, days later.
            if (previous && previous->to == d.from && d.day > previous->endDay) {
                const int nights = d.day - previous->endDay;
                if (!InUk(tables, d.from))
                    year.days.nightsAbroad += nights;
                else if (!year.days.base.empty() && d.from != year.days.base)
                    year.days.nightsInUk += nights;
            }
            previous = &d;
        }
    }
    year.days.dutyDays = static_cast<int>(dutyDays.size());
    year.days.dutyDaysAbroad = static_cast<int>(abroadDays.size());
    return year;
}

std::vector<std::string> DayCountLines(const GlanceDays& days) {
    std::vector<std::string> lines = {
        "Days with duty: " + std::to_string(days.dutyDays),
        "Days with duty outside the UK: " + std::to_string(days.dutyDaysAbroad),
        "Nights away on layover outside the UK: " + std::to_string(days.nightsAbroad),
    };
    if (days.base.empty()) {
        lines.push_back("Nights away on layover in the UK: not counted (no duty starts in the UK)");
    } else {
        lines.push_back("Nights away on layover in the UK: " + std::to_string(days.nightsInUk) +
                        " (away from " + days.base + ", where most duties start)");
    }
    lines.push_back(
        "For information: derived only from the duties and layovers Venquil holds for this "
        "tax year; they are not part of the Non-UK Duty Proportion.");
    return lines;
}

}  // namespace venquil
