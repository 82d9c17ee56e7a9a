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
#include <type_traits>

#include "app/ini_settings_store.h"
#include "settings/qt_settings_store.h"

using namespace venquil;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Every behaviour below holds for both stores of the settings file: the desktop program's,
// through QSettings, and venquil-cli's, without Qt.
template <class Store>
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "venquil-qtsettings-XXXXXX").string();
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

using Stores = ::testing::Types<QtSettingsStore, IniSettingsStore>;
class StoreNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, QtSettingsStore> ? "Qt" : "Ini";
    }
};
TYPED_TEST_SUITE(SettingsStoreTest, Stores, StoreNames);

}  // namespace

TYPED_TEST(SettingsStoreTest, NamesMatchWithoutRegardToCase) {
    TypeParam store(this->file);
    store.Write("User", "Namecode", "ABCDE");
    EXPECT_EQ(store.Read("User", "NameCode"), "ABCDE");
    EXPECT_EQ(store.Read("user", "NAMECODE"), "ABCDE");

    // Writing another spelling replaces the value instead of adding a second key or section.
    store.Write("USER", "NameCode", "FGHIJ");
    EXPECT_EQ(store.Read("User", "namecode"), "FGHIJ");
    const std::string text = this->FileText();
    EXPECT_EQ(text.find("ABCDE"), std::string::npos) << text;
    EXPECT_EQ(text.find("[USER]"), std::string::npos) << text;

    EXPECT_EQ(store.Read("User", "FirstName"), std::nullopt);
    EXPECT_EQ(store.Read("Settings", "NameCode"), std::nullopt);
    EXPECT_EQ(store.Get("Settings", "Tab", "2"), "2");
}

TYPED_TEST(SettingsStoreTest, ValuesReachTheFileAndANewStoreReadsThem) {
    {
        TypeParam writer(this->file);
        writer.Write("Settings", "Tax Year", "10-11");
        writer.Write("Settings", "SMonth", "February ");  // the trailing space is kept
        writer.Write("Options", "newURL", "https://crew.example/a?b=c;d");
        writer.Write("Options", "Empty", "");
    }
    ASSERT_TRUE(fs::exists(this->file));

    TypeParam reader(this->file);
    EXPECT_EQ(reader.Read("settings", "tax year"), "10-11");
    EXPECT_EQ(reader.Read("Settings", "SMonth"), "February ");
    EXPECT_EQ(reader.Read("Options", "newURL"), "https://crew.example/a?b=c;d");
    EXPECT_EQ(reader.Read("Options", "Empty"), "");
    EXPECT_EQ(reader.Read("Options", "Missing"), std::nullopt);
    EXPECT_EQ(reader.FilePath(), this->file);
}

TYPED_TEST(SettingsStoreTest, HandEditedFileIsReadWhateverTheSpelling) {
    {
        std::ofstream out(this->file, std::ios::binary);
        out << "[options]\r\nbackupfolder=/mnt/usb/backups\r\n[User]\r\nNAMECODE=ABCDE\r\n";
    }
    TypeParam store(this->file);
    EXPECT_EQ(store.Read("Options", "BackupFolder"), "/mnt/usb/backups");
    EXPECT_EQ(store.Read("User", "NameCode"), "ABCDE");

    store.Write("Options", "BackupFolder", "/srv/backups");
    TypeParam again(this->file);
    EXPECT_EQ(again.Read("OPTIONS", "backupFOLDER"), "/srv/backups");
    EXPECT_EQ(this->FileText().find("/mnt/usb"), std::string::npos);
    EXPECT_EQ(again.Read("User", "NameCode"), "ABCDE");
}

