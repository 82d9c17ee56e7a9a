// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/method_statement.h"

#include "schedule/credit_rules.h"
#include "util/text.h"

namespace venquil {

namespace {

// "1:30 (90 minutes)"
std::string Figure(int minutes) {
    // Both halves come from the one minute count, so the hours-and-minutes form and the plain
    // count beside it cannot disagree; a constant held in any unit other than minutes would read
    // wrong in both.
    return FormatHm(minutes) + " (" + std::to_string(minutes) + " minutes)";
}

}  // namespace

// Builds the statement anew on each call from the credit constants. Editing a constant in the
// rules therefore changes the wording with it, and no figure is written into the text by hand. The
// four sections come back in the order listed, each a heading with its paragraphs.
std::vector<MethodSection> MethodStatement() {
    using namespace credits;
    // Report and debrief are worded once here and spliced into their own paragraphs below.
    const std::string report = Figure(kReportMinutes);
    const std::string debrief = Figure(kDebriefMinutes);
    // One gap figure serves two paragraphs that split the same ground time. A next departure at
    // the gap or later closes the duty with a debrief, and one sooner is a turnround. A departure
    // exactly the gap after arrival falls on the debrief side. Changing the constant moves both
    // sentences together.
    const std::string gap = Figure(kTurnroundGapMinutes);
    // Figures in minutes go through Figure. The layover divisor and the last April day are a count
    // and a day of the month, so they are written with std::to_string alone. Each paragraph is one
    // string, joined by + where a figure sits inside it.
    return {
        {"Duty time",
         {"Duty time is taken from the roster the airline issued for each month. Every duty or "
          "flight sector on the roster becomes one row of the month's extract: date, duty or "
          "flight number, departure station and time, arrival station and time. The rows are "
          "checked field by field; what was corrected by hand is listed with the month.",
          "Each row is credited in the month's tax schedule, split into a UK and an "
          "international (INT) column group. Block time runs from departure to arrival; an "
          "arrival earlier in the day than the departure is on the next day."}},
        {"Credits",
         {"Report: " + report +
              " is credited before the first sector of a duty, on the side (UK or INT) of the "
              "station the duty starts from. A duty stays open until a debrief is credited.",
          "Debrief: " + debrief +
              " is credited after the last sector of a duty, on the side of the station where "
              "it ends. A sector is the last of its duty when the next departure is " +
              gap + " or more after its arrival, or when it is the last row of the month.",
          "Turnround: when the next departure follows within less than " + gap +
              ", the ground time is a turnround and earns " + Figure(kShorthaulTurnroundMinutes) +
              ", or " + Figure(kLonghaulTurnroundMinutes) +
              " at a longhaul station, on the side of the station where the sector lands.",
          "Flight time: a sector between two UK stations, or a duty code, counts its whole block "
          "time as UK time; a sector between two international stations counts its whole block "
          "time as INT time. A sector that crosses the border credits " +
              Figure(kCrossBorderUkFlightMinutes) +
              " as UK time and the rest of its block time as INT time.",
          "Positioning: a sector flown under another carrier's flight number (two capital "
          "letters followed by the number) is credited in the positioning columns in place of "
          "the flight columns, by the same split.",
          "Standby: standby and ground duties listed in the duty code table count in full as UK "
          "duty time. The UK Stby column is not filled from the roster.",
          "Layover: rest abroad between duties is logged in the INT Layover column: the rest "
          "after a duty that ends abroad up to midnight or the next report, whole days spent "
          "abroad, and the rest from midnight to the report of a duty that starts abroad. One "
          "part in " +
              std::to_string(kLayoverShareDivisor) +
              " of the month's layover time (to the nearest minute) counts as Non-UK duty time.",
          "Tax-year overlap: the UK tax year ends on 5 April. Duties dated 1 to " +
              std::to_string(kOverlapLastAprilDay) +
              " April in an April roster are moved into the March extract of the previous tax "
              "year, so each duty is counted in exactly one tax year."}},
        {"UK and international duty",
         {"Stations are told apart by Venquil's station tables: a table of UK stations, one of "
          "international shorthaul and one of international longhaul stations, and a table of "
          "duty codes that count as UK duty. A station code found in none of them is asked "
          "about when the roster is extracted, and filed in the table the user chooses. The "
          "stations used in this tax year and their class are listed in this pack."}},
        {"The Non-UK Duty Proportion",
         {"Each month's UK total is the sum of its UK columns; its Non-UK total is the sum of "
          "its INT columns plus the credited part of the layover time. The Non-UK Duty "
          "Proportion is the year's Non-UK minutes divided by the sum of its UK and Non-UK "
          "minutes, over all twelve months April to March. It is computed over minutes, so a "
          "month with more duty weighs more; a month without a schedule adds nothing."}},
    };
}

}  // namespace venquil
