// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as the per-user settings file, read through the settings store as the programs
// read it: the load problem, every setting of the table, the start-up loading of month, tab
// and options, and a write over the file (which keeps a damaged file beside it). Reading
// must neither crash nor hang nor ask for memory out of proportion to the file, a file the
// store calls unusable must give the defaults, and a value written must read back as written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/context.h"
#include "app/dates.h"
#include "app/ini_settings_store.h"
#include "app/settings.h"
#include "fuzz_support.h"
#include "util/text.h"

using namespace venquil;
namespace fs = std::filesystem;

namespace {

// The store as GetSettings sees it, with the backup folder (which GetSettings creates when
// missing) kept inside the process's folder, however the file names it.
class ConfinedBackup : public SettingsStore {
public:
    ConfinedBackup(const SettingsStore& inner, fs::path folder)
        : inner_(inner), folder_(std::move(folder)) {}
    std::optional<std::string> Read(std::string_view section, std::string_view key) const override {
        auto value = inner_.Read(section, key);
        if (!value || !EqualsNoCase(key, settings_keys::kBackupFolder.key)) return value;
        std::string name = "backup-" + value->substr(0, 100);
        for (char& c : name)
            if (c == '/' || c == '\0') c = '_';
        return (folder_ / name).string();
    }
    void Write(std::string_view, std::string_view, std::string_view) override {}

private:
    const SettingsStore& inner_;
    fs::path folder_;
};

// Values a Windows-1252 text can hold and the INI file keeps as they are.
std::string WritableValue(std::string_view bytes) {
    std::string value;
    for (unsigned char c : bytes.substr(0, 40))
        if (c >= 0x20 && c < 0x7f) value += static_cast<char>(c);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const fs::path home = fuzz::ProcessFolder("settings");
    const fs::path work = home / "run";
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string name = "Venquil.ini";
    const fs::path file = work / name;
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));

    ProgramContext ctx;
    ctx.programFolder = work;
    ctx.today = SerialFromYmd({2010, 6, 1});
    ctx.TaxYearLabel = "10-11";
    {
        IniSettingsStore store(file);
        const auto problem = store.LoadProblem();
        for (const Setting& setting : settings_keys::kAll) {
            const std::string value = GetSetting(store, setting, ctx);
            // A file that cannot be used gives the defaults.
            if (problem) FUZZ_CHECK(value == SettingDefault(setting, ctx));
        }
        // The typed reads give a value of their kind whatever the file holds.
        const int tab = GetInt(store, settings_keys::kTab);
        FUZZ_CHECK(tab >= 1 && tab <= 3);
        if (problem) {
            FUZZ_CHECK(GetBool(store, settings_keys::kBackup));
            FUZZ_CHECK(!GetBool(store, settings_keys::kDisclaimer));
            FUZZ_CHECK(GetInt(store, settings_keys::kMainWidth) == 6500);
        }
        ConfinedBackup confined(store, work);
        fuzz::ScriptedPrompts prompts;
        DiagnosticLog log(work);
        GetSettings(ctx, confined, prompts, log, false);
        FUZZ_CHECK(ctx.StartTab >= 1 && ctx.StartTab <= 3);
        FUZZ_CHECK(MonthFromName(TrimSpaces(ctx.CurrentMonthName)) == ctx.CurrentMonth);

        // A write replaces a damaged file, keeping it beside; then the store is sound.
        const std::string value = WritableValue(bytes);
        store.Write("User", "NameCode", value);
        FUZZ_CHECK(store.Read("user", "namecode") == value);
        if (problem) FUZZ_CHECK(fs::exists(work / (name + ".damaged")));
    }
    // And a fresh store reads the file that was written.
    IniSettingsStore reread(file);
    FUZZ_CHECK(!reread.LoadProblem());
    FUZZ_CHECK(reread.Read("User", "NameCode") == WritableValue(bytes));
    return 0;
}
