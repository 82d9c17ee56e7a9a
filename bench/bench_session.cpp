// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A tax year from files: the proportion pass over twelve months and saving twelve working
// copies, in a temporary program folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "app/calendar.h"
#include "app/settings.h"
#include "bench_support.h"
#include "extract/duty_parser.h"
#include "extract/roster.h"
#include "session/session.h"
#include "store/month_files.h"
#include "util/files.h"
#include "util/text.h"

using namespace venquil;
namespace fs = std::filesystem;

namespace {

// A program folder whose tax year 10-11 has a saved extract of about 60 sectors each month.
struct Year {
    fs::path home;
    ProgramContext ctx;
    StationTables tables;
    MemorySettingsStore settings;
    bench::SilentPrompts prompts;
    WindowlessView view;
    std::unique_ptr<DiagnosticLog> log;
    std::unique_ptr<Session> session;

    Year() {
        home =
            fs::temp_directory_path() / ("venquil-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(home / "User" / "10-11");
        const fs::path data = fs::path(VENQUIL_SOURCE_DIR) / "data";
        for (const char* f : {"Codes.txt", "UKCodes.txt", "SHCodes.txt", "LHCodes.txt"})
            fs::copy_file(data / f, home / f);
        tables = LoadStationTables(home);
        const std::string roster =
            NormaliseLineEnds(*ReadWholeFile(data / "rosters" / "roster-june-2012.txt"));
        ctx.programFolder = home;
        ctx.strBackup = (home / "Backup").string();
        ctx.TaxYearLabel = "10-11";
        FindRosterMonth(roster, ctx, prompts);
        const RosterLines lines = CleanRoster(roster, ctx.SectionStart);
        for (int m = 1; m <= 12; ++m) {
            const int yy = YearOfMonthInLabel(m, "10-11");
            TextGrid g = NewExtractGrid();
            ParseDuties(lines, std::string(MonthName(m)) + " ", TwoDigits(yy), tables, g);
            WriteExtractFile(home / "User" / "10-11" / (MonthCode(m, yy) + ".ext"), g);
        }
        SetCurrentMonth(ctx, 4, 10);
        log = std::make_unique<DiagnosticLog>(home);
        session = std::make_unique<Session>(ctx, tables, settings, prompts, view, *log);
        session->Load();
    }
    ~Year() {
        session.reset();
        std::error_code ec;
        fs::remove_all(home, ec);
    }
};

void BM_ProportionPassFromFiles(benchmark::State& state) {
    Year y;
    for (auto _ : state) y.session->ShowNonUKProportion(true);
    state.counters["sectors/month"] = y.session->ExtractGrid().Rows() - 1;
}
BENCHMARK(BM_ProportionPassFromFiles)->Unit(benchmark::kMillisecond);

void BM_SaveYearWithTwelveWorkingCopies(benchmark::State& state) {
    Year y;
    Session& s = *y.session;
    int flip = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Edit every month and leave it, so that each has a working copy.
        const std::string dep = (flip++ % 2) ? "0601" : "0602";
        for (int i = 0; i < 12; ++i) {
            s.SelectMonth(i);
            s.CommitEdit(1, kColDep, dep);
        }
        s.SelectMonth(0);
        state.ResumeTiming();
        s.SaveToDisk();
    }
}
BENCHMARK(BM_SaveYearWithTwelveWorkingCopies)->Unit(benchmark::kMillisecond)->Iterations(20);

// One committed cell edit of the month shown: the cell, and the month's rows written at once
// as its working copy (atomically, flushed), so that a kill loses no committed change.
void BM_CommittedEditKeptOnDisk(benchmark::State& state) {
    Year y;
    Session& s = *y.session;
    s.SelectMonth(2);
    int flip = 0;
    for (auto _ : state) s.CommitEdit(1, kColDep, (flip++ % 2) ? "0601" : "0602");
}
BENCHMARK(BM_CommittedEditKeptOnDisk)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
