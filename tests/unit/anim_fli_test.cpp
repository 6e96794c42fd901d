// FliFile on files built byte by byte: the header checks, the palette scales,
// the chunk semantics a player relies on, and damaged or hostile files, which
// must stop a frame's decoding without writing outside the frame buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fli.h"
#include "fli_bytes.h"
#include "platform/dos.h"
#include "test_support.h"

namespace {

using namespace flibytes;

class FliFileTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::BootTestMachine(); }

    void Write(const Bytes& b, const char* name = "t.fli") { WriteHost(dos::HostPathForWrite(name), b); }

    // The frame buffer with guard bytes before and after it.
    static constexpr size_t kGuard = 256;
    void Buffer(size_t size) { buf_.assign(size + 2 * kGuard, 0xEE); std::memset(Px(), 0, size); }
    uint8_t* Px() { return buf_.data() + kGuard; }
    bool GuardsIntact(size_t size) const {
        for (size_t i = 0; i < kGuard; ++i)
            if (buf_[i] != 0xEE || buf_[kGuard + size + i] != 0xEE) return false;
        return true;
    }

    std::vector<uint8_t> buf_;
    FliFile f_;
};

TEST_F(FliFileTest, OpenChecksNameAndHeader) {
    EXPECT_EQ(f_.Open(""), 1);
    EXPECT_EQ(f_.Open(nullptr), 1);
    EXPECT_EQ(f_.Open("missing.fli"), 2);
    Write(Bytes(300, 'x'), "text.fli");
    EXPECT_EQ(f_.Open("text.fli"), 3);
    Bytes shorter = File(4, 4, {});
    shorter.resize(100);
    Write(shorter, "short.fli");
    EXPECT_EQ(f_.Open("short.fli"), 3);

    Write(File(320, 200, {}, kFlcMagic, 7), "ver.fli");
    ASSERT_EQ(f_.Open("VER.FLI"), 0);
    EXPECT_EQ(f_.NumFrames, 7);
    EXPECT_EQ(f_.GetLarg(), 320);
    EXPECT_EQ(f_.GetAlt(), 200);
    EXPECT_EQ(f_.FrameSize(), 64000u);
    EXPECT_EQ(f_.Depth, 8);
    EXPECT_EQ(f_.Speed, 7);
    EXPECT_EQ(f_.Pos, 128u);
    EXPECT_EQ(f_.CurFrame, 0);
}

// COLOR_64 components are scaled up by 4 into Colors and come back as they
// were for the DAC; COLOR_256 components are divided by 4 for the DAC. A
// count of 0 means 256 entries, and the entry skip moves the position.
TEST_F(FliFileTest, PaletteChunks) {
    Bytes full;
    Put16(full, 1);
    full.insert(full.end(), {0, 0});
    for (int i = 0; i < 256; ++i) full.insert(full.end(), {uint8_t(63), uint8_t(i % 64), 0});
    Bytes part;
    Put16(part, 2);
    part.insert(part.end(), {5, 1, 255, 128, 3, 10, 1, 1, 2, 3});
    Write(File(2, 1, {FrameChunk({Chunk(COLOR_64, full)}), FrameChunk({Chunk(COLOR_256, part)})}));
    ASSERT_EQ(f_.Open("t.fli"), 0);
    Buffer(2);
    uint8_t dac[768];

    ASSERT_EQ(f_.GotoFrame(1, Px()), 0);
    EXPECT_EQ(f_.PalChanged, 1);
    EXPECT_EQ(f_.Colors[0], 252);
    EXPECT_EQ(f_.Colors[3 * 255 + 1], 63 * 4);
    f_.CopyPal(dac);
    EXPECT_EQ(dac[0], 63);
    EXPECT_EQ(dac[3 * 255 + 1], 63);

    ASSERT_EQ(f_.GotoFrame(2, Px()), 0);
    EXPECT_EQ(f_.Colors[15], 255);   // entry 5
    EXPECT_EQ(f_.Colors[16], 128);
    EXPECT_EQ(f_.Colors[48], 1);     // entry 16: 5 + 1 + 10
    EXPECT_EQ(f_.Colors[18], 252);   // entry 6 untouched
    f_.CopyPal(dac);
    EXPECT_EQ(dac[15], 63);
    EXPECT_EQ(dac[16], 32);
}

