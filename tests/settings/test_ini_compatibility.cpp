// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings store against QSettings, through which earlier versions of the desktop program
// kept the same file: what either writes the other reads, the same writes give the same
// bytes, what the store does not know survives, the files QSettings wrote read as they were
// meant, and a file that is no INI at all gives the defaults in both.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLockFile>
#include <QRect>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/ini_settings_store.h"
#include "older_venquil.h"

using namespace venquil;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

class IniCompatibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "venquil-inicompat-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "Venquil.ini";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    static std::string Bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    QString QtName() const { return QString::fromStdString(file.string()); }

    fs::path folder;
    fs::path file;
};

// Values that need escaping, quoting or a character set, as Windows-1252 bytes.
const std::vector<std::pair<const char*, std::string>> kAwkwardValues = {
    {"empty", ""},
    {"leading and trailing spaces", "  both ends  "},
    {"trailing space of a month name", "February "},
    {"only spaces", "   "},
    {"comma, as in a list", "a, b,c"},
    {"semicolon, as a comment", "x;y ; z"},
    {"equals", "k=v=w"},
    {"quotes", "say \"hi\" \"\""},
    {"backslashes", "C:\\Users\\crew\\"},
    {"escape look-alikes", "\\n \\x41 %41 %U0041"},
    {"control characters",
     "tab\there\x01"
     "A9\x1f"
     "f\x7f"},
    {"line breaks", "one\r\ntwo\nthree\r"},
    {"at sign", "@home"},
    {"two at signs", "@@"},
    {"Qt's own markers", "@ByteArray(x)"},
    {"Windows-1252 letters",
     "\xA3"
     "100 \x80 \xE9t\xE9 \x96 \x9F \xFF"},
    {"unassigned Windows-1252 bytes", "\x81\x8D\x8F\x90\x9D"},
    {"brackets and hash", "[Section] #not a comment"},
    {"URL with query", "https://crew.example/a?b=c;d&e=f,g"},
    {"NUL byte", "a\0b"s},
};

// Names with characters a key cannot hold as they are.
const std::vector<std::pair<std::string, std::string>> kAwkwardNames = {
    {"Settings", "Tax Year"}, {"Options", "a;b=c,d"}, {"My Section", "100%"},
    {"Caf\xE9", "na\xEFve"},  {"General", "key"},     {"Options", "UpdateKey"},
};

TEST_F(IniCompatibilityTest, EachReadsWhatTheOtherWrote) {
    {
        IniSettingsStore cli(file);
        for (const auto& [name, value] : kAwkwardValues) cli.Write("Awkward", name, value);
        for (const auto& [section, key] : kAwkwardNames)
            cli.Write(section, key, section + "|" + key);
    }
    {
        older::Settings desktop(file);
        EXPECT_FALSE(desktop.Damaged());
        for (const auto& [name, value] : kAwkwardValues)
            EXPECT_EQ(desktop.Read("Awkward", name), value) << name;
        for (const auto& [section, key] : kAwkwardNames)
            EXPECT_EQ(desktop.Read(section, key), section + "|" + key) << section << "/" << key;
    }

    // Another name: QSettings keeps what it read of a file by its name.
    file = folder / "written-by-qt.ini";
    {
        older::Settings desktop(file);
        for (const auto& [name, value] : kAwkwardValues) desktop.Write("Awkward", name, value);
        for (const auto& [section, key] : kAwkwardNames)
            desktop.Write(section, key, section + "|" + key);
    }
    IniSettingsStore cli(file);
    EXPECT_EQ(cli.LoadProblem(), std::nullopt);
    for (const auto& [name, value] : kAwkwardValues)
        EXPECT_EQ(cli.Read("Awkward", name), value) << name;
    for (const auto& [section, key] : kAwkwardNames)
        EXPECT_EQ(cli.Read(section, key), section + "|" + key) << section << "/" << key;
}

