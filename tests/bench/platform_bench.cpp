// Costs of the platform side by side with their references in one run:
// presenting an 800x600 frame (palette conversion, and the window's upload
// when a display exists) against memcpy of the same bytes; a window move
// through INT 10h and through the direct far call against copying a bank; and
// the processor time of a loop polling dos::kbhit with no input for 5 s on a
// real clock against a plain 1 ms sleep loop (goal: under 2 % of one core).
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "platform/present.h"
#include "test_support.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kW = 800, kH = 600;
constexpr auto kPollFor = std::chrono::seconds(5);

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

struct TestFrame {
    std::vector<uint8_t> page = std::vector<uint8_t>(size_t(kW) * kH);
    std::vector<uint8_t> dac = std::vector<uint8_t>(768);
    TestFrame() {
        for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(i * 31 + i / kW);
        for (size_t i = 0; i < dac.size(); ++i) dac[i] = uint8_t(i % 64);
    }
    pc::Frame Frame() const { return {page.data(), kW, kH, kW, dac.data(), true}; }
};

void BM_PresentConvert(benchmark::State& state) {
    TestFrame t;
    std::vector<uint32_t> argb(size_t(kW) * kH);
    pc::Frame f = t.Frame();
    for (auto _ : state) {
        pc::ConvertFrame(f, argb.data(), kW * 4);
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}

void Memcpy(benchmark::State& state, size_t bytes) {
    std::vector<uint8_t> src(bytes, 7), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
// The reference for the conversion: the page's bytes, and the ARGB frame's.
void BM_MemcpyPage(benchmark::State& state) { Memcpy(state, size_t(kW) * kH); }
void BM_MemcpyArgbFrame(benchmark::State& state) { Memcpy(state, size_t(kW) * kH * 4); }

// Conversion, upload and drawing in a real window, without vsync pacing.
void BM_PresentWindow(benchmark::State& state) {
    setenv("SDL_RENDER_VSYNC", "0", 1);
    pc::WindowOptions options;
    options.scale = 1;
    options.title = "platform_bench";
    auto window = pc::MakeWindowBackend(options);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    TestFrame t;
    for (auto _ : state) {
        ++t.page[0];
        window->Present(t.Frame());
        window->Pump();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}

// A machine in 800x600x8 with the mode's window function at hand.
uint32_t BootInMode(std::unique_ptr<pc::Backend> backend) {
    pc::Config config;
    config.data_dir = TESSELLA_DATA_DIR;
    config.user_dir = testsupport::FreshDir("bench-user");
    pc::Boot(config, std::move(backend));
    pc::Regs r;
    r.ax = 0x4F02;
    r.bx = 0x103;
    pc::int10(r);
    uint8_t info[256] = {};
    r = {};
    r.ax = 0x4F01;
    r.cx = 0x103;
    r.ptr = info;
    pc::int10(r);
    uint32_t entry = 0;
    std::memcpy(&entry, info + 12, 4);   // WinFntPnt
    return entry;
}

void BM_WindowMoveFarCall(benchmark::State& state) {
    uint32_t entry = BootInMode(nullptr);
    uint16_t bank = 0;
    for (auto _ : state) {
        pc::Regs r;
        r.ax = 0x4F05;
        r.dx = bank ^= 1;
        pc::FarCall(entry, r);
        benchmark::DoNotOptimize(pc::VideoWindow()[0]);
    }
}

void BM_WindowMoveInt10(benchmark::State& state) {
    BootInMode(nullptr);
    uint16_t bank = 0;
    for (auto _ : state) {
        pc::Regs r;
        r.ax = 0x4F05;
        r.dx = bank ^= 1;
        pc::int10(r);
        benchmark::DoNotOptimize(pc::VideoWindow()[0]);
    }
}

// The reference: what a window made by copying would pay, one bank out and in.
void BM_MemcpyBankOutAndIn(benchmark::State& state) { Memcpy(state, 2 * 65536); }

// A backend on the real clock that shows nothing: the machine's own polling
// cost, where no display exists.
class RealClockBackend final : public pc::Backend {
public:
    uint64_t Now() override {
        return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start_).count());
    }
    void Sleep(uint64_t micros) override { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }
    void Pump() override {}
    void Present(const pc::Frame&) override {}
    bool Virtual() const override { return false; }

private:
    SteadyClock::time_point start_ = SteadyClock::now();
};

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

template <typename Poll>
void MeasureCpu(benchmark::State& state, Poll poll) {
    for (auto _ : state) {
        double cpu0 = ProcessCpuSeconds();
        auto wall0 = SteadyClock::now();
        int64_t polls = 0;
        while (SteadyClock::now() - wall0 < kPollFor) {
            poll();
            ++polls;
        }
        double wall = std::chrono::duration<double>(SteadyClock::now() - wall0).count();
        state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
        state.counters["polls_per_s"] = double(polls) / wall;
    }
}

// dos::kbhit in graphics mode with nothing to read, in the window when a
// display exists, else on the bare real clock.
void BM_KbhitIdleCpu(benchmark::State& state) {
    std::unique_ptr<pc::Backend> backend;
    if (HasDisplay()) {
        pc::WindowOptions options;
        options.scale = 1;
        options.title = "platform_bench";
        backend = pc::MakeWindowBackend(options);
    }
    state.SetLabel(backend ? "window" : "real clock, no display");
    if (!backend) backend = std::make_unique<RealClockBackend>();
    BootInMode(std::move(backend));
    MeasureCpu(state, [] { benchmark::DoNotOptimize(dos::kbhit()); });
    testsupport::BootTestMachine();
}

// The reference: a loop that does nothing but sleep a millisecond.
void BM_SleepLoopCpu(benchmark::State& state) {
    MeasureCpu(state, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("BM_PresentConvert", BM_PresentConvert);
    if (HasDisplay()) RegisterBenchmark("BM_PresentWindow", BM_PresentWindow);
    RegisterBenchmark("BM_MemcpyPage", BM_MemcpyPage);
    RegisterBenchmark("BM_MemcpyArgbFrame", BM_MemcpyArgbFrame);
    RegisterBenchmark("BM_WindowMoveFarCall", BM_WindowMoveFarCall);
    RegisterBenchmark("BM_WindowMoveInt10", BM_WindowMoveInt10);
    RegisterBenchmark("BM_MemcpyBankOutAndIn", BM_MemcpyBankOutAndIn);
    RegisterBenchmark("BM_KbhitIdleCpu", BM_KbhitIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("BM_SleepLoopCpu", BM_SleepLoopCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
