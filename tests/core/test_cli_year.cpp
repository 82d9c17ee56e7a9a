// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// venquil-cli running a whole tax year from a folder of rosters: import, the month table,
// the summary, the saved schedules as CSV, backup and saving rosters as text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "output/calendar_export.h"
#include "store/month_files.h"

namespace venquil {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(VENQUIL_SOURCE_DIR) / "tests" / "fixtures" / "cli";

using test::ReadBytes;

class CliYearTest : public test::CliFixture {
protected:
    void SetUp() override {
        CliFixture::SetUp();
        // A settings file of its own: the user's real settings are never touched.
        setenv("VENQUIL_SETTINGS", (dir_ / "settings.ini").c_str(), 1);
        inbox_ = dir_ / "inbox";
        fs::create_directories(inbox_);
    }
    void TearDown() override {
        unsetenv("VENQUIL_SETTINGS");
        CliFixture::TearDown();
    }
    void Drop(const std::string& fixture, const std::string& as) {
        fs::copy_file(kFixtures / fixture, inbox_ / as);
    }

    fs::path inbox_;
};

TEST_F(CliYearTest, ImportFolderThenReadTheYearBack) {
    Drop("may-worked-example.txt", "1.txt");
    Drop("june-turnround.txt", "2.txt");
    Drop("january-parser.txt", "3.txt");
    Drop("old-year.txt", "4.txt");
    fs::create_directories(home_ / "User");
    std::ofstream(inbox_ / "5.txt") << "not a roster";
    // A roster of the next tax year makes the import partial.
    {
        std::string next = ReadBytes(kFixtures / "june-turnround.txt");
        next.replace(next.find("2010"), 4, "2011");
        std::ofstream(inbox_ / "6.txt", std::ios::binary) << next;
    }
    const test::CliRun imported = Run({"import", inbox_.string(), "--tax-year", "10-11"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out,
              "Venquil found and imported 3 rosters for the following months:\n\nMay 10\nJune "
              "10\nJanuary 11\n");
    // The files not imported are named with the reason.
    EXPECT_NE(imported.err.find("6.txt: its roster (June 11) belongs to tax year 11-12, not 10-11"),
              std::string::npos)
        << imported.err;
    EXPECT_NE(imported.err.find("5.txt: it is not a roster"), std::string::npos);
    EXPECT_FALSE(fs::exists(home_ / "User" / "11-12"));
    // Saved: extracts, no working copies left.
    EXPECT_TRUE(fs::exists(home_ / "User" / "10-11" / "0510.ext"));
    EXPECT_TRUE(fs::exists(home_ / "User" / "10-11" / "0111.ros"));
    EXPECT_FALSE(fs::exists(home_ / "User" / "10-11" / "0510.edt"));

    // The saved May schedule is the one the roster gives straight away.
    const test::CliRun fromRoster =
        Run({"schedule", (kFixtures / "may-worked-example.txt").string()});
    const test::CliRun saved = Run({"csv", "--month", "May 10"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.out, fromRoster.out);
    const test::CliRun toFile =
        Run({"csv", "--month", "May 10", "-o", (dir_ / "May 10.csv").string()});
    EXPECT_EQ(toFile.exitCode, 0);
    EXPECT_EQ(ReadBytes(dir_ / "May 10.csv"), fromRoster.out);
    const test::CliRun empty = Run({"csv", "--month", "July 10"});
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "No Extract Data\n");

    const test::CliRun months = Run({"months", "--tax-year", "10-11"});
    ASSERT_EQ(months.exitCode, 0) << months.err;
    const std::string may = "May 10\t2:00\t21:23\n";  // the worked example's totals
    EXPECT_EQ(months.out.substr(0, 10), "April 10\t\t");
    EXPECT_NE(months.out.find(may), std::string::npos) << months.out;
    EXPECT_NE(months.out.find("July 10\t\t\n"), std::string::npos);
    EXPECT_EQ(months.out.substr(months.out.size() - 11), "March 11\t\t\n");

    const test::CliRun summary = Run({"summary", "--tax-year", "10-11"});
    ASSERT_EQ(summary.exitCode, 0) << summary.err;
    EXPECT_EQ(summary.out.substr(0, months.out.size()), months.out);
    EXPECT_NE(summary.out.find("\nTotal\t"), std::string::npos);
    EXPECT_NE(summary.out.find("\nNon-UK Duty Proportion: "), std::string::npos);
    EXPECT_EQ(summary.out.find("NO DATA!"), std::string::npos);
}

TEST_F(CliYearTest, QuestionsNeedYesAndInvalidFieldsStopTheImport) {
    fs::create_directories(home_ / "User");
    const fs::path roster = kFixtures / "may-worked-example.txt";
    ASSERT_EQ(Run({"import", roster.string(), "--tax-year", "10-11"}).exitCode, 0);

    // A different roster for the same month: the replacement question needs --yes.
    std::string changed = ReadBytes(roster);
    changed.replace(changed.find("0117"), 4, "0118");
    std::ofstream(dir_ / "changed.txt", std::ios::binary) << changed;
    const test::CliRun asked =
        Run({"import", (dir_ / "changed.txt").string(), "--tax-year", "10-11"});
    EXPECT_EQ(asked.exitCode, 4);
    EXPECT_NE(asked.err.find("Save this roster in place of the existing roster file for May 10?"),
              std::string::npos);
    EXPECT_NE(asked.err.find("--yes"), std::string::npos);
    EXPECT_FALSE(fs::exists(home_ / "User" / "10-11" / "0510.edt"));
    EXPECT_EQ(ReadBytes(home_ / "User" / "10-11" / "0510.ros"), ReadBytes(roster) + "\r\n");

    const test::CliRun replaced =
        Run({"import", (dir_ / "changed.txt").string(), "--tax-year", "10-11", "--yes"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(ReadBytes(home_ / "User" / "10-11" / "0510.ros"), changed + "\r\n");
    // The answer follows the question; what the new roster changes comes under it.
    EXPECT_NE(replaced.err.find("Roster Already On File: Save this roster in place of the "
                                "existing roster file for May 10? Yes\n\nChanges:\n"
                                "- 05 May 0117 LHR-JFK 10:30-18:00\n"
                                "+ 05 May 0118 LHR-JFK 10:30-18:00\n"),
              std::string::npos)
        << replaced.err;
    EXPECT_NE(asked.err.find("May 10?\n\nChanges:\n- 05 May 0117"), std::string::npos);

    // Invalid fields: listed, exit 3, nothing saved.
    const std::string before = ReadBytes(home_ / "User" / "10-11" / "0510.ext");
    const test::CliRun invalid = Run(
        {"import", (kFixtures / "may-invalid-time.txt").string(), "--tax-year", "10-11", "--yes"});
    EXPECT_EQ(invalid.exitCode, 3);
    EXPECT_NE(invalid.err.find("may-invalid-time.txt, May 10, row 1, Dep.: \"2500\" is invalid"),
              std::string::npos)
        << invalid.err;
    EXPECT_EQ(ReadBytes(home_ / "User" / "10-11" / "0510.ext"), before);
    // The roster that failed is not stored either: roster and extract still belong together.
    EXPECT_EQ(ReadBytes(home_ / "User" / "10-11" / "0510.ros"), changed + "\r\n");
    EXPECT_FALSE(fs::exists(home_ / "User" / "10-11" / "0510.ros.edt"));
    EXPECT_FALSE(fs::exists(home_ / "User" / "10-11" / "0510.edt"));
}

TEST_F(CliYearTest, ImportOfARevisedRosterTellsItsChangesAndKeepsTheOldOne) {
    fs::create_directories(home_ / "User");
    const fs::path roster = kFixtures / "may-worked-example.txt";
    ASSERT_EQ(Run({"import", roster.string(), "--tax-year", "10-11"}).exitCode, 0);
    const test::CliRun revised =
        Run({"import", (kFixtures / "may-worked-example-revised.txt").string(), "--tax-year",
             "10-11", "--yes"});
    ASSERT_EQ(revised.exitCode, 0) << revised.err;
    EXPECT_NE(revised.err.find("for May 10? Yes\n\nChanges:\n"
                               "~ 05 May 0117 LHR-JFK 10:30-18:00 -> 11:00-18:30\n"
                               "- 06 May 0112 JFK-LHR 19:00-02:00\n"
                               "+ 08 May 0119 LHR-DUB 09:00-10:15\n"),
              std::string::npos)
        << revised.err;
    const std::vector<RosterVersion> kept = RosterVersions(home_ / "User" / "10-11" / "0510.ros");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0].path), ReadBytes(roster) + "\r\n");
    // The version is no roster of a month: the rosters saved as text are the months' own.
    fs::create_directories(dir_ / "out");
    const test::CliRun rosters =
        Run({"save-rosters", (dir_ / "out").string(), "--tax-year", "10-11"});
    EXPECT_EQ(rosters.out, " 1 roster(s) saved to " + (dir_ / "out").string() + "\n");
}

TEST_F(CliYearTest, BackupAndSaveRosters) {
    fs::create_directories(home_ / "User");
    ASSERT_EQ(
        Run({"import", (kFixtures / "may-worked-example.txt").string(), "--tax-year", "10-11"})
            .exitCode,
        0);
    const test::CliRun backup = Run({"backup", "--tax-year", "10-11"});
    EXPECT_EQ(backup.exitCode, 0) << backup.err;
    EXPECT_EQ(ReadBytes(home_ / "Backup" / "Backup10-11" / "0510.ext"),
              ReadBytes(home_ / "User" / "10-11" / "0510.ext"));

    fs::create_directories(dir_ / "out");
    const test::CliRun rosters =
        Run({"save-rosters", (dir_ / "out").string(), "--tax-year", "10-11"});
    EXPECT_EQ(rosters.exitCode, 0) << rosters.err;
    EXPECT_EQ(rosters.out, " 1 roster(s) saved to " + (dir_ / "out").string() + "\n");
    EXPECT_EQ(ReadBytes(dir_ / "out" / "May 10.txt"),
              ReadBytes(home_ / "User" / "10-11" / "0510.ros"));
}

// Text of a PDF as a reader sees it, page by page (pdftotext, one form feed per page end).
std::vector<std::string> PdfPages(const fs::path& pdf, const fs::path& scratch) {
    const fs::path text = scratch / "pdf.txt";
    const std::string command = "pdftotext -layout '" + pdf.string() + "' '" + text.string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    std::vector<std::string> pages;
    std::string all = ReadBytes(text);
    size_t start = 0;
    for (size_t ff; (ff = all.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(all.substr(start, ff - start));
    return pages;
}

TEST_F(CliYearTest, PdfPackOfTheYear) {
    Drop("may-worked-example.txt", "1.txt");
    Drop("january-parser.txt", "2.txt");
    fs::create_directories(home_ / "User");
    ASSERT_EQ(Run({"import", inbox_.string(), "--tax-year", "10-11"}).exitCode, 0);

    // Every month with a schedule, January (which ends the tax year) before May, one page
    // each, then the summary with the proportion in the "00.00%" form.
    const fs::path pack = dir_ / "year.pdf";
    const test::CliRun all =
        Run({"pdf", "--tax-year", "10-11", "--all", "--summary", "-o", pack.string()});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(all.out, "Wrote 2 months and the summary to " + pack.string() + "\n");
    EXPECT_EQ(all.err, "");
    const std::vector<std::string> pages = PdfPages(pack, dir_);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[0].find("/JAN/11"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("/MAY/10"), std::string::npos) << pages[1];
    for (int page : {0, 1}) {
        EXPECT_NE(pages[page].find("Produced using Venquil for"), std::string::npos);
        EXPECT_NE(pages[page].find("Column Totals:"), std::string::npos);
    }
    EXPECT_NE(pages[2].find("TAX YEAR"), std::string::npos);
    EXPECT_NE(pages[2].find("2010-11"), std::string::npos);
    const size_t proportion = pages[2].find("Non-UK Duty Proportion = ");
    ASSERT_NE(proportion, std::string::npos) << pages[2];
    const std::string percent = pages[2].substr(proportion + 25, 6);
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(percent[0])) &&
                std::isdigit(static_cast<unsigned char>(percent[1])) && percent[2] == '.' &&
                percent[5] == '%')
        << percent;

    // The year at a glance, alone or after the summary: one landscape page of the months'
    // figures as text, the day counts marked for information.
    const fs::path glance = dir_ / "glance.pdf";
    const test::CliRun yearPage =
        Run({"pdf", "--tax-year", "10-11", "--summary", "--year-page", "-o", glance.string()});
    ASSERT_EQ(yearPage.exitCode, 0) << yearPage.err;
    EXPECT_EQ(yearPage.out,
              "Wrote the summary and the year at a glance to " + glance.string() + "\n");
    const std::vector<std::string> glancePages = PdfPages(glance, dir_);
    ASSERT_EQ(glancePages.size(), 2u);
    const std::string& page = glancePages[1];
    EXPECT_NE(page.find("Year at a Glance - Tax Year 2010-11"), std::string::npos) << page;
    EXPECT_NE(page.find("for information"), std::string::npos) << page;
    EXPECT_NE(page.find("Non-UK Duty Proportion: " + percent), std::string::npos) << page;
    EXPECT_NE(page.find("June 10"), std::string::npos);  // a gap is still named
    EXPECT_EQ(Run({"pdf", "--tax-year", "10-11", "--year-page", "-o", glance.string()}).out,
              "Wrote the year at a glance to " + glance.string() + "\n");

    // Chosen months: those without a schedule are left out and named.
    const fs::path some = dir_ / "some.pdf";
    const test::CliRun chosen =
        Run({"pdf", "--tax-year", "10-11", "--months", "May 10, July 10", "-o", some.string()});
    ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
    EXPECT_EQ(chosen.err, "Left out, no schedule:\nJuly 10\n");
    EXPECT_EQ(PdfPages(some, dir_).size(), 1u);

    // Nothing to print, a month of another year, no output file: refused, nothing written.
    const fs::path none = dir_ / "none.pdf";
    const test::CliRun nothing =
        Run({"pdf", "--tax-year", "10-11", "--months", "July 10", "-o", none.string()});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_NE(nothing.err.find("July 10"), std::string::npos);
    EXPECT_EQ(
        Run({"pdf", "--tax-year", "10-11", "--months", "May 12", "-o", none.string()}).exitCode, 2);
    EXPECT_EQ(Run({"pdf", "--tax-year", "10-11", "--all"}).exitCode, 2);
    EXPECT_FALSE(fs::exists(none));
    // A folder that does not exist: a clear failure.
    const test::CliRun unwritable =
        Run({"pdf", "--tax-year", "10-11", "--all", "-o", (dir_ / "no" / "such.pdf").string()});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("such.pdf"), std::string::npos) << unwritable.err;
}

