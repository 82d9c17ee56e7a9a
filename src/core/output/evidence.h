// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The parts of the evidence pack that are plain data: a month's corrections and file digests
// as the caller supplies them, the roster text with line numbers, and the stations a year
// used with their class.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "extract/station_tables.h"
#include "store/correction_log.h"
#include "util/text_grid.h"

namespace venquil {

// One change made by hand to a month's extract, already worded.
struct CorrectionLine {
    std::string when;  // "2026-12-14 09:30"
    std::string who;
    std::string text;
};

// A month file and its SHA-256, as hex.
struct FileDigest {
    std::string file;
    std::string sha256;
};

struct StationUse;

// What a month of the year contributes beyond its schedule.
struct MonthEvidence {
    std::vector<CorrectionLine> corrections;
    std::vector<FileDigest> digests;
    // Why the month's files cannot be taken as Venquil last saved them (MonthRecordCheck's
    // text); empty when they can.
    std::string unverified;
};

// A log entry's time ("2010-05-02T09:30:00Z") as people read it: "2010-05-02 09:30".
std::string WhenOf(const std::string& iso);

// A month's log as the pack shows it: each change worded, in the order made (the saves'
// own entries are not changes), and the files as they are on disk now with their digests.
// A file not there is left out; one that cannot be read is named with why.
MonthEvidence EvidenceOfLog(const std::vector<CorrectionEntry>& entries,
                            const std::vector<std::filesystem::path>& files);

// When each station code was filed, from the year's logs: code -> "2010-05-02 09:30".
void NoteStationFilings(const std::vector<CorrectionEntry>& entries,
                        std::vector<StationUse>& stations);

// "No corrections recorded" for a month without any, else "when  who  text" a line.
std::vector<std::string> CorrectionTexts(const std::vector<CorrectionLine>& corrections);

// The roster's lines (CR LF, LF or CR ends) each with its number, right-aligned in a field
// as wide as the largest: "  7  BA0123 ...". A final line end adds no empty line.
std::vector<std::string> NumberedLines(const std::string& roster);

struct StationUse {
    std::string code;
    std::string kind;   // "UK", "Shorthaul", "Longhaul", or "In no table"
    std::string filed;  // when the code was filed into its table, where that is known
};

// Every station of the extracts' From and To cells (not "BEGIN" or "END"), in code order,
// with the table that classes it as the schedule rules look it up.
std::vector<StationUse> StationsUsed(const std::vector<TextGrid>& extracts,
                                     const StationTables& tables);

}  // namespace venquil
