// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <QStringDecoder>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/ini_settings_store.h"

using namespace venquil;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// The per-user settings file that every program keeps through the one store.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "venquil-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "Venquil.ini";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    std::string FileText() const {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder;
    fs::path file;
};

}  // namespace

TEST_F(SettingsStoreTest, NamesMatchWithoutRegardToCase) {
    IniSettingsStore store(file);
    store.Write("User", "Namecode", "ABCDE");
    EXPECT_EQ(store.Read("User", "NameCode"), "ABCDE");
    EXPECT_EQ(store.Read("user", "NAMECODE"), "ABCDE");

    // Writing another spelling replaces the value instead of adding a second key or section.
    store.Write("USER", "NameCode", "FGHIJ");
    EXPECT_EQ(store.Read("User", "namecode"), "FGHIJ");
    const std::string text = FileText();
    EXPECT_EQ(text.find("ABCDE"), std::string::npos) << text;
    EXPECT_EQ(text.find("[USER]"), std::string::npos) << text;

    EXPECT_EQ(store.Read("User", "FirstName"), std::nullopt);
    EXPECT_EQ(store.Read("Settings", "NameCode"), std::nullopt);
    EXPECT_EQ(store.Get("Settings", "Tab", "2"), "2");
}

TEST_F(SettingsStoreTest, ValuesReachTheFileAndANewStoreReadsThem) {
    {
        IniSettingsStore writer(file);
        writer.Write("Settings", "Tax Year", "10-11");
        writer.Write("Settings", "SMonth", "February ");  // the trailing space is kept
        writer.Write("Options", "newURL", "https://crew.example/a?b=c;d");
        writer.Write("Options", "Empty", "");
    }
    ASSERT_TRUE(fs::exists(file));

    IniSettingsStore reader(file);
    EXPECT_EQ(reader.Read("settings", "tax year"), "10-11");
    EXPECT_EQ(reader.Read("Settings", "SMonth"), "February ");
    EXPECT_EQ(reader.Read("Options", "newURL"), "https://crew.example/a?b=c;d");
    EXPECT_EQ(reader.Read("Options", "Empty"), "");
    EXPECT_EQ(reader.Read("Options", "Missing"), std::nullopt);
    EXPECT_EQ(reader.FilePath(), file);
}

TEST_F(SettingsStoreTest, HandEditedFileIsReadWhateverTheSpelling) {
    {
        std::ofstream out(file, std::ios::binary);
        out << "[options]\r\nbackupfolder=/mnt/usb/backups\r\n[User]\r\nNAMECODE=ABCDE\r\n";
    }
    IniSettingsStore store(file);
    EXPECT_EQ(store.Read("Options", "BackupFolder"), "/mnt/usb/backups");
    EXPECT_EQ(store.Read("User", "NameCode"), "ABCDE");

    store.Write("Options", "BackupFolder", "/srv/backups");
    IniSettingsStore again(file);
    EXPECT_EQ(again.Read("OPTIONS", "backupFOLDER"), "/srv/backups");
    EXPECT_EQ(FileText().find("/mnt/usb"), std::string::npos);
    EXPECT_EQ(again.Read("User", "NameCode"), "ABCDE");
}

TEST_F(SettingsStoreTest, WindowsCharactersRoundTripAndAreStoredAsText) {
    const std::string pound =
        "\xA3"
        "100";                        // Windows-1252 pound sign
    const std::string euro = "\x80";  // differs between Windows-1252 and Latin-1
    {
        IniSettingsStore store(file);
        store.Write("User", "LastName", pound);
        store.Write("User", "FirstName", euro);
    }
    IniSettingsStore store(file);
    EXPECT_EQ(store.Read("User", "LastName"), pound);
    EXPECT_EQ(store.Read("User", "FirstName"), euro);

    // Other readers of the file see the characters, not the raw bytes.
    QSettings plain(QString::fromStdString(file.string()), QSettings::IniFormat);
    EXPECT_EQ(plain.value("User/LastName").toString(), QStringView(u"\u00A3100").toString());
    if (QStringDecoder("windows-1252").isValid()) {
        EXPECT_EQ(plain.value("User/FirstName").toString(), QStringView(u"\u20AC").toString());
    }
}

