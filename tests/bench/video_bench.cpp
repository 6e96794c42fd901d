// Full-page drawing through the banked window (a full-width picture with
// InsImgs, a page-sized RectFill) side by side with memcpy and memset of the
// same bytes into ordinary memory. The window stays where the previous
// drawing left it (on the page's last bank), and for InsImgs also starts on
// the first bank each time (its move then costs a bank out and in).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/pc.h"
#include "svgafun.h"
#include "test_support.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr size_t kPage = size_t(kW) * kH;

void BootScreen() {
    static bool booted = false;
    if (booted) return;
    testsupport::BootTestMachine();
    ResX = kW;
    ResY = kH;
    SetModeData(0x103);
    LogAlt = 2 * kH;
    booted = true;
}

std::vector<uint8_t> Picture() {
    std::vector<uint8_t> img = {uint8_t(kW), uint8_t(kW >> 8), uint8_t(kH), uint8_t(kH >> 8)};
    img.resize(4 + kPage);
    for (size_t i = 0; i < kPage; ++i) img[4 + i] = uint8_t(i * 31 + i / kW);
    return img;
}

void BM_InsImgsFullPage(benchmark::State& state) {
    BootScreen();
    auto img = Picture();
    for (auto _ : state) {
        InsImgs(0, 0, img.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPage));
}

void BM_InsImgsFullPageWindowElsewhere(benchmark::State& state) {
    BootScreen();
    auto img = Picture();
    for (auto _ : state) {
        PntVid(0);
        InsImgs(0, 0, img.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPage));
}

void BM_MemcpyFullPage(benchmark::State& state) {
    auto img = Picture();
    std::vector<uint8_t> dst(kPage);
    for (auto _ : state) {
        std::memcpy(dst.data(), img.data() + 4, kPage);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPage));
}

void BM_RectFillFullPage(benchmark::State& state) {
    BootScreen();
    uint8_t col = 0;
    for (auto _ : state) {
        RectFill(0, 0, kW - 1, kH - 1, col++);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPage));
}

void BM_MemsetFullPage(benchmark::State& state) {
    std::vector<uint8_t> dst(kPage);
    uint8_t col = 0;
    for (auto _ : state) {
        std::memset(dst.data(), col++, kPage);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPage));
}

}  // namespace

BENCHMARK(BM_InsImgsFullPage);
BENCHMARK(BM_InsImgsFullPageWindowElsewhere);
BENCHMARK(BM_MemcpyFullPage);
BENCHMARK(BM_RectFillFullPage);
BENCHMARK(BM_MemsetFullPage);

BENCHMARK_MAIN();
