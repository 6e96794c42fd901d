// Decoding every frame of a 320x200 animation: kinetor's FliFile as the player
// uses it (the file opened by its DOS path, through the game folder's
// case-insensitive lookup, and kept open), the same with a host path (the
// lookup left out, as tessella-tool reads animations), beside Debian's
// ffmpeg decoding the same file in its own process (ffmpeg -benchmark: the
// whole run and the decoder's own share, timed by ffmpeg, reported here per
// frame), and memcpy of one frame per frame as a yardstick. Two animations:
// the game's intro (ver.fli, small deltas) and a busy one (half the picture
// changes in every frame, palette changes every tenth frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fli.h"
#include "fli_writer.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "test_support.h"

namespace {

constexpr int kW = 320, kH = 200;

pc::Config g_config;   // the machine of the run: its folders

struct Animation {
    std::string name;      // DOS name in the user's folder
    std::string host;      // the same file for ffmpeg
    int frames = 0;
};

std::vector<uint8_t> BusyFrame(int t) {
    std::vector<uint8_t> px(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t v = uint8_t(16 + (x / 8 + y / 8) % 32);
            if (x >= 40 + t % 80 && x < 200 + t % 80 && y >= 50 && y < 150)
                v = uint8_t(64 + int(32 + 31 * std::sin(x * 0.07 + t * 0.2) * std::cos(y * 0.05 - t * 0.1)));
            px[size_t(y) * kW + size_t(x)] = v;
        }
    return px;
}

bool MakeBusy(Animation& a) {
    tool::FliWriter w(kW, kH, false);
    std::vector<uint8_t> pal(768);
    for (int t = 0; t < 600; ++t) {
        for (int i = 0; i < 768; ++i) pal[size_t(i)] = uint8_t((i * 7 + (t / 10) * 12) & 0xFF);
        std::vector<uint8_t> px = BusyFrame(t);
        if (!w.AddFrame(px.data(), pal.data())) return false;
    }
    std::string error;
    a.frames = 600;
    return w.Save(a.host, error);
}

void BM_Kinetor(benchmark::State& state, const Animation* a, bool host_path) {
    pc::Config config = g_config;
    config.host_paths = host_path;
    pc::Boot(config);
    const std::string name = host_path ? a->host : a->name;
    FliFile f;
    if (f.Open(name.c_str()) != 0) {
        state.SkipWithError("cannot open the animation");
        return;
    }
    std::vector<uint8_t> frame(f.FrameSize());
    for (auto _ : state) {
        f.Open(name.c_str());
        for (uint32_t n = 1; n <= f.NumFrames; ++n) f.GotoFrame(n, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["per_frame"] =
        benchmark::Counter(double(a->frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MemcpyReference(benchmark::State& state, const Animation* a) {
    std::vector<uint8_t> src(size_t(kW) * kH, 7), dst(src.size());
    for (auto _ : state) {
        for (int n = 0; n < a->frames; ++n) {
            std::memcpy(dst.data(), src.data(), src.size());
            benchmark::DoNotOptimize(dst.data());
        }
    }
    state.counters["per_frame"] =
        benchmark::Counter(double(a->frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One ffmpeg run: the real time of its whole run and of its decode calls.
bool RunFfmpeg(const std::string& path, double& run_s, double& decode_s) {
    std::string cmd = "ffmpeg -nostdin -hide_banner -nostats -threads 1 -benchmark -benchmark_all -i '" + path +
                      "' -f null - 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char line[512];
    run_s = -1;
    decode_s = 0;
    while (std::fgets(line, sizeof line, p)) {
        double u, s, r;
        long long du, ds, dr;
        if (std::sscanf(line, "bench: utime=%lfs stime=%lfs rtime=%lfs", &u, &s, &r) == 3) run_s = r;
        if (std::strstr(line, "decode_video") &&
            std::sscanf(line, "bench: %lld user %lld sys %lld real", &du, &ds, &dr) == 3)
            decode_s += double(dr) * 1e-6;
    }
    return pclose(p) == 0 && run_s >= 0;
}

void BM_Ffmpeg(benchmark::State& state, const Animation* a) {
    double decode_total = 0, run_total = 0;
    for (auto _ : state) {
        double run = 0, decode = 0;
        if (!RunFfmpeg(a->host, run, decode)) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        state.SetIterationTime(run);
        run_total += run;
        decode_total += decode;
    }
    double runs = double(state.iterations());
    state.counters["per_frame"] = run_total / runs / a->frames;
    state.counters["decode_per_frame"] = decode_total / runs / a->frames;
}

}  // namespace

int main(int argc, char** argv) {
    g_config = pc::Config{};
    g_config.data_dir = TESSELLA_DATA_DIR;
    g_config.user_dir = testsupport::FreshDir("fli-bench");
    pc::Boot(g_config);
    static Animation intro{"ver.fli", dos::HostPathForWrite("ver.fli"), 0};
    static Animation busy{"busy.fli", dos::HostPathForWrite("busy.fli"), 0};
    std::error_code ec;
    std::string shipped = std::string(TESSELLA_DATA_DIR) + "/ver.fli";
    std::vector<Animation*> anims;
    if (std::filesystem::copy_file(shipped, intro.host, std::filesystem::copy_options::overwrite_existing, ec)) {
        FliFile f;
        if (f.Open("ver.fli") == 0 && f.GetLarg() == kW && f.GetAlt() == kH) {
            intro.frames = f.NumFrames;
            anims.push_back(&intro);
        }
    } else {
        std::fprintf(stderr, "fli_bench: no %s (build the gamedata target); only the busy animation\n",
                     shipped.c_str());
    }
    if (!MakeBusy(busy)) return 1;
    anims.push_back(&busy);
    bool ffmpeg = std::system("ffmpeg -version > /dev/null 2>&1") == 0;
    if (!ffmpeg) std::fprintf(stderr, "fli_bench: ffmpeg is not installed; its rows are skipped\n");

    benchmark::Initialize(&argc, argv);
    for (const Animation* a : anims) {
        std::string tag = a->name.substr(0, a->name.find('.')) + "_320x200_" + std::to_string(a->frames) + "_frames";
        benchmark::RegisterBenchmark(("FliDecode/kinetor/" + tag).c_str(), BM_Kinetor, a, false);
        benchmark::RegisterBenchmark(("FliDecode/kinetor_host_path/" + tag).c_str(), BM_Kinetor, a, true);
        if (ffmpeg)
            benchmark::RegisterBenchmark(("FliDecode/ffmpeg/" + tag).c_str(), BM_Ffmpeg, a)
                ->UseManualTime()
                ->Iterations(10);
        benchmark::RegisterBenchmark(("FliDecode/memcpy_reference/" + tag).c_str(), BM_MemcpyReference, a);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
