// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/calendar.h"
#include "app/settings.h"
#include "util/files.h"

using namespace venquil;
namespace fs = std::filesystem;
namespace keys = venquil::settings_keys;

namespace {

// One MessageBox call as the fake saw it, kept so a test can check the text, buttons, icon and
// title afterwards.
struct RecordedMessage {
    std::string text;
    Buttons buttons;
    Icon icon;
    std::string title;
};

// Prompts double for GetSettings. MessageBox calls are recorded and answered Ok, and every other
// prompt records a test failure, so a test fails if GetSettings ever asks for input, a correction
// or a station type, or beeps.
class RecordingPrompts : public Prompts {
public:
    std::vector<RecordedMessage> messages;

    Answer MessageBox(std::string_view text, Buttons buttons, Icon icon,
                      std::string_view title) override {
        // The views are copied into owned strings because the caller's text need not outlive the
        // call.
        messages.push_back({std::string(text), buttons, icon, std::string(title)});
        return Answer::Ok;
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view,
                                        std::string_view) override {
        // ADD_FAILURE marks the test failed but lets it run on; nullopt stands for a cancelled
        // box.
        ADD_FAILURE() << "GetSettings asks for no input";
        return std::nullopt;
    }
    CorrectionReply GetData(int, std::string_view, std::string_view, std::string_view) override {
        ADD_FAILURE() << "GetSettings asks for no correction";
        return {};
    }
    StationType AskStationType(std::string_view) override {
        ADD_FAILURE() << "GetSettings asks for no station type";
        return StationType::Cancel;
    }
    void Beep() override { ADD_FAILURE() << "GetSettings does not beep"; }
};

// A store whose reads of some keys fail outright, as an unreadable store would.
class FailingStore : public MemorySettingsStore {
public:
    // Keys whose Read throws, matched against the key asked for in any section.
    std::vector<std::string> failingKeys;

    std::optional<std::string> Read(std::string_view section, std::string_view key) const override {
        // The comparison is exact, so unlike the base store's lookup a key asked for in another
        // letter case does not fail.
        for (const auto& k : failingKeys)
            if (k == key) throw std::runtime_error("unreadable");
        // Every other key reads normally from the in-memory values.
        return MemorySettingsStore::Read(section, key);
    }
};

// Fixed clock for the log, so stamped log lines can be compared with literal text.
LogTime FixedTime() {
    return LogTime{2011, 3, 12, 14, 5, 33};
}

class SettingsTest : public ::testing::Test {
protected:
    // Each test gets its own new temporary folder as the program folder, so backup folders and the
    // log file land where TearDown removes them.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "venquil-settings-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the buffer and returns null on failure; the ASSERT
        // ends SetUp so no test runs against an unset folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        ctx.programFolder = folder;
        // Today is fixed so the computed defaults (last month, tax-year label) are the same on
        // every run, and the label set next is the one that today falls in.
        ctx.today = SerialFromYmd({2011, 1, 15});
        ctx.TaxYearLabel = "10-11";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(folder, ec);
    }

    // Gives empty text when the log file is missing, so tests can compare or search it without
    // checking that it exists.
    std::string LogText() const { return ReadWholeFile(folder / "VenquilLog.txt").value_or(""); }

    fs::path folder;
    ProgramContext ctx;
    MemorySettingsStore store;
    RecordingPrompts prompts;
    // Tests that check log output assign a new DiagnosticLog on the temporary folder and set
    // LogEnabled themselves.
    DiagnosticLog log{fs::path(), FixedTime};  // off unless a test turns it on
};

}  // namespace

