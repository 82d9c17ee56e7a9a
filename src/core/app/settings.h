// The per-user settings store, the table of every setting the program keeps, loading of the
// month, tab and options at start-up (GetSettings), and the diagnostic log.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/context.h"
#include "app/prompts.h"

namespace venquil {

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

// The settings the program keeps. A default that depends on today or on the program folder
// is marked `computed` and comes from SettingDefault.
struct Setting {
    std::string_view section;
    std::string_view key;
    std::string_view defaultValue;
    bool computed = false;
};

// Where the online capture goes when no other address has been set in the options.
inline constexpr std::string_view kDefaultStatementsUrl =
    "https://www.venquil.co.uk/currentstatements.php";

// Where the update descriptor, the updater and the new program are published.
inline constexpr std::string_view kDefaultUpdateLocation = "https://www.venquil.co.uk/update/";
// The maker's Ed25519 public key (base64 of its 32 bytes): every downloaded program must
// carry a detached signature made with the matching secret key, which the maker keeps
// offline (venquil-sign makes both).
inline constexpr std::string_view kMakerUpdateKey = "6J3LBJAIAdU/X3vjIRxoChTGK44DzTZv11S0kx5L+hk=";

namespace settings_keys {

inline constexpr Setting kNameCode{"User", "NameCode", ""};
inline constexpr Setting kFirstName{"User", "FirstName", ""};
inline constexpr Setting kLastName{"User", "LastName", ""};
inline constexpr Setting kRank{"User", "Rank", ""};
inline constexpr Setting kDisclaimer{"Settings", "Disclaimer", "False"};
inline constexpr Setting kTaxYear{"Settings", "Tax Year", "", true};
inline constexpr Setting kSMonth{"Settings", "SMonth", "", true};
inline constexpr Setting kTab{"Settings", "Tab", "2"};
inline constexpr Setting kWindowState{"Settings", "WindowState", "2"};
inline constexpr Setting kMainLeft{"Settings", "MainLeft", "1000"};
inline constexpr Setting kMainTop{"Settings", "MainTop", "1000"};
inline constexpr Setting kMainWidth{"Settings", "MainWidth", "6500"};
inline constexpr Setting kMainHeight{"Settings", "MainHeight", "6500"};
inline constexpr Setting kNewUrl{"Options", "newURL", kDefaultStatementsUrl};
// The maker's site: its pre-login and current-statements pages.
inline constexpr Setting kMakerSite{"Options", "MakerSite", "https://www.venquil.co.uk/"};
inline constexpr Setting kPrintHeader{"Options", "PrintHeader", "0"};
inline constexpr Setting kBackup{"Options", "Backup", "1"};
inline constexpr Setting kBackupFolder{"Options", "BackupFolder", "", true};
inline constexpr Setting kUpdateLocation{"Options", "UpdateLocation", kDefaultUpdateLocation};
inline constexpr Setting kUpdateKey{"Options", "UpdateKey", kMakerUpdateKey};
// Working files the user discarded that could not be removed: never offered back.
inline constexpr Setting kDiscardedWork{"Settings", "DiscardedWork", ""};

inline constexpr std::array kAll{kNameCode, kFirstName,   kLastName,   kRank,        kDisclaimer,
                                 kTaxYear,  kSMonth,      kTab,        kWindowState, kMainLeft,
                                 kMainTop,  kMainWidth,   kMainHeight, kNewUrl,      kPrintHeader,
                                 kBackup,   kBackupFolder, kUpdateLocation, kUpdateKey, kMakerSite,
                                 kDiscardedWork};

}  // namespace settings_keys

// The computed defaults.
std::string DefaultTaxYearLabel(const ProgramContext& ctx);  // label of today's tax year
std::string DefaultMonthName(const ProgramContext& ctx);     // last month's name and a space
std::string DefaultBackupFolder(const ProgramContext& ctx);  // program folder / "Backup"

// The default of any setting, computed or not.
std::string SettingDefault(const Setting& setting, const ProgramContext& ctx);

// The stored value of a setting, or its default when absent.
std::string GetSetting(const SettingsStore& store, const Setting& setting,
                       const ProgramContext& ctx);
// Stores a setting of the table; throws as SettingsStore::Write does.
inline void PutSetting(SettingsStore& store, const Setting& setting, std::string_view value) {
    store.Write(setting.section, setting.key, value);
}

// A store held in memory, for callers that need no file (tests, venquil-cli).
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

// Loads the month, tab and options into the context. Needs ctx.TaxYearLabel. With
// `optionsOnly` (a clipboard roster already fixed the month and tab) only the options are
// loaded. A value that cannot be read or converted leaves its field as it was. A missing
// backup folder is created; if that fails the program folder's "Backup" is used for this run
// and the user is told.
void GetSettings(ProgramContext& ctx, const SettingsStore& store, Prompts& prompts,
                 DiagnosticLog& log, bool optionsOnly);

}  // namespace venquil
