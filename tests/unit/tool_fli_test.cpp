// Animations made by the project's encoder, decoded by kinetor's FliFile and
// compared with the frames and palettes they were made from: every chunk type,
// FLI and FLC, odd widths, long skips, looping and more than 255 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fli.h"
#include "fli_writer.h"
#include "platform/dos.h"
#include "test_support.h"

namespace {

using tool::FliFrameOptions;
using tool::FliPalette;
using tool::FliPixels;
using tool::FliWriter;

struct Source {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;   // what the player should hold after the frame
};

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    x ^= x >> 16;
    return x;
}

// A scene with flat areas, gradients, noise and a moving block, so that runs,
// literals, skips and unchanged lines all occur; `t` moves it on.
std::vector<uint8_t> Scene(int w, int h, int t) {
    std::vector<uint8_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t v = uint8_t(y < h / 3 ? 7 : (x + y) / 5);
            if (y > h / 2 && x % 97 < 11) v = uint8_t(Hash(uint32_t(x * 131 + y * 7 + t / 3)) % 5 + 200);
            int bx = (t * 7) % std::max(1, w), by = (t * 3) % std::max(1, h);
            if (x >= bx && x < bx + 9 && y >= by && y < by + 5) v = uint8_t(100 + t);
            if (x == w - 1 && t % 2) v = uint8_t(50 + t);   // the last column changes on its own
            px[size_t(y) * size_t(w) + size_t(x)] = v;
        }
    return px;
}

std::vector<uint8_t> Palette(int t) {
    std::vector<uint8_t> pal(768);
    for (int i = 0; i < 768; ++i) pal[size_t(i)] = uint8_t(i * 5 + (i / 3 == 200 + t % 4 ? t * 17 : 0));
    return pal;
}

class FliRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { testsupport::BootTestMachine(); }

    void Add(FliWriter& w, const std::vector<uint8_t>& px, const std::vector<uint8_t>& pal,
             FliFrameOptions o = {}) {
        ASSERT_TRUE(w.AddFrame(px.data(), pal.data(), o)) << w.Error();
        sources_.push_back({px, w.DecodedPalette()});
    }

    void Save(const FliWriter& w, const char* name = "t.fli") {
        std::string error;
        ASSERT_TRUE(w.Save(dos::HostPathForWrite(name), error)) << error;
    }

    // Decodes every frame in order and compares it with its source.
    void ExpectFrames(FliFile& f, const char* name = "t.fli") {
        ASSERT_EQ(f.Open(name), 0);
        ASSERT_EQ(f.NumFrames, sources_.size());
        std::vector<uint8_t> buf(f.FrameSize(), 0);
        for (uint32_t n = 1; n <= f.NumFrames; ++n) {
            ASSERT_EQ(f.GotoFrame(n, buf.data()), 0);
            ASSERT_EQ(buf, sources_[n - 1].pixels) << "frame " << n;
            ASSERT_EQ(0, std::memcmp(f.Colors, sources_[n - 1].palette.data(), 768)) << "palette of frame " << n;
        }
    }

    // The same file decoded by ffmpeg, when it is installed: palette indices
    // and the palette of every frame must agree with the sources. ffmpeg
    // widens 6-bit components as v << 2 | v >> 4, and puts the last pixel of
    // an odd-width DELTA_FLC line past the line's end (at its padded stride),
    // so that column is left out for odd widths.
    void ExpectFfmpegAgrees(int w, int h, bool six_bit, const char* name = "t.fli") {
        if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) return;
        std::string cmd = "ffmpeg -v error -i '" + dos::HostPathForRead(name) +
                          "' -f rawvideo -pix_fmt pal8 - 2> /dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::vector<uint8_t> out;
        uint8_t chunk[65536];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, p)) > 0;) out.insert(out.end(), chunk, chunk + n);
        pclose(p);
        const size_t frame = size_t(w) * size_t(h), step = frame + 1024;
        ASSERT_EQ(out.size(), step * sources_.size());
        for (size_t n = 0; n < sources_.size(); ++n) {
            const uint8_t* f = out.data() + n * step;
            const int cols = w % 2 ? w - 1 : w;
            for (int y = 0; y < h; ++y)
                ASSERT_EQ(0, std::memcmp(f + size_t(y) * size_t(w), sources_[n].pixels.data() + size_t(y) * size_t(w),
                                         size_t(cols)))
                    << "ffmpeg, frame " << n + 1 << " line " << y;
            for (int i = 0; i < 256; ++i)
                for (int c = 0; c < 3; ++c) {
                    uint8_t v = sources_[n].palette[size_t(3 * i + c)];
                    ASSERT_EQ(f[frame + size_t(4 * i + 2 - c)], six_bit ? uint8_t(v | v >> 6) : v)
                        << "ffmpeg, frame " << n + 1 << " entry " << i;
                }
        }
    }

    std::vector<Source> sources_;
};

