// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The schedules of chosen months of the loaded tax year, gathered for one print job or PDF:
// each built from the month's files (the month shown as it is in view), without changing
// the month the window shows.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "output/summary.h"
#include "print/schedule_pack.h"

namespace venquil {

class Prompts;
class Session;

struct YearSchedules {
    std::vector<TextGrid> grids;        // in the order asked for
    std::vector<std::string> captions;  // "April 10"
    std::vector<std::string> missing;   // months asked for that have no schedule
    // What of the months' files could not be read, and so is not printed: for each such
    // month "Some of the April 10 extract could not be read:", then a line per problem.
    std::vector<std::string> problems;
};

// Whether the loaded tax year has a schedule for calendar month `month`.
bool HasSchedule(const Session& session, int month);

// Calendar months 1-12 in calendar order (January to March, which end the tax year, come
// before April, as printing has always done) that have a schedule.
std::vector<int> MonthsWithSchedules(const Session& session);

// The schedule of each month asked for that has one. Asks nothing and leaves the session
// as it was.
YearSchedules CollectSchedules(const Session& session, const std::vector<int>& calendarMonths);

// Tells the user, in one message, what of the months' files could not be read; nothing
// when all could.
void ReportUnreadParts(const YearSchedules& months, Prompts& prompts);

// The summary's texts for the loaded tax year.
SummaryDocument SummaryValuesOf(const Session& session);

// A PDF pack of the collected months (and the summary, when given), titled and signed
// with the user's names and the tax year.
PdfPack MakePdfPack(const Session& session, const YearSchedules& months, QTextDocument* summary);

}  // namespace venquil
