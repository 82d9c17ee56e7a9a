// The schedules of chosen months of the loaded tax year, gathered for one print job or PDF:
// each month is shown in turn, as the month list would show it, and its schedule copied.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "output/summary.h"
#include "print/schedule_pack.h"

namespace venquil {

class Session;

struct YearSchedules {
    std::vector<TextGrid> grids;         // in the order asked for
    std::vector<std::string> captions;   // "April 10"
    std::vector<std::string> missing;    // months asked for that have no schedule
    bool stopped = false;  // the month shown could not be left (a correction was cancelled)
};

// Whether the loaded tax year has a schedule for calendar month `month`.
bool HasSchedule(const Session& session, int month);

// Calendar months 1-12 in calendar order (January to March, which end the tax year, come
// before April, as printing has always done) that have a schedule.
std::vector<int> MonthsWithSchedules(const Session& session);

// Shows each month in turn and keeps its schedule; the month shown before is shown again
// at the end. Stops early (and says so) when the month shown cannot be left.
YearSchedules CollectSchedules(Session& session, const std::vector<int>& calendarMonths);

// The summary's texts for the loaded tax year.
SummaryDocument SummaryValuesOf(const Session& session);

// A PDF pack of the collected months (and the summary, when given), titled and signed
// with the user's names and the tax year.
PdfPack MakePdfPack(const Session& session, const YearSchedules& months,
                    QTextDocument* summary);

}  // namespace venquil
