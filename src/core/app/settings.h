// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The per-user settings store, the table of every setting the program keeps, loading of the
// month, tab and options at start-up (GetSettings), and the diagnostic log.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/context.h"
#include "app/prompts.h"

namespace venquil {

// One value for the store. A value only `filling` is a value the program did not change: it
// is stored where the store has none, and never replaces one another program stored.
struct SettingValue {
    std::string section;
    std::string key;
    std::string value;
    bool filling = false;
};

// Text values addressed by section and key. Sections and keys are matched without regard to
// letter case: "NameCode" finds what was written as "Namecode". Values are Windows-1252 bytes.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // nullopt when the key is absent. May throw when the store cannot be read at all.
    virtual std::optional<std::string> Read(std::string_view section,
                                            std::string_view key) const = 0;
    // Replaces the value. Throws std::runtime_error when it cannot be stored.
    virtual void Write(std::string_view section, std::string_view key, std::string_view value) = 0;
    // Stores the values together: a store kept in a file writes it once, with all of them or
    // none. Throws std::runtime_error when they cannot be stored.
    virtual void WriteAll(const std::vector<SettingValue>& values);

    // Set when the store existed but could not be read or is damaged: none of what it held
    // is used, so Read gives nullopt (the defaults apply) until a value is written. The text
    // says so for the user, names the store and, once a Write has replaced it, where the
    // original was kept.
    virtual std::optional<std::string> LoadProblem() const { return std::nullopt; }

    std::string Get(std::string_view section, std::string_view key,
                    std::string_view defaultValue) const;
};

// The most a settings file may hold: Venquil's own are a few hundred bytes. A larger file
// is not read (it would slow every start) and counts as damaged.
inline constexpr long long kMaxSettingsBytes = 1024 * 1024;
inline constexpr std::string_view kSettingsTooLarge =
    "is damaged: it is larger than 1 MB, far more than Venquil's settings";

// Where the online capture goes when no other address has been set in the options.
inline constexpr std::string_view kDefaultStatementsUrl =
    "https://www.venquil.co.uk/currentstatements.php";

// Where the update descriptor, the updater and the new program are published.
inline constexpr std::string_view kDefaultUpdateLocation = "https://www.venquil.co.uk/update/";
// The maker's Ed25519 public key (base64 of its 32 bytes): every downloaded program must
// carry a detached signature made with the matching secret key, which the maker keeps
// offline (venquil-sign makes both).
inline constexpr std::string_view kMakerUpdateKey = "6J3LBJAIAdU/X3vjIRxoChTGK44DzTZv11S0kx5L+hk=";

// What a setting holds, and so how it is read and written:
//   Text          the text as stored;
//   ComputedText  the same, with a default that depends on today or on the program folder
//                 (SettingDefault computes it);
//   Flag          "1" or "0" in the file (Disclaimer: "True" or "False"); read as set from
//                 "1", "-1" or "True" and as clear from "0" or "False", in any letter case;
//   Number        a whole number, with spaces around it allowed, within the setting's range.
// A stored value that is not of its setting's kind reads as the default.
enum class SettingType { Text, ComputedText, Flag, Number };

// One setting of the table: where it is kept, its default as the file would hold it, and
// how it is read.
struct Setting {
    std::string_view section;
    std::string_view key;
    std::string_view defaultValue;
    SettingType type = SettingType::Text;
    // Flags: how the file says set and clear.
    std::string_view setText = "1";
    std::string_view clearText = "0";
    // Numbers: the values that count as the setting's.
    int least = std::numeric_limits<int>::min();
    int most = std::numeric_limits<int>::max();
};

// A setting of one kind, so that it can only be read and written as that kind.
template <SettingType Kind>
struct SettingOf : Setting {};
using TextSetting = SettingOf<SettingType::Text>;
using ComputedTextSetting = SettingOf<SettingType::ComputedText>;
using FlagSetting = SettingOf<SettingType::Flag>;
using NumberSetting = SettingOf<SettingType::Number>;