// Sections and keys match whatever their letter case, so a write in another case replaces the
// value rather than adding a second one. Get falls back to its default only when the key is
// absent, not when it holds empty text.
TEST(SettingsStoreTest, KeysAndSectionsIgnoreLetterCase) {
    MemorySettingsStore store;
    store.Write("User", "Namecode", "ABCDE");
    EXPECT_EQ(store.Read("User", "NameCode"), "ABCDE");
    EXPECT_EQ(store.Read("user", "NAMECODE"), "ABCDE");
    store.Write("USER", "NameCode", "FGHIJ");  // replaces, does not add a second value
    EXPECT_EQ(store.Read("User", "namecode"), "FGHIJ");

    EXPECT_EQ(store.Read("Settings", "NameCode"), std::nullopt);
    EXPECT_EQ(store.Get("Settings", "Disclaimer", "False"), "False");
    store.Write("Settings", "Disclaimer", "");
    EXPECT_EQ(store.Get("Settings", "Disclaimer", "False"), "");  // an empty value is a value
}

// Flags and numbers are read by one rule each, whatever the call site: what the file may
// hold for them, and a value of another kind giving the default.
TEST(SettingsStoreTest, TypedReadsFollowTheTable) {
    // Each row stores one text in all three flags. True or false texts (1, -1, 0, any letter case,
    // surrounding spaces) give the same result for all three. Any other text gives each flag its
    // own default, so "yes", "" and "2" all give false, true, false.
    const struct {
        const char* stored;
        bool printHeader, backup, disclaimer;  // defaults: clear, set, clear
    } flags[] = {
        {"1", true, true, true},     {"0", false, false, false},     {"-1", true, true, true},
        {"True", true, true, true},  {"FALSE", false, false, false}, {" 1 ", true, true, true},
        {"yes", false, true, false}, {"", false, true, false},       {"2", false, true, false},
    };
    for (const auto& c : flags) {
        SCOPED_TRACE(c.stored);
        MemorySettingsStore store;
        // Each FlagSetting carries its own section and key, so this loop writes to Options and
        // Settings alike.
        for (const FlagSetting& s : {keys::kPrintHeader, keys::kBackup, keys::kDisclaimer})
            store.Write(s.section, s.key, c.stored);
        EXPECT_EQ(GetBool(store, keys::kPrintHeader), c.printHeader);
        EXPECT_EQ(GetBool(store, keys::kBackup), c.backup);
        EXPECT_EQ(GetBool(store, keys::kDisclaimer), c.disclaimer);
    }
    MemorySettingsStore empty;
    EXPECT_FALSE(GetBool(empty, keys::kPrintHeader));
    EXPECT_TRUE(GetBool(empty, keys::kBackup));
    EXPECT_FALSE(GetBool(empty, keys::kDisclaimer));
    EXPECT_EQ(GetInt(empty, keys::kTab), 2);
    // The third argument only replaces a bad stored value; with nothing stored, the key's own
    // default 2 is returned.
    EXPECT_EQ(GetInt(empty, keys::kTab, 3), 2) << "an absent value is no bad value";
    EXPECT_EQ(GetInt(empty, keys::kMainLeft), 1000);
    EXPECT_EQ(GetInt(empty, keys::kWindowState), 2);

    // Tab accepts only 1 to 3, so -15, 0 and 7 give its default 2, while MainLeft keeps any int.
    // Trailing text, empty text and a number too large for an int give both keys their defaults.
    const struct {
        const char* stored;
        int tab, left;  // defaults 2 (of 1 to 3) and 1000
    } numbers[] = {
        {"3", 3, 3}, {" 1 ", 1, 1},   {"-15", 2, -15}, {"0", 2, 0},
        {"7", 2, 7}, {"2a", 2, 1000}, {"", 2, 1000},   {"99999999999", 2, 1000},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.stored);
        MemorySettingsStore store;
        store.Write("Settings", "Tab", c.stored);
        store.Write("Settings", "MainLeft", c.stored);
        EXPECT_EQ(GetInt(store, keys::kTab), c.tab);
        EXPECT_EQ(GetInt(store, keys::kMainLeft), c.left);
    }
    MemorySettingsStore store;
    store.Write("Settings", "Tab", "x");
    // With an unreadable stored value, the fallback 3 given here wins over the key's default 2.
    EXPECT_EQ(GetInt(store, keys::kTab, 3), 3);

    // Written as the file has always held them.
    PutBool(store, keys::kDisclaimer, true);
    PutBool(store, keys::kBackup, false);
    PutBool(store, keys::kPrintHeader, true);
    PutInt(store, keys::kMainTop, -120);
    PutText(store, keys::kNewUrl, "http://x/");
    EXPECT_EQ(store.Read("Settings", "Disclaimer"), "True");
    EXPECT_EQ(store.Read("Options", "Backup"), "0");
    EXPECT_EQ(store.Read("Options", "PrintHeader"), "1");
    EXPECT_EQ(store.Read("Settings", "MainTop"), "-120");
    EXPECT_EQ(GetText(store, keys::kNewUrl), "http://x/");
    PutBool(store, keys::kDisclaimer, false);
    EXPECT_EQ(store.Read("Settings", "Disclaimer"), "False");
}

