// The play screen's drawing with the built board pictures: a whole 15 x 13
// board (frame, cells, numbers, letters) and one cell redrawn as typing does,
// side by side with a memcpy of a full 800 x 600 page.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/common/assets.h"
#include "game/model/card.h"
#include "game/model/wordrules.h"
#include "game/play/board.h"
#include "game/play/scheda.h"
#include "game/shell/shell.h"
#include "platform/pc.h"
#include "svga.h"
#include "test_support.h"

namespace {

// Times the drawing of a crossword board against a plain copy of 480000 bytes. The two drawing
// benchmarks share the global game state that Setup() prepares once: the machine, the 800 x 600
// mode, two picture archives and a card built in memory. Setup() runs before the timed loops, and
// a failure skips the benchmark with an error.
constexpr size_t kPage = 800 * 600;
constexpr int kLarg = 15, kAlt = 13;

ClasScheda card;

// The bytes of a 15 x 13 card: a black cell every fourth cell of the odd
// rows, a definition for every word start.
std::vector<uint8_t> CardBytes() {
    std::string grid;
    for (int y = 0; y < kAlt; ++y)
        for (int x = 0; x < kLarg; ++x) grid += (y % 2 && x % 4 == 3) ? '\0' : char('a' + (x + y) % 26);
    // A zero byte in the grid marks a black cell.
    auto black = [&](int x, int y) { return grid[size_t(y * kLarg + x)] == 0; };
    std::string across, down;
    for (int y = 0; y < kAlt; ++y)
        for (int x = 0; x < kLarg; ++x) {
            if (black(x, y)) continue;
            // A word starts at the edge or after a black cell and needs a second cell after it, so
            // lone cells get no definition. Even rows give one start and odd rows four, 7 + 6 * 4
            // = 31 in all. Each definition is one letter and a zero, which makes the across block
            // 62 bytes.
            if ((x == 0 || black(x - 1, y)) && x + 1 < kLarg && !black(x + 1, y)) across += std::string("o") + '\0';
            if ((y == 0 || black(x, y - 1)) && y + 1 < kAlt && !black(x, y + 1)) down += std::string("v") + '\0';
        }
    std::vector<uint8_t> out;
    for (char c : std::string("ARTKELP")) out.push_back(uint8_t(c));
    out.push_back(1);
    out.push_back(0);
    out.resize(out.size() + 256, 0);
    for (uint8_t b : {1, 0, 0, 0, kLarg, kAlt}) out.push_back(b);
    out.insert(out.end(), grid.begin(), grid.end());
    for (const std::string* b : {&across, &down}) {
        // Each block of definitions is preceded by its length, low byte first.
        out.push_back(uint8_t(b->size()));
        out.push_back(uint8_t(b->size() >> 8));
        out.insert(out.end(), b->begin(), b->end());
    }
    return out;
}

// The order matters: the machine is booted before a mode is searched, and the pictures are loaded
// before the pieces are taken from them. ready is set only at the very end, so after a failure the
// next benchmark tries again from the start.
bool Setup() {
    static bool ready = false;
    if (ready) return true;
    testsupport::BootTestMachine();
    MakeShellObjects(false);
    ResX = 800;
    ResY = 600;
    Mode = SearchMode(800, 600, 8);
    if (!Mode || Init() != 0) return false;
    Pnt[0] = TmpBuf1;
    MffImg.InsName(".\\gfx\\image.mff");
    // The count must match exactly; an archive with a picture missing fails the setup instead of
    // timing a partial board.
    if (LoadMffToRam(&MffImg, Pnt, nullptr, kTmpBuf1Size) != kNumPnt) return false;
    MffImg.CloseArchive();
    Pnt1[0] = TmpBuf;
    MffImg.InsName(".\\gfx\\gadgets.mff");
    if (LoadMffToRam(&MffImg, Pnt1, nullptr, kTmpBufSize) != kNumPnt1) return false;
    MffImg.CloseArchive();
    for (int i = 0; i < kNumPnt1; ++i) board::Pieces[i] = {Pnt1[i][0], Pnt1[i][1]};
    std::vector<uint8_t> bytes = CardBytes();
    if (card.LoadBytes(bytes.data(), bytes.size()) != cardcode::kOk) return false;
    // Half the letters entered, so that letters are drawn too.
    for (int i = 0; i < kLarg * kAlt; ++i)
        if (card.Dati[i] && i % 2) card.DatiIns[i] = card.Dati[i];
    PntScheda = &card;
    LogAlt = int16_t(2 * FisAlt);
    ready = true;
    return true;
}

void BM_DrawFullBoard(benchmark::State& state) {
    if (!Setup()) {
        state.SkipWithError("the game data could not be loaded");
        return;
    }
    for (auto _ : state) {
        SchX = SchY = 0;
        DrawScheda1();
        benchmark::ClobberMemory();
    }
}

void BM_DrawOneCell(benchmark::State& state) {
    if (!Setup()) {
        state.SkipWithError("the game data could not be loaded");
        return;
    }
    SchX = SchY = 0;
    DrawScheda1();
    uint8_t type = kCellNormal;
    for (auto _ : state) {
        DrawPedina(7, 6, type);
        // Switching between two cell types makes each draw differ from the one before, as it does
        // when a cell is highlighted and released.
        type = type == kCellNormal ? kCellHigh : kCellNormal;
        benchmark::ClobberMemory();
    }
}

void BM_MemcpyFullPage(benchmark::State& state) {
    std::vector<uint8_t> src(kPage, 7), dst(kPage);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kPage);
        benchmark::DoNotOptimize(dst.data());
        // Together with DoNotOptimize this keeps the compiler from dropping a copy whose result
        // nobody reads.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPage));
}

}  // namespace

BENCHMARK(BM_DrawFullBoard);
BENCHMARK(BM_DrawOneCell);
BENCHMARK(BM_MemcpyFullPage);
BENCHMARK_MAIN();
