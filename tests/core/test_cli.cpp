// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// End-to-end runs of venquil-cli on small roster texts whose extracts and schedules were
// worked out by hand. Each run gets a fresh copy of the program folder, so the CLI cannot
// lean on (or damage) anything left by an earlier run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace venquil {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(VENQUIL_SOURCE_DIR) / "tests" / "fixtures" / "cli";

using test::CliRun;
using test::ReadBytes;

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// CR is the record separator of the CSV; make it visible in a failure message.
std::string ShowCr(const std::string& text) {
    std::string shown;
    for (char c : text) {
        if (c == '\r')
            shown += "\\r\n";
        else if (c == '\n')
            shown += "\\n\n";
        else
            shown += c;
    }
    return shown;
}

// The extract as the CLI prints it: six cells joined by tabs, one line per row.
std::string ExtractLines(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i];
        text += "\n";
    }
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string LastCsvRecord(const std::string& csv) {
    std::string body = csv;
    if (body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0)
        body.resize(body.size() - 2);
    const auto cut = body.rfind('\r');
    return cut == std::string::npos ? body : body.substr(cut + 1);
}

class CliTest : public test::CliFixture {
protected:
    using CliFixture::Run;

    CliRun Run(const std::string& command, const std::string& roster,
               std::vector<std::string> options = {}) {
        std::vector<std::string> args = {command, (kFixtures / roster).string()};
        args.insert(args.end(), options.begin(), options.end());
        return Run(args);
    }

    void ExpectCsv(const CliRun& run, const std::string& expectedFile) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string expected = ReadBytes(kFixtures / expectedFile);
        ASSERT_FALSE(expected.empty());
        // EXPECT_TRUE rather than EXPECT_EQ: one readable listing per side is enough.
        EXPECT_TRUE(run.out == expected) << expectedFile << "\nprinted:\n"
                                         << ShowCr(run.out) << "\nexpected:\n"
                                         << ShowCr(expected) << "\nstderr: " << run.err;
    }
};

// LHR 05 1030 -> JFK 1800, back JFK 06 1900 -> LHR 0200: every credited cell, the quarter
// of 23:30 layover (352.5 minutes, taken up to 5:53) and both month totals.
TEST_F(CliTest, WorkedLonghaulReturnGivesEveryCreditAndTotal) {
    EXPECT_EQ(Run("extract", "may-worked-example.txt").out,
              ExtractLines({{"05/MAY/10", "0117", "LHR", "1030", "JFK", "1800"},
                            {"06/MAY/10", "0112", "JFK", "1900", "LHR", "0200"}}));
    ExpectCsv(Run("schedule", "may-worked-example.txt"), "may-worked-example.expected");

    // The same roster saved with bare LF line ends must give the same schedule.
    std::string text = ReadBytes(kFixtures / "may-worked-example.txt");
    std::string lfOnly;
    for (char c : text)
        if (c != '\r') lfOnly += c;
    WriteBytes(dir_ / "lf.txt", lfOnly);
    ExpectCsv(Run({"schedule", (dir_ / "lf.txt").string()}), "may-worked-example.expected");

    // Nothing is written into the program folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(home_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"Codes.txt", "LHCodes.txt", "SHCodes.txt", "UKCodes.txt"}));
    for (const auto& name : names)
        EXPECT_EQ(ReadBytes(home_ / name), ReadBytes(kFixtures / "home" / name)) << name;
}

// Rests abroad of 3 days, of 2345 -> 0030 two days later, and after an overnight sector:
// the inserted 24:00 / 23:15 days, the partial days on the duty rows, the layover credit.
TEST_F(CliTest, LayoverDaysAreInsertedAndAQuarterIsCredited) {
    ExpectCsv(Run("schedule", "may-layovers.txt"), "may-layovers.expected");
}

// 659 minutes on the ground is a turnround (0:45 UK, 1:30 at a longhaul station), 660 is a
// debrief followed by a fresh report.
TEST_F(CliTest, TurnroundEndsAtSixHundredAndSixtyMinutes) {
    ExpectCsv(Run("schedule", "june-turnround.txt"), "june-turnround.expected");
}