TYPED_TEST(SettingsStoreTest, WindowsCharactersRoundTripAndAreStoredAsText) {
    const std::string pound =
        "\xA3"
        "100";                        // Windows-1252 pound sign
    const std::string euro = "\x80";  // differs between Windows-1252 and Latin-1
    {
        TypeParam store(this->file);
        store.Write("User", "LastName", pound);
        store.Write("User", "FirstName", euro);
    }
    TypeParam store(this->file);
    EXPECT_EQ(store.Read("User", "LastName"), pound);
    EXPECT_EQ(store.Read("User", "FirstName"), euro);

    // Other readers of the file see the characters, not the raw bytes.
    QSettings plain(QString::fromStdString(this->file.string()), QSettings::IniFormat);
    EXPECT_EQ(plain.value("User/LastName").toString(), QStringView(u"\u00A3100").toString());
    if (QStringDecoder("windows-1252").isValid()) {
        EXPECT_EQ(plain.value("User/FirstName").toString(), QStringView(u"\u20AC").toString());
    }
}

TYPED_TEST(SettingsStoreTest, EnvironmentVariableChoosesTheFile) {
    const fs::path chosen = this->folder / "chosen.ini";
    const char* saved = std::getenv("VENQUIL_SETTINGS");
    const std::string savedValue = saved ? saved : "";
    setenv("VENQUIL_SETTINGS", chosen.c_str(), 1);
    {
        TypeParam store;
        EXPECT_EQ(store.FilePath(), chosen);
        store.Write("Settings", "Tab", "3");
    }
    if (saved)
        setenv("VENQUIL_SETTINGS", savedValue.c_str(), 1);
    else
        unsetenv("VENQUIL_SETTINGS");

    EXPECT_EQ(TypeParam(chosen).Read("Settings", "Tab"), "3");
}

TYPED_TEST(SettingsStoreTest, WriteThatCannotReachTheFileThrows) {
    // The "folder" holding the file is a plain file, so the file can never be made.
    const fs::path blocker = this->folder / "blocker";
    std::ofstream(blocker) << "x";
    TypeParam store(blocker / "Venquil.ini");
    EXPECT_THROW(store.Write("Settings", "Tab", "1"), std::runtime_error);
}

TYPED_TEST(SettingsStoreTest, FileIsReplacedNotRewrittenInPlace) {
    TypeParam store(this->file);
    store.Write("Settings", "Tab", "1");
    struct stat first {};
    ASSERT_EQ(::stat(this->file.c_str(), &first), 0);
    store.Write("Settings", "Tab", "2");
    struct stat second {};
    ASSERT_EQ(::stat(this->file.c_str(), &second), 0);
    // A new inode means a temporary file was renamed over the old one.
    EXPECT_NE(first.st_ino, second.st_ino);
}

// A settings file that cannot be read or parsed is said to be so, its values are not used
// (so nobody mistakes today's tax year for the stored one), and the first write keeps the
// file beside the new one instead of overwriting it.
TYPED_TEST(SettingsStoreTest, DamagedFileIsReportedIgnoredAndKeptBeforeTheFirstWrite) {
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
        {"UTF-16", "\xff\xfe[\0S\0]\0\n\0T\0=\0" "1\0\n\0"s},
        // Sound lines, but far more than Venquil writes: reading it would slow every start.
        {"larger than 1 MB", "[Settings]\nTax Year=09-10\n" + std::string(2 << 20, ';')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(this->file);
        for (const auto& entry : fs::directory_iterator(this->folder)) fs::remove(entry.path());
        std::ofstream(this->file, std::ios::binary) << c.bytes;

        TypeParam store(this->file);
        const auto problem = store.LoadProblem();
        ASSERT_TRUE(problem.has_value());
        EXPECT_NE(problem->find(this->file.string()), std::string::npos) << *problem;
        EXPECT_NE(problem->find("default settings"), std::string::npos) << *problem;
        EXPECT_EQ(store.Read("Settings", "Tax Year"), std::nullopt);
        EXPECT_EQ(store.Get("Settings", "Tab", "2"), "2");
        EXPECT_EQ(this->FileText(), c.bytes) << "reading alone changes nothing";

        store.Write("Settings", "Tab", "1");
        const fs::path kept = this->file.string() + ".damaged";
        std::ifstream in(kept, std::ios::binary);
        const std::string keptBytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(keptBytes, c.bytes);
        EXPECT_NE(store.LoadProblem()->find(kept.string()), std::string::npos);
        EXPECT_EQ(store.Read("Settings", "Tab"), "1");

        // The new file holds what was written since, and nothing left of the old one.
        TypeParam again(this->file);
        EXPECT_EQ(again.LoadProblem(), std::nullopt);
        EXPECT_EQ(again.Read("Settings", "Tab"), "1");
        EXPECT_EQ(again.Read("Settings", "Tax Year"), std::nullopt);
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(this->folder)) ++files;
        EXPECT_EQ(files, 2u) << "a temporary file was left behind";
    }
}

