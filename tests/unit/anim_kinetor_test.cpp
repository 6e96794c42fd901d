// The kinetor player on a machine without a backend: its exit statuses, the
// delay argument, the frame loop's timing and pause, the key it leaves in the
// buffer, frames past 255, and frames too large for the screen. A timer-tick
// handler watches the screen while the player runs and presses the key.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fli_bytes.h"
#include "kinetor.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "test_support.h"

namespace {

using namespace flibytes;

constexpr int kScreenW = 640;

// What the tick handler saw: the time, the frame number, the first pixel at
// (140, 140) and the DAC's red component of entry 1.
struct Sample {
    uint64_t ms;
    uint16_t frame;
    uint8_t pixel, red1;
    bool graphics;
};

std::vector<Sample> g_samples;
std::function<bool(const Sample&)> g_press;   // true: press the key now
uint16_t g_key = 0;
bool g_pressed = false;

void OnTick() {
    pc::Frame f = pc::Visible();
    Sample s{pc::Now() / 1000, Fli.CurFrame, 0, f.dac ? f.dac[3] : uint8_t(0), f.graphics};
    if (f.graphics && f.pixels) s.pixel = f.pixels[140 * f.pitch + 140];
    g_samples.push_back(s);
    if (!g_pressed && g_press && g_press(s)) {
        g_pressed = true;
        pc::PushKey(g_key);
    }
}

class KinetorTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::BootTestMachine();
        g_samples.clear();
        g_press = nullptr;
        g_pressed = false;
        g_key = 0x1071;   // q
        pc::setvect(0x1C, &OnTick);
    }

    void Write(const Bytes& b, const char* name = "anim.fli") { WriteHost(dos::HostPathForWrite(name), b); }

    int Play(std::vector<std::string> args, std::function<bool(const Sample&)> press) {
        g_press = std::move(press);
        args.insert(args.begin(), "kinetor");
        return Kinetor(args);
    }

    // Three frames of 4 x 3: the first with a palette whose entry 1 is
    // red 40 (6-bit), each frame's pixels counting up from 10, 20, 30.
    Bytes ThreeFrames() {
        Bytes pal;
        Put16(pal, 1);
        pal.insert(pal.end(), {1, 1, 40, 0, 0});
        return File(4, 3, {FrameChunk({Chunk(COLOR_64, pal), Copy(4, 3, 10)}), FrameChunk({Copy(4, 3, 20)}),
                           FrameChunk({Copy(4, 3, 30)})});
    }
};

// Before any mode change: nothing is shown.
TEST_F(KinetorTest, ExitStatuses) {
    Write(ThreeFrames());
    Write(Bytes(400, 'z'), "words.fli");
    Write(File(321, 200, {FrameChunk({})}), "big.fli");
    Write(File(640, 100, {FrameChunk({})}), "limit.fli");
    EXPECT_EQ(Play({}, nullptr), kNoFile);
    EXPECT_EQ(Play({"missing.fli", "100"}, nullptr), kNoFile);
    EXPECT_EQ(Play({"words.fli", "100"}, nullptr), kNoFile);
    EXPECT_EQ(Play({"big.fli", "100"}, nullptr), kFrameTooLarge);
    EXPECT_FALSE(pc::Visible().graphics);
    EXPECT_TRUE(g_samples.empty());

    // 64000 pixels exactly are allowed; the key ends it.
    EXPECT_EQ(Play({"limit.fli", "100"}, [](const Sample& s) { return s.ms > 1500; }), 0);

    pc::Config no_mode;
    no_mode.modes = {0xFFFF};
    testsupport::BootTestMachine(no_mode);
    Write(ThreeFrames());
    EXPECT_EQ(Play({"anim.fli", "100"}, nullptr), kNoVideoMode);
    EXPECT_FALSE(pc::Visible().graphics);
}

TEST(KinetorDelay, ParseDelay) {
    struct {
        const char* text;
        bool ok;
        uint16_t ms;
    } cases[] = {{"100", true, 100}, {"0", true, 0}, {"65535", true, 65535}, {"007", true, 7},
                 {"65536", false, 300}, {"-5", false, 300}, {"12ms", false, 300}, {"", false, 300},
                 {" 10", false, 300}, {"999999", false, 300}};
    for (auto& c : cases) {
        uint16_t ms = 300;
        EXPECT_EQ(ParseDelay(c.text, ms), c.ok) << c.text;
        EXPECT_EQ(ms, c.ms) << c.text;
    }
}

