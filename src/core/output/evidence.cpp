// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/evidence.h"

#include <optional>
#include <set>

#include "util/files.h"
#include "util/grid_columns.h"
#include "util/sha256.h"
#include "util/text.h"

namespace venquil {

namespace {

// Inner double quotes are not escaped.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string CellsOf(const std::vector<std::string>& cells) {
    std::string out;
    // Cells are joined by single spaces, with none before the first.
    for (const std::string& cell : cells) out += (out.empty() ? "" : " ") + cell;
    return out;
}

std::string Where(const CorrectionEntry& e) {
    std::string where = "Row " + std::to_string(e.row);
    // A column outside the extract's headings leaves just "Row n", as for whole-row entries.
    if (e.column >= 0 && e.column < kExtractCols)
        where += ", " + std::string(kExtractHeadings[e.column]);
    return where;
}

// One change in words; nullopt for the saves' own entries.
std::optional<std::string> Worded(const CorrectionEntry& e) {
    // Saved entries return nothing and are left out of the evidence. The return after the switch
    // covers a value outside the listed kinds.
    switch (e.kind) {
        case CorrectionKind::Edit:
            return Where(e) + ": " + Quoted(e.before) + " changed to " + Quoted(e.after);
        case CorrectionKind::Insert:
            return Where(e) + " inserted";
        case CorrectionKind::Delete:
            return Where(e) + " deleted (" + CellsOf(e.cells) + ")";
        case CorrectionKind::Answer: {
            // An accepted answer adds the change it made. The deleted row's cells follow in
            // brackets when the entry holds any.
            std::string text = Where(e) + ": asked \"" + e.caption + "\", answered " + e.reply;
            if (e.accepted) text += ": " + Quoted(e.before) + " changed to " + Quoted(e.after);
            if (!e.cells.empty()) text += " (" + CellsOf(e.cells) + ")";
            return text;
        }
        case CorrectionKind::Station:
            return "Station " + e.code + " filed as " + e.stationClass + " (" + Where(e) + ")";
        case CorrectionKind::Revert:
            return std::string("Extract read again from the roster (Revert)");
        case CorrectionKind::Roster:
            return std::string(e.stored ? "Roster replaced by a new one"
                                        : "New roster extracted; the stored roster was kept");
        case CorrectionKind::Moved:
            return "Duty of 1 to 5 April moved into March (" + CellsOf(e.cells) + ")";
        case CorrectionKind::MovedIn:
            return "Duty moved in from April (" + CellsOf(e.cells) + ")";
        case CorrectionKind::Saved:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::string WhenOf(const std::string& iso) {
    // Keeps the date and the hours and minutes: "2010-05-02T09:30:00Z" gives "2010-05-02 09:30". A
    // text shorter than 16 characters, or without 'T' at position 10, is returned unchanged.
    if (iso.size() < 16 || iso[10] != 'T') return iso;
    return iso.substr(0, 10) + " " + iso.substr(11, 5);
}

MonthEvidence EvidenceOfLog(const std::vector<CorrectionEntry>& entries,
                            const std::vector<std::filesystem::path>& files) {
    MonthEvidence evidence;
    // Corrections keep log order.
    for (const CorrectionEntry& e : entries)
        if (std::optional<std::string> text = Worded(e))
            evidence.corrections.push_back(
                {WhenOf(e.time), std::string(ChangeByName(e.by)), std::move(*text)});
    for (const std::filesystem::path& file : files) {
        try {
            // A file for which Sha256OfFile returns no digest is left out. A file that raises
            // FileError is listed with the error message in place of its digest.
            if (std::optional<std::string> digest = Sha256OfFile(file))
                evidence.digests.push_back({file.filename().string(), std::move(*digest)});
        } catch (const FileError& e) {
            evidence.digests.push_back({file.filename().string(), e.what()});
        }
    }
    return evidence;
}

void NoteStationFilings(const std::vector<CorrectionEntry>& entries,
                        std::vector<StationUse>& stations) {
    for (const CorrectionEntry& e : entries) {
        if (e.kind != CorrectionKind::Station) continue;
        for (StationUse& s : stations)
            if (s.code == e.code && s.filed.empty()) s.filed = WhenOf(e.time);
    }
}

std::vector<std::string> CorrectionTexts(const std::vector<CorrectionLine>& corrections) {
    // An empty log still yields one line, so the section never prints blank.
    if (corrections.empty()) return {"No corrections recorded"};
    std::vector<std::string> lines;
    for (const CorrectionLine& c : corrections)
        lines.push_back(c.when + "  " + c.who + "  " + c.text);
    return lines;
}

std::vector<std::string> NumberedLines(const std::string& roster) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Unlike RosterLine, a final line break does not add an empty line, and an empty roster gives
    // no lines. CR LF, LF and CR each end one line.
    while (start < roster.size()) {
        size_t end = roster.find_first_of("\r\n", start);
        if (end == std::string::npos) end = roster.size();
        lines.push_back(roster.substr(start, end - start));
        if (end < roster.size() && roster[end] == '\r' && end + 1 < roster.size() &&
            roster[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    const size_t width = std::to_string(lines.size()).size();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string number = std::to_string(i + 1);
        lines[i] = std::string(width - number.size(), ' ') + number + "  " + lines[i];
    }
    return lines;
}

std::vector<StationUse> StationsUsed(const std::vector<TextGrid>& extracts,
                                     const StationTables& tables) {
    // The set removes duplicate codes and keeps them in sorted order.
    std::set<std::string> codes;
    for (const TextGrid& grid : extracts)
        for (int row = 1; row < grid.Rows(); ++row)
            for (int col : {kColFrom, kColTo}) {
                const std::string code(TrimSpaces(grid.Cell(row, col)));
                // Only codes that are three characters after trimming are counted, leaving out
                // "END".
                if (code.size() == 3 && code != "END") codes.insert(code);
            }
    std::vector<StationUse> out;
    for (const std::string& code : codes) {
        StationUse use{code, "In no table", ""};
        // The checks run UK first, then longhaul. The international text is the shorthaul and
        // longhaul texts joined, so a match there after the longhaul test has failed is labelled
        // Shorthaul.
        if (tables.IsUKStation(code)) {
            use.kind = "UK";
        } else if (tables.IsLonghaulStation(code)) {
            use.kind = "Longhaul";
        } else if (tables.IsIntStation(code)) {
            use.kind = "Shorthaul";
        }
        out.push_back(use);
    }
    return out;
}

}  // namespace venquil
