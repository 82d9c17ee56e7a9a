// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings store of every program (venquil, venquil-cli, venquil-update): the per-user
// INI file, read and written without Qt, so venquil-cli starts without loading it. Earlier
// versions of the desktop program kept the same file through Qt's QSettings (IniFormat): the
// store reads what they wrote, writes what they read, and loses nothing it does not know.
//
// The file is UTF-8 text of "[Section]" headers and "key=value" lines. Names outside letters,
// digits and "_-." are written as %XX (%UXXXX above U+00FF), "/" as "\"; values escape
// control characters and quotes with "\", and a value with "," ";" "=" or a leading or
// trailing space is quoted. Sections and, in each, keys are written in sorted order, as
// QSettings writes them. Values the program never wrote go back into the file as they came.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"

namespace venquil {

class IniSettingsStore : public SettingsStore {
public:
    // Without a file: the file named by the environment variable VENQUIL_SETTINGS when it is
    // set, else the user's own "Venquil/Venquil.ini" in the configuration folder
    // ($XDG_CONFIG_HOME, else ~/.config).
    explicit IniSettingsStore(std::optional<std::filesystem::path> file = std::nullopt);

    std::optional<std::string> Read(std::string_view section, std::string_view key) const override;
    // Stores the value and writes the file at once, atomically, with what another program
    // wrote to it meanwhile. Throws std::runtime_error when the file cannot be written. The
    // first write over a file that could not be read or parsed first keeps that file as
    // "<file>.damaged" (or "<file>.damaged-2" and so on) beside it, and throws, leaving the
    // file alone, when no such copy can be made.
    void Write(std::string_view section, std::string_view key, std::string_view value) override;
    // All of them in one write of the file, under its lock. A value only filling is not put
    // over a value the file holds now. What this store reads afterwards is what it read at
    // its start and what it wrote, not what other programs stored meanwhile.
    void WriteAll(const std::vector<SettingValue>& values) override;

    // The file exists but is unreadable, is no regular file, or holds no settings Venquil
    // can parse: its values are not used.
    std::optional<std::string> LoadProblem() const override;

    std::filesystem::path FilePath() const { return path_; }

    // The file a store made without one uses.
    static std::filesystem::path DefaultFile();

    // "Section/key" -> the value as the file holds it (escaped, perhaps quoted). Names are
    // UTF-16 and compared as Qt compares them, so the map's order is the file's order.
    using Values = std::map<std::u16string, std::string>;

private:
    void Inspect();

    std::filesystem::path path_;
    Values values_;
    bool usable_ = true;                  // false when the path is no regular file
    std::optional<std::string> problem_;  // what is wrong with the file, in words
    bool ignoreFile_ = false;             // true until a write has replaced a bad file
    std::optional<std::filesystem::path> keptCopy_;
};

}  // namespace venquil
