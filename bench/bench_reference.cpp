// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Yardsticks for the engine's figures: the least any program must do with a roster's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "util/files.h"
#include "util/text.h"

using namespace venquil;

namespace {

// One pass over the June 2012 roster (the engine's benchmark roster): its lines found and
// each line's bytes summed, as a reader that looks at every byte once would.
void BM_PlainScanOfTheRoster(benchmark::State& state) {
    const std::string text = NormaliseLineEnds(
        *ReadWholeFile(std::string(VENQUIL_SOURCE_DIR) + "/data/rosters/roster-june-2012.txt"));
    for (auto _ : state) {
        size_t lines = 0;
        unsigned sum = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            const char* eol = static_cast<const char*>(std::memchr(p, '\n', end - p));
            if (!eol) eol = end;
            for (const char* c = p; c < eol; ++c) sum += static_cast<unsigned char>(*c);
            ++lines;
            p = eol + 1;
        }
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlainScanOfTheRoster)->Unit(benchmark::kMicrosecond);

}  // namespace