// Each pixel chunk starts at the frame's first pixel; BLACK clears the frame,
// a frame without chunks keeps the picture, DELTA_FLI changes only what it
// names, and a DELTA_FLI run of -128 stores 128 bytes.
TEST_F(FliFileTest, PixelChunksWorkOnThePreviousFrame) {
    const uint16_t W = 200, H = 3;
    Bytes lc;
    Put16(lc, 1);                       // skip one line
    Put16(lc, 1);                       // one line
    lc.insert(lc.end(), {2, 3, 2, 7, 8, 1, 0x80, 9});   // at 3: 7 8; at 6: 128 x 9
    Write(File(W, H, {FrameChunk({Copy(W, H, 1)}), FrameChunk({}), FrameChunk({Chunk(DELTA_FLI, lc)}),
                      FrameChunk({Chunk(BLACK, {}), Copy(W, H, 50)}), FrameChunk({Chunk(BLACK, {})})}));
    ASSERT_EQ(f_.Open("t.fli"), 0);
    const size_t size = f_.FrameSize();
    Buffer(size);
    ASSERT_EQ(f_.GotoFrame(1, Px()), 0);
    EXPECT_EQ(Px()[size - 1], uint8_t(1 + size - 1));
    Bytes first(Px(), Px() + size);
    ASSERT_EQ(f_.GotoFrame(2, Px()), 0);
    EXPECT_EQ(Bytes(Px(), Px() + size), first);
    EXPECT_EQ(f_.PalChanged, 0);

    ASSERT_EQ(f_.GotoFrame(3, Px()), 0);
    Bytes want = first;
    want[W + 3] = 7;
    want[W + 4] = 8;
    for (int i = 0; i < 128; ++i) want[size_t(W + 6 + i)] = 9;
    EXPECT_EQ(Bytes(Px(), Px() + size), want);

    ASSERT_EQ(f_.GotoFrame(4, Px()), 0);
    EXPECT_EQ(Px()[0], 50);
    EXPECT_EQ(Px()[size - 1], uint8_t(50 + size - 1));
    ASSERT_EQ(f_.GotoFrame(5, Px()), 0);
    EXPECT_EQ(Bytes(Px(), Px() + size), Bytes(size, 0));
    EXPECT_TRUE(GuardsIntact(size));
}

// A run-length line of more than 255 packets stores its count modulo 256
// (300 packets: 44); each line is decoded until its width is full, runs and
// literal copies alike.
TEST_F(FliFileTest, ByteRunLineEndsWhenItsWidthIsFull) {
    const uint16_t W = 600, H = 2;
    Bytes d, want;
    for (int y = 0; y < H; ++y) {
        d.push_back(uint8_t(300 & 0xFF));
        for (int p = 0; p < 300; ++p) {
            uint8_t v = uint8_t(1 + (p * 7 + y * 3) % 250);
            if (p % 2 == 0) {
                d.insert(d.end(), {2, v});                           // v twice
                want.insert(want.end(), {v, v});
            } else {
                d.insert(d.end(), {uint8_t(-2), v, uint8_t(v + 1)});  // two literal pixels
                want.insert(want.end(), {v, uint8_t(v + 1)});
            }
        }
    }
    Write(File(W, H, {FrameChunk({Chunk(BYTE_RUN, d)})}));
    ASSERT_EQ(f_.Open("t.fli"), 0);
    Buffer(f_.FrameSize());
    ASSERT_EQ(f_.GotoFrame(1, Px()), 0);
    EXPECT_EQ(Bytes(Px(), Px() + f_.FrameSize()), want);
    EXPECT_TRUE(GuardsIntact(f_.FrameSize()));
}

// Damaged and hostile frames: decoding stops inside the frame buffer, the
// chunks before the damage are kept, and the next frame is found again.
struct Hostile {
    const char* name;
    Bytes frame;
};

Bytes BrunOverrun() {
    Bytes d;
    for (int i = 0; i < 10; ++i) d.insert(d.end(), {1, 100, 0x77});   // 1000 pixels into 96
    return Chunk(BYTE_RUN, d);
}
Bytes DeltaFliPastEnd() {
    Bytes d;
    Put16(d, 11);                       // skip 11 lines of a 12-line frame
    Put16(d, 3);
    d.insert(d.end(), {1, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8, 1, 0, 0xF0, 5, 1, 0, 0xF0, 5});
    return Chunk(DELTA_FLI, d);
}
Bytes DeltaFlcPastEnd() {
    Bytes d;
    Put16(d, 2);
    Put16(d, 0x10000 - 11);             // skip 11 lines
    Put16(d, 1);
    d.insert(d.end(), {4, 0x80, 1, 2});   // 128 pairs from column 4
    Put16(d, 0x10000 - 100);
    Put16(d, 0x8000 | 3);
    Put16(d, 0);
    return Chunk(DELTA_FLC, d);
}
Bytes CopyTooLong() {
    return Chunk(FLI_COPY, Bytes(8 * 12 + 500, 0x42));
}

class FliHostile : public FliFileTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(FliHostile, StopsInsideTheFrame) {
    const uint16_t W = 8, H = 12;
    Bytes pal;
    Put16(pal, 1);
    pal.insert(pal.end(), {0, 1, 60, 61, 62});
    Write(File(W, H, {FrameChunk({Copy(W, H, 1)}), GetParam().frame, FrameChunk({Copy(W, H, 3)})}, kFliMagic, 3));
    ASSERT_EQ(f_.Open("t.fli"), 0);
    Buffer(f_.FrameSize());
    for (uint32_t n = 1; n <= 3; ++n) {
        ASSERT_EQ(f_.GotoFrame(n, Px()), 0);
        ASSERT_TRUE(GuardsIntact(f_.FrameSize())) << "frame " << n;
    }
    EXPECT_EQ(Px()[0], 3);
    EXPECT_EQ(f_.CurFrame, 3);
}