// The names the desktop program stored sign the pages and the document, as its own prints do.
TEST_F(CliYearTest, PdfIsSignedWithTheStoredNames) {
    Drop("may-worked-example.txt", "1.txt");
    fs::create_directories(home_ / "User");
    ASSERT_EQ(Run({"import", inbox_.string(), "--tax-year", "10-11"}).exitCode, 0);
    // As the desktop program writes the settings file once the details are entered.
    std::ofstream(dir_ / "settings.ini", std::ios::app)
        << "[User]\nNamecode=JSMIT\nFirstName=JOHN\nLastName=SMITH\nRank=FO\n";

    const fs::path pack = dir_ / "signed.pdf";
    const test::CliRun run =
        Run({"pdf", "--tax-year", "10-11", "--all", "--summary", "-o", pack.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> pages = PdfPages(pack, dir_);
    ASSERT_EQ(pages.size(), 2u);
    for (const std::string& page : pages)
        EXPECT_NE(page.find("Produced using Venquil for John Smith."), std::string::npos) << page;
    const fs::path info = dir_ / "info.txt";
    // The author is in the document's metadata stream (pdfinfo -meta).
    const std::string command = "pdfinfo '" + pack.string() + "' > '" + info.string() +
                                "' && pdfinfo -meta '" + pack.string() + "' >> '" + info.string() +
                                "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string details = ReadBytes(info);
    EXPECT_NE(details.find("<dc:creator><rdf:Seq><rdf:li>John Smith</rdf:li>"), std::string::npos)
        << details;
    EXPECT_NE(details.find("Title:           Tax year 2010-11 - John Smith\n"), std::string::npos)
        << details;
}

}  // namespace
}  // namespace venquil