TEST_F(SettingsStoreTest, EnvironmentVariableChoosesTheFile) {
    const fs::path chosen = folder / "chosen.ini";
    const char* saved = std::getenv("VENQUIL_SETTINGS");
    const std::string savedValue = saved ? saved : "";
    setenv("VENQUIL_SETTINGS", chosen.c_str(), 1);
    {
        IniSettingsStore store;
        EXPECT_EQ(store.FilePath(), chosen);
        store.Write("Settings", "Tab", "3");
    }
    if (saved)
        setenv("VENQUIL_SETTINGS", savedValue.c_str(), 1);
    else
        unsetenv("VENQUIL_SETTINGS");

    EXPECT_EQ(IniSettingsStore(chosen).Read("Settings", "Tab"), "3");
}

TEST_F(SettingsStoreTest, WriteThatCannotReachTheFileThrows) {
    // The "folder" holding the file is a plain file, so the file can never be made.
    const fs::path blocker = folder / "blocker";
    std::ofstream(blocker) << "x";
    IniSettingsStore store(blocker / "Venquil.ini");
    EXPECT_THROW(store.Write("Settings", "Tab", "1"), std::runtime_error);
}

TEST_F(SettingsStoreTest, FileIsReplacedNotRewrittenInPlace) {
    IniSettingsStore store(file);
    store.Write("Settings", "Tab", "1");
    struct stat first {};
    ASSERT_EQ(::stat(file.c_str(), &first), 0);
    store.Write("Settings", "Tab", "2");
    struct stat second {};
    ASSERT_EQ(::stat(file.c_str(), &second), 0);
    // A new inode means a temporary file was renamed over the old one.
    EXPECT_NE(first.st_ino, second.st_ino);
}

// A settings file that cannot be read or parsed is said to be so, its values are not used
// (so nobody mistakes today's tax year for the stored one), and the first write keeps the
// file beside the new one instead of overwriting it.
TEST_F(SettingsStoreTest, DamagedFileIsReportedIgnoredAndKeptBeforeTheFirstWrite) {
    const std::string zeros(4096, '\0');
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"NUL bytes, as a crash can leave a file", zeros},
        {"good lines, then NUL bytes", "[Settings]\nTax Year=09-10\n" + zeros},
        {"binary bytes", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR=\x01\xff\xfe"s},
        {"a JSON document", "{\n  \"Settings\": {\n    \"Tax Year\": \"09-10\"\n  }\n}\n"},
        {"an XML document", "<?xml version=\"1.0\"?>\n<settings tax=\"09-10\"/>\n"},
        {"keys outside any section", "Tax Year=09-10\nTab=3\n"},
        {"cut off inside a section name", "[Settings]\nTax Year=09-10\n[Us"},
        {"UTF-16",
         "\xff\xfe[\0S\0]\0\n\0T\0=\0"
         "1\0\n\0"s},
        // Sound lines, but far more than Venquil writes: reading it would slow every start.
        {"larger than 1 MB", "[Settings]\nTax Year=09-10\n" + std::string(2 << 20, ';')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
        std::ofstream(file, std::ios::binary) << c.bytes;

        IniSettingsStore store(file);
        const auto problem = store.LoadProblem();
        ASSERT_TRUE(problem.has_value());
        EXPECT_NE(problem->find(file.string()), std::string::npos) << *problem;
        EXPECT_NE(problem->find("default settings"), std::string::npos) << *problem;
        EXPECT_EQ(store.Read("Settings", "Tax Year"), std::nullopt);
        EXPECT_EQ(store.Get("Settings", "Tab", "2"), "2");
        EXPECT_EQ(FileText(), c.bytes) << "reading alone changes nothing";

        store.Write("Settings", "Tab", "1");
        const fs::path kept = file.string() + ".damaged";
        std::ifstream in(kept, std::ios::binary);
        const std::string keptBytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(keptBytes, c.bytes);
        EXPECT_NE(store.LoadProblem()->find(kept.string()), std::string::npos);
        EXPECT_EQ(store.Read("Settings", "Tab"), "1");

        // The new file holds what was written since, and nothing left of the old one.
        IniSettingsStore again(file);
        EXPECT_EQ(again.LoadProblem(), std::nullopt);
        EXPECT_EQ(again.Read("Settings", "Tab"), "1");
        EXPECT_EQ(again.Read("Settings", "Tax Year"), std::nullopt);
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
        EXPECT_EQ(files, 2u) << "a temporary file was left behind";
    }
}

