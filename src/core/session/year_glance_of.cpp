// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/year_glance_of.h"

#include <algorithm>

#include "app/calendar.h"
#include "extract/duty_parser.h"

namespace venquil {

YearGlance GlanceOfYear(const Session& session) {
    std::vector<GlanceInput> months;
    // At most twelve months are taken, even when MonthList holds more.
    const int count = std::min(12, static_cast<int>(session.MonthList().size()));
    for (int i = 0; i < count; ++i) {
        GlanceInput in;
        in.month = MonthOfListIndex(i);
        in.name = session.MonthList()[i];
        std::vector<Problem> problems;
        in.extract = session.ExtractOfMonth(in.month, &problems);
        for (const Problem& p : problems) {
            in.problems.push_back(p.text);
            // Any Unreadable problem marks the month, while other kinds are only listed.
            if (p.kind == ProblemKind::Unreadable) in.unreadable = true;
        }
        // Schedule and totals are worked out only for a month with readable extract data. Every
        // month still reaches MakeYearGlance, empty ones with the default schedule and totals.
        if (!ShowsNoExtractData(in.extract) && !in.unreadable)
            in.schedule = session.ScheduleOfMonth(in.month, &in.totals);
        months.push_back(std::move(in));
    }
    return MakeYearGlance(session.Context().TaxYearLabel, months, session.Tables());
}

}  // namespace venquil
