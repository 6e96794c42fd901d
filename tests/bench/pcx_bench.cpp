// PCX decoding of an 800x600 picture: the viewer's path (a file stream with a
// 30000-byte buffer, row by row) and the memory path, beside Debian's Pillow
// decoding the same file in its own process (timed there, reported here), and
// memcpy of the decoded bytes as a yardstick.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pcx_writer.h"
#include "pcxtool.h"
#include "platform/pc.h"
#include "test_support.h"

namespace {

// Times PCX decoding of one generated picture by several routes. main() builds the picture,
// encodes it into g_file and writes the same bytes to g_path; the row reader and Pillow use the
// file, the memory decoder uses the vector. All of that, and the Pillow run, is finished before
// the benchmarks start. The rates count decoded bytes, 480000 per picture, so the rows can be
// compared.
constexpr int kW = 800, kH = 600;
std::string g_path;
std::vector<uint8_t> g_file;

// A picture like the game's backgrounds: flat areas, banded gradients, and a
// strip of noise where runs are rare.
std::vector<uint8_t> MakePicture() {
    // The fixed seed gives the same noise, and so the same file, on every run.
    std::mt19937 rng(42);
    std::vector<uint8_t> px(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t v;
            if (y < 200) v = uint8_t(16 + (x / 12 + y / 10) % 64);
            else if (y < 420) v = uint8_t((x / 100 + y / 80) % 2 ? 200 : 3);
            else v = uint8_t(rng() % 256);
            px[size_t(y) * kW + size_t(x)] = v;
        }
    return px;
}

void BM_PcxViewerRows(benchmark::State& state) {
    std::vector<char> iobuf(30000);
    std::vector<uint8_t> row(10000);
    for (auto _ : state) {
        pcx_header p;
        // Opening the file and reading its header are inside the timed loop, as they are part of
        // what showing a picture costs.
        FILE* f = IniDecFPcx(g_path.c_str(), iobuf.data(), int32_t(iobuf.size()), &p);
        for (int r = 0; r < kH; ++r) DecFPcxLine(f, row.data(), &p, uint32_t(row.size()));
        benchmark::DoNotOptimize(row.data());
        std::fclose(f);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_PcxFromMemory(benchmark::State& state) {
    std::vector<uint8_t> out(size_t(kW) * kH);
    pcx_header p;
    std::memcpy(&p, g_file.data(), sizeof p);
    for (auto _ : state) {
        // The data lies between the 128-byte header and the last 769 bytes, which are the
        // palette's marker byte and 256 * 3 colour bytes. Both are left out of the length.
        Pcx_to_Ram(g_file.data() + 128, out.data(), &p, int32_t(g_file.size() - 128 - 769), uint32_t(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_MemcpyReference(benchmark::State& state) {
    std::vector<uint8_t> a(size_t(kW) * kH, 1), b(size_t(kW) * kH);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}

// Pillow's median time for Image.open + load of the file, timed in Python.
double g_pillow_seconds = 0;
// Prints one number, the middle of the sorted times, so a few slow runs do not shift it. The
// assert makes the script fail if the picture is not decoded at the expected size and as palette
// indices.
const char* kPillowScript =
    "import sys, time\n"
    "from PIL import Image\n"
    "path, n = sys.argv[1], int(sys.argv[2])\n"
    "times = []\n"
    "for i in range(n):\n"
    "    t = time.perf_counter()\n"
    "    im = Image.open(path)\n"
    "    im.load()\n"
    "    times.append(time.perf_counter() - t)\n"
    "assert im.size == (800, 600) and im.mode == 'P'\n"
    "print(sorted(times)[len(times) // 2])\n";

// Tries the system's Python first, then the one on the path. A Python without Pillow ends with an
// error status, so its result is refused and the next one is tried; false means that none gave a
// time.
bool TimePillow(const std::string& dir) {
    std::string script = dir + "/pillow_time.py";
    FILE* f = std::fopen(script.c_str(), "w");
    if (!f) return false;
    std::fputs(kPillowScript, f);
    std::fclose(f);
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        std::string cmd = std::string(python) + " " + script + " " + g_path + " 200 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) continue;
        double t = 0;
        int got = std::fscanf(p, "%lf", &t);
        if (pclose(p) == 0 && got == 1 && t > 0) {
            g_pillow_seconds = t;
            return true;
        }
    }
    return false;
}

void BM_PillowDecode(benchmark::State& state) {
    // Nothing is decoded here: each iteration reports the median already measured, so the spread
    // between iterations says nothing.
    for (auto _ : state) state.SetIterationTime(g_pillow_seconds);
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
    state.counters["pillow_ms"] = g_pillow_seconds * 1000;
}

}  // namespace

int main(int argc, char** argv) {
    pc::Config config;
    config.host_paths = true;
    testsupport::BootTestMachine(config);
    std::string dir = testsupport::FreshDir("pcx-bench");
    std::vector<uint8_t> px = MakePicture();
    std::vector<uint8_t> pal(768);
    // The remainder keeps each colour value in 0 to 63.
    for (int i = 0; i < 768; ++i) pal[size_t(i)] = uint8_t((i * 13) % 64);
    g_file = tool::EncodePcx(px.data(), kW, kH, pal.data());
    g_path = dir + "/bench.pcx";
    if (!tool::WriteFileBytes(g_path, g_file)) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("PcxDecode/viewer_rows_800x600", BM_PcxViewerRows);
    benchmark::RegisterBenchmark("PcxDecode/from_memory_800x600", BM_PcxFromMemory);
    // Runs after the file is written, because the script opens g_path.
    if (TimePillow(dir))
        benchmark::RegisterBenchmark("PcxDecode/pillow_800x600", BM_PillowDecode)->UseManualTime()->Iterations(50);
    else
        std::fprintf(stderr, "pcx_bench: python3 with Pillow (python3-pil) not found; its row is skipped\n");
    benchmark::RegisterBenchmark("PcxDecode/memcpy_reference_480000", BM_MemcpyReference);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