// The tax-year label and the month name are both computed from ctx.today: the month is the one
// before today's, with a trailing space, so April gives March. The last day of March still belongs
// to 10-11, and the first of April starts it.
TEST(SettingsStoreTest, ComputedDefaultsFollowTodayAndTheProgramFolder) {
    ProgramContext ctx;
    ctx.programFolder = "/opt/venquil";
    struct Case {
        Ymd today;
        const char* label;
        const char* month;
    };
    for (const Case& c :
         {Case{{2011, 1, 15}, "10-11", "December "}, Case{{2011, 3, 31}, "10-11", "February "},
          Case{{2010, 4, 1}, "10-11", "March "}, Case{{2010, 12, 31}, "10-11", "November "}}) {
        ctx.today = SerialFromYmd(c.today);
        SCOPED_TRACE(c.month);
        EXPECT_EQ(DefaultTaxYearLabel(ctx), c.label);
        EXPECT_EQ(DefaultMonthName(ctx), c.month);
        MemorySettingsStore empty;
        // GetSetting on an empty store returns the same computed values, as text.
        EXPECT_EQ(GetSetting(empty, keys::kTaxYear, ctx), c.label);
        EXPECT_EQ(GetSetting(empty, keys::kSMonth, ctx), c.month);
    }
    MemorySettingsStore empty;
    EXPECT_EQ(GetSetting(empty, keys::kBackupFolder, ctx), "/opt/venquil/Backup");
    EXPECT_EQ(GetSetting(empty, keys::kNewUrl, ctx),
              "https://www.venquil.co.uk/currentstatements.php");
    // Non-text keys come back in their stored text form: a flag as 1, a number in decimal.
    EXPECT_EQ(GetSetting(empty, keys::kTab, ctx), "2");
    EXPECT_EQ(GetSetting(empty, keys::kBackup, ctx), "1");
    EXPECT_EQ(GetSetting(empty, keys::kMainWidth, ctx), "6500");

    MemorySettingsStore stored;
    // Here too lookup ignores letter case, and a stored value wins over the computed default.
    stored.Write("options", "backupfolder", "/mnt/usb");
    EXPECT_EQ(GetSetting(stored, keys::kBackupFolder, ctx), "/mnt/usb");
}

// With nothing stored, the month becomes the one before today's within the tax year, StartTab is
// reset from 3 to its default 2, and the missing backup folder under the program folder is made
// without any message.
TEST_F(SettingsTest, FirstRunTakesLastMonthAndCreatesTheBackupFolderSilently) {
    ctx.TaxYearLabel = DefaultTaxYearLabel(ctx);
    ctx.StartTab = 3;
    GetSettings(ctx, store, prompts, log, false);

    EXPECT_EQ(ctx.TaxYearLabel, "10-11");
    EXPECT_EQ(ctx.CurrentMonthName, "December ");
    EXPECT_EQ(ctx.CurrentMonth, 12);
    // CurrentYearText is the two-digit year the month falls in: December of 10-11 lies in 10.
    EXPECT_EQ(ctx.CurrentYearText, "10");
    EXPECT_EQ(ctx.CurrentYear, 10);
    EXPECT_EQ(ctx.CurrentMonthYear, "December 10");
    EXPECT_EQ(ctx.StartTab, 2);
    EXPECT_EQ(ctx.strURL, kDefaultStatementsUrl);
    EXPECT_EQ(ctx.strBackup, (folder / "Backup").string());
    EXPECT_TRUE(fs::is_directory(folder / "Backup"));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(fs::exists(folder / "VenquilLog.txt")) << "the log is off";
}