// Arrivals abroad at 2330 (first rest day 24:00, never 23:60) and 2359 (23:31); an overnight
// arrival at 0600 with the next report at midnight (17:30, then 0:00 on the next duty); a
// debrief running 10 minutes past midnight before a 1400 departure (12:50).
TEST_F(CliTest, LayoverEdgesAroundMidnight) {
    ExpectCsv(Run("schedule", "july-layover-edges.txt"), "july-layover-edges.expected");
}

// A standby duty code credits its whole time as UK flight; a carrier-coded flight number is
// positioning on both sides (0:15 UK Pos'n, the rest INT Pos'n) while the turnround still counts.
TEST_F(CliTest, StandbyAndPositioningGoToTheirColumns) {
    ExpectCsv(Run("schedule", "august-positioning.txt"), "august-positioning.expected");
}

TEST_F(CliTest, DutyLinesAreParsedIntoTheRightRows) {
    const CliRun run = Run("extract", "january-parser.txt");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, ExtractLines({
                           // LIMO ... SM: parsing restarts at SM (a listed duty code)
                           {"03/JAN/11", "SM", "LGW", "0500", "LGW", "1300"},
                           // DH joins the flight number; ten tokens give two rows of one date
                           {"04/JAN/11", "DH0816", "LHR", "0950", "CDG", "1105"},
                           {"04/JAN/11", "AF894", "CDG", "2005", "LHR", "2125"},
                           // comma token left out
                           {"05/JAN/11", "SB", "LHR", "0710", "LHR", "1310"},
                           // HSB line gone; one-letter tokens dropped without joining the next
                           {"07/JAN/11", "0796", "LHR", "1605", "DUB", "1845"},
                           // later four-digit numbers replace the departure time
                           {"08/JAN/11", "0828", "LHR", "1230", "AMS", "1440"},
                           {"09/JAN/11", "0830", "LHR", "1200", "AMS", "1400"},
                           // LIMO after other tokens ends the line
                           {"11/JAN/11", "0894", "LHR", "0740", "DUB", "0905"},
                           // a flight numbered 2400 keeps its number; the time 2400 is 0000
                           {"12/JAN/11", "2400", "DUB", "0850", "LHR", "0000"},
                           // lines with "-" and unlisted day codes gone; normal forms written back
                           {"17/JAN/11", "EI191", "DUB", "0930", "LHR", "1045"},
                           // 31 followed by 01 runs into February; the Crew line ends the duties
                           {"31/JAN/11", "0400", "LHR", "0900", "JFK", "1700"},
                           {"01/FEB/11", "0401", "JFK", "1900", "LHR", "0700"},
                           {"02/FEB/11", "0402", "LHR", "1000", "EDI", "1100"},
                       }));
}

TEST_F(CliTest, DecemberRollsIntoJanuaryOfTheNextYear) {
    const CliRun run = Run("extract", "december-rollover.txt");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, ExtractLines({{"30/DEC/10", "0500", "LHR", "0900", "DUB", "1000"},
                                     {"31/DEC/10", "0501", "DUB", "1100", "LHR", "1200"},
                                     {"01/JAN/11", "0502", "LHR", "0900", "AMS", "1000"},
                                     {"02/JAN/11", "0503", "AMS", "1100", "LHR", "1200"}}));
}

// Duties of 1 to 5 April belong to the previous tax year and must not be counted in April.
TEST_F(CliTest, AprilDutiesOfTheFirstFiveDaysAreTakenOut) {
    const CliRun run = Run("extract", "april-overlap.txt");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, ExtractLines({{"07/APR/10", "0603", "DUB", "0900", "LHR", "1015"}}));
    EXPECT_NE(run.err.find("Tax Year Overlap..."), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("in the April 10 extract."), std::string::npos) << run.err;

    // The first remaining duty starts the month abroad: 8:00 of layover up to its report.
    ExpectCsv(Run("schedule", "april-overlap.txt"), "april-overlap.expected");

    // A month key given by hand in April with no early duties moves nothing.
    const CliRun later = Run("extract", "no-month-key.txt", {"--date", "Apr/2010"});
    EXPECT_EQ(later.err.find("Tax Year Overlap"), std::string::npos) << later.err;
}