TEST_F(SettingsStoreTest, SoundFilesReportNoProblem) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"blank lines", "\n  \r\n\n"},
        {"comments and a section without keys", "; written by hand\n[Settings]\n"},
        {"CR LF and comments", "; note\r\n[Settings]\r\nTab=3\r\n"},
    };
    EXPECT_EQ(IniSettingsStore(file).LoadProblem(), std::nullopt) << "no file at all";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary) << c.text;
        IniSettingsStore store(file);
        EXPECT_EQ(store.LoadProblem(), std::nullopt);
        store.Write("Settings", "Tab", "1");
        EXPECT_FALSE(fs::exists(file.string() + ".damaged"));
    }
}

TEST_F(SettingsStoreTest, KeptCopyNeverReplacesAnEarlierOne) {
    std::ofstream(file.string() + ".damaged", std::ios::binary) << "first";
    std::ofstream(file.string() + ".damaged-2", std::ios::binary) << "second";
    std::ofstream(file, std::ios::binary) << "not settings at all";
    IniSettingsStore store(file);
    store.Write("User", "NameCode", "ABCDE");

    const auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    EXPECT_EQ(bytes(file.string() + ".damaged"), "first");
    EXPECT_EQ(bytes(file.string() + ".damaged-2"), "second");
    EXPECT_EQ(bytes(file.string() + ".damaged-3"), "not settings at all");
    EXPECT_NE(store.LoadProblem()->find("Venquil.ini.damaged-3"), std::string::npos);
    // Later writes go to the new file without another copy.
    store.Write("User", "Rank", "SP");
    EXPECT_FALSE(fs::exists(file.string() + ".damaged-4"));
    EXPECT_EQ(IniSettingsStore(file).Read("User", "NameCode"), "ABCDE");
}

// A path that is no regular file is never opened for reading (a FIFO would wait for a
// writer for ever) and never replaced.
TEST_F(SettingsStoreTest, PathThatIsNoFileIsReportedAndLeftAlone) {
    const fs::path fifo = folder / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path dir = folder / "dir.ini";
    fs::create_directory(dir);
    for (const fs::path& path : {fifo, dir}) {
        SCOPED_TRACE(path.filename().string());
        IniSettingsStore store(path);
        const auto problem = store.LoadProblem();
        ASSERT_TRUE(problem.has_value());
        EXPECT_NE(problem->find(path.string()), std::string::npos) << *problem;
        EXPECT_EQ(store.Read("Settings", "Tax Year"), std::nullopt);
        EXPECT_THROW(store.Write("Settings", "Tab", "1"), std::runtime_error);
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::is_empty(dir));
}

