// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The evidence pack's plain parts: the method statement against what the rules credit, the
// roster with line numbers, the corrections and the stations of a year.
#include <gtest/gtest.h>

#include "output/evidence.h"
#include "output/method_statement.h"
#include "schedule/credit_rules.h"
#include "schedule/schedule.h"
#include "support.h"
#include "util/files.h"
#include "util/text.h"

using namespace venquil;

namespace {

// The paragraph of the statement that starts with `opening`.
std::string Paragraph(const std::string& opening) {
    // Paragraph is a prefix search: rfind with position 0 can only match at the start, and the
    // first paragraph in statement order wins. When no paragraph opens that way it records a
    // non-fatal failure and returns empty, so the Says check that follows fails as well instead of
    // crashing the test.
    for (const MethodSection& section : MethodStatement())
        for (const std::string& p : section.paragraphs)
            if (p.rfind(opening, 0) == 0) return p;
    ADD_FAILURE() << "no paragraph opens with " << opening;
    return "";
}

// A plain substring test, so a figure may sit anywhere in the paragraph and the wording around it
// is free to change.
bool Says(const std::string& paragraph, const std::string& figure) {
    return paragraph.find(figure) != std::string::npos;
}

}  // namespace

// The statement quotes the figures a real build credits: London to New York and back with a
// long rest abroad, then a short-haul turnround at Dublin and a long-haul one at New York.
TEST(MethodStatement, QuotesTheFiguresTheRulesCredit) {
    // The five legs give one trip with a long rest in New York and a second with both turnrounds.
    // The credited cells are read back from the built schedule, not typed in, so the statement is
    // compared with what BuildSchedule actually produced.
    TextGrid schedule;
    MonthTotals totals;
    ASSERT_TRUE(
        BuildSchedule(test::ExtractOf({{"05/APR/10", "0117", "LHR", "1030", "JFK", "1800"},
                                       {"06/APR/10", "0112", "JFK", "1900", "LHR", "0200"},
                                       {"10/APR/10", "0120", "LHR", "0800", "DUB", "0900"},
                                       {"10/APR/10", "0121", "DUB", "0945", "JFK", "1700"},
                                       {"10/APR/10", "0122", "JFK", "1800", "LHR", "2300"}}),
                      test::SmallTables(), schedule, totals));
    const std::string report = schedule.Cell(2, kSchedUkReport);
    const std::string debrief = schedule.Cell(2, kSchedIntDebrief);
    const std::string crossBorder = schedule.Cell(2, kSchedUkFlight);
    const std::string shortTurn = schedule.Cell(4, kSchedIntTurnround);
    const std::string longTurn = schedule.Cell(5, kSchedIntTurnround);
    // Each credited cell must equal its rule constant in hh:mm form. A constant changed without
    // the statement's text then fails one of the checks below.
    EXPECT_EQ(report, FormatHm(credits::kReportMinutes));
    EXPECT_EQ(debrief, FormatHm(credits::kDebriefMinutes));
    EXPECT_EQ(crossBorder, FormatHm(credits::kCrossBorderUkFlightMinutes));
    EXPECT_EQ(shortTurn, FormatHm(credits::kShorthaulTurnroundMinutes));
    EXPECT_EQ(longTurn, FormatHm(credits::kLonghaulTurnroundMinutes));

    // The statement writes each figure as the hh:mm text followed by its minutes in brackets. For
    // example, 660 minutes is 11 × 60 and appears as "11:00 (660 minutes)".
    EXPECT_TRUE(Says(Paragraph("Report: "), report + " (60 minutes)"));
    EXPECT_TRUE(Says(Paragraph("Debrief: "), debrief + " (30 minutes)"));
    EXPECT_TRUE(Says(Paragraph("Debrief: "), "11:00 (660 minutes)"));
    const std::string turnround = Paragraph("Turnround: ");
    EXPECT_TRUE(Says(turnround, shortTurn + " (45 minutes)")) << turnround;
    EXPECT_TRUE(Says(turnround, longTurn + " (90 minutes)")) << turnround;
    EXPECT_TRUE(Says(Paragraph("Flight time: "), crossBorder + " (15 minutes)"));
    EXPECT_TRUE(Says(Paragraph("Layover: "), "One part in 4 "));
    EXPECT_TRUE(Says(Paragraph("Tax-year overlap: "), "Duties dated 1 to 5 April"));
    // Every part an adviser needs is there.
    std::vector<std::string> headings;
    // The headings are compared as a whole vector, so a section added, dropped or moved fails
    // here.
    for (const MethodSection& s : MethodStatement()) headings.push_back(s.heading);
    EXPECT_EQ(headings,
              (std::vector<std::string>{"Duty time", "Credits", "UK and international duty",
                                        "The Non-UK Duty Proportion"}));
    // An absent paragraph already fails inside Paragraph; EXPECT_FALSE also catches one that is
    // present but empty.
    for (const char* opening : {"Positioning: ", "Standby: "})
        EXPECT_FALSE(Paragraph(opening).empty());
}