// The store writes the bytes QSettings writes for the same changes, so a file does not change
// its look with the version that wrote it last.
TEST_F(IniCompatibilityTest, TheSameWritesGiveTheSameFile) {
    const fs::path qtFile = folder / "qt.ini";
    const fs::path iniFile = folder / "ini.ini";
    const std::string start =
        "; kept by hand\r\n[User]\r\nNamecode=ABCDE\r\n[options]\r\nbackupfolder = /mnt/usb \r\n"
        "[Settings]\r\nTax%20Year=09-10\r\n";
    std::ofstream(qtFile, std::ios::binary) << start;
    std::ofstream(iniFile, std::ios::binary) << start;
    older::Settings desktop(qtFile);
    IniSettingsStore cli(iniFile);
    auto both = [&](const std::string& section, const std::string& key, const std::string& value) {
        desktop.Write(section, key, value);
        cli.Write(section, key, value);
        EXPECT_EQ(Bytes(iniFile), Bytes(qtFile)) << "after " << section << "/" << key;
    };
    both("Settings", "Tax Year", "10-11");
    both("USER", "NameCode", "FGHIJ");
    both("Options", "BackupFolder", "/srv/backups");
    both("Options", "newURL", "https://crew.example/a?b=c;d");
    for (const auto& [name, value] : kAwkwardValues) both("Awkward", name, value);
    for (const auto& [section, key] : kAwkwardNames) both(section, key, "v");
}

// Keys, sections and kinds of value that Venquil does not use come back as QSettings
// wrote them after the store has written the file.
TEST_F(IniCompatibilityTest, WhatTheStoreDoesNotKnowIsKept) {
    const QVariantMap others = {
        {"topLevel", QString("at the top")},
        {"General/inGeneral", QString("in a section named General")},
        {"Window/geometry", QRect(10, 20, 300, 400)},
        {"Window/state", QByteArray("\x01\x02 state\xff", 10)},
        {"Window/list", QStringList{"one", "two, three", ""}},
        {"Window/number", 42},
        {"Window/flag", true},
        {"Deep/nested/key", QString("two levels")},
        {"User/Rank", QString("SFO")},
        {"Recent/file", QString("/home/crew/a, b.txt")},
    };
    {
        QSettings plain(QtName(), QSettings::IniFormat);
        for (auto it = others.begin(); it != others.end(); ++it)
            plain.setValue(it.key(), it.value());
        plain.sync();
        ASSERT_EQ(plain.status(), QSettings::NoError);
    }
    // As QSettings has them now (in this process they come from its cache, not the file).
    QVariantMap before;
    {
        QSettings plain(QtName(), QSettings::IniFormat);
        for (const QString& key : plain.allKeys()) before[key] = plain.value(key);
    }
    ASSERT_EQ(before.size(), others.size());
    {
        IniSettingsStore cli(file);
        EXPECT_EQ(cli.Read("User", "Rank"), "SFO");
        EXPECT_EQ(cli.Read("Window", "list"), "") << "a list is no text";
        cli.Write("User", "NameCode", "ABCDE");
        cli.Write("Window", "number", "43");
    }
    QSettings after(QtName(), QSettings::IniFormat);
    EXPECT_EQ(after.status(), QSettings::NoError);
    EXPECT_EQ(after.value("User/NameCode").toString(), "ABCDE");
    EXPECT_EQ(after.value("Window/number").toString(), "43");
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (it.key() == "Window/number") continue;
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(after.value("Window/geometry").toRect(), QRect(10, 20, 300, 400));
    EXPECT_EQ(after.allKeys().size(), others.size() + 1);
}

