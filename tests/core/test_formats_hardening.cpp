// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Damaged month files: records that are no duties of the month are left out and named, a
// file longer than any month is refused, and messages stay short.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "app/dates.h"
#include "extract/duty_parser.h"
#include "store/extract_record.h"
#include "store/month_files.h"
#include "support.h"
#include "util/files.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace venquil;

namespace {

ExtractRecord Record(double date, float dep, float arr, const char* to = "JFK") {
    ExtractRecord r;
    r.Date = date;
    std::memcpy(r.Duty.data(), "0117", 4);
    std::memcpy(r.From.data(), "LHR", 3);
    std::memcpy(r.To.data(), to, 3);
    r.Dep = dep;
    r.Arr = arr;
    return r;
}

double Day(const char* text) {
    return *ParseDateText(text);
}

bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const auto& p : problems)
        if (p.find(text) != std::string::npos) return true;
    return false;
}

// LoadExtractFile's problems as their texts: every one of these files is there and readable,
// so each problem is about what the file holds.
TextGrid LoadDamaged(const std::filesystem::path& path, const MonthWindow* month,
                     std::vector<std::string>* texts) {
    std::vector<Problem> problems;
    TextGrid grid = LoadExtractFile(path, month, &problems);
    for (const Problem& p : problems) {
        EXPECT_EQ(p.kind, ProblemKind::Damaged) << p.text;
        if (texts) texts->push_back(p.text);
    }
    return grid;
}

}  // namespace

TEST(MonthWindow, TheMonthAndTheMonthItRollsInto) {
    struct Case {
        int month, year;
        const char* first;
        const char* last;
    } cases[] = {
        {4, 10, "01/APR/10", "31/MAY/10"},
        {3, 10, "01/MAR/10", "30/APR/10"},  // holds the 1 to 5 April duties of April's roster
        {12, 10, "01/DEC/10", "31/JAN/11"},
        {1, 12, "01/JAN/12", "29/FEB/12"},
        {1, 2011, "01/JAN/11", "28/FEB/11"},
    };
    for (const Case& c : cases) {
        const MonthWindow w = MonthWindowOf(c.month, c.year);
        EXPECT_EQ(FormatGridDate(w.first), c.first) << c.month << "/" << c.year;
        EXPECT_EQ(FormatGridDate(w.last), c.last) << c.month << "/" << c.year;
    }
}

TEST(DamagedExtract, RecordsThatAreNoDutiesOfTheMonthAreSkippedAndNamed) {
    test::TempDir dir;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Good records, in the order the schedule needs them, with damaged ones between.
    const std::vector<std::pair<ExtractRecord, const char*>> records = {
        {Record(Day("05/APR/10"), 1030, 1800), nullptr},
        {ExtractRecord(), "its date 30/DEC/1899"},  // all zero bytes but the padding
        {Record(SerialFromYmd({100, 4, 6}), 1000, 1700),
         "its date 06/APR/0100 lies outside 01/APR/2010 to 31/MAY/2010"},
        {Record(Day("31/MAR/10"), 1000, 1700), "its date 31/MAR/2010"},
        {Record(Day("01/JUN/10"), 1000, 1700), "its date 01/JUN/2010"},
        {Record(nan, 1000, 1700), "holds no readable date"},
        {Record(Day("07/APR/10"), -999999, 1700), "its departure time -999999 is not a time"},
        {Record(Day("07/APR/10"), 1000, 1e9f), "its arrival time 1e+09 is not a time"},
        {Record(Day("07/APR/10"), 960, 1700), "its departure time 960 "},
        {Record(Day("07/APR/10"), 1000, 2401), "its arrival time 2401 "},
        {Record(Day("08/APR/10"), 1000, 1700, "LHR"), nullptr},
        // A roster running past the month's end rolls its last days into May.
        {Record(Day("31/MAY/10"), 0, 2400, "LHR"), nullptr},
    };
    std::vector<ExtractRecord> all, good;
    for (const auto& [r, fault] : records) {
        all.push_back(r);
        if (!fault) good.push_back(r);
    }
    // An all-zero record is zero bytes throughout, padding included.
    std::string bytes = EncodeRecords(all);
    std::fill(bytes.begin() + kRecordSize, bytes.begin() + 2 * kRecordSize, '\0');
    WriteFileAtomic(dir.path() / "0410.ext", bytes);
    WriteFileAtomic(dir.path() / "good.ext", EncodeRecords(good));

    const MonthWindow april = MonthWindowOf(4, 10);
    std::vector<std::string> problems;
    const TextGrid loaded = LoadDamaged(dir.path() / "0410.ext", &april, &problems);
    const TextGrid clean = LoadDamaged(dir.path() / "good.ext", &april, nullptr);
    // What is shown, and so every figure built from it, is the sound records alone.
    ASSERT_EQ(loaded.Rows(), 1 + static_cast<int>(good.size()));
    EXPECT_EQ(loaded, clean);
    EXPECT_EQ(test::RowOf(loaded, 3),
              (std::vector<std::string>{"31/MAY/10", "0117", "LHR", "0000", "LHR", "2400"}));

    // The first five are named by number and reason, the rest counted.
    ASSERT_EQ(problems.size(), 6u);
    for (size_t i = 0; i < 5; ++i) {
        const auto& [r, fault] = records[i + 1];
        EXPECT_NE(problems[i].find("Duty record " + std::to_string(i + 2) + " was skipped"),
                  std::string::npos)
            << problems[i];
        EXPECT_NE(problems[i].find(fault), std::string::npos) << problems[i];
    }
    EXPECT_EQ(problems[5], "And 4 more duty records were skipped.");
    for (size_t i = 6; i < 10; ++i) {
        ExtractFile one = ParseExtractBytes(EncodeRecords({records[i].first}), &april);
        EXPECT_TRUE(one.records.empty());
        ASSERT_EQ(one.problems.size(), 1u);
        EXPECT_NE(one.problems[0].find(records[i].second), std::string::npos) << one.problems[0];
    }
}