namespace venquil {
namespace {

// Runs of spaces as one: pdftotext lays fixed-width text out with its own spacing.
std::string OneSpace(const std::string& text) {
    std::string out;
    for (char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
}

TEST_F(CliYearTest, EvidencePackOfTheYear) {
    Drop("may-worked-example.txt", "1.txt");
    Drop("january-parser.txt", "2.txt");
    fs::create_directories(home_ / "User");
    ASSERT_EQ(Run({"import", inbox_.string(), "--tax-year", "10-11"}).exitCode, 0);
    std::ofstream(dir_ / "settings.ini", std::ios::app)
        << "[User]\nNamecode=JSMIT\nFirstName=JOHN\nLastName=SMITH\nRank=FO\n";

    const fs::path pack = dir_ / "evidence.pdf";
    const test::CliRun run = Run({"evidence", "--tax-year", "10-11", "-o", pack.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Wrote the evidence pack of tax year 10-11"), std::string::npos);
    // The months without a schedule are named on stderr and in the pack.
    EXPECT_NE(run.err.find("No schedule, named as such in the pack:\nApril 10\nJune 10\n"),
              std::string::npos)
        << run.err;
    const std::vector<std::string> pages = PdfPages(pack, dir_);
    ASSERT_GT(pages.size(), 5u);
    std::string all;
    for (const std::string& page : pages) all += OneSpace(page);

    // Cover: names, code, rank and the totals `summary` gives.
    const test::CliRun summary = Run({"summary", "--tax-year", "10-11"});
    ASSERT_EQ(summary.exitCode, 0);
    const size_t total = summary.out.find("Total\t");
    ASSERT_NE(total, std::string::npos);
    const std::string totals =
        summary.out.substr(total + 6, summary.out.find('\n', total) - total - 6);
    const std::string uk = totals.substr(0, totals.find('\t'));
    const std::string nonUk = totals.substr(totals.find('\t') + 1);
    const std::string proportion = summary.out.substr(summary.out.find("Non-UK Duty Proportion: "));
    const std::string cover = OneSpace(pages[0]);
    for (const std::string& expected :
         {std::string("Name: John Smith"), std::string("Crew code: JSMIT"), std::string("Rank: FO"),
          std::string("Tax year: 2010-11"), "UK duty time: " + uk, "Non-UK duty time: " + nonUk,
          proportion.substr(0, proportion.find('\n')), std::string("Venquil version: ")})
        EXPECT_NE(cover.find(expected), std::string::npos) << expected << "\n" << cover;

    // The method statement, with the rules' figures.
    EXPECT_NE(all.find("Method statement"), std::string::npos);
    EXPECT_NE(all.find("Report: 1:00 (60 minutes)"), std::string::npos);

    // Every stored roster line, with its number.
    for (const char* code : {"0510", "0111"}) {
        std::istringstream roster(
            ReadBytes(home_ / "User" / "10-11" / (std::string(code) + ".ros")));
        std::string line;
        for (int number = 1; std::getline(roster, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find_first_not_of(' ') == std::string::npos) continue;
            const std::string numbered = OneSpace(std::to_string(number) + " " + line);
            EXPECT_NE(all.find(numbered), std::string::npos) << code << ": " << numbered;
        }
    }
    EXPECT_NE(all.find("No corrections recorded"), std::string::npos);
    EXPECT_NE(all.find("No schedule: this month has no extract data."), std::string::npos);
    EXPECT_NE(all.find("LHR UK"), std::string::npos);
    EXPECT_NE(all.find("JFK Longhaul"), std::string::npos);
    EXPECT_NE(all.find("Non-UK Duty Proportion = "), std::string::npos);  // the summary page

    // The contents page points at the page the May schedule is on.
    const std::string contents = OneSpace(pages[1]);
    const size_t entry = contents.find("May 10: tax schedule ");
    ASSERT_NE(entry, std::string::npos) << contents;
    const int mayPage = std::stoi(contents.substr(entry + 21));
    ASSERT_LE(mayPage, int(pages.size()));
    EXPECT_NE(pages[mayPage - 1].find("/MAY/10"), std::string::npos) << pages[mayPage - 1];

    // PDF/A-1b, said in the document's metadata.
    const std::string raw = ReadBytes(pack);
    EXPECT_NE(raw.find("<pdfaid:part>1</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>"),
              std::string::npos);
    EXPECT_NE(raw.find("/OutputIntents"), std::string::npos);

    // A tax year without data, a folder that does not exist: refused, nothing written.
    const fs::path none = dir_ / "none.pdf";
    const test::CliRun empty = Run({"evidence", "--tax-year", "11-12", "-o", none.string()});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("Nothing was written: tax year 11-12 has no schedule"),
              std::string::npos)
        << empty.err;
    const fs::path nowhere = dir_ / "no" / "such.pdf";
    const test::CliRun unwritable =
        Run({"evidence", "--tax-year", "10-11", "-o", nowhere.string()});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("Cannot write " + nowhere.string()), std::string::npos)
        << unwritable.err;
    EXPECT_EQ(Run({"evidence", "--tax-year", "10-11"}).exitCode, 2);
    EXPECT_FALSE(fs::exists(none));
    EXPECT_FALSE(fs::exists(nowhere));
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find("none.pdf"), std::string::npos);
}

TEST_F(CliYearTest, EvidenceOfMonthsChangedOutsideOrWithoutTheirRecordSaysSoAndFails) {
    Drop("may-worked-example.txt", "1.txt");
    Drop("january-parser.txt", "2.txt");
    fs::create_directories(home_ / "User");
    ASSERT_EQ(Run({"import", inbox_.string(), "--tax-year", "10-11"}).exitCode, 0);
    const fs::path year = home_ / "User" / "10-11";
    // May's record is taken away and January's extract changed, each by hand; one byte of a
    // station code is all it takes.
    fs::remove(year / "0510.log");
    for (const char* ext : {"0510.ext", "0111.ext"}) {
        std::string bytes = ReadBytes(year / ext);
        ASSERT_GE(bytes.size(), 32u);
        bytes[14] = 'X';  // the first record's From
        std::ofstream(year / ext, std::ios::binary | std::ios::trunc) << bytes;
    }

    const test::CliRun months = Run({"months", "--tax-year", "10-11"});
    EXPECT_NE(months.err.find("May 10 (its record 0510.log is missing)"), std::string::npos)
        << months.err;
    EXPECT_NE(months.err.find("January 11 (0111.ext)"), std::string::npos) << months.err;

    const fs::path pack = dir_ / "evidence.pdf";
    const test::CliRun run = Run({"evidence", "--tax-year", "10-11", "-o", pack.string()});
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_NE(run.out.find("Wrote the evidence pack of tax year 10-11"), std::string::npos);
    EXPECT_NE(run.err.find("not as Venquil last saved them; the pack says so on its cover and "
                           "their pages:\nMay 10: its record 0510.log is missing\nJanuary 11: "
                           "0111.ext was changed outside Venquil since its last save\n"),
              std::string::npos)
        << run.err;
    const std::vector<std::string> pages = PdfPages(pack, dir_);
    ASSERT_GT(pages.size(), 5u);
    const std::string cover = OneSpace(pages[0]);
    EXPECT_NE(cover.find("Files not as Venquil last saved them"), std::string::npos) << cover;
    EXPECT_NE(cover.find("May 10: its record 0510.log is missing"), std::string::npos) << cover;
    EXPECT_NE(cover.find("January 11: 0111.ext was changed outside Venquil"), std::string::npos)
        << cover;
    // The sheets of those two months say so at their foot; the method statement does not.
    int mayPages = 0, januaryPages = 0;
    for (const std::string& page : pages) {
        const std::string text = OneSpace(page);
        if (text.find("May 10: files not as Venquil last saved them") != std::string::npos)
            ++mayPages;
        if (text.find("January 11: files not as Venquil last saved them") != std::string::npos)
            ++januaryPages;
    }
    EXPECT_GE(mayPages, 2);  // its schedule and its roster
    EXPECT_GE(januaryPages, 2);
    const std::string all = OneSpace(std::accumulate(pages.begin(), pages.end(), std::string()));
    EXPECT_NE(all.find("Not as Venquil last saved it: its record 0510.log is missing."),
              std::string::npos);
    const std::string method = OneSpace(pages[2]);
    EXPECT_EQ(method.find("not as Venquil last saved"), std::string::npos) << method;
}

}  // namespace
}  // namespace venquil

