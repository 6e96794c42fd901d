// Presenting the display: the 6-bit to 8-bit palette table, the ARGB
// conversion, what the machine hands its backend and when, the window's
// letterbox and the mapping of the host pointer into screen pixels and
// mickeys.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/present.h"
#include "test_support.h"

namespace {

TEST(Palette, SixBitComponentsWidenRounded) {
    const auto& t = pc::DacTo8();
    for (int v = 0; v < 64; ++v) EXPECT_EQ(t[v], int(std::lround(v * 255.0 / 63.0))) << v;
    EXPECT_EQ(pc::Dac8(0), 0);
    EXPECT_EQ(pc::Dac8(63), 255);
    EXPECT_EQ(pc::Dac8(0x40 | 21), pc::Dac8(21));   // the DAC keeps 6 bits
}

TEST(Palette, ConvertFrameUsesDacAndPitches) {
    std::vector<uint8_t> dac(768, 0);
    dac[3 * 1 + 0] = 63;              // colour 1 red
    dac[3 * 2 + 1] = 32;              // colour 2 green, half
    dac[3 * 255 + 2] = 63;            // colour 255 blue
    const uint8_t page[] = {1, 2, 255, 9, 9,   // width 3, pitch 5
                            0, 1, 2, 9, 9};
    pc::Frame f;
    f.pixels = page;
    f.width = 3;
    f.height = 2;
    f.pitch = 5;
    f.dac = dac.data();
    f.graphics = true;
    std::vector<uint32_t> out(2 * 4, 0x12345678);   // dst pitch 4 pixels
    pc::ConvertFrame(f, out.data(), 4 * sizeof(uint32_t));
    const uint32_t want[] = {0xFFFF0000, 0xFF008200, 0xFF0000FF, 0x12345678,
                             0xFF000000, 0xFFFF0000, 0xFF008200, 0x12345678};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], want[i]) << i;
}

