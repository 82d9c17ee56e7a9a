// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "extract/roster_diff.h"

#include <algorithm>
#include <tuple>

#include "app/dates.h"
#include "extract/duty_parser.h"
#include "extract/roster.h"
#include "util/grid_columns.h"
#include "util/text.h"
#include "util/text_grid.h"

namespace venquil {
namespace {

// One extract row of a roster, read back from the grid that ParseDuties fills; matched marks an
// old duty already paired with a new one.
struct Duty {
    std::string date, duty, from, dep, to, arr;
    int order = 0;  // yymmdd, for the date order of the changes
    bool matched = false;
    // Times are left out so that a duty whose times alone changed is matched and reported as
    // retimed, not as removed and added.
    bool SameDuty(const Duty& o) const {
        return date == o.date && duty == o.duty && from == o.from && to == o.to;
    }
};

// "0930" as "09:30"; any other text as it is.
std::string Clock(const std::string& t) {
    return t.size() == 4 && AllDigits(t) ? t.substr(0, 2) + ":" + t.substr(2) : t;
}

// Runs the roster through the same cleaning and parsing as an extraction, into a scratch grid
// whose heading row is skipped.
std::vector<Duty> DutiesOf(std::string_view roster, std::string_view monthName,
                           std::string_view yearText, const StationTables& tables) {
    TextGrid grid = NewExtractGrid();
    ParseDuties(CleanRoster(roster, RosterSectionStart(roster)), monthName, yearText, tables, grid);
    std::vector<Duty> duties;
    for (int r = 1; r < grid.Rows(); ++r) {
        // For "05/MAY/10" the order is 10*10000 + 5*100 + 5 = 100505, and "02/JUN/10" gives
        // 100602, so a rolled-over row sorts after the month's own rows; a date of any other
        // length keeps order 0 and sorts first.
        Duty d{grid.At(r, kColDate), grid.At(r, kColDuty), grid.At(r, kColFrom),
               grid.At(r, kColDep),  grid.At(r, kColTo),   grid.At(r, kColArr)};
        // Dates read "05/MAY/10"; a row of the next month sorts after the month's own.
        if (d.date.size() == 9)
            d.order = static_cast<int>(LeadingNumber(d.date.substr(7, 2))) * 10000 +
                      MonthFromName(d.date.substr(3, 3)) * 100 +
                      static_cast<int>(LeadingNumber(d.date.substr(0, 2)));
        duties.push_back(std::move(d));
    }
    return duties;
}

DutyChange ChangeOf(DutyChange::Kind kind, const Duty& d) {
    DutyChange c;
    c.kind = kind;
    c.date = d.date;
    // A nine-character date such as "12/APR/10" is shown as the day and the month's abbreviation;
    // a date whose month is not recognised stays as it was.
    if (d.date.size() == 9) {
        const int month = MonthFromName(d.date.substr(3, 3));
        if (month != 0) c.date = d.date.substr(0, 2) + " " + std::string(MonthAbbrev(month));
    }
    c.duty = d.duty;
    c.from = d.from;
    c.to = d.to;
    c.times = Clock(d.dep) + "-" + Clock(d.arr);
    return c;
}

}  // namespace

RosterChanges CompareRosters(std::string_view oldRoster, std::string_view newRoster,
                             std::string_view rosterMonthName, std::string_view rosterYearText,
                             const StationTables& tables) {
    RosterChanges result;
    // When the old text has no sequence marker, no duties are compared and only oldUnreadable is
    // set.
    if (RosterSectionStart(oldRoster) == 0) {
        result.oldUnreadable = true;
        return result;
    }
    std::vector<Duty> before = DutiesOf(oldRoster, rosterMonthName, rosterYearText, tables);
    const std::vector<Duty> after = DutiesOf(newRoster, rosterMonthName, rosterYearText, tables);
    // Each duty of the new roster takes the first duty of the old one not yet taken that is
    // the same duty: a flight flown twice a day is matched in turn.
    std::vector<const Duty*> matchOf;
    // Matching is greedy in the new roster's order: two identical flights on one day pair with the
    // old ones first to last, and a third new copy is reported as Added.
    for (const Duty& d : after) {
        const auto old = std::find_if(before.begin(), before.end(),
                                      [&](const Duty& o) { return !o.matched && o.SameDuty(d); });
        if (old != before.end()) old->matched = true;
        // These pointers into before stay good because before is not resized after this loop.
        matchOf.push_back(old == before.end() ? nullptr : &*old);
    }
    // A duty removed is told before the one added on its day.
    std::vector<std::pair<int, DutyChange>> changes;
    // Removed changes are pushed before Added and Retimed ones, and the stable sort by order keeps
    // that sequence within a day.
    for (const Duty& o : before)
        if (!o.matched) changes.emplace_back(o.order, ChangeOf(DutyChange::Removed, o));
    for (size_t i = 0; i < after.size(); ++i) {
        const Duty& d = after[i];
        const Duty* old = matchOf[i];
        if (!old) {
            changes.emplace_back(d.order, ChangeOf(DutyChange::Added, d));
        } else if (old->dep != d.dep || old->arr != d.arr) {
            DutyChange c = ChangeOf(DutyChange::Retimed, d);
            c.oldTimes = Clock(old->dep) + "-" + Clock(old->arr);
            changes.emplace_back(d.order, std::move(c));
        }
    }
    std::stable_sort(changes.begin(), changes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& c : changes) result.changes.push_back(std::move(c.second));
    return result;
}

std::string_view UnreadableRosterOnFileText() {
    return "The roster on file cannot be read, so its changes cannot be shown.";
}

std::string DescribeRosterChanges(const RosterChanges& r, size_t mostLines) {
    if (r.oldUnreadable) return std::string(UnreadableRosterOnFileText());
    if (r.changes.empty()) return "The duties are the same; only other text differs.";
    std::string text = "Changes:";
    // With 15 changes and the default of 12, twelve lines are written, followed by "and 3 more".
    const size_t shown = r.changes.size() > mostLines ? mostLines : r.changes.size();
    for (size_t i = 0; i < shown; ++i) {
        const DutyChange& c = r.changes[i];
        // The mark is '+' for Added, '-' for Removed and '~' for Retimed; a Retimed line shows the
        // old times, then "->", then the new times.
        const char mark = c.kind == DutyChange::Added     ? '+'
                          : c.kind == DutyChange::Removed ? '-'
                                                          : '~';
        text += "\r\n";
        text += mark;
        text += " " + c.date + " " + c.duty + " " + c.from + "-" + c.to + " ";
        text += c.kind == DutyChange::Retimed ? c.oldTimes + " -> " + c.times : c.times;
    }
    if (shown < r.changes.size())
        text += "\r\nand " + std::to_string(r.changes.size() - shown) + " more";
    return text;
}

}  // namespace venquil
