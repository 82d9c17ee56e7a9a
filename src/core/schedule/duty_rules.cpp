// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Crediting one duty row: report, flight, turnround, debrief, positioning and the layover
// on the duty row itself.
#include <algorithm>

#include "app/dates.h"
#include "schedule/credit_rules.h"
#include "schedule/schedule.h"
#include "util/text.h"

namespace venquil {
namespace {

using namespace credits;
constexpr int kTurnroundGap = kTurnroundGapMinutes;  // a gap under 11 hours is a turnround
// The credits as the schedule's cells hold them.
const std::string kReport = FormatHm(kReportMinutes);
const std::string kDebrief = FormatHm(kDebriefMinutes);
const std::string kCrossBorderUkFlight = FormatHm(kCrossBorderUkFlightMinutes);
const std::string kShorthaulTurnround = FormatHm(kShorthaulTurnroundMinutes);
const std::string kLonghaulTurnround = FormatHm(kLonghaulTurnroundMinutes);
constexpr int kMostLayoverDays = 62;

int Minutes(int h, int m) {
    return h * 60 + m;
}

// Durations that would come out negative (a cross-border sector under 15 minutes) are
// credited as nothing rather than written as negative time.
std::string Hm(int minutes) {
    return FormatHm(std::max(minutes, 0));
}

bool UkPositioningShape(std::string_view duty) {
    return duty.size() >= 3 && IsUpper(duty[0]) && IsUpper(duty[1]) && duty[2] >= '0' &&
           duty[2] <= 'Z';
}
bool IntPositioningShape(std::string_view duty) {
    return duty.size() >= 2 && IsUpper(duty[0]) && IsUpper(duty[1]);
}

// A time cell as the rules read it: the number, and the hours and minutes taken from the
// first two and the last two characters.
void ReadTime(std::string_view t, int& number, int& hours, int& minutes) {
    if (FourDigits(t, number)) {  // the validated "0935"
        hours = number / 100;
        minutes = number % 100;
        return;
    }
    number = static_cast<int>(LeadingNumber(t));
    hours = static_cast<int>(LeadingNumber(t.substr(0, 2)));
    minutes = static_cast<int>(LeadingNumber(t.size() >= 2 ? t.substr(t.size() - 2) : t));
}

}  // namespace

std::vector<Leg> ReadLegs(const TextGrid& extract) {
    std::vector<Leg> legs;
    legs.reserve(extract.Rows());
    for (int row = 1; row < extract.Rows(); ++row) {
        Leg l;
        l.date = extract.Cell(row, kColDate);
        l.duty = extract.Cell(row, kColDuty);
        l.from = extract.Cell(row, kColFrom);
        l.dep = extract.Cell(row, kColDep);
        l.to = extract.Cell(row, kColTo);
        l.arr = extract.Cell(row, kColArr);
        l.source = extract.RowSource(row);
        // The sectors of a day share its date: it is read once for them all.
        if (!legs.empty() && l.date == legs.back().date) {
            l.dateOk = legs.back().dateOk;
            l.day = legs.back().day;
        } else if (auto d = ParseDateText(l.date)) {
            l.dateOk = true;
            l.day = *d;
        }
        ReadTime(l.dep, l.depNum, l.depH, l.depM);
        ReadTime(l.arr, l.arrNum, l.arrH, l.arrM);
        legs.push_back(l);
    }
    return legs;
}

std::optional<DutySpan> DutySpanOf(const TextGrid& extract, int row) {
    const std::optional<int> day = ParseDateText(extract.Cell(row, kColDate));
    const std::optional<int> dep = MinutesOfDay(extract.Cell(row, kColDep));
    const std::optional<int> arr = MinutesOfDay(extract.Cell(row, kColArr));
    if (!day || !dep || !arr) return std::nullopt;
    return DutySpan{*day, *arr < *dep ? *day + 1 : *day, *dep, *arr};
}

bool IsLayoverRow(const TextGrid& schedule, int row) {
    return schedule.At(row, kSchedFlightNo) == kLayoverFlightNo;
}

int SectorTime(const Leg& l) {
    int ah = l.arrH;
    if (ah < l.depH || (ah == l.depH && l.arrM < l.depM)) ah += 24;
    return Minutes(ah - l.depH, l.arrM - l.depM);
}

int GroundTimeAfter(const std::vector<Leg>& legs, size_t r) {
    if (r + 1 >= legs.size()) return 0;
    const Leg& a = legs[r];
    const Leg& b = legs[r + 1];
    if (!a.dateOk || !b.dateOk) return 0;
    const int wrap = a.arr < a.dep ? 1440 : 0;  // the arrival is on the day after the row's date
    return (b.day * 1440 + Minutes(b.depH, b.depM)) - (a.day * 1440 + Minutes(a.arrH, a.arrM)) -
           wrap;
}

namespace {

// The destination a duty row shows.
std::string_view Destination(const Leg& leg) {
    return leg.to == "END" ? std::string_view("UK") : leg.to;
}

// Fills schedule row `s` for leg r.
void FillDutyRow(const std::vector<Leg>& legs, size_t r, const StationTables& t, TextGrid& g, int s,
                 bool& dutyOpen) {
    if (r == 0) dutyOpen = false;
    const Leg& leg = legs[r];

    const std::string_view from = TrimSpaces(leg.from);
    const std::string_view destination = Destination(leg);
    const std::string_view dest = TrimSpaces(destination);
    // Each table is searched once per row; the rules below read the answers many times.
    const bool ukFrom = t.IsUKStation(from);
    const bool intFrom = t.IsIntStation(from);
    const bool ukDest = t.IsUKStation(dest);
    const bool intDest = t.IsIntStation(dest);

    // The sector class looks up the cells as they stand; validated cells carry no spaces, so
    // the answers above usually serve again.
    const bool untrimmedFrom = from.size() == leg.from.size();
    const bool untrimmedTo = dest.size() == leg.to.size() && leg.to != "END";
    const bool ukFromCell = untrimmedFrom ? ukFrom : t.IsUKStation(leg.from);
    const bool ukToCell = untrimmedTo ? ukDest : t.IsUKStation(leg.to);
    const bool intFromCell = untrimmedFrom ? intFrom : t.IsIntStation(leg.from);
    const bool intToCell = untrimmedTo ? intDest : t.IsIntStation(leg.to);
    const bool domestic = (ukFromCell && ukToCell) || t.IsDutyCode(leg.duty) || leg.duty == "UK";
    const bool foreign = !domestic && intFromCell && intToCell;
    const bool crossBorder = !domestic && !foreign;
    const int sector = SectorTime(leg);
    const bool last = r + 1 >= legs.size();
    const int groundAfter = GroundTimeAfter(legs, r);
    const int groundBefore = r == 0 ? 0 : GroundTimeAfter(legs, r - 1);
    const bool datesReadable = last || (leg.dateOk && legs[r + 1].dateOk);
    const bool turnround = !last && (!datesReadable || groundAfter < kTurnroundGap);
    const std::string& allowance =
        !domestic && t.IsLonghaulStation(leg.to) ? kLonghaulTurnround : kShorthaulTurnround;
    const std::string_view duty = TrimSpaces(leg.duty);
    const bool ukShape = UkPositioningShape(duty);
    const bool intShape = IntPositioningShape(duty);

    g.Cell(s, kSchedDate) = leg.date;
    g.Cell(s, kSchedFlightNo) = leg.duty;
    g.Cell(s, kSchedDestination) = destination;

    if (!dutyOpen && ukFrom) {  // UK Report
        g.Cell(s, kSchedUkReport) = kReport;
        dutyOpen = true;
    }
    const int flightCol = ukShape ? kSchedUkPositioning : kSchedUkFlight;
    if (crossBorder) g.Cell(s, flightCol) = kCrossBorderUkFlight;
    if (domestic) g.Cell(s, flightCol) = Hm(sector);
    if (dutyOpen && turnround && ukDest) g.Cell(s, kSchedUkTurnround) = allowance;
    if (dutyOpen && !turnround && ukDest) g.Cell(s, kSchedUkDebrief) = kDebrief;

    if (!dutyOpen && intFrom) {  // INT Report, and the UK end of such a sector
        g.Cell(s, kSchedIntReport) = kReport;
        if (crossBorder) {
            if (turnround) {
                g.Cell(s, kSchedUkTurnround) = allowance;
            } else {
                g.Cell(s, kSchedUkDebrief) = kDebrief;
            }
        }
        dutyOpen = true;
    }
    const int intFlightCol = intShape ? kSchedIntPositioning : kSchedIntFlight;
    if (crossBorder) g.Cell(s, intFlightCol) = Hm(sector - kCrossBorderUkFlightMinutes);
    if (foreign) g.Cell(s, intFlightCol) = Hm(sector);
    if (dutyOpen && turnround && intDest) g.Cell(s, kSchedIntTurnround) = allowance;
    if (dutyOpen && !turnround && intDest) g.Cell(s, kSchedIntDebrief) = kDebrief;

    // INT Layover on the duty row. First the rest after a duty that ends abroad.
    std::string& layover = g.Cell(s, kSchedIntLayover);
    if (TrimSpaces(g.Cell(s, kSchedIntDebrief)) == kDebrief && leg.arrNum <= 2329) {
        const int arrival = Minutes(leg.arrH, leg.arrM);
        // From the end of the debrief to midnight, or to the next report when that is sooner.
        const int toMidnight = 1440 - kDebriefMinutes - arrival;
        const int rest = groundAfter - kDebriefMinutes - kReportMinutes;
        layover = Hm(groundAfter > 0 && toMidnight >= rest ? rest : toMidnight);
    }
    // Then the rest before a duty that starts abroad, from midnight to its report.
    if (TrimSpaces(g.Cell(s, kSchedIntReport)) == kReport) {
        const Leg* prev = r == 0 ? nullptr : &legs[r - 1];
        int adjustment = 0;
        if (prev && prev->arrNum > 2329 && groundBefore < 1470) adjustment = 2330 - prev->arrNum;
        HoursMinutes hm;
        ParseHm(layover, hm);
        int minutes = adjustment + hm.minutes + leg.depM;
        int hours = hm.hours + leg.depH - 1;
        if (minutes > 59) {
            minutes -= 60;
            ++hours;
        } else if (minutes < 0) {
            minutes += 60;
            --hours;
        }
        const bool pastMidnight = !prev || groundBefore >= 1440 || prev->arr > leg.dep;
        if (leg.depNum >= 100 && pastMidnight) layover = Hm(Minutes(hours, minutes));
    }

    if (g.Cell(s, kSchedUkDebrief) == kDebrief || g.Cell(s, kSchedIntDebrief) == kDebrief)
        dutyOpen = false;
}

}  // namespace

void FillScheduleRow(const std::vector<Leg>& legs, size_t r, const StationTables& t, TextGrid& g,
                     bool& dutyOpen) {
    FillDutyRow(legs, r, t, g, static_cast<int>(r) + 2, dutyOpen);
}

namespace {

// One layover day to insert below original schedule row `after`.
struct LayoverDay {
    int after = 0;
    int date = 0;
    std::string credit;  // INT Layover
};

// Moves row `from` of `src` with its presentation into row `to` of `dst`.
void MoveRow(TextGrid& src, int from, TextGrid& dst, int to) {
    for (int c = 0; c < src.Cols(); ++c) {
        dst.Cell(to, c) = std::move(src.Cell(from, c));
        if (const int points = src.FontSize(from, c)) dst.SetFontSize(to, c, points);
    }
    for (TextGrid::RowFlag f : {TextGrid::kBold, TextGrid::kMerged})
        if (src.RowHas(from, f)) dst.SetRowFlag(to, f);
    dst.SetRowSource(to, src.RowSource(from));
}

}  // namespace

namespace {

// Works out the layover days of a schedule of `rows` rows whose duty rows (from row 2) show
// the destinations `destinationOf(row)`.
template <typename DestinationOf>
std::vector<LayoverDay> PlanLayoverDays(const std::vector<Leg>& legs, const StationTables& t,
                                        int rows, DestinationOf destinationOf) {
    // The walk is over the grid as the days go in, but every row it visits is a duty row
    // of the grid as it came: row j of the growing grid is row j - (days so far) of the
    // original. So the days are worked out first and the grid laid out once; inserting
    // row by row would move the rows below each time and grow quadratically with a long
    // (damaged) extract.
    const int limit = rows + 30;
    std::vector<LayoverDay> added;
    size_t n = 0;
    int row = 2;  // the original row visited; it stands at row + added.size() by now
    while (row + static_cast<int>(added.size()) <= limit && row <= rows - 2 && n < legs.size()) {
        const Leg& leg = legs[n++];
        const std::string_view dest = TrimSpaces(destinationOf(row));
        if (t.IsUKStation(dest) || dest == "UK") {
            ++row;
            continue;
        }
        const bool wrap = leg.depNum > leg.arrNum;
        // This row and the next are the duty rows of legs n-1 and n: their dates were read.
        const Leg* nextLeg = n < legs.size() ? &legs[n] : nullptr;
        int days = nextLeg && leg.dateOk && nextLeg->dateOk
                       ? nextLeg->day - leg.day - 1 - (wrap ? 1 : 0)
                       : 0;
        // Two duties of one month's extract lie at most two months apart; a damaged file
        // with dates years apart must not fill the schedule with thousands of days.
        days = std::min(days, kMostLayoverDays);
        if (days <= 0) {
            ++row;
            continue;
        }
        int date = leg.day + (wrap ? 1 : 0);
        for (int i = 1; i <= days; ++i) {
            ++date;
            std::string cell;
            if (i == 1) {
                if (leg.arrNum > 2329) {
                    // The day less the minutes of the debrief that ran past midnight.
                    const std::string text = "23:" + std::to_string(90 - leg.arrM);
                    cell = text.size() >= 2 && text.compare(text.size() - 2, 2, "60") == 0 ? "24:00"
                                                                                           : text;
                }
                if (cell.empty()) cell = "24:00";
                if (days == 1 && nextLeg->depNum < 100) {
                    // The next report starts before midnight of this day.
                    HoursMinutes hm;
                    ParseHm(cell, hm);
                    hm.minutes += nextLeg->depNum - 60;
                    if (hm.minutes < 0) {
                        hm.minutes += 60;
                        --hm.hours;
                    }
                    cell = std::to_string(hm.hours) + ":" + TwoDigits(hm.minutes);
                }
            } else if (i == days && nextLeg->depNum < 100) {
                cell = "23:" + TwoDigits(nextLeg->depNum);
            }
            if (cell.empty()) cell = "24:00";
            added.push_back({row, date, std::move(cell)});
        }
        ++row;
    }
    return added;
}

// Fills the layover day rows of `days` below the duty row `after` that stand from row `at` on.
// Each day shows the destination of the duty row above it.
void FillLayoverRows(std::vector<LayoverDay>::iterator day, std::vector<LayoverDay>::iterator end,
                     int after, std::string_view destination, TextGrid& g, int at) {
    for (; day != end && day->after == after; ++day, ++at) {
        g.Cell(at, kSchedDate) = FormatGridDate(day->date);
        g.Cell(at, kSchedFlightNo) = kLayoverFlightNo;
        g.Cell(at, kSchedDestination) = destination;
        g.Cell(at, kSchedIntLayover) = std::move(day->credit);
    }
}

}  // namespace

void AddLayoverDays(const std::vector<Leg>& legs, const StationTables& t, TextGrid& g) {
    const int rows = g.Rows();
    std::vector<LayoverDay> added = PlanLayoverDays(
        legs, t, rows,
        [&g](int row) -> std::string_view { return g.Cell(row, kSchedDestination); });
    if (added.empty()) return;

    TextGrid out(rows + static_cast<int>(added.size()), g.Cols());
    out.Reserve(out.Rows() + 4);  // the closing rows the totals add
    auto day = added.begin();
    int to = 0;
    for (int from = 0; from < rows; ++from) {
        MoveRow(g, from, out, to++);
        const auto first = day;
        while (day != added.end() && day->after == from) ++day;
        FillLayoverRows(first, day, from, out.Cell(to - 1, kSchedDestination), out, to);
        to += static_cast<int>(day - first);
    }
    g = std::move(out);
}

void FillScheduleRows(const std::vector<Leg>& legs, const StationTables& t, TextGrid& g) {
    // Row 0 the headings, row 1 empty, a row for each leg from row 2 and the layover days
    // below the duty rows they follow.
    const int rows = static_cast<int>(legs.size()) + 2;
    std::vector<LayoverDay> added = PlanLayoverDays(legs, t, rows, [&legs](int row) {
        return Destination(legs[static_cast<size_t>(row) - 2]);
    });
    g.Reserve(rows + static_cast<int>(added.size()) + 4);  // and the closing rows of the totals
    g.SetRows(rows + static_cast<int>(added.size()));
    auto day = added.begin();
    int s = 2;
    bool dutyOpen = false;
    for (size_t r = 0; r < legs.size(); ++r, ++s) {
        FillDutyRow(legs, r, t, g, s, dutyOpen);
        g.SetRowSource(s, legs[r].source);
        const int from = static_cast<int>(r) + 2;
        const auto first = day;
        while (day != added.end() && day->after == from) ++day;
        FillLayoverRows(first, day, from, g.Cell(s, kSchedDestination), g, s + 1);
        s += static_cast<int>(day - first);
    }
}

}  // namespace venquil
