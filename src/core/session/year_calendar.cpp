// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/year_calendar.h"

#include <algorithm>

#include "app/calendar.h"
#include "extract/duty_parser.h"
#include "store/correction_log.h"

namespace venquil {

CalendarFile CalendarOfYear(const Session& session, int only, std::vector<std::string>* problems) {
    std::vector<CalendarMonth> months;
    // Walks at most twelve months in MonthList order, and MonthOfListIndex turns each position
    // into a calendar month number. A nonzero only skips every other month.
    for (int i = 0; i < 12 && i < static_cast<int>(session.MonthList().size()); ++i) {
        const int m = MonthOfListIndex(i);
        if (only != 0 && m != only) continue;
        std::vector<Problem> unread;
        TextGrid extract = session.ExtractOfMonth(m, &unread);
        // Problems are gathered even for months that are dropped below for lacking extract data.
        if (problems)
            for (const Problem& p : unread)
                problems->push_back(session.MonthList()[i] + ": " + p.text);
        if (ShowsNoExtractData(extract)) continue;
        months.push_back({session.MonthList()[i], std::move(extract), session.ScheduleOfMonth(m)});
    }
    // The dashes and colons are erased to leave the compact form the calendar stamp uses.
    std::string stamp = UtcTimestamp();  // "2026-12-14T09:30:00Z" as "20261214T093000Z"
    std::erase(stamp, '-');
    std::erase(stamp, ':');
    return MakeCalendar(months, stamp);
}

}  // namespace venquil
