// venquil-cli running a whole tax year from a folder of rosters: import, the month table,
// the summary, the saved schedules as CSV, backup and saving rosters as text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_runner.h"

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

}  // namespace
}  // namespace venquil
