// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/settings.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "app/calendar.h"
#include "app/dates.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {
namespace {

// MemorySettingsStore keys go through this, so "NameCode" and "namecode" reach the same entry, as
// SettingsStore requires.
std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ToLower(c);
    return out;
}

// GetSettings goes on after any failed step; the step's target keeps its old value.
template <class Step>
void IgnoringErrors(Step&& step) {
    // Only exceptions derived from std::exception are swallowed; anything else still leaves
    // GetSettings.
    try {
        step();
    } catch (const std::exception&) {
    }
}

// A whole number, with spaces around it allowed; anything else is no number.
std::optional<int> ParseNumber(std::string_view text) {
    text = TrimSpaces(text);
    int value = 0;
    // The whole trimmed text must be consumed: " 12 " gives 12, while "12a", "+5" and values
    // beyond int's range give nullopt.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> ParseFlag(const Setting& setting, std::string_view text) {
    text = TrimSpaces(text);
    // Set is tried before clear, and each also accepts the setting's own words, so Disclaimer
    // reads "True" and "False" in any case; "yes" matches neither and gives nullopt.
    if (text == "1" || text == "-1" || EqualsNoCase(text, "true") ||
        EqualsNoCase(text, setting.setText))
        return true;
    if (text == "0" || EqualsNoCase(text, "false") || EqualsNoCase(text, setting.clearText))
        return false;
    return std::nullopt;
}

}  // namespace