// The month's year comes from the tax-year label: April to December take its first half and
// January to March its second, so February in 10-11 gives 11 and January in 99-00 gives 00. Stored
// names match whatever their case and spacing, and come out in title case with one trailing space.
TEST_F(SettingsTest, StoredMonthTakesItsYearFromTheTaxYear) {
    struct Case {
        const char* stored;
        const char* label;
        int month;
        const char* name;
        const char* yearText;
        const char* monthYear;
    };
    for (const Case& c : {
             Case{"February ", "10-11", 2, "February ", "11", "February 11"},
             Case{"April ", "10-11", 4, "April ", "10", "April 10"},
             Case{"March ", "10-11", 3, "March ", "11", "March 11"},
             Case{"December ", "99-00", 12, "December ", "99", "December 99"},
             Case{"January ", "99-00", 1, "January ", "00", "January 00"},
             Case{"July", "12-13", 7, "July ", "12", "July 12"},  // space lost
             Case{"SEPTEMBER  ", "12-13", 9, "September ", "12", "September 12"},
         }) {
        SCOPED_TRACE(c.stored);
        // Each case copies the fixture context so that it starts from the same state. It also
        // stores an existing backup folder, so no message is raised.
        ProgramContext fresh = ctx;
        fresh.TaxYearLabel = c.label;
        MemorySettingsStore s;
        s.Write("Settings", "SMonth", c.stored);
        s.Write("Options", "BackupFolder", folder.string());
        GetSettings(fresh, s, prompts, log, false);
        EXPECT_EQ(fresh.CurrentMonth, c.month);
        EXPECT_EQ(fresh.CurrentMonthName, c.name);
        EXPECT_EQ(fresh.CurrentYearText, c.yearText);
        EXPECT_EQ(fresh.CurrentYear, std::stoi(c.yearText));
        EXPECT_EQ(fresh.CurrentMonthYear, c.monthYear);
    }
    EXPECT_TRUE(prompts.messages.empty());
}

