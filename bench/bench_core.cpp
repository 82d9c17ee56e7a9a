// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole path of one roster (recognise, clean, parse, validate, records, schedule) and
// the proportion sum over a year, in memory.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "app/context.h"
#include "bench_support.h"
#include "editing/row_validation.h"
#include "extract/duty_parser.h"
#include "extract/roster.h"
#include "extract/station_tables.h"
#include "output/csv_export.h"
#include "schedule/proportion.h"
#include "schedule/schedule.h"
#include "session/extraction.h"
#include "store/extract_record.h"
#include "store/month_files.h"
#include "util/files.h"

using namespace venquil;

namespace {

// Answers every correction request with Skipped and leaves the grid as it is, so each timed
// validation pass gets the same reply and never waits on anyone.
class NoCorrections : public FieldCorrector {
public:
    CorrectionOutcome Correct(TextGrid&, int, int, const std::string&) override {
        return CorrectionOutcome::Skipped;
    }
};

// The roster is read and its line ends normalised on the first call only. Every later call returns
// the same string, so file reading stays out of the timed loops.
const std::string& Roster() {
    static const std::string text = NormaliseLineEnds(
        *ReadWholeFile(std::string(VENQUIL_SOURCE_DIR) + "/data/rosters/roster-june-2012.txt"));
    return text;
}

// Loaded from the source data folder on first use and shared by every benchmark below.
const StationTables& Tables() {
    static const StationTables t = LoadStationTables(std::string(VENQUIL_SOURCE_DIR) + "/data");
    return t;
}

void BM_RosterToSchedule(benchmark::State& state) {
    bench::SilentPrompts prompts;
    NoCorrections corrector;
    const StationTables& tables = Tables();
    TextGrid schedule;
    MonthTotals totals;
    int sectors = 0;
    for (auto _ : state) {
        // A fresh context on each pass, so month recognition starts from nothing each time. The
        // schedule grid and totals are reused across passes.
        ProgramContext ctx;
        FindRosterMonth(Roster(), ctx, prompts);
        SetContextFromRoster(ctx);
        InMemoryExtraction e = ExtractInMemory(Roster(), ctx, tables, corrector, prompts);
        BuildSchedule(e.grid, tables, schedule, totals);
        // Row 0 of the extract grid is its heading, so a grid of 61 rows reports 60 sectors.
        sectors = e.grid.Rows() - 1;
        benchmark::DoNotOptimize(totals);
    }
    // Reports the count from the last pass. Every pass parses the same roster, so they all agree.
    state.counters["sectors"] = sectors;
}
BENCHMARK(BM_RosterToSchedule)->Unit(benchmark::kMicrosecond);

void BM_ProportionOverTwelveMonths(benchmark::State& state) {
    // Built before the loop so that only SumProportion is timed. For example, month index 0 gets
    // "40:15" and "70:45", and index 11 gets "51:15" and "81:45".
    std::array<MonthTotals, 12> year;
    for (int m = 0; m < 12; ++m)
        year[m] = {std::to_string(40 + m) + ":15", std::to_string(70 + m) + ":45"};
    for (auto _ : state) benchmark::DoNotOptimize(SumProportion(year));
}
BENCHMARK(BM_ProportionOverTwelveMonths);

}  // namespace

namespace {

// The same path in its stages, to see where the time goes.
struct Stages {
    // Holds each stage's output, built once and untimed, so each stage benchmark starts from the
    // input its stage would get in the full path.
    ProgramContext ctx;
    TextGrid parsed, validated;
    Stages() {
        bench::SilentPrompts prompts;
        FindRosterMonth(Roster(), ctx, prompts);
        SetContextFromRoster(ctx);
        parsed = NewExtractGrid();
        ParseDuties(CleanRoster(Roster(), ctx.SectionStart), ctx.RosterMonthName,
                    ctx.RosterYearText, Tables(), parsed);
        // A copy, so that parsed stays unvalidated for BM_StageValidate while validated is checked
        // in place.
        validated = parsed;
        NoCorrections corrector;
        ValidateExtract(validated,
                        {ctx.CurrentMonthName, ctx.CurrentYearText, ctx.CurrentMonthYear}, Tables(),
                        corrector);
    }
};
// Built on first use. The benchmark that first calls it pays that cost once.
const Stages& Staged() {
    static const Stages s;
    return s;
}

// Times only recognise, clean and parse. The parse reads only the roster month and year from the
// context, so SetContextFromRoster is left out.
void BM_StageRecogniseCleanParse(benchmark::State& state) {
    bench::SilentPrompts prompts;
    TextGrid grid;
    for (auto _ : state) {
        ProgramContext ctx;
        FindRosterMonth(Roster(), ctx, prompts);
        // A new extract grid on each pass, so the parse never starts from the rows of the pass
        // before.
        grid = NewExtractGrid();
        ParseDuties(CleanRoster(Roster(), ctx.SectionStart), ctx.RosterMonthName,
                    ctx.RosterYearText, Tables(), grid);
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(BM_StageRecogniseCleanParse)->Unit(benchmark::kMicrosecond);

void BM_StageValidate(benchmark::State& state) {
    const Stages& s = Staged();
    NoCorrections corrector;
    const MonthText month{s.ctx.CurrentMonthName, s.ctx.CurrentYearText, s.ctx.CurrentMonthYear};
    for (auto _ : state) {
        // ValidateExtract changes the grid in place, so each pass works on a fresh copy of the
        // parsed grid. The copy is part of the timed work.
        TextGrid g = s.parsed;
        ValidateExtract(g, month, Tables(), corrector);
        benchmark::DoNotOptimize(g);
    }
}
BENCHMARK(BM_StageValidate)->Unit(benchmark::kMicrosecond);

void BM_StageRecordRoundTrip(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ThroughRecords(Staged().validated));
}
BENCHMARK(BM_StageRecordRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_StageSchedule(benchmark::State& state) {
    TextGrid schedule;
    MonthTotals totals;
    for (auto _ : state) {
        BuildSchedule(Staged().validated, Tables(), schedule, totals);
        benchmark::DoNotOptimize(totals);
    }
}
BENCHMARK(BM_StageSchedule)->Unit(benchmark::kMicrosecond);

// The month's schedule as the text of its CSV file (the export without the file's write).
void BM_ScheduleCsv(benchmark::State& state) {
    TextGrid schedule;
    MonthTotals totals;
    // The schedule is built once outside the loop, so only turning it into CSV text is timed.
    BuildSchedule(Staged().validated, Tables(), schedule, totals);
    for (auto _ : state) benchmark::DoNotOptimize(ScheduleCsv(schedule));
}
BENCHMARK(BM_ScheduleCsv)->Unit(benchmark::kMicrosecond);

}  // namespace