std::string SettingsStore::Get(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const {
    // Only an absent key falls back: an empty stored value is returned as empty.
    if (auto value = Read(section, key)) return std::move(*value);
    return std::string(defaultValue);
}

std::string DefaultTaxYearLabel(const ProgramContext& ctx) {
    return CurrentTaxYearLabel(ctx);
}

std::string StoredTaxYearLabel(const SettingsStore& store, const ProgramContext& ctx,
                               std::string& word) {
    // With nothing stored the computed default is read, so it goes through the same check; `word`
    // is only written on the bad path, so callers see its old contents otherwise.
    const std::string stored = GetText(store, settings_keys::kTaxYear, ctx);
    if (IsTaxYearLabel(stored)) return stored;
    const std::string today = DefaultTaxYearLabel(ctx);
    word = "The stored tax year \"" + stored + "\" is not a tax year such as 10-11: tax year " +
           today + ", today's, is used.";
    return today;
}

std::string DefaultMonthName(const ProgramContext& ctx) {
    // One month back from today: a date in March gives "February ", with the trailing space
    // GetSettings also writes.
    const Ymd lastMonth = YmdFromSerial(AddMonths(ctx.today, -1));
    return std::string(MonthName(lastMonth.month)) + " ";
}

std::string DefaultBackupFolder(const ProgramContext& ctx) {
    return (ctx.programFolder / "Backup").string();
}

std::string SettingDefault(const Setting& setting, const ProgramContext& ctx) {
    using namespace settings_keys;
    // Only computed settings compute; the key is matched without regard to case, and any other
    // computed key falls back to its plain default.
    if (setting.type != SettingType::ComputedText) return std::string(setting.defaultValue);
    if (EqualsNoCase(setting.key, kTaxYear.key)) return DefaultTaxYearLabel(ctx);
    if (EqualsNoCase(setting.key, kSMonth.key)) return DefaultMonthName(ctx);
    if (EqualsNoCase(setting.key, kBackupFolder.key)) return DefaultBackupFolder(ctx);
    return std::string(setting.defaultValue);
}

std::string GetSetting(const SettingsStore& store, const Setting& setting,
                       const ProgramContext& ctx) {
    // The raw stored text, whatever the setting's kind: nothing is parsed or range-checked here.
    if (auto value = store.Read(setting.section, setting.key)) return std::move(*value);
    return SettingDefault(setting, ctx);
}

std::string GetText(const SettingsStore& store, const TextSetting& setting) {
    return store.Get(setting.section, setting.key, setting.defaultValue);
}

std::string GetText(const SettingsStore& store, const ComputedTextSetting& setting,
                    const ProgramContext& ctx) {
    return GetSetting(store, setting, ctx);
}

bool GetBool(const SettingsStore& store, const FlagSetting& setting) {
    if (auto value = store.Read(setting.section, setting.key))
        if (const auto flag = ParseFlag(setting, *value)) return *flag;
    // A stored value that is no flag falls back to the default, so the default must itself parse;
    // each FlagSetting in the table has "False", "0" or "1".
    return *ParseFlag(setting, setting.defaultValue);
}

int GetInt(const SettingsStore& store, const NumberSetting& setting, std::optional<int> otherwise) {
    // Only a stored but bad value uses `otherwise`: kTab stored as "5" is outside 1 to 3 and gives
    // `otherwise` when one is passed, while an absent key always gives the default.
    if (auto value = store.Read(setting.section, setting.key)) {
        if (const auto number = ParseNumber(*value))
            if (*number >= setting.least && *number <= setting.most) return *number;
        if (otherwise) return *otherwise;
    }
    return *ParseNumber(setting.defaultValue);
}

void SettingsStore::WriteAll(const std::vector<SettingValue>& values) {
    // One Write per value, in order; a filling value is skipped when the store already holds its
    // key.
    for (const SettingValue& v : values)
        if (!v.filling || !Read(v.section, v.key)) Write(v.section, v.key, v.value);
}

void SettingsChanges::Add(const Setting& setting, std::string value, bool changed) {
    // A value that was not changed is marked as only filling.
    values_.push_back(SettingValue{std::string(setting.section), std::string(setting.key),
                                   std::move(value), !changed});
}

SettingsChanges& SettingsChanges::Put(const TextSetting& setting, std::string_view value) {
    // Compared with what the store gives now, so a value equal to the default of an absent key
    // still only fills.
    Add(setting, std::string(value), GetText(store_, setting) != value);
    return *this;
}

SettingsChanges& SettingsChanges::Put(const ComputedTextSetting& setting, std::string_view value,
                                      const ProgramContext& ctx) {
    Add(setting, std::string(value), GetText(store_, setting, ctx) != value);
    return *this;
}

// A stored flag or number that is not of its kind reads as the default, but is no value
// this program gave: it is replaced.
SettingsChanges& SettingsChanges::Put(const FlagSetting& setting, bool value) {
    const auto stored = store_.Read(setting.section, setting.key);
    // An unparseable stored value gives nullopt, which equals neither true nor false, so it counts
    // as changed; the value is written in the setting's own words, e.g. "True" for Disclaimer.
    const bool same =
        stored ? ParseFlag(setting, *stored) == value : GetBool(store_, setting) == value;
    Add(setting, std::string(value ? setting.setText : setting.clearText), !same);
    return *this;
}

SettingsChanges& SettingsChanges::Put(const NumberSetting& setting, int value) {
    const auto stored = store_.Read(setting.section, setting.key);
    // No range check here: stored " 7 " with value 7 counts as the same, so the file keeps " 7 ".
    const bool same = stored ? ParseNumber(*stored) == value : GetInt(store_, setting) == value;
    Add(setting, std::to_string(value), !same);
    return *this;
}

void SettingsChanges::Write() {
    // Nothing queued means no write at all; if WriteAll throws, the values stay queued.
    if (values_.empty()) return;
    store_.WriteAll(values_);
    values_.clear();
}

void PutText(SettingsStore& store, const TextSetting& setting, std::string_view value) {
    // A single value still goes through WriteAll, so an unchanged one only fills a gap.
    SettingsChanges(store).Put(setting, value).Write();
}

void PutText(SettingsStore& store, const ComputedTextSetting& setting, std::string_view value,
             const ProgramContext& ctx) {
    SettingsChanges(store).Put(setting, value, ctx).Write();
}

void PutBool(SettingsStore& store, const FlagSetting& setting, bool value) {
    SettingsChanges(store).Put(setting, value).Write();
}

void PutInt(SettingsStore& store, const NumberSetting& setting, int value) {
    SettingsChanges(store).Put(setting, value).Write();
}

std::optional<std::string> MemorySettingsStore::Read(std::string_view section,
                                                     std::string_view key) const {
    const auto it = values_.find({LowerCase(section), LowerCase(key)});
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemorySettingsStore::Write(std::string_view section, std::string_view key,
                                std::string_view value) {
    values_[{LowerCase(section), LowerCase(key)}] = std::string(value);
}

LogTime LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, hence the adjustments.
    localtime_r(&now, &local);
    return LogTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

DiagnosticLog::DiagnosticLog(fs::path programFolder, Clock clock)
    : programFolder_(std::move(programFolder)), clock_(std::move(clock)) {}

DiagnosticLog DiagnosticLog::FromEnvironment(const fs::path& programFolder) {
    DiagnosticLog log(programFolder);
    const char* flag = std::getenv("VENQUIL_LOG");
    // Only exactly "1" turns logging on; "true" or "01" leave it off.
    log.LogEnabled = flag != nullptr && std::string_view(flag) == "1";
    return log;
}

fs::path DiagnosticLog::LogPath() const {
    return programFolder_ / "VenquilLog.txt";
}

void DiagnosticLog::WriteLog(std::string_view message) {
    if (!LogEnabled) return;
    // The clock is asked once per line, so a test clock fixes each stamp.
    const LogTime t = clock_();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month, t.year,
                  t.hour, t.minute, t.second);
    std::string line = "\"";
    line += stamp;
    line += ": ";
    line += message;
    line += "\"\r\n";

    const fs::path path = LogPath();
    // Opened for each line in binary append mode, so the CR LF is written as is.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out) out.write(line.data(), static_cast<std::streamsize>(line.size()));
    if (out) out.flush();
    // Covers a failed open, write or flush alike.
    if (!out) throw std::runtime_error("Cannot write the log file " + path.string());
}

void GetUserDetails(ProgramContext& ctx, const SettingsStore& store) {
    ctx.Namecode = GetText(store, settings_keys::kNameCode);
    ctx.FirstName = GetText(store, settings_keys::kFirstName);
    ctx.LastName = GetText(store, settings_keys::kLastName);
}

void GetSettings(ProgramContext& ctx, const SettingsStore& store, Prompts& prompts,
                 DiagnosticLog& log, bool optionsOnly, BackupFolderCheck backupCheck) {
    using namespace settings_keys;

    if (!optionsOnly) {
        // The stored name is taken in its canonical form ("February "), so a name stored
        // without its trailing space or in another letter case still shows correctly.
        IgnoringErrors([&] {
            // Stored "february" is trimmed, found as month 2 and stored back in the context as
            // "February ".
            const std::string name = GetText(store, kSMonth, ctx);
            const int month = MonthFromName(TrimSpaces(name));
            if (month == 0) return;
            ctx.CurrentMonthName = std::string(MonthName(month)) + " ";
            ctx.CurrentMonth = month;
        });
        IgnoringErrors([&] {
            // The year is only recomputed from a valid label, but the month-year text is built
            // either way from whatever the fields hold.
            if (IsTaxYearLabel(ctx.TaxYearLabel)) {
                ctx.CurrentYear = YearOfMonthInLabel(ctx.CurrentMonth, ctx.TaxYearLabel);
                ctx.CurrentYearText = TwoDigits(ctx.CurrentYear);
            }
            ctx.CurrentMonthYear = ctx.CurrentMonthName + ctx.CurrentYearText;
        });
        // The current StartTab is passed as `otherwise`, so a bad stored tab keeps it rather than
        // taking the default.
        IgnoringErrors([&] { ctx.StartTab = GetInt(store, kTab, ctx.StartTab); });
    }

    IgnoringErrors([&] { ctx.strURL = GetText(store, kNewUrl); });
    IgnoringErrors([&] { ctx.strBackup = GetText(store, kBackupFolder, ctx); });

    // Log failures are ignored so that a log that cannot be written never stops loading.
    IgnoringErrors([&] {
        log.WriteLog("[GetSettings] variable 'strURL' loaded from registry as " + ctx.strURL);
    });
    IgnoringErrors([&] {
        log.WriteLog("[GetSettings] variable 'strBackup' loaded from registry as " + ctx.strBackup);
    });
    // With WhenBackingUp nothing is checked or created here.
    if (backupCheck == BackupFolderCheck::Now) CheckBackupFolder(ctx, prompts, log);
}

void CheckBackupFolder(ProgramContext& ctx, Prompts& prompts, DiagnosticLog& log) {
    std::error_code ec;
    // The error_code overloads do not throw; an error reads as no folder.
    if (fs::is_directory(fs::path(ctx.strBackup), ec)) return;

    IgnoringErrors([&] {
        log.WriteLog("[GetSettings] WARNING 'strBackup' folder does not exist! Folder name is: " +
                     ctx.strBackup);
    });
    // An empty path is not created; it goes straight to the program folder's "Backup".
    if (!ctx.strBackup.empty()) {
        fs::create_directory(fs::path(ctx.strBackup), ec);
        if (fs::is_directory(fs::path(ctx.strBackup), ec)) return;
    }

    // For this run only: the stored folder is checked again at the next start.
    ctx.strBackup = DefaultBackupFolder(ctx);
    // The result is not checked: the user is told of this folder either way.
    fs::create_directory(fs::path(ctx.strBackup), ec);
    prompts.MessageBox(
        "Venquil could not find your Backup Folder.  Backups will be saved to " + ctx.strBackup,
        Buttons::Ok, Icon::None, "");
}

}  // namespace venquil