// A month name that is no month and a Tab outside 1 to 3 leave the current month and StartTab as
// they were, instead of resetting them to defaults.
TEST_F(SettingsTest, UnreadableValuesLeaveTheirFieldsAsTheyWere) {
    // Month 6 in year 10, from which the name June and the text June 10 follow.
    SetCurrentMonth(ctx, 6, 10);
    ctx.StartTab = 3;
    ctx.strURL = "http://old";
    for (const char* tab : {"x", "7", "0", "2a", ""}) {
        SCOPED_TRACE(tab);
        MemorySettingsStore s;
        s.Write("Settings", "SMonth", "Smarch ");
        s.Write("Settings", "Tab", tab);
        s.Write("Options", "BackupFolder", folder.string());
        ProgramContext c = ctx;
        GetSettings(c, s, prompts, log, false);
        EXPECT_EQ(c.CurrentMonth, 6);
        EXPECT_EQ(c.CurrentMonthName, "June ");
        EXPECT_EQ(c.CurrentYearText, "10");
        EXPECT_EQ(c.CurrentMonthYear, "June 10");
        EXPECT_EQ(c.StartTab, 3);
        EXPECT_EQ(c.strBackup, folder.string());
    }

    // A store that fails on some keys: those steps are skipped, the others still run.
    FailingStore failing;
    // Reads of SMonth and newURL throw. Those steps are skipped, leaving the month and the URL as
    // they were, while Tab " 1 " is still applied and the backup folder is still checked.
    failing.failingKeys = {"SMonth", "newURL"};
    failing.Write("Settings", "Tab", " 1 ");
    failing.Write("Options", "BackupFolder", folder.string());
    GetSettings(ctx, failing, prompts, log, false);
    EXPECT_EQ(ctx.CurrentMonthName, "June ");
    EXPECT_EQ(ctx.CurrentMonth, 6);
    EXPECT_EQ(ctx.StartTab, 1);
    EXPECT_EQ(ctx.strURL, "http://old");
    EXPECT_EQ(ctx.strBackup, folder.string());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(SettingsTest, OptionsOnlyKeepsTheMonthAndTabFromTheRoster) {
    SetCurrentMonth(ctx, 5, 10);
    ctx.StartTab = 2;
    store.Write("Settings", "SMonth", "February ");
    store.Write("Settings", "Tab", "3");
    store.Write("Options", "newURL", "https://crew.example/statements");
    store.Write("Options", "BackupFolder", folder.string());

    // The true argument keeps the month and tab already in ctx even though the store holds others;
    // the URL and the backup folder are still loaded.
    GetSettings(ctx, store, prompts, log, true);

    EXPECT_EQ(ctx.CurrentMonthYear, "May 10");
    EXPECT_EQ(ctx.CurrentMonth, 5);
    EXPECT_EQ(ctx.StartTab, 2);
    EXPECT_EQ(ctx.strURL, "https://crew.example/statements");
    EXPECT_EQ(ctx.strBackup, folder.string());
    EXPECT_TRUE(prompts.messages.empty());
}

// The parent exists, so the missing folder is made. The log shows each line quoted, stamped and
// ended with CRLF, one line per value loaded, plus a warning about the missing folder even though
// it is then created.
TEST_F(SettingsTest, MissingBackupFolderIsCreatedOneLevelDeep) {
    log = DiagnosticLog(folder, FixedTime);
    log.LogEnabled = true;
    const std::string wanted = (folder / "MyBackups").string();
    store.Write("Options", "BackupFolder", wanted);
    store.Write("Options", "newURL", "http://u");

    GetSettings(ctx, store, prompts, log, true);

    EXPECT_EQ(ctx.strBackup, wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(LogText(),
              "\"12/03/2011 14:05:33: [GetSettings] variable 'strURL' loaded from registry as "
              "http://u\"\r\n"
              "\"12/03/2011 14:05:33: [GetSettings] variable 'strBackup' loaded from registry as " +
                  wanted + "\"\r\n" +
                  "\"12/03/2011 14:05:33: [GetSettings] WARNING 'strBackup' folder does not "
                  "exist! Folder name is: " +
                  wanted + "\"\r\n");
}

// The parent does not exist, so creation fails. strBackup becomes the program folder's Backup
// folder, which is created, and one plain Ok message names it.
TEST_F(SettingsTest, BackupFolderThatCannotBeMadeFallsBackForThisRunOnly) {
    log = DiagnosticLog(folder, FixedTime);
    log.LogEnabled = true;
    // The parent is missing (a drive that is gone), so one level of creation cannot help.
    const std::string gone = (folder / "NoSuchDrive" / "Backups").string();
    store.Write("Options", "BackupFolder", gone);

    GetSettings(ctx, store, prompts, log, false);

    const std::string fallback = (folder / "Backup").string();
    EXPECT_EQ(ctx.strBackup, fallback);
    EXPECT_TRUE(fs::is_directory(fallback));
    EXPECT_FALSE(fs::exists(folder / "NoSuchDrive"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "Venquil could not find your Backup Folder.  Backups will be saved to " + fallback);
    EXPECT_EQ(prompts.messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(prompts.messages[0].icon, Icon::None);
    EXPECT_EQ(prompts.messages[0].title, "");
    // The store keeps the unreachable path, so the next run tries it again.
    EXPECT_EQ(store.Read("Options", "BackupFolder"), gone);
    EXPECT_NE(LogText().find("WARNING 'strBackup' folder does not exist! Folder name is: " + gone +
                             "\"\r\n"),
              std::string::npos);

    // The fallback already existing changes nothing about the message.
    RecordingPrompts again;
    // A second run shows the same message, though Backup now exists from the first.
    ProgramContext next = ctx;
    GetSettings(next, store, again, log, false);
    ASSERT_EQ(again.messages.size(), 1u);
    EXPECT_EQ(again.messages[0].text, prompts.messages[0].text);
}

// A path naming a regular file counts as no folder and gets the same fallback and one message.
TEST_F(SettingsTest, BackupPathNamingAFileIsNotAFolder) {
    const fs::path file = folder / "notafolder";
    WriteFileAtomic(file, "x");
    store.Write("Options", "BackupFolder", file.string());
    GetSettings(ctx, store, prompts, log, true);
    EXPECT_EQ(ctx.strBackup, (folder / "Backup").string());
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(SettingsTest, LogThatCannotBeWrittenDoesNotStopGetSettings) {
    // The log's parent folder does not exist, so WriteLog throws; the rest of the test shows
    // GetSettings still finishes all its steps.
    log = DiagnosticLog(folder / "missing" / "folder", FixedTime);
    log.LogEnabled = true;
    EXPECT_THROW(log.WriteLog("x"), std::runtime_error);

    store.Write("Settings", "SMonth", "February ");
    GetSettings(ctx, store, prompts, log, false);
    EXPECT_EQ(ctx.CurrentMonthYear, "February 11");
    EXPECT_EQ(ctx.strBackup, (folder / "Backup").string());
    EXPECT_TRUE(fs::is_directory(folder / "Backup"));
}

TEST_F(SettingsTest, LogLinesAreQuotedStampedAndAppended) {
    LogTime t{2011, 4, 5, 9, 7, 3};
    // The clock lambda captures t by reference, so reassigning t changes the stamp on the next
    // line.
    DiagnosticLog on(folder, [&] { return t; });
    on.LogEnabled = true;
    on.WriteLog("first");
    t = LogTime{2011, 12, 31, 23, 59, 59};
    on.WriteLog("\xA3 second");  // Windows-1252 bytes go through untouched
    EXPECT_EQ(LogText(),
              "\"05/04/2011 09:07:03: first\"\r\n"
              "\"31/12/2011 23:59:59: \xA3 second\"\r\n");
    EXPECT_EQ(on.LogPath(), folder / "VenquilLog.txt");

    fs::remove(folder / "VenquilLog.txt");
    // A log that was never turned on writes nothing, neither directly nor through GetSettings.
    DiagnosticLog off(folder, FixedTime);
    off.WriteLog("nothing");
    GetSettings(ctx, store, prompts, off, false);
    EXPECT_FALSE(fs::exists(folder / "VenquilLog.txt"));
}

TEST_F(SettingsTest, LogSwitchComesFromTheEnvironment) {
    // The value is copied because the pointer getenv returns may not survive later setenv calls;
    // the variable is process-wide, so the test puts it back at the end.
    const char* saved = std::getenv("VENQUIL_LOG");
    const std::string savedValue = saved ? saved : "";

    unsetenv("VENQUIL_LOG");
    EXPECT_FALSE(DiagnosticLog::FromEnvironment(folder).LogEnabled);
    // Only the exact text 1 turns logging on: 0, empty, true and 11 all leave it off.
    for (const char* value : {"0", "", "true", "11"}) {
        setenv("VENQUIL_LOG", value, 1);
        EXPECT_FALSE(DiagnosticLog::FromEnvironment(folder).LogEnabled) << value;
    }
    setenv("VENQUIL_LOG", "1", 1);
    DiagnosticLog fromEnv = DiagnosticLog::FromEnvironment(folder);
    EXPECT_TRUE(fromEnv.LogEnabled);
    fromEnv.WriteLog("on");
    EXPECT_NE(LogText().find(": on\"\r\n"), std::string::npos);

    if (saved)
        setenv("VENQUIL_LOG", savedValue.c_str(), 1);
    else
        unsetenv("VENQUIL_LOG");
}