INSTANTIATE_TEST_SUITE_P(
    All, FliHostile,
    ::testing::Values(Hostile{"ByteRunOverrun", FrameChunk({BrunOverrun()})},
                      Hostile{"DeltaFliPastEnd", FrameChunk({DeltaFliPastEnd()})},
                      Hostile{"DeltaFlcPastEnd", FrameChunk({DeltaFlcPastEnd()})},
                      Hostile{"CopyTooLong", FrameChunk({CopyTooLong()})},
                      Hostile{"SubChunkPastFrame", FrameChunk({Chunk(FLI_COPY, Bytes(96, 9), 5000)})},
                      Hostile{"SubChunkTooSmall", FrameChunk({Chunk(FLI_COPY, Bytes(96, 9), -99)})},
                      Hostile{"MoreChunksThanThere", FrameChunk({Copy(8, 12, 9)}, kFrameMagic, 0, 40)},
                      Hostile{"PaletteWraps", FrameChunk({Chunk(COLOR_256, [] {
                                  Bytes d;
                                  Put16(d, 2);
                                  d.insert(d.end(), {250, 10});
                                  d.resize(d.size() + 30, 1);
                                  d.insert(d.end(), {0, 0});
                                  d.resize(d.size() + 768, 2);
                                  return d;
                              }())})}),
    [](const auto& info) { return std::string(info.param.name); });

// A chunk whose size runs past the end of the file: the sub-chunks that are
// there whole are decoded, the cut one is not, and the animation then ends.
TEST_F(FliFileTest, FrameCutByTheEndOfTheFile) {
    const uint16_t W = 8, H = 12;
    Bytes cut = FrameChunk({Copy(W, H, 5), Copy(W, H, 9)});
    cut.resize(cut.size() - 40);
    Bytes file = File(W, H, {FrameChunk({Copy(W, H, 1)}), cut}, kFliMagic, 4);
    Write(file);
    ASSERT_EQ(f_.Open("t.fli"), 0);
    Buffer(f_.FrameSize());
    ASSERT_EQ(f_.GotoFrame(1, Px()), 0);
    ASSERT_EQ(f_.GotoFrame(2, Px()), 0);
    EXPECT_EQ(Px()[0], 5);
    EXPECT_EQ(f_.Pos, file.size());
    EXPECT_EQ(f_.ReadFrame(Px()), 3);
    EXPECT_EQ(f_.GotoFrame(3, Px()), 0);
    EXPECT_EQ(f_.GotoFrame(4, Px()), 0);
    EXPECT_EQ(Px()[0], 5);
    EXPECT_TRUE(GuardsIntact(f_.FrameSize()));
}

// Chunks whose sizes cannot be followed: too small for a frame header, or a
// non-frame chunk that claims the rest of the world. Reading ends; the
// frame loop does not hang.
TEST_F(FliFileTest, UnfollowableChunkSizesEndTheAnimation) {
    Bytes tiny = FrameChunk({}, 0x1234);
    tiny[0] = 3;
    Write(File(4, 4, {tiny}, kFliMagic, 2), "tiny.fli");
    ASSERT_EQ(f_.Open("tiny.fli"), 0);
    Buffer(16);
    EXPECT_EQ(f_.ReadFrame(Px()), 3);
    EXPECT_EQ(f_.GotoFrame(2, Px()), 0);

    Bytes huge = FrameChunk({}, kPrefixMagic);
    huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
    Write(File(4, 4, {huge, FrameChunk({Copy(4, 4, 1)})}, kFliMagic, 1), "huge.fli");
    ASSERT_EQ(f_.Open("huge.fli"), 0);
    EXPECT_EQ(f_.ReadFrame(Px()), 2);
    EXPECT_EQ(f_.ReadFrame(Px()), 3);
    EXPECT_EQ(f_.GotoFrame(1, Px()), 0);
    EXPECT_TRUE(GuardsIntact(16));
}

TEST_F(FliFileTest, FileGoneDuringPlayKeepsThePicture) {
    Write(File(4, 4, {FrameChunk({Copy(4, 4, 1)}), FrameChunk({Copy(4, 4, 2)})}));
    ASSERT_EQ(f_.Open("t.fli"), 0);
    Buffer(16);
    ASSERT_EQ(f_.GotoFrame(1, Px()), 0);
    dos::remove("t.fli");
    EXPECT_EQ(f_.ReadFrame(Px()), 1);
    EXPECT_EQ(f_.GotoFrame(2, Px()), 0);
    EXPECT_EQ(Px()[0], 1);
}

}  // namespace