TEST_F(CliTest, InvalidFieldsExitThreeNamingRowColumnAndText) {
    struct Case {
        const char* roster;
        std::vector<std::vector<std::string>> expected;  // row, heading, text
    };
    const Case cases[] = {
        {"may-invalid-time.txt", {{"Row 1", "Dep.", "2500"}, {"Row 2", "Arr.", "1960"}}},
        {"may-unknown-station.txt", {{"Row 1", "To", "XYZ"}, {"Row 2", "From", "XYZ"}}},
    };
    for (const auto& c : cases) {
        for (const char* command : {"extract", "schedule"}) {
            SCOPED_TRACE(std::string(command) + " " + c.roster);
            const CliRun run = Run(command, c.roster);
            EXPECT_EQ(run.exitCode, 3);
            const auto lines = Lines(run.err);
            ASSERT_EQ(lines.size(), c.expected.size()) << run.err;
            for (size_t i = 0; i < lines.size(); ++i)
                for (const auto& part : c.expected[i])
                    EXPECT_NE(lines[i].find(part), std::string::npos)
                        << lines[i] << " lacks " << part;
        }
    }
    // Filing stations does not excuse a bad time.
    EXPECT_EQ(Run("extract", "may-invalid-time.txt", {"--unknown-station", "shorthaul"}).exitCode,
              3);
}

// LHR -> XYZ -> LHR with a 60-minute turnround: the table XYZ is filed into decides the split.
TEST_F(CliTest, UnknownStationIsFiledForTheRun) {
    const CliRun extract =
        Run("extract", "may-unknown-station.txt", {"--unknown-station", "shorthaul"});
    EXPECT_EQ(extract.exitCode, 0) << extract.err;
    EXPECT_EQ(extract.out, ExtractLines({{"10/MAY/10", "0700", "LHR", "0800", "XYZ", "1000"},
                                         {"10/MAY/10", "0701", "XYZ", "1100", "LHR", "1300"}}));

    ExpectCsv(Run("schedule", "may-unknown-station.txt", {"--unknown-station", "shorthaul"}),
              "may-unknown-shorthaul.expected");

    const struct {
        const char* table;
        const char* lastRecord;
    } cases[] = {
        {"uk", "Monthly Total Duty Time:,,,,,UK:   6:15,,,,,,,Non-UK:   0:00,,,"},
        {"longhaul", "Monthly Total Duty Time:,,,,,UK:   2:00,,,,,,,Non-UK:   5:00,,,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const CliRun run =
            Run("schedule", "may-unknown-station.txt", {"--unknown-station", c.table});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(LastCsvRecord(run.out), c.lastRecord) << ShowCr(run.out);
    }
    // Filed for the run only: the program folder's tables are unchanged.
    EXPECT_EQ(ReadBytes(home_ / "SHCodes.txt"), ReadBytes(kFixtures / "home" / "SHCodes.txt"));
}

TEST_F(CliTest, RosterWithoutMonthKeyNeedsDate) {
    const CliRun refused = Run("extract", "no-month-key.txt");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.out.empty()) << refused.out;
    EXPECT_NE(refused.err.find("--date"), std::string::npos) << refused.err;

    for (const char* date : {"Apr/2010", "apr/2010"}) {
        SCOPED_TRACE(date);
        const CliRun run = Run("extract", "no-month-key.txt", {"--date", date});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, ExtractLines({{"10/APR/10", "0700", "LHR", "0800", "EDI", "0900"},
                                         {"12/APR/10", "0701", "EDI", "1000", "LHR", "1100"}}));
    }
}

TEST_F(CliTest, TextThatIsNotARosterExitsOne) {
    // no sequence marker; a marker with a year before 2000
    for (const char* roster : {"not-a-roster.txt", "old-year.txt"}) {
        for (const char* command : {"extract", "schedule"}) {
            SCOPED_TRACE(std::string(command) + " " + roster);
            const CliRun run = Run(command, roster);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.out.empty()) << run.out;
            EXPECT_FALSE(run.err.empty());
        }
    }
}

TEST_F(CliTest, RosterWithoutDutiesShowsThePlaceholder) {
    const CliRun extract = Run("extract", "may-no-duties.txt");
    EXPECT_EQ(extract.exitCode, 0) << extract.err;
    EXPECT_EQ(extract.out, "No Extract Data\tOn File\t\t\t\t\n");

    const CliRun schedule = Run("schedule", "may-no-duties.txt");
    EXPECT_EQ(schedule.exitCode, 0) << schedule.err;
    EXPECT_EQ(schedule.out, "");
    EXPECT_NE(schedule.err.find("No Extract Data"), std::string::npos) << schedule.err;
}

}  // namespace
}  // namespace venquil
