// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The paths a user names for output (-o, the desktop program's save dialogs), the tax years a
// user names, the line ends of roster texts, and what reading commands leave unsaid.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/calendar.h"
#include "cli_runner.h"
#include "session_fixture.h"
#include "util/files.h"

namespace venquil {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;

const fs::path kFixtures = fs::path(VENQUIL_SOURCE_DIR) / "tests" / "fixtures" / "cli";

class OutputPathTest : public test::CliFixture {
protected:
    void SetUp() override {
        CliFixture::SetUp();
        setenv("VENQUIL_SETTINGS", (dir_ / "settings.ini").c_str(), 1);
        fs::create_directories(home_ / "User");
    }
    void TearDown() override {
        unsetenv("VENQUIL_SETTINGS");
        CliFixture::TearDown();
    }
    void ImportMay() {
        const test::CliRun r =
            Run({"import", (kFixtures / "may-worked-example.txt").string(), "--tax-year", "10-11"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
};

bool IsLink(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The id of a process that has ended.
pid_t DeadProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(OutputFileTest, OrdinaryFilesAndLinksAreReplacedWhereTheyLie) {
    char pattern[] = "/tmp/venquil-out-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "real");
    std::ofstream(dir / "real" / "old.csv") << "old";

    // A new file, and one replaced.
    WriteOutputFile(dir / "new.csv", "one");
    EXPECT_EQ(ReadBytes(dir / "new.csv"), "one");
    WriteOutputFile(dir / "new.csv", "two");
    EXPECT_EQ(ReadBytes(dir / "new.csv"), "two");

    // A link, relative, through a second link: its target is replaced, the links stay.
    fs::create_symlink("real/old.csv", dir / "hop");
    fs::create_symlink(dir / "hop", dir / "link.csv");
    WriteOutputFile(dir / "link.csv", "through");
    EXPECT_TRUE(IsLink(dir / "link.csv"));
    EXPECT_TRUE(IsLink(dir / "hop"));
    EXPECT_EQ(ReadBytes(dir / "real" / "old.csv"), "through");
    // No temporary file of the write was left beside the link rather than the target.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_FALSE(IsTemporaryFileName(e.path().filename().string())) << e.path();

    // A link to a file not there yet makes the file.
    fs::create_symlink("real/later.csv", dir / "later.csv");
    WriteOutputFile(dir / "later.csv", "made");
    EXPECT_TRUE(IsLink(dir / "later.csv"));
    EXPECT_EQ(ReadBytes(dir / "real" / "later.csv"), "made");

    // A loop of links, and no name at all, are refused.
    fs::create_symlink(dir / "b", dir / "a");
    fs::create_symlink(dir / "a", dir / "b");
    EXPECT_THROW(WriteOutputFile(dir / "a", "x"), FileError);
    EXPECT_THROW(WriteOutputFile("", "x"), FileError);
    fs::remove_all(dir);
}

TEST(OutputFileTest, PipesAndDevicesAreWrittenThroughAndOtherThingsRefused) {
    char pattern[] = "/tmp/venquil-out-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;

    // A FIFO with its reader waiting gets the bytes and stays a FIFO.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const int reader = ::open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    WriteOutputFile(dir / "pipe", "calendar");
    char got[32] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 8);
    EXPECT_STREQ(got, "calendar");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));

    // A link to the null device: the device is written, the link stays as it was.
    fs::create_symlink("/dev/null", dir / "null");
    WriteOutputFile(dir / "null", "gone");
    EXPECT_TRUE(IsLink(dir / "null"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // A folder, a link to a folder and a socket are refused, and are left as they were.
    fs::create_directories(dir / "folder");
    fs::create_directory_symlink(dir / "folder", dir / "folder-link");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = (dir / "sock").string();
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sockPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const struct {
        const char* name;
        const char* reason;
    } refused[] = {{"folder", "it is a folder"},
                   {"folder-link", "it is a folder"},
                   {"sock", "it is a socket"}};
    for (const auto& c : refused) {
        try {
            WriteOutputFile(dir / c.name, "x");
            ADD_FAILURE() << c.name << " was written";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    ::close(sock);
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(IsLink(dir / "folder-link"));
    EXPECT_TRUE(fs::is_socket(dir / "sock"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    fs::remove_all(dir);
}

TEST(OutputFileTest, TemporaryFilesOfDeadWritersGoWithTheNextWriteAndNothingElse) {
    char pattern[] = "/tmp/venquil-out-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const std::string dead = std::to_string(DeadProcess());
    const std::string alive = std::to_string(::getppid());
    const std::vector<std::string> gone = {".year.pdf.venquil-tmp-" + dead + "-1",
                                           ".may.csv.venquil-tmp-" + dead + "-12"};
    const std::vector<std::string> kept = {
        ".year.pdf.venquil-tmp-" + alive + "-1",  // its writer is still at work
        "year.pdf.venquil-tmp-" + dead + "-1",    // not hidden: not one of ours
        ".year.pdf.venquil-tmp-" + dead + "-",    // no count
        ".year.pdf.venquil-tmp-" + dead + "-1x",  // more after the count
        ".year.pdf.venquil-tmp-x" + dead + "-1",  // no process id
        ".notes.txt",
    };
    for (const auto& name : gone) std::ofstream(dir / name) << "half";
    for (const auto& name : kept) std::ofstream(dir / name) << "keep";
    // A link of that name is no file of ours either.
    const std::string link = ".link.venquil-tmp-" + dead + "-3";
    fs::create_symlink(dir / ".notes.txt", dir / link);

    WriteOutputFile(dir / "out.ics", "cal");
    for (const auto& name : gone) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_EQ(ReadBytes(dir / name), "keep") << name;
    EXPECT_TRUE(IsLink(dir / link));
    EXPECT_EQ(ReadBytes(dir / "out.ics"), "cal");
    fs::remove_all(dir);
}

TEST_F(OutputPathTest, EveryWriterOfOutputFollowsTheOneRule) {
    ImportMay();
    const fs::path real = dir_ / "real";
    fs::create_directories(real);
    fs::create_directories(dir_ / "folder");
    struct Command {
        std::vector<std::string> args;
        std::string starts;  // how the written file begins
    };
    const std::vector<Command> commands = {
        {{"csv", "--month", "May 10"}, "Date,"},
        {{"ics", "--month", "May 10"}, "BEGIN:VCALENDAR"},
        {{"pdf", "--tax-year", "10-11", "--all"}, "%PDF"},
        {{"evidence", "--tax-year", "10-11"}, "%PDF"},
    };
    for (const Command& c : commands) {
        const std::string name = c.args[0];
        SCOPED_TRACE(name);
        auto with = [&](const std::string& out) {
            std::vector<std::string> args = c.args;
            args.push_back("-o");
            args.push_back(out);
            return Run(args);
        };

        // "-": the file on standard output, what was written said on standard error.
        const test::CliRun toStdout = with("-");
        EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
        EXPECT_EQ(toStdout.out.rfind(c.starts, 0), 0u) << toStdout.out.substr(0, 40);
        EXPECT_FALSE(fs::exists(fs::current_path() / "-"));
        EXPECT_EQ(toStdout.err.find("venquil-cli"), std::string::npos) << toStdout.err;

        // A link: its target gets the file.
        const fs::path target = real / name;
        std::ofstream(target) << "old";
        fs::create_symlink(target, dir_ / ("link-" + name));
        const test::CliRun viaLink = with((dir_ / ("link-" + name)).string());
        EXPECT_EQ(viaLink.exitCode, 0) << viaLink.err;
        EXPECT_TRUE(IsLink(dir_ / ("link-" + name)));
        EXPECT_EQ(ReadBytes(target).rfind(c.starts, 0), 0u);

        // A folder: refused, exit 1, nothing in it.
        const test::CliRun toFolder = with((dir_ / "folder").string());
        EXPECT_EQ(toFolder.exitCode, 1);
        EXPECT_NE(toFolder.err.find("it is a folder"), std::string::npos) << toFolder.err;
        EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
    }
}

TEST(TaxYearLabelTest, OnlyTwoYearsInARowMakeATaxYear) {
    const struct {
        const char* label;
        bool good;
    } cases[] = {{"10-11", true},  {"99-00", true},  {"00-01", true},  {"10-12", false},
                 {"10-10", false}, {"11-10", false}, {"00-99", false}, {"1011", false},
                 {"10-1", false},  {"10_11", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsTaxYearLabel(c.label), c.good) << c.label;
}

TEST(TaxYearLabelTest, TheDesktopProgramOffersAndOpensNoImpossibleYear) {
    test::SessionFixture f;
    const fs::path user = f.dir.path() / "User";
    for (const char* folder : {"10-12", "10-10", "09-10"}) fs::create_directories(user / folder);
    EXPECT_EQ(f.session->TaxYearLabels(), (std::vector<std::string>{"10-11", "09-10"}));
    EXPECT_THROW(f.session->LoadTaxYear("11-13"), std::invalid_argument);
    EXPECT_FALSE(fs::exists(user / "11-13"));
    EXPECT_EQ(f.session->Context().TaxYearLabel, "10-11");
}

TEST_F(OutputPathTest, ImpossibleTaxYearsAreUsageErrorsInEveryCommand) {
    ImportMay();
    const fs::path pdf = dir_ / "year.pdf";
    const std::vector<std::vector<std::string>> runs = {
        {"summary", "--tax-year", "10-12"},
        {"months", "--tax-year", "10-10"},
        {"csv", "--month", "May 10", "--tax-year", "10-12"},
        {"ics", "--tax-year", "10-12", "-o", (dir_ / "y.ics").string()},
        {"pdf", "--tax-year", "10-12", "--all", "--summary", "-o", pdf.string()},
        {"evidence", "--tax-year", "09-11", "-o", pdf.string()},
        {"import", (kFixtures / "june-turnround.txt").string(), "--tax-year", "10-12"},
        {"save-rosters", dir_.string(), "--tax-year", "10-12"},
        {"backup", "--tax-year", "10-12"},
        {"extract", (kFixtures / "june-turnround.txt").string(), "--tax-year", "10-12"},
    };
    for (const auto& args : runs) {
        const test::CliRun r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << args[0] << ": " << r.err;
        EXPECT_NE(r.err.find("like 10-11"), std::string::npos) << args[0] << ": " << r.err;
        EXPECT_EQ(r.out, "") << args[0];
    }
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_FALSE(fs::exists(dir_ / "y.ics"));
    EXPECT_FALSE(fs::exists(home_ / "User" / "10-12"));
    EXPECT_FALSE(fs::exists(home_ / "User" / "10-10"));

    // 99-00 is a year like any other.
    const test::CliRun turn = Run({"summary", "--tax-year", "99-00"});
    EXPECT_EQ(turn.exitCode, 0) << turn.err;
    EXPECT_NE(turn.out.find("April 99"), std::string::npos) << turn.out;
    EXPECT_NE(turn.out.find("March 00"), std::string::npos) << turn.out;
}

TEST_F(OutputPathTest, AStoredImpossibleTaxYearFallsBackToTodaysWithAWord) {
    std::ofstream(dir_ / "settings.ini") << "[Settings]\nTax Year=10-12\n";
    const test::CliRun r = Run({"summary"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("The stored tax year \"10-12\" is not a tax year"), std::string::npos)
        << r.err;
    // Twelve months and the total, April to March of one year.
    EXPECT_NE(r.out.find("April "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("March "), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(home_ / "User" / "10-12"));
}

TEST(LineEndTest, CarriageReturnsBesideALineEndMakeNoLines) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\r\nb", "a\r\nb"},
        {"a\nb", "a\r\nb"},
        {"a\r\r\nb", "a\r\nb"},            // CR CR LF: one line end
        {"a\r\r\n\r\r\nb", "a\r\n\r\nb"},  // ... and a blank line stays one
        {"a\n\nb", "a\r\n\r\nb"},          // LF LF: a blank line, as before
        {"a\r\n\r\nb", "a\r\n\r\nb"},      // CR LF CR LF: the same
        {"a\r\n\rb", "a\r\nb"},            // a CR after the line end
        {"a\rb", "a\r\nb"},                // a CR alone ends a line
        {"a\r\rb", "a\r\nb"},              // ... and so does a run of them
        {"a\r\r\n", "a\r\n"},
        {"", ""},
        {"\r\r\n", "\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormaliseLineEnds(c.in), c.out) << c.in;
}

TEST_F(OutputPathTest, ARosterSavedAgainWithExtraCarriageReturnsReadsAsTheOriginal) {
    const std::string original = ReadBytes(kFixtures / "may-worked-example.txt");
    std::string doubled;
    for (const char ch : original) {
        if (ch == '\n') doubled += '\r';
        doubled += ch;
    }
    std::ofstream(dir_ / "crcrlf.txt", std::ios::binary) << doubled;
    const test::CliRun want = Run({"extract", (kFixtures / "may-worked-example.txt").string()});
    ASSERT_EQ(want.exitCode, 0) << want.err;
    const test::CliRun got = Run({"extract", (dir_ / "crcrlf.txt").string()});
    EXPECT_EQ(got.exitCode, 0) << got.err;
    EXPECT_EQ(got.out, want.out);
}

TEST_F(OutputPathTest, ReadingCommandsSayNothingOfAMissingBackupFolder) {
    ImportMay();
    const fs::path missing = dir_ / "gone" / "backups";
    std::ofstream(dir_ / "settings.ini") << "[Options]\nBackupFolder=" << missing.string() << "\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"summary", "--tax-year", "10-11"},
          std::vector<std::string>{"csv", "--month", "May 10"},
          std::vector<std::string>{"ics", "--month", "May 10", "-o", (dir_ / "m.ics").string()}}) {
        const test::CliRun r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
        EXPECT_EQ(r.err.find("Backup"), std::string::npos) << args[0] << ": " << r.err;
    }
    // Nor is any backup folder made for them.
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
    EXPECT_FALSE(fs::exists(home_ / "Backup"));

    // The backup itself still tells, and backs up to the program folder's "Backup".
    const test::CliRun backup = Run({"backup", "--tax-year", "10-11"});
    EXPECT_EQ(backup.exitCode, 0) << backup.err;
    EXPECT_NE(backup.err.find("could not find your Backup Folder"), std::string::npos)
        << backup.err;
    EXPECT_TRUE(fs::exists(home_ / "Backup" / "Backup10-11" / "0510.ext"));
}

}  // namespace
}  // namespace venquil
