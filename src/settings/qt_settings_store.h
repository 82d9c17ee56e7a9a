// The settings store as a per-user INI file, through QSettings.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings.h"

class QSettings;

namespace venquil {

class QtSettingsStore : public SettingsStore {
public:
    // Without a file: the file named by the environment variable VENQUIL_SETTINGS when it is
    // set, else the user's own "Venquil/Venquil.ini" in the system's configuration folder.
    explicit QtSettingsStore(std::optional<std::filesystem::path> file = std::nullopt);
    ~QtSettingsStore() override;

    QtSettingsStore(const QtSettingsStore&) = delete;
    QtSettingsStore& operator=(const QtSettingsStore&) = delete;

    std::optional<std::string> Read(std::string_view section, std::string_view key) const override;
    // Stores the value and writes the file at once. Throws std::runtime_error when the file
    // cannot be written.
    void Write(std::string_view section, std::string_view key, std::string_view value) override;

    std::filesystem::path FilePath() const;

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace venquil