// Files written by hand or by other programs: the store sees the values QSettings sees, or
// refuses the file as earlier versions did.
TEST_F(IniCompatibilityTest, HandWrittenFilesReadAlike) {
    const std::vector<std::pair<const char*, std::string>> files = {
        {"CR LF, comments, spaces",
         "; note\r\n[Settings]\r\n  Tab = 3 \r\nSMonth=May ; the month\r\n"},
        {"byte order mark", "\xEF\xBB\xBF[Settings]\nTab=1\n"},
        {"quoted with commas", "[Options]\nnewURL=\"http://x/?a=1,b=2\"\nBackup=\"1\" \n"},
        {"unquoted list", "[Options]\nnewURL=http://x/?a=1,b=2\n"},
        {"blanks after a quoted part", "[Settings]\nTab=\" 2\"m \nSMonth=\"May\"\t\n"},
        {"quotes inside", "[User]\nFirstName=Jo \"JJ\" Smith\nLastName=\"O\"Neil\n"},
        {"escapes", "[User]\nFirstName=\\x41\\102\\tC\\q\\\\\nLastName=a\\\n  b\n"},
        {"percent names",
         "[My%20Section]\nna%EFve=1\n[Settings]\nTax%20Year=10-11\nTax Year=11-12\n"},
        {"repeated sections and keys",
         "[User]\nRank=A\n[Settings]\nTab=2\n[User]\nRank=B\nRank=C\n"},
        {"two spellings", "[user]\nRank=lower\n[User]\nRANK=upper\n"},
        {"General sections", "top=1\n[General]\nalso=2\n[%General]\nRank=3\n"},
        {"UTF-8 and bad bytes",
         "[User]\nLastName=M\xC3\xBCller \xE2\x82\xAC\nFirstName=\xFF\xC3(\xE4\xB8\n"},
        {"no equals sign", "[Settings]\njust words\nTab=3\n"},
        {"empty value and section", "[Settings]\nTab=\n[]\nx=1\n"},
        {"unclosed quote", "[User]\nRank=\"SFO\nTab=1\n"},
        {"at values", "[User]\nRank=@@SFO\nFirstName=@String(Jo)\nLastName=@Invalid()\nA=@foo\n"},
        {"section cut short", "[Settings]\nTab=3\n[Us"},
        {"keys outside any section", "Tab=3\n"},
        {"JSON", "{\"Settings\": {\"Tab\": 3}}\n"},
        {"NUL bytes", "[Settings]\nTab=3\n" + std::string(64, '\0')},
    };
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"Settings", "Tab"},        {"Settings", "SMonth"}, {"Settings", "Tax Year"},
        {"Options", "newURL"},      {"Options", "Backup"},  {"User", "FirstName"},
        {"User", "LastName"},       {"User", "Rank"},       {"User", "A"},
        {"My Section", "na\xEFve"}, {"General", "Rank"},    {"General", "also"},
    };
    int n = 0;
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        // A file of its own each time: QSettings caches what it read of a file by name.
        const fs::path path = folder / ("case-" + std::to_string(++n) + ".ini");
        std::ofstream(path, std::ios::binary) << text;
        older::Settings desktop(path);
        IniSettingsStore cli(path);
        const bool damaged = desktop.Damaged();
        ASSERT_EQ(cli.LoadProblem().has_value(), damaged);
        for (const auto& [section, key] : keys) {
            const auto expected = damaged ? std::nullopt : desktop.Read(section, key);
            EXPECT_EQ(cli.Read(section, key), expected) << section << "/" << key;
        }
    }
}

TEST_F(IniCompatibilityTest, BinaryGarbageGivesTheDefaultsInBoth) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string bytes(64 + random() % 2000, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        if (round % 2) bytes = "[Settings]\nTab=3\n" + bytes;  // good lines first
        const fs::path path = folder / ("garbage-" + std::to_string(round) + ".ini");
        std::ofstream(path, std::ios::binary) << bytes;

        IniSettingsStore cli(path);
        older::Settings desktop(path);
        const bool damaged = desktop.Damaged();
        EXPECT_EQ(cli.LoadProblem().has_value(), damaged);
        EXPECT_EQ(cli.Read("Settings", "Tab"),
                  damaged ? std::nullopt : desktop.Read("Settings", "Tab"));
        EXPECT_EQ(cli.Get("Settings", "Tax Year", "10-11"), "10-11");
    }
}