// When the file cannot even be read, no copy can be kept, so it is not replaced either.
TEST_F(SettingsStoreTest, UnreadableFileIsNeverReplaced) {
    fs::create_symlink(file.filename(), file);  // a link to itself: every open fails
    {
        IniSettingsStore store(file);
        const auto problem = store.LoadProblem();
        ASSERT_TRUE(problem.has_value());
        EXPECT_NE(problem->find("could not be read"), std::string::npos) << *problem;
        EXPECT_THROW(store.Write("Settings", "Tab", "1"), std::runtime_error);
    }
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), file.filename());

    if (::geteuid() == 0) return;  // permissions do not stop the superuser
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << "[Settings]\nTax Year=09-10\n";
    fs::permissions(file, fs::perms::none);
    IniSettingsStore store(file);
    ASSERT_TRUE(store.LoadProblem().has_value());
    EXPECT_NE(store.LoadProblem()->find("could not be read"), std::string::npos);
    EXPECT_THROW(store.Write("Settings", "Tab", "1"), std::runtime_error);
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(FileText(), "[Settings]\nTax Year=09-10\n");
}

// Lines of the file that the store does not change go back as they came; one that leaves a
// quote open or ends in a lone backslash must not take the lines written after it into
// itself, or the value written would be lost.
TEST_F(SettingsStoreTest, ALineLeftOpenDoesNotSwallowWhatIsWrittenAfterIt) {
    const struct {
        const char* name;
        const char* text;
        const char* kept;  // what the open line reads as, before and after
    } cases[] = {
        {"an open quote", "[User]\nLastName=\"O'Neil\n", "O'Neil\n"},
        {"a lone backslash", "[User]\nLastName=Smith\\", "Smith"},
        {"both", "[User]\nLastName=\"Smith\\", "Smith"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary) << c.text;
        IniSettingsStore store(file);
        ASSERT_EQ(store.LoadProblem(), std::nullopt);
        EXPECT_EQ(store.Read("User", "LastName"), c.kept);
        store.Write("User", "NameCode", "ABCDE");  // sorts after LastName
        store.Write("User", "Rank", "SFO");

        IniSettingsStore again(file);
        EXPECT_EQ(again.Read("User", "NameCode"), "ABCDE") << FileText();
        EXPECT_EQ(again.Read("User", "Rank"), "SFO");
        EXPECT_EQ(again.Read("User", "LastName"), c.kept);
    }
}

// Two programs on one settings file, each storing its options panel as OK stores it: each
// stores what its user changed over what the other stored since it read the file, and
// never puts back the value it read.
TEST_F(SettingsStoreTest, EachProgramStoresWhatItChangedOverWhatTheOtherStored) {
    namespace keys = settings_keys;
    const std::string url(kDefaultStatementsUrl);
    auto optionsOk = [&](IniSettingsStore& store, bool header, bool backup) {
        SettingsChanges(store)
            .Put(keys::kNewUrl, url)
            .Put(keys::kPrintHeader, header)
            .Put(keys::kBackup, backup)
            .Write();
    };
    auto stored = [&](const Setting& setting) {
        return IniSettingsStore(file).Read(setting.section, setting.key);
    };
    IniSettingsStore b(file);  // started first: no options stored yet
    IniSettingsStore a(file);

    optionsOk(a, true, true);    // A ticks the header
    optionsOk(b, false, false);  // B, which never saw it, unticks the backup
    EXPECT_EQ(stored(keys::kPrintHeader), "1");
    EXPECT_EQ(stored(keys::kBackup), "0");
    EXPECT_EQ(stored(keys::kNewUrl), url);  // unchanged, yet stored where nothing was
    optionsOk(b, false, false);             // OK again, nothing changed
    EXPECT_EQ(stored(keys::kPrintHeader), "1");

    // What B's user does change is stored, over A's value too.
    optionsOk(b, true, false);
    optionsOk(b, false, false);
    EXPECT_EQ(stored(keys::kPrintHeader), "0");
    // A's user unticks the header; A's backup box, ticked as A found it, does not undo B's.
    optionsOk(a, false, true);
    EXPECT_EQ(stored(keys::kPrintHeader), "0");
    EXPECT_EQ(stored(keys::kBackup), "0");
}
