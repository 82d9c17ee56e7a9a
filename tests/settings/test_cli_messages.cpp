// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What venquil-cli shows the user: roster text in the terminal's character set, invalid
// fields named by file and month, and a settings file that cannot be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The CLI's edge is no library of its own; its one source file is compiled into this test.
#include "cli/cli_prompts.cpp"

extern char** environ;

namespace venquil::cli {
namespace {

namespace fs = std::filesystem;

TEST(ForTerminalTest, ConvertsToTheTerminalsCharacterSet) {
    using enum TerminalCharset;
    const struct {
        const char* name;
        std::string text;
        std::string utf8, latin1, ascii;
    } cases[] = {
        {"Windows-1252 letter", "NB\xD6", "NB\xC3\x96", "NB\xD6", "NB?"},
        {"Windows-1252 only", "\x80 \x96", "\xE2\x82\xAC \xE2\x80\x93", "? ?", "? ?"},
        {"unassigned byte", "a\x81z", "a\xEF\xBF\xBDz", "a?z", "a?z"},
        {"UTF-8 file name", "/home/j\xC3\xBCrgen/\xE2\x82\xAC", "/home/j\xC3\xBCrgen/\xE2\x82\xAC",
         "/home/j\xFCrgen/?", "/home/j?rgen/?"},
        {"overlong form is no UTF-8", "\xC0\xAF", "\xC3\x80\xC2\xAF", "\xC0\xAF", "??"},
        {"line breaks", "a\r\nb\rc\n", "a\nb\nc\n", "a\nb\nc\n", "a\nb\nc\n"},
        {"ASCII", "Row 1, Dep.", "Row 1, Dep.", "Row 1, Dep.", "Row 1, Dep."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ForTerminal(c.text, Utf8), c.utf8);
        EXPECT_EQ(ForTerminal(c.text, Latin1), c.latin1);
        EXPECT_EQ(ForTerminal(c.text, Ascii), c.ascii);
        // Converting what was converted already changes nothing.
        EXPECT_EQ(ForTerminal(c.utf8, Utf8), c.utf8);
    }

    EXPECT_EQ(CharsetOfCodeset("UTF-8"), Utf8);
    EXPECT_EQ(CharsetOfCodeset("utf8"), Utf8);
    EXPECT_EQ(CharsetOfCodeset("ISO-8859-1"), Latin1);
    EXPECT_EQ(CharsetOfCodeset("ANSI_X3.4-1968"), Ascii);  // the C locale
    EXPECT_EQ(CharsetOfCodeset("ISO-8859-15"), Ascii);     // differs from Latin-1 in eight places
    EXPECT_EQ(CharsetOfCodeset(""), Ascii);
}

TEST(CliCorrectorTest, InvalidFieldsNameTheRosterFileAndMonth) {
    CliAnswers answers;
    StationTables tables;
    CliCorrector corrector(answers, tables, true);
    corrector.context = "inbox";
    TextGrid grid(3, kExtractCols);
    grid.Cell(1, kColDep) = "25xx";
    grid.Cell(2, kColTo) = "XY";

    EXPECT_EQ(corrector.Correct(grid, 1, kColDep, ""), CorrectionOutcome::Skipped);
    corrector.SetRoster("inbox/roster-june-2012.txt", "June 12");
    EXPECT_EQ(corrector.Correct(grid, 2, kColTo, ""), CorrectionOutcome::Skipped);
    ASSERT_EQ(corrector.Invalid().size(), 2u);
    EXPECT_EQ(corrector.Invalid()[0], "Row 1, Dep.: \"25xx\" is invalid");
    EXPECT_EQ(corrector.Invalid()[1],
              "inbox/roster-june-2012.txt, June 12, row 2, To: \"XY\" is invalid");
    try {
        corrector.ValidationFinished();
        FAIL() << "invalid fields end the import";
    } catch (const CliStop& stop) {
        EXPECT_EQ(stop.code, 3);
        const std::string message = stop.what();
        EXPECT_EQ(message.rfind("inbox:\n", 0), 0u) << message;
        EXPECT_NE(message.find("\ninbox/roster-june-2012.txt, June 12, row 2, To: \"XY\""),
                  std::string::npos)
            << message;
    }
}

// venquil-cli itself, run as a user would with the locale in the environment.
class CliMessagesTest : public ::testing::Test {
protected:
    struct Run {
        int exitCode = -1;
        std::string out, err;
    };

