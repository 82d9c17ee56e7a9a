// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the fuzz targets share: a check that stops the run on a broken rule, a folder of the
// process's own under the system's temporary folder (removed when the run ends), and small
// station tables.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/prompts.h"
#include "extract/station_tables.h"

namespace venquil::fuzz {

// A rule the code under test must keep, whatever the input. A broken one is a fault found,
// reported as a crash with the input that shows it.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

// "<temp>/venquil-fuzz-<name>-<pid>", made empty on first use and removed at exit: two runs
// at once (or libFuzzer's forked jobs) never share one.
inline const std::filesystem::path& ProcessFolder(const char* name) {
    static const std::filesystem::path folder = [name] {
        namespace fs = std::filesystem;
        const fs::path f = fs::temp_directory_path() /
                           ("venquil-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
        fs::remove_all(f);
        fs::create_directories(f);
        static std::string removeAtExit;
        removeAtExit = f.string();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(removeAtExit, ec);
        });
        return f;
    }();
    return folder;
}

// A few codes of each table, as the files hold them (CR LF lines).
inline const StationTables& SmallTables() {
    static const StationTables tables = [] {
        StationTables t;
        t.Assign("SB\r\nSM\r\nLV\r\nAL\r\n", "LHR\r\nLGW\r\nMAN\r\nGLA\r\n",
                 "DUB\r\nCDG\r\nAMS\r\n", "JFK\r\nDXB\r\nHKG\r\n");
        return t;
    }();
    return tables;
}

// Answers every question from a list taken from the input, then No (or Cancel), and keeps
// what was asked.
class ScriptedPrompts : public Prompts {
public:
    explicit ScriptedPrompts(std::vector<bool> yes = {}) : yes_(std::move(yes)) {}
    Answer MessageBox(std::string_view text, Buttons buttons, Icon, std::string_view) override {
        messages.emplace_back(text);
        if (buttons == Buttons::Ok) return Answer::Ok;
        const bool yes = next_ < yes_.size() && yes_[next_];
        ++next_;
        return yes ? Answer::Yes : (buttons == Buttons::YesNo ? Answer::No : Answer::Cancel);
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view,
                                        std::string_view) override {
        return std::exchange(inputAnswer, std::nullopt);  // a refused answer is not offered again
    }
    CorrectionReply GetData(int, std::string_view, std::string_view, std::string_view) override {
        return {};
    }
    StationType AskStationType(std::string_view) override { return StationType::Cancel; }
    void Beep() override { ++beeps; }

    std::optional<std::string> inputAnswer;  // the text typed into the one input box
    std::vector<std::string> messages;
    int beeps = 0;

private:
    std::vector<bool> yes_;
    size_t next_ = 0;
};

}  // namespace venquil::fuzz