// Without a file named, the store uses the file earlier versions used, whatever the
// environment says.
TEST_F(IniCompatibilityTest, DefaultFileIsTheDesktopProgramsFile) {
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* name : {"VENQUIL_SETTINGS", "XDG_CONFIG_HOME", "HOME"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    const std::string f = folder.string();
    const struct {
        const char* name;
        std::optional<std::string> settings, config, home;
    } cases[] = {
        {"chosen file", f + "/chosen.ini", f + "/config", f},
        {"configuration folder", std::nullopt, f + "/config", f},
        {"home folder", std::nullopt, std::nullopt, f},
        {"home folder with a slash", std::nullopt, std::nullopt, f + "/"},
        {"empty variables", "", "", f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::pair<const char*, const std::optional<std::string>*> vars[] = {
            {"VENQUIL_SETTINGS", &c.settings}, {"XDG_CONFIG_HOME", &c.config}, {"HOME", &c.home}};
        for (const auto& [name, value] : vars) {
            if (*value)
                setenv(name, (*value)->c_str(), 1);
            else
                unsetenv(name);
        }
        EXPECT_EQ(IniSettingsStore::DefaultFile(), older::DefaultFile());
        EXPECT_EQ(IniSettingsStore().FilePath(), IniSettingsStore::DefaultFile());
    }
    for (const auto& [name, value] : saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // A file in a folder that does not exist yet: the folders are made on the first write.
    const fs::path deep = folder / "config" / "Venquil" / "Venquil.ini";
    IniSettingsStore(deep).Write("Settings", "Tab", "3");
    EXPECT_EQ(older::Settings(deep).Read("Settings", "Tab"), "3");
}

// QSettings holds "<file>.lock" (a QLockFile) while it writes; the store takes the same lock,
// so that an earlier version writing at the same time is kept out, takes over one its holder
// left behind, and removes its own.
TEST_F(IniCompatibilityTest, WritesTakeTheDesktopProgramsLock) {
    const std::string lockPath = file.string() + ".lock";
    {
        // A lock whose holder has ended: a child process that took it and exited.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            QLockFile lock(QString::fromStdString(lockPath));
            lock.lock();
            _exit(0);  // the lock file stays; its process is gone
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(fs::exists(lockPath));
    IniSettingsStore cli(file);
    cli.Write("Settings", "Tab", "3");
    EXPECT_FALSE(fs::exists(lockPath));
    EXPECT_EQ(older::Settings(file).Read("Settings", "Tab"), "3");

    // The store's lock is free again once it has written.
    QLockFile desktopLock(QString::fromStdString(lockPath));
    EXPECT_TRUE(desktopLock.tryLock(0));
    desktopLock.unlock();
}

// What another program stored after the store read the file is not lost by its write.
TEST_F(IniCompatibilityTest, AWriteKeepsWhatTheOtherProgramStoredMeanwhile) {
    IniSettingsStore cli(file);
    older::Settings desktop(file);
    desktop.Write("Settings", "Tab", "3");
    cli.Write("User", "NameCode", "ABCDE");
    desktop.Write("User", "Rank", "SFO");
    cli.Write("Settings", "SMonth", "May ");

    older::Settings reader(file);
    EXPECT_EQ(reader.Read("Settings", "Tab"), "3");
    EXPECT_EQ(reader.Read("User", "NameCode"), "ABCDE");
    EXPECT_EQ(reader.Read("User", "Rank"), "SFO");
    EXPECT_EQ(reader.Read("Settings", "SMonth"), "May ");
}

// A settings file as the desktop program wrote it through QSettings (tests/fixtures/settings,
// made by make_fixtures.cpp there): every setting reads as it was stored, through the typed
// reads the programs use, and writing a value it already holds gives the same bytes back.
TEST_F(IniCompatibilityTest, AFileQSettingsWroteReadsAsItWasStored) {
    const fs::path fixture =
        fs::path(VENQUIL_SOURCE_DIR) / "tests/fixtures/settings/venquil-text.ini";
    const std::string original = Bytes(fixture);
    ASSERT_FALSE(original.empty());
    fs::copy_file(fixture, file);
    IniSettingsStore store(file);
    ASSERT_EQ(store.LoadProblem(), std::nullopt);
    ProgramContext ctx;
    namespace keys = settings_keys;

    EXPECT_EQ(GetText(store, keys::kNameCode), "ABCDE");
    EXPECT_EQ(GetText(store, keys::kFirstName), "Zo\xEB");
    EXPECT_EQ(GetText(store, keys::kLastName),
              "O'Br\xED"
              "an \x80\xA3");
    EXPECT_EQ(GetText(store, keys::kRank), "SFO");
    EXPECT_TRUE(GetBool(store, keys::kDisclaimer));
    EXPECT_EQ(GetText(store, keys::kTaxYear, ctx), "10-11");  // kept as "Tax%20Year"
    EXPECT_EQ(GetText(store, keys::kSMonth, ctx), "February ");
    EXPECT_EQ(GetInt(store, keys::kTab), 3);
    EXPECT_EQ(GetInt(store, keys::kWindowState), 0);
    EXPECT_EQ(GetInt(store, keys::kMainLeft), 1200);
    EXPECT_EQ(GetInt(store, keys::kMainTop), 900);
    EXPECT_EQ(GetInt(store, keys::kMainWidth), 9000);
    EXPECT_EQ(GetInt(store, keys::kMainHeight), 7000);
    EXPECT_EQ(GetText(store, keys::kDiscardedWork),
              "/home/crew/Venquil/User/1011/May.tmp\n/home/crew/Venquil/User/1011/June, old.tmp");
    EXPECT_EQ(GetText(store, keys::kNewUrl), "https://crew.example/statements.php?a=1;b=2,c");
    EXPECT_TRUE(GetBool(store, keys::kPrintHeader));
    EXPECT_FALSE(GetBool(store, keys::kBackup));
    EXPECT_EQ(GetText(store, keys::kBackupFolder, ctx), " /media/crew/USB stick/Backup ");
    EXPECT_EQ(GetText(store, keys::kUpdateLocation), "https://updates.example/venquil/");
    EXPECT_EQ(GetText(store, keys::kUpdateKey), "6J3LBJAIAdU/X3vjIRxoChTGK44DzTZv11S0kx5L+hk=");
    EXPECT_EQ(GetText(store, keys::kMakerSite), "@home \"quoted\" \\ back\tslash");  // "@@..."
    EXPECT_EQ(store.Read("Options", "Nul"), "a\0b"s);  // "@String(...)"

    store.Write("Settings", "Tab", "3");
    EXPECT_EQ(Bytes(file), original);
}

// Values QSettings serialises itself (@Variant, @Rect, @ByteArray, lists, numbers), which
// Venquil never stored, give no text and come back byte for byte after a write.
TEST_F(IniCompatibilityTest, QSettingsOwnValuesInAFileAreKeptAsTheyWere) {
    const fs::path fixture =
        fs::path(VENQUIL_SOURCE_DIR) / "tests/fixtures/settings/venquil-with-qt-values.ini";
    const std::string original = Bytes(fixture);
    ASSERT_NE(original.find("@Variant("), std::string::npos);
    fs::copy_file(fixture, file);
    IniSettingsStore store(file);
    ASSERT_EQ(store.LoadProblem(), std::nullopt);
    EXPECT_EQ(store.Read("Settings", "Tax Year"), "09-10");
    EXPECT_TRUE(GetBool(store, settings_keys::kBackup));
    for (const char* key : {"colourless", "geometry", "state", "list"})
        EXPECT_EQ(store.Read("Window", key), "") << key;

    store.Write("Settings", "Tax Year", "10-11");
    std::string expected = original;
    expected.replace(expected.find("Tax%20Year=09-10"), 16, "Tax%20Year=10-11");
    EXPECT_EQ(Bytes(file), expected);
}

// An earlier version writing at the same moment holds QSettings' lock; the store waits for
// it, then writes over what that version stored instead of losing it.
TEST_F(IniCompatibilityTest, AWriterHoldingTheLockIsWaitedFor) {
    const QString lockPath = QString::fromStdString(file.string() + ".lock");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As QSettings writes: lock, read (there is no file yet), write the whole file by
        // renaming a new one over it, unlock.
        QLockFile lock(lockPath);
        if (!lock.lock()) _exit(1);
        (void)!write(ready[1], "L", 1);
        usleep(500 * 1000);  // the store has started its write by now
        const fs::path temp = folder / "qsettings.tmp";
        std::ofstream(temp, std::ios::binary) << "[User]\nRank=SFO\n";
        fs::rename(temp, file);
        lock.unlock();
        _exit(0);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    IniSettingsStore(file).Write("Settings", "Tab", "3");
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    older::Settings reader(file);
    EXPECT_EQ(reader.Read("User", "Rank"), "SFO");
    EXPECT_EQ(reader.Read("Settings", "Tab"), "3");
}

}  // namespace