TEST(Evidence, RosterLinesNumberedAsStored) {
    // CRLF and LF both end a line, and a blank line keeps its number. A final line end adds no
    // empty line. Numbers are right-aligned to the widest one, so ten lines give " 1" through
    // "10".
    EXPECT_EQ(NumberedLines("A\r\nB\r\n\r\nC"),
              (std::vector<std::string>{"1  A", "2  B", "3  ", "4  C"}));
    EXPECT_EQ(NumberedLines("A\nB\n"), (std::vector<std::string>{"1  A", "2  B"}));
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += "x\r\n";
    const std::vector<std::string> lines = NumberedLines(ten);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front(), " 1  x");
    EXPECT_EQ(lines.back(), "10  x");
    EXPECT_TRUE(NumberedLines("").empty());
}

TEST(Evidence, CorrectionsOrTheirAbsence) {
    // An empty log still yields one line. An entry's time, author and text are joined by two
    // spaces.
    EXPECT_EQ(CorrectionTexts({}), (std::vector<std::string>{"No corrections recorded"}));
    EXPECT_EQ(CorrectionTexts({{"2026-12-14 09:30", "JSMIT", "Row 3: Arr 1880 became 1800"}}),
              (std::vector<std::string>{"2026-12-14 09:30  JSMIT  Row 3: Arr 1880 became 1800"}));
}

// Both months are pooled, and LHR, used in each, is listed once. The standby row's BEGIN and END
// are not listed, and XYZ, absent from the tables, is classed "In no table". The result here comes
// out in code order.
TEST(Evidence, StationsOfTheYearWithTheirClass) {
    const std::vector<StationUse> used =
        StationsUsed({test::ExtractOf({{"05/APR/10", "0117", "LHR", "1030", "JFK", "1800"},
                                       {"06/APR/10", "SB", "BEGIN", "0800", "END", "1400"}}),
                      test::ExtractOf({{"07/MAY/10", "0120", "LHR", "0800", "DUB", "0900"},
                                       {"07/MAY/10", "0121", "DUB", "0945", "XYZ", "1100"}})},
                     test::SmallTables());
    std::vector<std::pair<std::string, std::string>> got;
    for (const StationUse& u : used) got.emplace_back(u.code, u.kind);
    EXPECT_EQ(
        got,
        (std::vector<std::pair<std::string, std::string>>{
            {"DUB", "Shorthaul"}, {"JFK", "Longhaul"}, {"LHR", "UK"}, {"XYZ", "In no table"}}));
}

// A month's log as the pack shows it: every change worded in order, the saves' own entries
// left out, and the files' digests as they are on disk.
TEST(Evidence, TheLogWordedAndTheFilesDigested) {
    // Only the extract file exists. The roster path given later has no file, so it gets no digest.
    test::TempDir dir;
    WriteFileAtomic(dir.path() / "0510.ext", "abc");
    // Every entry shares one time and differs only in author. This makes the expected lines below
    // differ only in wording.
    auto entry = [](CorrectionKind kind, ChangeBy by) {
        CorrectionEntry e(kind);
        e.time = "2010-05-02T09:30:00Z";
        e.by = by;
        return e;
    };
    CorrectionEntry edit = entry(CorrectionKind::Edit, ChangeBy::You);
    edit.row = 3;
    edit.column = kColDep;
    edit.before = "0935";
    edit.after = "0940";
    CorrectionEntry removed = entry(CorrectionKind::Delete, ChangeBy::You);
    removed.row = 2;
    removed.cells = {"08/JUN/10", "0701", "EDI", "1000", "LHR", "1130"};
    CorrectionEntry saved = entry(CorrectionKind::Saved, ChangeBy::You);
    CorrectionEntry station = entry(CorrectionKind::Station, ChangeBy::Import);
    station.row = 2;
    station.column = kColTo;
    station.code = "XYZ";
    station.stationClass = "shorthaul";

    // The Saved entry is passed in but yields no line. The ISO time is shown as "2010-05-02
    // 09:30", the columns as "Dep." and "To", and the authors as "you" and "import".
    const MonthEvidence e = EvidenceOfLog({edit, removed, saved, station},
                                          {dir.path() / "0510.ros", dir.path() / "0510.ext"});
    std::vector<std::string> lines = CorrectionTexts(e.corrections);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "2010-05-02 09:30  you  Row 3, Dep.: \"0935\" changed to \"0940\"",
                         "2010-05-02 09:30  you  Row 2 deleted (08/JUN/10 0701 EDI 1000 LHR 1130)",
                         "2010-05-02 09:30  import  Station XYZ filed as shorthaul (Row 2, To)"}));
    ASSERT_EQ(e.digests.size(), 1u);  // no roster file: nothing to digest
    EXPECT_EQ(e.digests[0].file, "0510.ext");
    // The file holds the three bytes "abc", so this is their SHA-256 in lowercase hex.
    EXPECT_EQ(e.digests[0].sha256,
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    // Only the Station entry files a code, so XYZ takes that entry's shown time. LHR has no
    // filing, and the Edit entry leaves it empty.
    std::vector<StationUse> stations{{"XYZ", "Shorthaul", ""}, {"LHR", "UK", ""}};
    NoteStationFilings({edit, station}, stations);
    EXPECT_EQ(stations[0].filed, "2010-05-02 09:30");
    EXPECT_EQ(stations[1].filed, "");
}