namespace settings_keys {

using enum SettingType;

inline constexpr TextSetting kNameCode{{"User", "NameCode", ""}};
inline constexpr TextSetting kFirstName{{"User", "FirstName", ""}};
inline constexpr TextSetting kLastName{{"User", "LastName", ""}};
inline constexpr TextSetting kRank{{"User", "Rank", ""}};
// The terms and conditions were accepted.
inline constexpr FlagSetting kDisclaimer{
    {"Settings", "Disclaimer", "False", Flag, "True", "False"}};
inline constexpr ComputedTextSetting kTaxYear{{"Settings", "Tax Year", "", ComputedText}};
inline constexpr ComputedTextSetting kSMonth{{"Settings", "SMonth", "", ComputedText}};
// The tab shown at start: 1 to 3.
inline constexpr NumberSetting kTab{{"Settings", "Tab", "2", Number, {}, {}, 1, 3}};
// The main window's state when it was closed (0 normal, else maximised) and its normal
// place and size, in twips.
inline constexpr NumberSetting kWindowState{{"Settings", "WindowState", "2", Number}};
inline constexpr NumberSetting kMainLeft{{"Settings", "MainLeft", "1000", Number}};
inline constexpr NumberSetting kMainTop{{"Settings", "MainTop", "1000", Number}};
inline constexpr NumberSetting kMainWidth{{"Settings", "MainWidth", "6500", Number}};
inline constexpr NumberSetting kMainHeight{{"Settings", "MainHeight", "6500", Number}};
inline constexpr TextSetting kNewUrl{{"Options", "newURL", kDefaultStatementsUrl}};
// The maker's site: its pre-login and current-statements pages.
inline constexpr TextSetting kMakerSite{{"Options", "MakerSite", "https://www.venquil.co.uk/"}};
inline constexpr FlagSetting kPrintHeader{{"Options", "PrintHeader", "0", Flag}};
inline constexpr FlagSetting kBackup{{"Options", "Backup", "1", Flag}};
inline constexpr ComputedTextSetting kBackupFolder{{"Options", "BackupFolder", "", ComputedText}};
inline constexpr TextSetting kUpdateLocation{{"Options", "UpdateLocation", kDefaultUpdateLocation}};
inline constexpr TextSetting kUpdateKey{{"Options", "UpdateKey", kMakerUpdateKey}};
// Working files the user discarded that could not be removed: never offered back.
inline constexpr TextSetting kDiscardedWork{{"Settings", "DiscardedWork", ""}};

inline constexpr std::array<Setting, 21> kAll{
    kNameCode,   kFirstName, kLastName,     kRank,     kDisclaimer,   kTaxYear,
    kSMonth,     kTab,       kWindowState,  kMainLeft, kMainTop,      kMainWidth,
    kMainHeight, kNewUrl,    kPrintHeader,  kBackup,   kBackupFolder, kUpdateLocation,
    kUpdateKey,  kMakerSite, kDiscardedWork};

}  // namespace settings_keys

// The computed defaults.
std::string DefaultTaxYearLabel(const ProgramContext& ctx);  // label of today's tax year
// The stored tax year; today's when none is stored, and today's with `word` saying so when
// the stored one is no tax year ("10-12"), so that no such year is ever opened.
std::string StoredTaxYearLabel(const SettingsStore& store, const ProgramContext& ctx,
                               std::string& word);
std::string DefaultMonthName(const ProgramContext& ctx);     // last month's name and a space
std::string DefaultBackupFolder(const ProgramContext& ctx);  // program folder / "Backup"

// The default of any setting as the file would hold it, computed or not.
std::string SettingDefault(const Setting& setting, const ProgramContext& ctx);

// The stored text of any setting of the table, or its default when absent, whatever its
// kind: for code that goes through the whole table. The program's own reads go through the
// typed accessors below.
std::string GetSetting(const SettingsStore& store, const Setting& setting,
                       const ProgramContext& ctx);

// The typed reads: the stored value, or the default when it is absent or not of the
// setting's kind. They throw only as SettingsStore::Read does.
std::string GetText(const SettingsStore& store, const TextSetting& setting);
std::string GetText(const SettingsStore& store, const ComputedTextSetting& setting,
                    const ProgramContext& ctx);