TYPED_TEST(SettingsStoreTest, SoundFilesReportNoProblem) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"blank lines", "\n  \r\n\n"},
        {"comments and a section without keys", "; written by hand\n[Settings]\n"},
        {"CR LF and comments", "; note\r\n[Settings]\r\nTab=3\r\n"},
    };
    EXPECT_EQ(TypeParam(this->file).LoadProblem(), std::nullopt) << "no file at all";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(this->file, std::ios::binary) << c.text;
        TypeParam store(this->file);
        EXPECT_EQ(store.LoadProblem(), std::nullopt);
        store.Write("Settings", "Tab", "1");
        EXPECT_FALSE(fs::exists(this->file.string() + ".damaged"));
    }
}

TYPED_TEST(SettingsStoreTest, KeptCopyNeverReplacesAnEarlierOne) {
    std::ofstream(this->file.string() + ".damaged", std::ios::binary) << "first";
    std::ofstream(this->file.string() + ".damaged-2", std::ios::binary) << "second";
    std::ofstream(this->file, std::ios::binary) << "not settings at all";
    TypeParam store(this->file);
    store.Write("User", "NameCode", "ABCDE");

    const auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    EXPECT_EQ(bytes(this->file.string() + ".damaged"), "first");
    EXPECT_EQ(bytes(this->file.string() + ".damaged-2"), "second");
    EXPECT_EQ(bytes(this->file.string() + ".damaged-3"), "not settings at all");
    EXPECT_NE(store.LoadProblem()->find("Venquil.ini.damaged-3"), std::string::npos);
    // Later writes go to the new file without another copy.
    store.Write("User", "Rank", "SP");
    EXPECT_FALSE(fs::exists(this->file.string() + ".damaged-4"));
    EXPECT_EQ(TypeParam(this->file).Read("User", "NameCode"), "ABCDE");
}

// A path that is no regular file is never opened for reading (a FIFO would wait for a
// writer for ever) and never replaced.
TYPED_TEST(SettingsStoreTest, PathThatIsNoFileIsReportedAndLeftAlone) {
    const fs::path fifo = this->folder / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path dir = this->folder / "dir.ini";
    fs::create_directory(dir);
    for (const fs::path& path : {fifo, dir}) {
        SCOPED_TRACE(path.filename().string());
        TypeParam store(path);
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
TYPED_TEST(SettingsStoreTest, UnreadableFileIsNeverReplaced) {
    fs::create_symlink(this->file.filename(), this->file);  // a link to itself: every open fails
    {
        TypeParam store(this->file);
        const auto problem = store.LoadProblem();
        ASSERT_TRUE(problem.has_value());
        EXPECT_NE(problem->find("could not be read"), std::string::npos) << *problem;
        EXPECT_THROW(store.Write("Settings", "Tab", "1"), std::runtime_error);
    }
    EXPECT_TRUE(fs::is_symlink(this->file));
    EXPECT_EQ(fs::read_symlink(this->file), this->file.filename());

    if (::geteuid() == 0) return;  // permissions do not stop the superuser
    fs::remove(this->file);
    std::ofstream(this->file, std::ios::binary) << "[Settings]\nTax Year=09-10\n";
    fs::permissions(this->file, fs::perms::none);
    TypeParam store(this->file);
    ASSERT_TRUE(store.LoadProblem().has_value());
    EXPECT_NE(store.LoadProblem()->find("could not be read"), std::string::npos);
    EXPECT_THROW(store.Write("Settings", "Tab", "1"), std::runtime_error);
    fs::permissions(this->file, fs::perms::owner_read);
    EXPECT_EQ(this->FileText(), "[Settings]\nTax Year=09-10\n");
}