struct Case {
    const char* name;
    bool flc;
    int w, h;
    FliPixels pixels;
    FliPalette palette;
    uint16_t type;   // the pixel chunk the later frames must carry
};

class FliChunkTypes : public FliRoundTrip, public ::testing::WithParamInterface<Case> {};

TEST_P(FliChunkTypes, DecodesWhatWasEncoded) {
    const Case& c = GetParam();
    FliWriter w(c.w, c.h, c.flc);
    for (int t = 0; t < 6; ++t) {
        FliFrameOptions o;
        o.pixels = t == 0 && (c.pixels == FliPixels::DeltaFli || c.pixels == FliPixels::DeltaFlc)
                       ? FliPixels::ByteRun
                       : c.pixels;
        o.palette = c.palette;
        Add(w, Scene(c.w, c.h, t), Palette(t), o);
        if (t > 0) {
            const auto& types = w.LastChunkTypes();
            EXPECT_NE(std::find(types.begin(), types.end(), c.type), types.end()) << "frame " << t + 1;
        }
    }
    Save(w);
    FliFile f;
    ExpectFrames(f);
    ExpectFfmpegAgrees(c.w, c.h, c.palette == FliPalette::Color64 || (c.palette == FliPalette::Auto && !c.flc));
}

INSTANTIATE_TEST_SUITE_P(
    All, FliChunkTypes,
    ::testing::Values(Case{"ByteRun", false, 320, 200, FliPixels::ByteRun, FliPalette::Auto, BYTE_RUN},
                      Case{"Copy", false, 64, 40, FliPixels::Copy, FliPalette::Color64, FLI_COPY},
                      Case{"DeltaFli", false, 320, 200, FliPixels::DeltaFli, FliPalette::Color64, DELTA_FLI},
                      Case{"DeltaFliWide", false, 700, 12, FliPixels::DeltaFli, FliPalette::Auto, DELTA_FLI},
                      Case{"DeltaFlc", true, 320, 200, FliPixels::DeltaFlc, FliPalette::Color256, DELTA_FLC},
                      Case{"DeltaFlcOddWidth", true, 37, 23, FliPixels::DeltaFlc, FliPalette::Auto, DELTA_FLC},
                      Case{"DeltaFlcWide", true, 701, 9, FliPixels::DeltaFlc, FliPalette::Color256, DELTA_FLC},
                      Case{"DeltaFlcInFli", false, 33, 17, FliPixels::DeltaFlc, FliPalette::Color256, DELTA_FLC},
                      Case{"OneColumn", true, 1, 30, FliPixels::DeltaFlc, FliPalette::Auto, DELTA_FLC},
                      Case{"AutoFli", false, 320, 200, FliPixels::Auto, FliPalette::Auto, DELTA_FLI},
                      Case{"AutoFlc", true, 321, 199, FliPixels::Auto, FliPalette::Auto, DELTA_FLC}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FliRoundTrip, BlackEmptyAndPaletteOnlyFrames) {
    const int W = 50, H = 30;
    FliWriter w(W, H, false);
    std::vector<uint8_t> zero(W * H, 0), pal = Palette(0);
    Add(w, Scene(W, H, 1), pal);
    Add(w, zero, pal, {FliPixels::Black, FliPalette::Auto});
    EXPECT_EQ(w.LastChunkTypes(), std::vector<uint16_t>{BLACK});
    Add(w, zero, Palette(3), {FliPixels::None, FliPalette::Auto});
    EXPECT_EQ(w.LastChunkTypes(), std::vector<uint16_t>{COLOR_64});
    Add(w, zero, Palette(3), {FliPixels::None, FliPalette::None});
    EXPECT_TRUE(w.LastChunkTypes().empty());
    Add(w, Scene(W, H, 2), Palette(3), {FliPixels::Auto, FliPalette::Color256, true});
    EXPECT_FALSE(w.AddFrame(Scene(W, H, 3).data(), pal.data(), {FliPixels::Black, FliPalette::Auto}));
    EXPECT_FALSE(w.AddFrame(Scene(W, H, 3).data(), pal.data(), {FliPixels::None, FliPalette::Auto}));
    Save(w);
    FliFile f;
    ExpectFrames(f);
}

TEST_F(FliRoundTrip, FrameWithoutPaletteChunkLeavesPaletteFlagClear) {
    FliWriter w(8, 8, false);
    std::vector<uint8_t> a(64, 3), b(64, 4);
    Add(w, a, Palette(0));
    Add(w, b, Palette(0));
    Save(w);
    FliFile f;
    ASSERT_EQ(f.Open("t.fli"), 0);
    std::vector<uint8_t> buf(64);
    f.GotoFrame(1, buf.data());
    EXPECT_EQ(f.PalChanged, 1);
    f.GotoFrame(2, buf.data());
    EXPECT_EQ(f.PalChanged, 0);
    EXPECT_EQ(buf, b);
}

// Line-skip words, one after another, and last-pixel words on lines whose
// packets are empty: the parts of DELTA_FLC that a partial decoder gets wrong.
TEST_F(FliRoundTrip, DeltaFlcSkipWordsAndLastPixelWords) {
    const int W = 15, H = 40;
    FliWriter w(W, H, true);
    w.SetMaxLineSkip(3);
    std::vector<uint8_t> px(W * H, 9);
    Add(w, px, Palette(0));
    px[size_t(17 * W + 4)] = 1;             // line 17: 17 lines skipped in six words
    px[size_t(18 * W + W - 1)] = 2;         // line 18: only its last pixel
    px[size_t(39 * W + W - 1)] = 3;         // the last line's last pixel
    Add(w, px, Palette(0), {FliPixels::DeltaFlc, FliPalette::Auto});
    px[size_t(0 * W + W - 1)] = 4;          // the first line's last pixel and a pair
    px[size_t(0 * W + 0)] = 5;
    px[size_t(30 * W + 13)] = 6;            // a pair that ends next to the last pixel
    Add(w, px, Palette(0), {FliPixels::DeltaFlc, FliPalette::Auto});
    Save(w);
    FliFile f;
    ExpectFrames(f);
    ExpectFfmpegAgrees(W, H, false);
}

// Chunks that are not frames, before the first frame (an FLC prefix) and
// between frames, and postage stamps inside frames, are passed over.
TEST_F(FliRoundTrip, PrefixChunksAndPostageStampsAreSkipped) {
    const int W = 40, H = 24;
    FliWriter w(W, H, true);
    w.AddChunk(kPrefixMagic, std::vector<uint8_t>(22, 0x5A));
    Add(w, Scene(W, H, 0), Palette(0), {FliPixels::Auto, FliPalette::Auto, false, true});
    w.AddChunk(0xF1FB, std::vector<uint8_t>(10, 0xF1));
    Add(w, Scene(W, H, 1), Palette(1), {FliPixels::Auto, FliPalette::Auto, false, true});
    EXPECT_EQ(w.LastChunkTypes()[1], PSTAMP);
    Add(w, Scene(W, H, 2), Palette(1));
    Save(w);
    FliFile f;
    ExpectFrames(f);
    ExpectFfmpegAgrees(W, H, false);

    ASSERT_EQ(f.Open("t.fli"), 0);
    std::vector<uint8_t> buf(f.FrameSize());
    EXPECT_EQ(f.ReadFrame(buf.data()), 2);
    EXPECT_EQ(f.ReadFrame(buf.data()), 0);
    EXPECT_EQ(buf, sources_[0].pixels);
}

TEST_F(FliRoundTrip, LoopsAndJumpsBack) {
    const int W = 32, H = 20;
    FliWriter w(W, H, false);
    for (int t = 0; t < 5; ++t) Add(w, Scene(W, H, t), Palette(t));
    Save(w);
    FliFile f;
    ASSERT_EQ(f.Open("t.fli"), 0);
    std::vector<uint8_t> buf(f.FrameSize());
    for (uint32_t n : {1u, 2u, 3u, 4u, 5u}) ASSERT_EQ(f.GotoFrame(n, buf.data()), 0);
    EXPECT_EQ(f.GotoFrame(6, buf.data()), 1);
    EXPECT_EQ(f.CurFrame, 5);
    // Frame 1 decoded over frame 5, as the player's loop does.
    ASSERT_EQ(f.GotoFrame(1, buf.data()), 0);
    EXPECT_EQ(buf, sources_[0].pixels);
    // Going back restarts from the first frame.
    f.GotoFrame(2, buf.data());
    f.GotoFrame(3, buf.data());
    ASSERT_EQ(f.GotoFrame(2, buf.data()), 0);
    EXPECT_EQ(buf, sources_[1].pixels);
    EXPECT_EQ(f.CurFrame, 2);
}

TEST_F(FliRoundTrip, MoreThan255FramesAreAllReached) {
    const int W = 16, H = 4;
    FliWriter w(W, H, false);
    std::vector<uint8_t> px(W * H, 0);
    for (int t = 0; t < 300; ++t) {
        px[0] = uint8_t(t);
        px[1] = uint8_t(t >> 8);
        Add(w, px, Palette(0));
    }
    Save(w);
    FliFile f;
    ASSERT_EQ(f.Open("t.fli"), 0);
    EXPECT_EQ(f.NumFrames, 300);
    std::vector<uint8_t> buf(f.FrameSize());
    for (uint32_t n = 1; n <= 300; ++n) ASSERT_EQ(f.GotoFrame(n, buf.data()), 0);
    EXPECT_EQ(buf[0] | buf[1] << 8, 299);
    EXPECT_EQ(f.CurFrame, 300);
    ASSERT_EQ(f.GotoFrame(257, buf.data()), 0);
    EXPECT_EQ(buf[0] | buf[1] << 8, 256);
}

}  // namespace
