// Shared test helpers: a scripted Prompts that records every question, a temporary
// folder, and small station tables.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/prompts.h"
#include "extract/station_tables.h"
#include "util/text_grid.h"

namespace venquil::test {

struct AskedMessage {
    std::string text;
    Buttons buttons;
    Icon icon;
    std::string title;
};

// Answers from queues; an unexpected question fails the test.
class ScriptedPrompts : public Prompts {
public:
    std::deque<Answer> answers;
    std::deque<std::optional<std::string>> inputs;
    std::deque<CorrectionReply> corrections;
    std::deque<StationType> stationTypes;

    std::vector<AskedMessage> messages;
    std::vector<std::string> inputPrompts, inputDefaults;
    std::vector<std::string> correctionCaptions, correctionMessages, correctionDefaults;
    std::vector<std::string> stationCodes;
    int beeps = 0;

    Answer MessageBox(std::string_view text, Buttons buttons, Icon icon,
                      std::string_view title) override {
        messages.push_back({std::string(text), buttons, icon, std::string(title)});
        if (buttons == Buttons::Ok) return Answer::Ok;
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return Answer::Cancel;
        }
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> InputBox(std::string_view prompt, std::string_view,
                                        std::string_view def) override {
        inputPrompts.emplace_back(prompt);
        inputDefaults.emplace_back(def);
        if (inputs.empty()) {
            ADD_FAILURE() << "unexpected input box";
            return std::nullopt;
        }
        auto a = inputs.front();
        inputs.pop_front();
        return a;
    }
    CorrectionReply GetData(int, std::string_view caption, std::string_view message,
                            std::string_view def) override {
        correctionCaptions.emplace_back(caption);
        correctionMessages.emplace_back(message);
        correctionDefaults.emplace_back(def);
        if (corrections.empty()) {
            ADD_FAILURE() << "unexpected correction prompt: " << caption;
            return {CorrectionReply::Cancel, {}};
        }
        auto a = corrections.front();
        corrections.pop_front();
        return a;
    }
    StationType AskStationType(std::string_view code) override {
        stationCodes.emplace_back(code);
        if (stationTypes.empty()) {
            ADD_FAILURE() << "unexpected station dialog: " << code;
            return StationType::Cancel;
        }
        auto a = stationTypes.front();
        stationTypes.pop_front();
        return a;
    }
    void Beep() override { ++beeps; }
};

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("venquil-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// UK: LHR LGW MAN EDI; shorthaul: DUB CDG AMS; longhaul: JFK DXB SIN; duty codes SB SM GD.
inline StationTables SmallTables() {
    StationTables t;
    t.Assign("SB\r\nSM\r\nGD\r\n", "LHR\r\nLGW\r\nMAN\r\nEDI\r\n", "DUB\r\nCDG\r\nAMS\r\n",
             "JFK\r\nDXB\r\nSIN\r\n");
    return t;
}

// An extract grid from rows of six cells.
TextGrid ExtractOf(const std::vector<std::vector<std::string>>& rows);
std::vector<std::string> RowOf(const TextGrid& g, int row);

}  // namespace venquil::test