// A wide frame, every index, with a pitch and a width that are no multiple
// of the blocks the conversion works in: each pixel is its palette entry.
TEST(Palette, ConvertFrameWideRowsMatchThePalette) {
    const int w = 64 * 12 + 8 * 4 + 3, h = 3, pitch = w + 7;
    std::vector<uint8_t> dac(768), page(size_t(pitch) * h);
    for (size_t i = 0; i < dac.size(); ++i) dac[i] = uint8_t((i * 37 + i / 3) % 64);
    for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(i * 101 + i / 256);
    uint32_t argb[256];
    pc::PaletteArgb(dac.data(), argb);
    pc::Frame f{page.data(), w, h, pitch, dac.data(), true};
    const int out_pitch = w + 5;
    std::vector<uint32_t> out(size_t(out_pitch) * h, 0x12345678);
    pc::ConvertFrame(f, out.data(), out_pitch * 4);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < out_pitch; ++x) {
            uint32_t want = x < w ? argb[page[size_t(y * pitch + x)]] : 0x12345678u;
            if (out[size_t(y * out_pitch + x)] != want && ++wrong <= 5) ADD_FAILURE() << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(WindowGeometry, LetterboxScalesByIntegersAndCentres) {
    struct Case {
        int sw, sh, dw, dh;
        pc::Rect want;
    } cases[] = {
        {800, 600, 800, 600, {0, 0, 800, 600}},
        {800, 600, 1920, 1080, {560, 240, 800, 600}},
        {800, 600, 1600, 1200, {0, 0, 1600, 1200}},
        {640, 480, 1920, 1080, {320, 60, 1280, 960}},
        {800, 600, 2500, 1900, {50, 50, 2400, 1800}},
        {800, 600, 400, 400, {0, 50, 400, 300}},      // too small: shrunk, proportions kept
        {800, 600, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        pc::Rect r = pc::Letterbox(c.sw, c.sh, c.dw, c.dh);
        EXPECT_EQ(r.x, c.want.x) << c.dw << "x" << c.dh;
        EXPECT_EQ(r.y, c.want.y) << c.dw << "x" << c.dh;
        EXPECT_EQ(r.w, c.want.w) << c.dw << "x" << c.dh;
        EXPECT_EQ(r.h, c.want.h) << c.dw << "x" << c.dh;
    }
    EXPECT_EQ(pc::FitScale(800, 600, 1920, 1080), 1);
    EXPECT_EQ(pc::FitScale(800, 600, 2560, 1400), 2);
    EXPECT_EQ(pc::FitScale(640, 480, 1920, 1440), 3);
    EXPECT_EQ(pc::FitScale(800, 600, 640, 480), 1);
}

TEST(WindowGeometry, PointerMapsThroughTheDrawnRectangle) {
    pc::View scaled{1600, 1200, 1600, 1200, {0, 0, 1600, 1200}, 800, 600};
    pc::View boxed{1920, 1080, 1920, 1080, {560, 240, 800, 600}, 800, 600};
    pc::View dense{960, 600, 1920, 1200, {160, 0, 1600, 1200}, 800, 600};   // 2 pixels a point
    struct Case {
        const pc::View* view;
        int wx, wy;
        pc::Point want;
    } cases[] = {
        {&scaled, 0, 0, {0, 0}},        {&scaled, 1, 1, {0, 0}},
        {&scaled, 2, 3, {1, 1}},        {&scaled, 1599, 1199, {799, 599}},
        {&boxed, 560, 240, {0, 0}},     {&boxed, 559, 239, {0, 0}},        // left of the picture
        {&boxed, 100, 1000, {0, 599}},  {&boxed, 1359, 839, {799, 599}},
        {&boxed, 1900, 10, {799, 0}},   {&boxed, 960, 540, {400, 300}},
        {&dense, 80, 0, {0, 0}},        {&dense, 79, 0, {0, 0}},
        {&dense, 480, 300, {400, 300}}, {&dense, 879, 599, {799, 599}},
        {&dense, -5, -5, {0, 0}},
    };
    for (const Case& c : cases) {
        pc::Point p = pc::MapPointer(*c.view, c.wx, c.wy);
        EXPECT_EQ(p, c.want) << c.wx << "," << c.wy << " -> " << p.x << "," << p.y;
    }
}

TEST(WindowGeometry, MickeysCountWhatTheDriverStillHolds) {
    EXPECT_EQ(pc::MickeysToward({400, 300}, {165, 136}, {0, 0}), (pc::Point{235, 164}));
    EXPECT_EQ(pc::MickeysToward({400, 300}, {165, 136}, {10, -5}), (pc::Point{225, 169}));
    EXPECT_EQ(pc::MickeysToward({0, 0}, {799, 599}, {0, 0}), (pc::Point{-799, -599}));
}

// A backend on a clock the test moves, recording what it is given.
class RecordingBackend final : public pc::Backend {
public:
    struct Shown {
        int top, rows;   // rows -1: the whole frame
        bool operator==(const Shown&) const = default;
    };
    uint64_t now = 0;
    std::vector<Shown>* log = nullptr;
    uint64_t Now() override { return now; }
    void Sleep(uint64_t micros) override { now += micros; }
    void Pump() override {}
    void Present(const pc::Frame&) override { log->push_back({0, -1}); }
    void PresentRows(const pc::Frame&, int top, int rows) override { log->push_back({top, rows}); }
    bool Virtual() const override { return false; }
};

// The backend gets a frame only when the visible page, its palette or the
// mode changed, and then only the band of rows that changed: through the
// copied window, through a direct transfer, off-screen (nothing), or in the
// DAC (everything).
TEST(Presentation, OnlyWhatChangedAndOnlyTheRowsThatDid) {
    std::vector<RecordingBackend::Shown> log;
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend* b = backend.get();
    b->log = &log;
    pc::Config config;
    pc::Boot(config, std::move(backend));
    auto frame_time = [&] {
        b->now += 17'000;
        pc::Service();
    };
    pc::Regs r;
    r.ax = 0x4F02;
    r.bx = 0x103;
    pc::int10(r);
    frame_time();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rows, -1) << "a mode set shows the whole frame";
    log.resize(1);
    frame_time();
    frame_time();
    EXPECT_EQ(log.size(), 1u) << "nothing changed";

    pc::VideoWindow()[10 * 800 + 5] = 7;               // row 10, through the window
    pc::VideoWindow()[12 * 800 + 700] = 8;             // row 12
    frame_time();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log.back(), (RecordingBackend::Shown{10, 3}));

    r = {};
    r.ax = 0x4F05;
    r.dx = 9;                                           // the off-screen page
    pc::int10(r);
    pc::VideoWindow()[100] = 9;
    frame_time();
    r.dx = 0;
    pc::int10(r);
    frame_time();
    EXPECT_EQ(log.size(), 2u) << "off-screen bytes are not shown";

    std::vector<uint8_t> rows(800 * 10, 3);
    ASSERT_TRUE(pc::VideoWriteRows(300 * 800, 800, 800, 10, rows.data(), 4));
    frame_time();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back(), (RecordingBackend::Shown{300, 10}));

    pc::outp(0x3C8, 200);
    pc::outp(0x3C9, 63);
    frame_time();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log.back().rows, -1) << "a palette change shows the whole frame";
    testsupport::BootTestMachine();
}

}  // namespace