TEST(DamagedExtract, WithoutAMonthOnlyDatesOfNoCenturyOfOursAreSkipped) {
    // All-zero records and a year 100 are no 20yy date; a date of another month is left
    // to the caller that knows the month.
    const std::vector<ExtractRecord> records = {
        Record(0, 0, 0), Record(Day("31/MAR/10"), 1000, 1700),
        Record(SerialFromYmd({100, 4, 6}), 1000, 1700), Record(Day("31/DEC/99"), 1000, 1700),
        Record(Day("05/APR/10"), 1000, 2360)};
    const ExtractFile file = ParseExtractBytes(EncodeRecords(records));
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_EQ(file.records[0], records[1]);
    EXPECT_EQ(file.records[1], records[3]);
    EXPECT_EQ(file.problems.size(), 3u);
    EXPECT_TRUE(Mentions(file.problems, "30/DEC/1899 lies outside 01/JAN/2000 to 31/DEC/2099"));
}

TEST(DamagedExtract, AFileLongerThanAnyMonthIsRefusedInOneLine) {
    test::TempDir dir;
    const MonthWindow april = MonthWindowOf(4, 10);
    // The most a month can hold loads whole.
    std::vector<ExtractRecord> full(kMostExtractRecords, Record(Day("05/APR/10"), 900, 1000));
    WriteFileAtomic(dir.path() / "full.ext", EncodeRecords(full));
    std::vector<std::string> problems;
    EXPECT_EQ(LoadDamaged(dir.path() / "full.ext", &april, &problems).Rows(),
              1 + static_cast<int>(kMostExtractRecords));
    EXPECT_TRUE(problems.empty());

    // One more, or 8 MB of damage: refused, the placeholder shown, one short message.
    full.push_back(full.back());
    WriteFileAtomic(dir.path() / "more.ext", EncodeRecords(full));
    WriteFileAtomic(dir.path() / "huge.ext", std::string(8 << 20, '\x7f'));
    for (const char* name : {"more.ext", "huge.ext"}) {
        problems.clear();
        const TextGrid g = LoadDamaged(dir.path() / name, &april, &problems);
        EXPECT_TRUE(ShowsNoExtractData(g)) << name;
        ASSERT_EQ(problems.size(), 1u) << name;
        EXPECT_NE(problems[0].find("more than a month can hold (at most 992)"), std::string::npos);
    }
    EXPECT_NE(problems[0].find("holds 262144 duty records"), std::string::npos) << problems[0];
    const ExtractFile parsed = ParseExtractBytes(std::string(8 << 20, '\x7f'), &april);
    EXPECT_TRUE(parsed.refused);
    EXPECT_TRUE(parsed.records.empty());

    // A file a month can hold but full of damage: five named, the rest counted.
    problems.clear();
    WriteFileAtomic(dir.path() / "junk.ext", std::string(900 * kRecordSize, '\x7f'));
    const TextGrid junk = LoadDamaged(dir.path() / "junk.ext", &april, &problems);
    EXPECT_EQ(junk.Rows(), 1);
    ASSERT_EQ(problems.size(), 6u);
    EXPECT_EQ(problems[5], "And 895 more duty records were skipped.");
}

#ifndef _WIN32
TEST(DamagedExtract, AFifoInPlaceOfAnExtractIsNotRead) {
    test::TempDir dir;
    const auto fifo = dir.path() / "0410.ext";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> problems;
    const TextGrid g = LoadDamaged(fifo, nullptr, &problems);  // would wait for a writer forever
    EXPECT_TRUE(ShowsNoExtractData(g));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("is not a file"), std::string::npos);
}
#endif
