#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSettings>
#include <QStringDecoder>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "settings/qt_settings_store.h"

using namespace venquil;
namespace fs = std::filesystem;

namespace {

class QtSettingsStoreTest : public ::testing::Test {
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

}  // namespace

TEST_F(QtSettingsStoreTest, NamesMatchWithoutRegardToCase) {
    QtSettingsStore store(file);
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

TEST_F(QtSettingsStoreTest, ValuesReachTheFileAndANewStoreReadsThem) {
    {
        QtSettingsStore writer(file);
        writer.Write("Settings", "Tax Year", "10-11");
        writer.Write("Settings", "SMonth", "February ");  // the trailing space is kept
        writer.Write("Options", "newURL", "https://crew.example/a?b=c;d");
        writer.Write("Options", "Empty", "");
    }
    ASSERT_TRUE(fs::exists(file));

    QtSettingsStore reader(file);
    EXPECT_EQ(reader.Read("settings", "tax year"), "10-11");
    EXPECT_EQ(reader.Read("Settings", "SMonth"), "February ");
    EXPECT_EQ(reader.Read("Options", "newURL"), "https://crew.example/a?b=c;d");
    EXPECT_EQ(reader.Read("Options", "Empty"), "");
    EXPECT_EQ(reader.Read("Options", "Missing"), std::nullopt);
    EXPECT_EQ(reader.FilePath(), file);
}

TEST_F(QtSettingsStoreTest, HandEditedFileIsReadWhateverTheSpelling) {
    {
        std::ofstream out(file, std::ios::binary);
        out << "[options]\r\nbackupfolder=/mnt/usb/backups\r\n[User]\r\nNAMECODE=ABCDE\r\n";
    }
    QtSettingsStore store(file);
    EXPECT_EQ(store.Read("Options", "BackupFolder"), "/mnt/usb/backups");
    EXPECT_EQ(store.Read("User", "NameCode"), "ABCDE");

    store.Write("Options", "BackupFolder", "/srv/backups");
    QtSettingsStore again(file);
    EXPECT_EQ(again.Read("OPTIONS", "backupFOLDER"), "/srv/backups");
    EXPECT_EQ(FileText().find("/mnt/usb"), std::string::npos);
    EXPECT_EQ(again.Read("User", "NameCode"), "ABCDE");
}

TEST_F(QtSettingsStoreTest, WindowsCharactersRoundTripAndAreStoredAsText) {
    const std::string pound =
        "\xA3"
        "100";                        // Windows-1252 pound sign
    const std::string euro = "\x80";  // differs between Windows-1252 and Latin-1
    {
        QtSettingsStore store(file);
        store.Write("User", "LastName", pound);
        store.Write("User", "FirstName", euro);
    }
    QtSettingsStore store(file);
    EXPECT_EQ(store.Read("User", "LastName"), pound);
    EXPECT_EQ(store.Read("User", "FirstName"), euro);

    // Other readers of the file see the characters, not the raw bytes.
    QSettings plain(QString::fromStdString(file.string()), QSettings::IniFormat);
    EXPECT_EQ(plain.value("User/LastName").toString(), QStringView(u"\u00A3100").toString());
    if (QStringDecoder("windows-1252").isValid()) {
        EXPECT_EQ(plain.value("User/FirstName").toString(), QStringView(u"\u20AC").toString());
    }
}

TEST_F(QtSettingsStoreTest, EnvironmentVariableChoosesTheFile) {
    const fs::path chosen = folder / "chosen.ini";
    const char* saved = std::getenv("VENQUIL_SETTINGS");
    const std::string savedValue = saved ? saved : "";
    setenv("VENQUIL_SETTINGS", chosen.c_str(), 1);
    {
        QtSettingsStore store;
        EXPECT_EQ(store.FilePath(), chosen);
        store.Write("Settings", "Tab", "3");
    }
    if (saved)
        setenv("VENQUIL_SETTINGS", savedValue.c_str(), 1);
    else
        unsetenv("VENQUIL_SETTINGS");

    EXPECT_EQ(QtSettingsStore(chosen).Read("Settings", "Tab"), "3");
}

TEST_F(QtSettingsStoreTest, WriteThatCannotReachTheFileThrows) {
    // The "folder" holding the file is a plain file, so the file can never be made.
    const fs::path blocker = folder / "blocker";
    std::ofstream(blocker) << "x";
    QtSettingsStore store(blocker / "Venquil.ini");
    EXPECT_THROW(store.Write("Settings", "Tab", "1"), std::runtime_error);
}

TEST_F(QtSettingsStoreTest, FileIsReplacedNotRewrittenInPlace) {
    QtSettingsStore store(file);
    store.Write("Settings", "Tab", "1");
    struct stat first {};
    ASSERT_EQ(::stat(file.c_str(), &first), 0);
    store.Write("Settings", "Tab", "2");
    struct stat second {};
    ASSERT_EQ(::stat(file.c_str(), &second), 0);
    // A new inode means a temporary file was renamed over the old one.
    EXPECT_NE(first.st_ino, second.st_ino);
}
