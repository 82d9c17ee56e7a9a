// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any text at all through the whole rule engine: recognition (with a date answer taken
// from the input), cleaning, parsing, validation, April overlap, the record round trip and
// the schedule. It must neither crash nor hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/context.h"
#include "editing/row_validation.h"
#include "extract/roster.h"
#include "schedule/schedule.h"
#include "session/extraction.h"
#include "store/extract_record.h"

using namespace venquil;

namespace {

class FuzzPrompts : public Prompts {
public:
    explicit FuzzPrompts(std::string answer) : answer_(std::move(answer)) {}
    Answer MessageBox(std::string_view, Buttons, Icon, std::string_view) override {
        return Answer::Ok;
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view,
                                        std::string_view) override {
        if (asked_++ > 0) return std::nullopt;  // a refused answer is not offered again
        return answer_;
    }
    CorrectionReply GetData(int, std::string_view, std::string_view, std::string_view) override {
        return {};
    }
    StationType AskStationType(std::string_view) override { return StationType::Shorthaul; }
    void Beep() override {}

private:
    std::string answer_;
    int asked_ = 0;
};

class SkipAll : public FieldCorrector {
public:
    CorrectionOutcome Correct(TextGrid&, int, int, const std::string&) override {
        return CorrectionOutcome::Skipped;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static StationTables tables = [] {
        StationTables t;
        t.Assign("SB\r\nSM\r\n", "LHR\r\nLGW\r\nMAN\r\n", "DUB\r\nCDG\r\n", "JFK\r\nDXB\r\n");
        return t;
    }();
    ProgramContext ctx;
    ctx.today = 40273;
    FuzzPrompts prompts(text.substr(0, 8));
    FindRosterMonth(text, ctx, prompts);
    if (ctx.RosterFound) {
        SetContextFromRoster(ctx);
        SkipAll corrector;
        InMemoryExtraction e = ExtractInMemory(text, ctx, tables, corrector, prompts);
        TextGrid schedule;
        MonthTotals totals;
        BuildSchedule(e.grid, tables, schedule, totals);
    }
    // The same bytes as an extract file.
    ExtractFile file = ParseExtractBytes(text);
    TextGrid grid;
    FillGridFromRecords(file.records, grid, nullptr);
    TextGrid schedule;
    MonthTotals totals;
    BuildSchedule(grid, tables, schedule, totals);
    return 0;
}
