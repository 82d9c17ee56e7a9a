// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/year_pack.h"

#include "app/calendar.h"
#include "app/prompts.h"
#include "print/text_codec.h"
#include "session/session.h"

namespace venquil {

// A month counts as having a schedule only when its UK totals are not empty; the Non-UK side is
// not looked at.
bool HasSchedule(const Session& session, int month) {
    return !session.TotalsOf(month).uk.empty();
}

// Walks calendar months 1 to 12, so the result comes in calendar order, never in tax-year order.
std::vector<int> MonthsWithSchedules(const Session& session) {
    std::vector<int> months;
    for (int month = 1; month <= 12; ++month)
        if (HasSchedule(session, month)) months.push_back(month);
    return months;
}

// Grids and captions are pushed together, so index i of one always matches index i of the other; a
// month without a schedule adds only its caption, to missing.
YearSchedules CollectSchedules(const Session& session, const std::vector<int>& calendarMonths) {
    YearSchedules out;
    for (int month : calendarMonths) {
        // at() throws std::out_of_range when ListIndexOfMonth gives an index outside the session's
        // month list, so one bad month ends the whole collection.
        const std::string& caption = session.MonthList().at(ListIndexOfMonth(month));
        if (!HasSchedule(session, month)) {
            out.missing.push_back(caption);
            continue;
        }
        std::vector<Problem> problems;
        out.grids.push_back(session.ScheduleOfMonth(month, nullptr, &problems));
        out.captions.push_back(caption);
        if (problems.empty()) continue;
        out.problems.push_back("Some of the " + caption + " extract could not be read:");
        for (const Problem& p : problems) out.problems.push_back(p.text);
    }
    return out;
}

void ReportUnreadParts(const YearSchedules& months, Prompts& prompts) {
    if (months.problems.empty()) return;
    std::string text;
    // Joins the lines with CRLF and no separator before the first: problems A and B give "A",
    // CRLF, "B", then the closing sentence on a line of its own.
    for (const std::string& line : months.problems) text += (text.empty() ? "" : "\r\n") + line;
    text += "\r\nThe printed schedules leave out what could not be read.";
    prompts.MessageBox(text, Buttons::Ok, Icon::Exclamation, "");
}

// A tax year with no Non-UK proportion yet is passed on as 0.
SummaryDocument SummaryValuesOf(const Session& session) {
    return BuildSummaryValues(session.Context().TaxYearLabel, session.YearTotals(),
                              session.NonUKProportion().value_or(0.0f), session.Context().FirstName,
                              session.Context().LastName);
}

// Each pack month points into months.grids, so months must outlive the pack and must not grow
// while the pack is used; summary may be null.
PdfPack MakePdfPack(const Session& session, const YearSchedules& months, QTextDocument* summary) {
    PdfPack pack;
    for (size_t i = 0; i < months.grids.size(); ++i)
        pack.months.push_back({months.captions[i], &months.grids[i]});
    pack.summary = summary;
    pack.text.printHeader = session.PrintHeader();
    pack.text.firstName = session.Context().FirstName;
    pack.text.lastName = session.Context().LastName;
    // Trimmed, so that two empty names leave author empty and the title gets no " - " suffix.
    pack.author =
        FromCore(session.Context().FirstName + " " + session.Context().LastName).trimmed();
    pack.title = QStringLiteral("Tax year 20%1").arg(FromCore(session.Context().TaxYearLabel));
    if (!pack.author.isEmpty()) pack.title += QStringLiteral(" - ") + pack.author;
    return pack;
}

}  // namespace venquil
