// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The evidence pack of a tax year: one PDF/A-1b file (A4) that lets an adviser check the
// year's figures: a cover with the totals and the month files' digests, a contents page,
// the method statement, each month's schedule, stored roster (with line numbers) and
// corrections, the stations used and the summary page.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/calendar.h"
#include "output/evidence.h"
#include "output/schedule_page.h"
#include "output/summary.h"

class QTextDocument;

namespace venquil {

class Session;

struct EvidenceMonthPart {
    std::string caption;                // "April 10"
    std::optional<TextGrid> schedule;   // none for a month without a schedule
    std::optional<std::string> roster;  // the roster as stored; none when no roster is stored
    std::string rosterProblem;          // why a stored roster could not be read
    // The month's corrections and its files' digests (CollectEvidence's `evidenceOf`).
    MonthEvidence evidence;
};

struct EvidencePack {
    std::string firstName, lastName, namecode, rank;
    std::string taxYearLabel;               // "10-11"
    std::string ukTotal, nonUkTotal;        // the year's totals, as the summary adds them
    std::string proportion;                 // "Non-UK Duty Proportion: 40.00%"
    std::string madeAt;                     // "2026-12-14 04:30 UTC"
    std::string version;                    // "1.19.0"
    std::vector<EvidenceMonthPart> months;  // April to March
    std::vector<StationUse> stations;
    SummaryDocument summary;
    bool printHeader = false;  // the month title on schedule pages
    // What of the months' files could not be read ("Some of the April 10 extract ...").
    std::vector<std::string> problems;

    // Captions of the months without a schedule.
    std::vector<std::string> MonthsWithoutSchedule() const;
    // The months whose files changed outside Venquil or lack the record of their last save,
    // each with why: "June 10: its record 0610.log is missing".
    std::vector<std::string> UnverifiedMonths() const;
    bool HasAnySchedule() const;
};

// A month's corrections and file digests, from what is kept beside its files.
using MonthEvidenceSource =
    std::function<MonthEvidence(int calendarMonth, const MonthPaths& files)>;

// The pack of the session's tax year. Each month's corrections and digests come from
// `evidenceOf`; without it, from the month's correction log (saved and unsaved entries) and
// its saved roster and extract as they are on disk. Whether the files are those of the
// month's last save always comes from the session. Each station's filing time comes from
// the year's logs. Asks nothing and leaves the session
// as it was.
EvidencePack CollectEvidence(const Session& session, const std::string& madeAt,
                             const MonthEvidenceSource& evidenceOf = {});

// The time a pack is made, as its cover shows it: "2026-12-14 04:30 UTC".
std::string EvidenceTimestamp();

// Writes the pack as one PDF/A-1b file, A4, by WriteOutputFile's rule (an ordinary file
// atomically: it is either the whole pack or untouched). Throws std::runtime_error naming the file
// and the reason when it cannot be written. Returns the number of pages.
int WriteEvidencePack(const EvidencePack& pack, const std::filesystem::path& path,
                      PrintErrorHandler onError = {});

}  // namespace venquil