namespace venquil {
namespace {

// What a script of tests/fixtures/json prints for `arguments` (run by Debian's python3, whose
// python3-jsonschema and python3-icalendar scripts/setup-deps installs); "invalid: ..." and
// what it said when it fails.
std::string RunPythonCheck(const std::string& script, const std::vector<fs::path>& arguments) {
    std::string command =
        "/usr/bin/python3 '" +
        (fs::path(VENQUIL_SOURCE_DIR) / "tests" / "fixtures" / "json" / script).string() + "'";
    for (const fs::path& a : arguments) command += " '" + a.string() + "'";
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return "invalid: python3 did not start";
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    return pclose(pipe) == 0 ? out : "invalid: " + out;
}

// The figures of a `--json` document as `summary` prints them, after the document was
// validated against its schema (by python3-jsonschema); "invalid: ..." when it is not.
std::string JsonAsSummaryText(const fs::path& document) {
    return RunPythonCheck(
        "year_figures_as_text.py",
        {fs::path(VENQUIL_SOURCE_DIR) / "data" / "schema" / "year-figures.schema.json", document});
}

TEST_F(CliYearTest, YearFiguresAsJsonFollowTheirSchemaAndTheSummary) {
    Drop("may-worked-example.txt", "1.txt");
    Drop("january-parser.txt", "2.txt");
    fs::create_directories(home_ / "User");
    ASSERT_EQ(Run({"import", inbox_.string(), "--tax-year", "10-11"}).exitCode, 0);

    const test::CliRun json = Run({"summary", "--tax-year", "10-11", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(Run({"months", "--tax-year", "10-11", "--json"}).out, json.out);
    std::ofstream(dir_ / "year.json", std::ios::binary) << json.out;
    // The same figures as the summary prints, and a month without data is null, not zero.
    const test::CliRun summary = Run({"summary", "--tax-year", "10-11"});
    EXPECT_EQ(JsonAsSummaryText(dir_ / "year.json"), summary.out);
    EXPECT_NE(json.out.find("\"month\": \"April 10\", \"calendarMonth\": 4, \"year\": 2010, "
                            "\"hasData\": false, \"uk\": {\"minutes\": null, \"text\": \"\"}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("{\"minutes\": 120, \"text\": \"2:00\"}"), std::string::npos);

    // A year without data is an empty, valid document.
    const test::CliRun empty = Run({"summary", "--tax-year", "11-12", "--json"});
    ASSERT_EQ(empty.exitCode, 0) << empty.err;
    std::ofstream(dir_ / "empty.json", std::ios::binary) << empty.out;
    const std::string emptyText = JsonAsSummaryText(dir_ / "empty.json");
    EXPECT_EQ(emptyText.find("invalid"), std::string::npos) << emptyText;
    EXPECT_NE(emptyText.find("April 11\t\t\n"), std::string::npos) << emptyText;
    EXPECT_NE(empty.out.find("\"proportion\": null"), std::string::npos);

    // Damaged: the schema refuses what it must.
    std::string wrong = json.out;
    wrong.replace(wrong.find("\"version\": 1"), 12, "\"version\": 2");
    std::ofstream(dir_ / "wrong.json", std::ios::binary) << wrong;
    EXPECT_EQ(JsonAsSummaryText(dir_ / "wrong.json").rfind("invalid: ", 0), 0u);
}

}  // namespace
}  // namespace venquil

namespace venquil {
namespace {

// The events of a calendar file as python3-icalendar reads them, a line each; "invalid: ..."
// when it cannot.
std::string CalendarEvents(const fs::path& file) {
    return RunPythonCheck("calendar_events.py", {file});
}

TEST_F(CliYearTest, CalendarOfTheDutiesReadBackByARealParser) {
    Drop("may-layovers.txt", "1.txt");
    fs::create_directories(home_ / "User");
    ASSERT_EQ(
        Run({"import", inbox_.string(), "--tax-year", "10-11", "--unknown-station", "longhaul"})
            .exitCode,
        0);
    const fs::path ics = dir_ / "may.ics";
    const test::CliRun run = Run({"ics", "--month", "May 10", "-o", ics.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Wrote 11 events of May 10 to " + ics.string() + "\n");
    const std::string bytes = ReadBytes(ics);
    // CR LF lines of at most 75 octets.
    for (size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        EXPECT_LE(end - at, 75u) << bytes.substr(at, end - at);
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);

    // Each sector of the extract is an event over its span in UTC, with the time the
    // schedule credits; each layover day an all-day event at its station.
    const std::string events = CalendarEvents(ics);
    EXPECT_EQ(events.rfind("invalid", 0), std::string::npos) << events;
    const test::CliRun extract = Run(
        {"extract", (kFixtures / "may-layovers.txt").string(), "--unknown-station", "longhaul"});
    std::istringstream rows(extract.out);
    int sectors = 0;
    for (std::string row; std::getline(rows, row);) {
        std::vector<std::string> cells;
        std::istringstream split(row);
        for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
        ASSERT_EQ(cells.size(), 6u) << row;
        const std::string summary = cells[1] + " " + cells[2] + "-" + cells[4];
        const size_t at = events.find("\t" + summary + "\t" + cells[2] + "\t");
        EXPECT_NE(at, std::string::npos) << summary << "\n" << events;
        ++sectors;
    }
    EXPECT_EQ(sectors, 6);
    EXPECT_NE(events.find("venquil-20100505T103000Z-0117-LHR-JFK@venquil\t05/05/2010 1030\t"
                          "05/05/2010 1800\t0117 LHR-JFK\tLHR\tMay 10; credited 14:30"),
              std::string::npos)
        << events;
    // A duty ending after midnight ends the next day.
    EXPECT_NE(events.find("\t20/05/2010 2300\t21/05/2010 0700\t0177 LHR-JFK\t"), std::string::npos);
    EXPECT_NE(events.find("\t06/05/2010\t07/05/2010\tLayover JFK\tJFK\tMay 10; credited 24:00"),
              std::string::npos);

    // A second export gives the same events (their UIDs too), so a calendar updates them.
    const fs::path again = dir_ / "again.ics";
    ASSERT_EQ(Run({"ics", "--tax-year", "10-11", "-o", again.string()}).exitCode, 0);
    EXPECT_EQ(CalendarEvents(again), events);

    // A month without duties: a valid calendar with no events, and said so. A folder that
    // cannot be written: refused, nothing written.
    const fs::path none = dir_ / "june.ics";
    const test::CliRun empty = Run({"ics", "--month", "June 10", "-o", none.string()});
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_NE(empty.err.find("June 10 has no duties: the calendar holds no events."),
              std::string::npos)
        << empty.err;
    EXPECT_EQ(CalendarEvents(none), "");
    const fs::path nowhere = dir_ / "no" / "such.ics";
    const test::CliRun unwritable = Run({"ics", "--month", "May 10", "-o", nowhere.string()});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("Nothing was written."), std::string::npos) << unwritable.err;
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_EQ(Run({"ics", "--month", "May 10"}).exitCode, 2);
    EXPECT_EQ(
        Run({"ics", "--month", "May 10", "--tax-year", "10-11", "-o", none.string()}).exitCode, 2);
}

TEST(CalendarText, EscapedAndFoldedAsTheStandardSays) {
    EXPECT_EQ(CalendarText("a,b;c\\d\r\ne"), "a\\,b\\;c\\\\d\\ne");
    const std::string line = "DESCRIPTION:" + std::string(70, 'x') + "\xC3\xA9" + "yz";
    const std::string folded = FoldedLine(line);
    // 75 octets, then a space and the rest; the two bytes of the é stay together.
    EXPECT_EQ(folded, line.substr(0, 75) + "\r\n " + line.substr(75) + "\r\n");
    const std::string cut = FoldedLine(std::string(74, 'x') + "\xC3\xA9");
    EXPECT_EQ(cut, std::string(74, 'x') + "\r\n \xC3\xA9\r\n");
    EXPECT_EQ(FoldedLine(std::string(75, 'x')), std::string(75, 'x') + "\r\n");
}

}  // namespace
}  // namespace venquil
