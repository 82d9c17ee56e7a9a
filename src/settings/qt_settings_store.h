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
    // cannot be written. The first write over a file that could not be read or parsed first
    // keeps that file as "<file>.damaged" (or "<file>.damaged-2" and so on) beside it, and
    // throws, leaving the file alone, when no such copy can be made.
    void Write(std::string_view section, std::string_view key, std::string_view value) override;

    // The file exists but is unreadable, is no regular file, or holds no settings Venquil
    // can parse: its values are not used.
    std::optional<std::string> LoadProblem() const override;

    std::filesystem::path FilePath() const { return path_; }

private:
    void Inspect();

    std::filesystem::path path_;
    std::unique_ptr<QSettings> settings_;  // null when the path is no regular file
    std::optional<std::string> problem_;   // what is wrong with the file, in words
    bool ignoreFile_ = false;              // true until a write has replaced a bad file
    bool oversized_ = false;               // too large to be read: replaced at the first write
    std::optional<std::filesystem::path> keptCopy_;
};

}  // namespace venquil
