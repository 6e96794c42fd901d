// cdf generate's filler on the project's word list: one fill per iteration,
// ten seeds in turn, at the library's limits and 17 % black, per size; the
// time is per try, filled_% the share of seeds that gave a card. Beside it,
// drawing the patterns alone, the part of the work that is not the fill.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "generate.h"
#include "test_support.h"

namespace {

const cardsrc::WordList& Words() {
    static cardsrc::WordList list = [] {
        cardsrc::WordList l;
        for (const auto& e : std::filesystem::directory_iterator(std::string(TESSELLA_SOURCE_DIR) + "/assets/words")) {
            if (e.path().extension() != ".tsv") continue;
            std::vector<cardsrc::Diag> diags;
            cardsrc::ParseWordList(testsupport::ReadHostFile(e.path().string()), l, diags);
        }
        return l;
    }();
    return list;
}

void Fill(benchmark::State& state) {
    cardsrc::GenerateOptions o;
    o.larg = int(state.range(0));
    o.alt = int(state.range(1));
    o.level = int(state.range(2));
    const cardsrc::WordList& list = Words();
    uint32_t seed = 0;
    long filled = 0, tries = 0;
    for (auto _ : state) {
        o.seed = 1 + seed++ % 10;
        cardsrc::Card card;
        std::string error;
        filled += cardsrc::Generate(list, o, card, error);
        ++tries;
        benchmark::DoNotOptimize(card.grid.data());
    }
    state.counters["filled_%"] = 100.0 * double(filled) / double(tries);
}

void DrawOnly(benchmark::State& state) {
    int larg = int(state.range(0)), alt = int(state.range(1));
    cardsrc::PatternRules rules{18, larg >= 15 ? 2 : 0, 9, std::max(larg, alt)};
    rules.maxBlackPercent = 17;
    uint32_t seed = 0;
    for (auto _ : state) {
        std::string p = cardsrc::DrawPattern(larg, alt, 14, 1 + seed++ % 10, 7, rules);
        benchmark::DoNotOptimize(p.data());
    }
}

}  // namespace

// Ten iterations: each of the ten seeds once. Level 2 (Medio), 3 (Difficile), 1 (Facile).
BENCHMARK(Fill)->Args({9, 9, 2})->Args({15, 11, 2})->Args({15, 13, 2})->Args({20, 14, 2})->Args({20, 14, 3})->Args({15, 11, 1})
    ->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawOnly)->Args({9, 9})->Args({15, 11})->Args({20, 14})->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