    static fs::path Fixtures() {
        return fs::path(__FILE__).parent_path().parent_path() / "fixtures" / "cli";
    }
    static std::string Bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "venquil-climsg-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        home_ = dir_ / "home";
        fs::copy(Fixtures() / "home", home_);
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "VENQUIL_SETTINGS"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
            unsetenv(name);
        }
        setenv("VENQUIL_SETTINGS", (dir_ / "settings.ini").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // venquil-cli is built beside this test.
    Run Cli(std::vector<std::string> args) {
        std::error_code ec;
        const fs::path cli = fs::read_symlink("/proc/self/exe", ec).parent_path() / "venquil-cli";
        args.insert(args.begin(), {cli.string(), "--home", home_.string()});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        Run run;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << cli << "; build venquil-cli first";
            return run;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = Bytes(out);
        run.err = Bytes(err);
        return run;
    }

    fs::path dir_, home_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A station code with a Windows-1252 letter, on terminals of three kinds.
TEST_F(CliMessagesTest, RosterTextIsShownInTheLocalesCharacterSet) {
    std::string roster = Bytes(Fixtures() / "may-unknown-station.txt");
    for (size_t at; (at = roster.find("XYZ")) != std::string::npos;)
        roster.replace(at, 3, "NB\xD6");
    const fs::path file = dir_ / "may.txt";
    std::ofstream(file, std::ios::binary) << roster;

    const struct {
        const char* variable;
        const char* locale;
        const char* code;
    } cases[] = {
        {"LC_ALL", "C.UTF-8", "NB\xC3\x96"},
        {"LC_ALL", "C", "NB?"},
        {"LANG", "xx_YY.UTF-8", "NB\xC3\x96"},  // named but not installed
    };
    std::string schedule;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.locale);
        setenv(c.variable, c.locale, 1);
        const Run extract = Cli({"extract", file.string(), "--unknown-station", "shorthaul"});
        EXPECT_EQ(extract.exitCode, 0) << extract.err;
        EXPECT_EQ(extract.out, "10/MAY/10\t0700\tLHR\t0800\t" + std::string(c.code) + "\t1000\n" +
                                   "10/MAY/10\t0701\t" + c.code + "\t1100\tLHR\t1300\n");

        const Run invalid = Cli({"extract", file.string()});
        EXPECT_EQ(invalid.exitCode, 3);
        EXPECT_EQ(invalid.err, "Row 1, To: \"" + std::string(c.code) +
                                   "\" is invalid\nRow 2, From: \"" + c.code + "\" is invalid\n");

        // The CSV is a file format: the same bytes as the Export file, whatever the terminal.
        const Run csv = Cli({"schedule", file.string(), "--unknown-station", "shorthaul"});
        EXPECT_EQ(csv.exitCode, 0) << csv.err;
        EXPECT_NE(csv.out.find(",NB\xD6,"), std::string::npos) << csv.out;
        if (schedule.empty()) schedule = csv.out;
        EXPECT_EQ(csv.out, schedule);
        unsetenv(c.variable);
    }
}

// A damaged settings file is reported, and its stored tax year is not silently taken to
// be today's: a command that needs it stops until --tax-year is given.
TEST_F(CliMessagesTest, DamagedSettingsFileIsReportedAndItsTaxYearNotGuessed) {
    const fs::path settings = dir_ / "settings.ini";
    const std::string damaged = "[Settings]\nTax Year=10-11\n" + std::string(512, '\0');
    std::ofstream(settings, std::ios::binary) << damaged;
    fs::create_directories(home_ / "User");

    const Run refused = Cli({"months"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(settings.string()), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--tax-year"), std::string::npos) << refused.err;
    EXPECT_TRUE(refused.out.empty()) << refused.out;
    EXPECT_TRUE(fs::is_empty(home_ / "User")) << "no tax-year folder is made";

    const Run given = Cli({"months", "--tax-year", "10-11"});
    EXPECT_EQ(given.exitCode, 0) << given.err;
    EXPECT_NE(given.err.find(settings.string()), std::string::npos) << given.err;

    // An import files each roster by its own month, so it goes ahead, with the warning.
    const fs::path roster = dir_ / "may.txt";
    fs::copy_file(Fixtures() / "may-worked-example.txt", roster);
    const Run imported = Cli({"import", roster.string()});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_NE(imported.err.find(settings.string()), std::string::npos) << imported.err;
    EXPECT_TRUE(fs::is_directory(home_ / "User" / "10-11"));
    // Whatever the commands wrote to the settings, the damaged file was kept first.
    if (Bytes(settings) != damaged) {
        EXPECT_EQ(Bytes(settings.string() + ".damaged"), damaged);
    }
}

// The exit-3 message of a folder import says which file of the folder, and which month.
TEST_F(CliMessagesTest, FolderImportNamesTheFileAndMonthOfAnInvalidField) {
    const fs::path inbox = dir_ / "inbox";
    fs::create_directories(inbox);
    fs::create_directories(home_ / "User");
    fs::copy_file(Fixtures() / "may-invalid-time.txt", inbox / "roster-may.txt");

    const Run run = Cli({"import", inbox.string(), "--tax-year", "10-11"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("roster-may.txt, May 10, row 1, Dep.: \"2500\" is invalid"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("roster-may.txt, May 10, row 2, Arr.: \"1960\" is invalid"),
              std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace venquil::cli
