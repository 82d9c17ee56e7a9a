// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Shared test helpers: a scripted Prompts that records every question, a temporary
// folder, and small station tables.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/prompts.h"
#include "app/view.h"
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
    // Every question and every View call in the order they came (RecordingView adds its own).
    std::vector<std::string> events;
    std::vector<std::string> correctionCaptions, correctionMessages, correctionDefaults;
    std::vector<std::string> stationCodes;
    int beeps = 0;
    // Runs on every message box once it is recorded; a story may throw from it.
    std::function<void(std::string_view text)> onMessage;

    Answer MessageBox(std::string_view text, Buttons buttons, Icon icon,
                      std::string_view title) override {
        messages.push_back({std::string(text), buttons, icon, std::string(title)});
        events.push_back("ask " + std::string(title));
        if (onMessage) onMessage(text);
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
        events.push_back("ask input");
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
        events.push_back("ask correction");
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
        events.push_back("ask station");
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

// Records what the session asks the window to show. Grid notifications and state go into
// the prompts' event list too (when given), so a test sees them in order with the questions.
class RecordingView : public View {
public:
    explicit RecordingView(ScriptedPrompts* prompts = nullptr) : prompts_(prompts) {}
    Tab tab = Tab::Extract;
    std::vector<std::string> panels[4];
    std::vector<int> listSelections, highlighted, currentMonths;
    std::vector<std::string> monthShown, taxYears;
    std::vector<bool> unsaved;
    int recalculations = 0, recalculationsEnded = 0;
    int busy = 0;  // SetBusy(true) less SetBusy(false)

    void SelectTab(Tab t) override { tab = t; }
    void SetStatusPanel(StatusPanel panel, std::string_view text) override {
        panels[static_cast<int>(panel)].emplace_back(text);
    }
    void SelectMonthInList(int index) override { listSelections.push_back(index); }
    void BeginRecalculation() override { ++recalculations; }
    void EndRecalculation() override { ++recalculationsEnded; }
    void SetBusy(bool on) override { busy += on ? 1 : -1; }
    void HiLiteRow(int row) override { highlighted.push_back(row); }
    void ShowCorrectionMonth(std::string_view m) override { monthShown.emplace_back(m); }
    void UnsavedChangesChanged(bool u) override { unsaved.push_back(u); }
    void CurrentMonthChanged(int index) override { currentMonths.push_back(index); }
    void TaxYearChanged(std::string_view label) override { taxYears.emplace_back(label); }
    std::vector<std::vector<std::string>> rosterVersions;  // each list the roster tab was given
    void ShowRosterVersions(const std::vector<std::string>& labels) override {
        rosterVersions.push_back(labels);
    }

    void GridAboutToBeReset(Grid g) override { Log("reset?", g, -1, -1); }
    void GridReset(Grid g) override { Log("reset!", g, -1, -1); }
    void RowsAboutToBeInserted(Grid g, int a, int b) override { Log("insert?", g, a, b); }
    void RowsInserted(Grid g, int a, int b) override { Log("insert!", g, a, b); }
    void RowsAboutToBeRemoved(Grid g, int a, int b) override { Log("remove?", g, a, b); }
    void RowsRemoved(Grid g, int a, int b) override { Log("remove!", g, a, b); }
    void CellsChanged(Grid g, int top, int left, int bottom, int right) override {
        Log("cells", g, top, bottom, left, right);
    }

    std::vector<std::string> gridEvents;  // "reset? extract", "remove! extract 1-2", ...

private:
    void Log(const char* what, Grid g, int a, int b, int c = -1, int d = -1) {
        std::string line = std::string(what) + (g == Grid::Extract ? " extract" : " schedule");
        if (a >= 0) line += " " + std::to_string(a) + "-" + std::to_string(b);
        if (c >= 0) line += " col " + std::to_string(c) + "-" + std::to_string(d);
        gridEvents.push_back(line);
        if (prompts_) prompts_->events.push_back(line);
    }
    ScriptedPrompts* prompts_;
};

// Checks that every "about to" notification is closed by its other half before anything
// else happens (another notification or a question). Returns the first fault, or "".
inline std::string UnpairedNotification(const std::vector<std::string>& events) {
    for (size_t i = 0; i < events.size(); ++i) {
        const std::string& e = events[i];
        const size_t q = e.find('?');
        if (q == std::string::npos || e.rfind("ask ", 0) == 0) continue;
        std::string closing = e;
        closing[q] = '!';
        if (i + 1 >= events.size() || events[i + 1] != closing)
            return "\"" + e + "\" at " + std::to_string(i) + " is followed by \"" +
                   (i + 1 < events.size() ? events[i + 1] : std::string("nothing")) + "\"";
    }
    return "";
}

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