bool GetBool(const SettingsStore& store, const FlagSetting& setting);
// With `otherwise`, a stored value that is no number of the setting's range gives that in
// place of the default.
int GetInt(const SettingsStore& store, const NumberSetting& setting,
           std::optional<int> otherwise = std::nullopt);

// Settings stored together in one write, in the form the file has always held. A setting
// whose value is the one the store gave this program (its default when absent) is unchanged
// here: it only fills a gap in the file, so a program never puts back an old value over what
// another program, sharing the settings file, stored since it read it.
class SettingsChanges {
public:
    explicit SettingsChanges(SettingsStore& store) : store_(store) {}

    SettingsChanges& Put(const TextSetting& setting, std::string_view value);
    SettingsChanges& Put(const ComputedTextSetting& setting, std::string_view value,
                         const ProgramContext& ctx);
    SettingsChanges& Put(const FlagSetting& setting, bool value);
    SettingsChanges& Put(const NumberSetting& setting, int value);

    // Stores them; throws as SettingsStore::WriteAll does.
    void Write();

private:
    void Add(const Setting& setting, std::string value, bool changed);

    SettingsStore& store_;
    std::vector<SettingValue> values_;
};

// One setting stored at once, as SettingsChanges stores it; they throw as
// SettingsStore::Write does.
void PutText(SettingsStore& store, const TextSetting& setting, std::string_view value);
void PutText(SettingsStore& store, const ComputedTextSetting& setting, std::string_view value,
             const ProgramContext& ctx);
void PutBool(SettingsStore& store, const FlagSetting& setting, bool value);
void PutInt(SettingsStore& store, const NumberSetting& setting, int value);

// A store held in memory, for callers that need no file (tests).
class MemorySettingsStore : public SettingsStore {
public:
    std::optional<std::string> Read(std::string_view section, std::string_view key) const override;
    void Write(std::string_view section, std::string_view key, std::string_view value) override;

private:
    // Keyed by the lower-case section and key.
    std::map<std::pair<std::string, std::string>, std::string> values_;
};

// Local date and time of one log line.
struct LogTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

LogTime LocalTimeNow();

// "VenquilLog.txt" in the program folder. Nothing is written unless LogEnabled is set.
class DiagnosticLog {
public:
    using Clock = std::function<LogTime()>;

    explicit DiagnosticLog(std::filesystem::path programFolder, Clock clock = LocalTimeNow);

    // Logging on when the environment variable VENQUIL_LOG is "1".
    static DiagnosticLog FromEnvironment(const std::filesystem::path& programFolder);

    // Appends `"dd/MM/yyyy HH:mm:ss: message"` and CR LF. Throws std::runtime_error when the
    // file cannot be written.
    void WriteLog(std::string_view message);

    std::filesystem::path LogPath() const;

    bool LogEnabled = false;

private:
    std::filesystem::path programFolder_;
    Clock clock_;
};

// The user's crew code and names as stored (the names in capitals, as entered).
void GetUserDetails(ProgramContext& ctx, const SettingsStore& store);

// When the backup folder read by GetSettings is checked.
enum class BackupFolderCheck {
    Now,            // at once (the desktop program's start, which tells of it)
    WhenBackingUp,  // by the backup itself (CheckBackupFolder): work that only reads the
                    // data says nothing of backups and makes no folder
};

// Loads the month, tab and options into the context. Needs ctx.TaxYearLabel. With
// `optionsOnly` (a clipboard roster already fixed the month and tab) only the options are
// loaded. A value that cannot be read or converted leaves its field as it was. The backup
// folder is checked as CheckBackupFolder checks it, now or left for the backup.
void GetSettings(ProgramContext& ctx, const SettingsStore& store, Prompts& prompts,
                 DiagnosticLog& log, bool optionsOnly,
                 BackupFolderCheck backupCheck = BackupFolderCheck::Now);

// A missing backup folder (ctx.strBackup) is created; if that fails the program folder's
// "Backup" is used for this run and the user is told.
void CheckBackupFolder(ProgramContext& ctx, Prompts& prompts, DiagnosticLog& log);

}  // namespace venquil