// The frame loop: nothing for the first second, then each frame for the
// delay, the last one 500 ms longer, then frame 1 again; the palette of
// frame 1 stays for the frames without one; the key stays in the buffer and
// the program ends in text mode.
TEST_F(KinetorTest, PlaysLoopsAndLeavesTheKey) {
    Write(ThreeFrames());
    pc::PushKey(0x1E61);   // typed before the animation: dropped
    int status = Play({"anim.fli", "100"}, [](const Sample& s) { return s.ms > 3200; });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(pc::Visible().graphics);
    ASSERT_TRUE(dos::kbhit());
    EXPECT_EQ(dos::getch(), 'q');
    EXPECT_FALSE(dos::kbhit());

    // Runs of the same picture, by the first pixel of each frame.
    struct Run {
        uint8_t pixel;
        uint64_t from, to;
    };
    std::vector<Run> runs;
    for (const Sample& s : g_samples) {
        if (!s.graphics || s.ms > 3200) continue;   // the fade after the key
        if (s.ms < 1000) {
            EXPECT_EQ(s.pixel, 0) << "at " << s.ms;
            continue;
        }
        if (s.pixel != 0 && s.red1 != 40) ADD_FAILURE() << "palette at " << s.ms << ": " << int(s.red1);
        if (runs.empty() || runs.back().pixel != s.pixel)
            runs.push_back({s.pixel, s.ms, s.ms});
        else
            runs.back().to = s.ms;
    }
    std::vector<uint8_t> order;
    for (const Run& r : runs) order.push_back(r.pixel);
    ASSERT_GE(order.size(), 7u);
    EXPECT_EQ(std::vector<uint8_t>(order.begin(), order.begin() + 7),
              (std::vector<uint8_t>{10, 20, 30, 10, 20, 30, 10}));
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        uint64_t length = runs[i].to - runs[i].from;
        if (runs[i].pixel == 30)
            EXPECT_NEAR(double(length), 600.0, 70.0) << "frame 3 and the pause";
        else
            EXPECT_LE(length, 110u) << "frame of pixel " << int(runs[i].pixel);
    }
}

// 300 ms per frame unless the delay is the second and last argument.
TEST_F(KinetorTest, DelayArgument) {
    struct {
        std::vector<std::string> args;
        uint64_t delay;
    } cases[] = {{{"anim.fli"}, 300}, {{"anim.fli", "100"}, 100}, {{"anim.fli", "50", "x"}, 300},
                 {{"anim.fli", "lento"}, 300}, {{"anim.fli", "20"}, 20}};
    for (auto& c : cases) {
        testsupport::BootTestMachine();
        pc::setvect(0x1C, &OnTick);
        Write(ThreeFrames());
        g_samples.clear();
        g_pressed = false;
        uint64_t third = 0;
        ASSERT_EQ(Play(c.args, [&](const Sample& s) {
                      if (s.frame == 3 && !third) third = s.ms;
                      return third != 0;
                  }),
                  0);
        // Frame 3 comes two delays (and two polls) after frame 1, at 1000 ms.
        uint64_t due = 1000 + 2 * c.delay;
        EXPECT_GE(third, due) << c.args.size() << " arguments";
        EXPECT_LE(third, due + 70) << c.args.size() << " arguments";
    }
}

TEST_F(KinetorTest, PlaysMoreThan255Frames) {
    std::vector<Bytes> frames;
    for (int n = 1; n <= 300; ++n) frames.push_back(FrameChunk({Chunk(FLI_COPY, {uint8_t(n), uint8_t(n >> 8)})}));
    Write(File(2, 1, frames));
    uint16_t most = 0;
    uint8_t shown[2] = {};
    int status = Play({"anim.fli", "1"}, [&](const Sample& s) {
        most = std::max(most, s.frame);
        if (s.frame == 300) {
            pc::Frame f = pc::Visible();
            shown[0] = f.pixels[140 * f.pitch + 140];
            shown[1] = f.pixels[140 * f.pitch + 141];
        }
        return s.frame == 300 || s.ms > 20000;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(most, 300);
    EXPECT_EQ(shown[0], 300 & 0xFF);
    EXPECT_EQ(shown[1], 300 >> 8);
}

// Frames wider than 500 or taller than 340 pixels are cut at the screen's
// edges instead of running into the next lines or past the screen.
TEST_F(KinetorTest, LargeFramesAreCutAtTheScreenEdge) {
    struct {
        uint16_t w, h;
    } cases[] = {{600, 100}, {100, 600}};
    for (auto& c : cases) {
        testsupport::BootTestMachine();
        pc::setvect(0x1C, &OnTick);
        g_pressed = false;
        Bytes px;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) px.push_back(uint8_t(1 + (x + y) % 200));
        Write(File(c.w, c.h, {FrameChunk({Chunk(FLI_COPY, px)})}));
        std::vector<uint8_t> memory;
        ASSERT_EQ(Play({"anim.fli", "100"}, [&](const Sample& s) {
                      if (s.ms < 1200) return false;
                      memory.assign(pc::VideoMemory(), pc::VideoMemory() + 640 * 600);
                      return true;
                  }),
                  0);
        const uint32_t vw = std::min<uint32_t>(c.w, 500), vh = std::min<uint32_t>(c.h, 340);
        for (uint32_t y = 0; y < 600; ++y)
            for (uint32_t x = 0; x < 640; ++x) {
                bool inside = x >= 140 && x < 140 + vw && y >= 140 && y < 140 + vh;
                uint8_t want = inside ? uint8_t(1 + ((x - 140) + (y - 140)) % 200) : 0;
                ASSERT_EQ(memory[y * kScreenW + x], want) << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }
}

}  // namespace
