// Drawing through the banked window: every routine is checked against the same
// picture laid into a flat 800-byte-per-line memory, at many positions around
// the bank boundaries of both pages, plus the worked examples and quirks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "platform/pc.h"
#include "svgafun.h"
#include "test_support.h"

namespace {

constexpr int kW = 800;
constexpr int32_t kPage2 = 480000;

struct Pos {
    int32_t start;
    int16_t x, y;
};

// Positions for an area w pixels wide, h rows tall whose rows cross bank
// boundaries in every way: starting, straddling and ending at a boundary, on
// both pages.
std::vector<Pos> BoundaryPositions(int w, int h) {
    std::vector<Pos> out;
    struct Band {
        int32_t start;
        int y0, y1;
    };
    const Band bands[] = {{0, 78, 84}, {0, 160, 164}, {kPage2, 52, 57}};
    for (const Band& b : bands) {
        // Goes from the area's last row on y0 to its first row on y1, so the rows of a tall area
        // meet the boundary in turn. With h = 9 the first band gives y = 70 to 84.
        for (int y = b.y0 - h + 1; y <= b.y1; ++y) {
            if (y < 0 || y + h > 1200 - b.start / kW) continue;
            // A set, because the computed columns can repeat the fixed ones: with w = 37 both give
            // 700. kW - w puts the area flush with the right edge.
            std::set<int> xs = {0, 1, 60, 700, 735, 736, 737, kW - w};
            for (int r = 0; r < h; ++r) {
                int32_t row = b.start + (y + r) * kW;
                // Start of the bank after the one that holds the row's first byte. A row beginning
                // exactly on a boundary gets xb = 65536 and is skipped below.
                int32_t next = (row / 65536 + 1) * 65536;
                int xb = int(next - row);
                if (xb >= kW) continue;
                for (int d : {-w, -w + 1, -1, 0, 1}) xs.insert(xb + d);
            }
            for (int x : xs)
                if (x >= 0 && x + w <= kW) out.push_back({b.start, int16_t(x), int16_t(y)});
        }
    }
    return out;
}

std::vector<uint8_t> Pixels(int n, uint32_t seed, bool zeros) {
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // A linear congruential generator in wrapping 32-bit arithmetic, so a given seed yields
        // the same pixels on each run.
        seed = seed * 1103515245u + 12345u;
        // The top bit keeps opaque bytes in 0x80 to 0xFF, while the fixture's background stays in
        // 1 to 0x7F. An undrawn pixel therefore cannot pass for a drawn one.
        uint8_t b = uint8_t(0x80 | (seed >> 24));
        // About one pixel in four becomes 0, the value that the masked and stippled routines leave
        // transparent.
        v[size_t(i)] = (zeros && (seed >> 16) % 4 == 0) ? 0 : b;
    }
    return v;
}

std::vector<uint8_t> ByteImage(int w, int h, uint32_t seed, bool zeros) {
    // Each size takes one byte, so neither may exceed 255. The pixels follow from offset 2, row
    // after row without padding.
    std::vector<uint8_t> img = {uint8_t(w), uint8_t(h)};
    auto px = Pixels(w * h, seed, zeros);
    img.insert(img.end(), px.begin(), px.end());
    return img;
}

std::vector<uint8_t> WordImage(int w, int h, uint32_t seed, bool zeros) {
    // The sizes are 16 bits wide, low byte first, which moves the pixels to offset 4. A width of
    // 300 is stored as 0x2C, 0x01.
    std::vector<uint8_t> img = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    auto px = Pixels(w * h, seed, zeros);
    img.insert(img.end(), px.begin(), px.end());
    return img;
}

// Holds the same picture twice: in video memory and in ref_, a flat copy. A test draws through the
// toolkit, makes the same change in ref_ by plain addressing, and Matches() compares them. Within
// a test neither is reset, so a change left out of ref_ also breaks the checks that follow.
class Screen : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::BootTestMachine();
        ResX = 800;
        ResY = 600;
        SetModeData(0x103);
        LogAlt = 1200;
        size_ = pc::VideoMemorySize();
        // The background goes in through the window, bank by bank, so that it
        // is in video memory whichever way the machine maps the window.
        for (uint32_t bank = 0; bank * 65536 < size_; ++bank) {
            SVgaSetWinInt(0, uint16_t(bank));
            uint8_t* w = pc::VideoWindow();
            for (uint32_t i = 0; i < 65536; ++i) {
                uint32_t a = bank * 65536 + i;
                // Neighbouring bytes differ, and so do bytes at the same offset of neighbouring
                // banks, which exposes data taken from the wrong place. Byte 0 is 1, byte 1 is 8
                // and byte 65536 is 66.
                w[i] = uint8_t(1 + (a * 7 + a / kW * 13) % 0x7F);
            }
        }
        // The loop moved the window with direct calls, so the recorded position is dropped before
        // a test draws.
        SetModeDataKeep();
        // Copied once the background is in, so both pictures start equal over the whole video
        // memory, not just the two pages.
        ref_.assign(pc::VideoMemory(), pc::VideoMemory() + size_);
    }

    // Forgets the window positions as a mode set does, without clearing.
    void SetModeDataKeep() {
        // 0xFFFF marks the position as unknown, and Matches() skips its window check while it
        // stands.
        WinPos[0] = WinPos[1] = 0xFFFF;
        Start = 0;
    }

    // The page start is an argument and is not read from Start, so callers must pass the base that
    // the drawing used. The returned reference also serves as the beginning of a run for
    // std::fill_n.
    uint8_t& Ref(int32_t start, int x, int y) { return ref_[size_t(start + y * kW + x)]; }

    // Video memory equals the flat reference, and the hardware window is where
    // WinPos says (every move went through the toolkit's window calls).
    ::testing::AssertionResult Matches() {
        const uint8_t* vm = pc::VideoMemory();
        // The search loop below needs no end test: memcmp has already found a difference, and the
        // loop returns at the first one.
        if (std::memcmp(vm, ref_.data(), size_) != 0)
            for (uint32_t i = 0;; ++i)
                if (vm[i] != ref_[i])
                    return ::testing::AssertionFailure()
                           << "offset " << i << " (line " << i / kW << ", x " << i % kW << "): got "
                           << int(vm[i]) << ", want " << int(ref_[i]);
        uint16_t hw = 0xFFFF;
        SVgaGetWinInt(0, &hw);
        if (WinPos[0] != 0xFFFF && hw != WinPos[0])
            return ::testing::AssertionFailure() << "window at " << hw << ", WinPos " << WinPos[0];
        return ::testing::AssertionSuccess();
    }

    // Runs one drawing call at every position and checks it after each.
    void AtBoundaries(int w, int h, const std::function<void(const Pos&)>& draw,
                      const std::function<void(const Pos&)>& reference, const char* what) {
        // Drawings pile up from one position to the next, and ref_ follows. The reference step
        // runs after the draw, so a draw that reads the screen compares with ref_ as it stood
        // before. A failed ASSERT leaves only this helper; callers that go on to further cases
        // look at HasFatalFailure().
        for (const Pos& p : BoundaryPositions(w, h)) {
            Start = p.start;
            draw(p);
            reference(p);
            ASSERT_TRUE(Matches()) << what << " at (" << p.x << ", " << p.y << ") from " << p.start;
        }
    }

    uint32_t size_ = 0;
    std::vector<uint8_t> ref_;
};

// Lays w x h source pixels into the reference; `keep` decides per pixel.
template <typename Keep>
void Lay(std::vector<uint8_t>& ref, int32_t start, int x, int y, int w, int h, const uint8_t* px,
         int stride, Keep keep) {
    // c and r count from the image's corner, which ties a pattern passed as `keep` to the image
    // and not to the screen.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // The stride may exceed w; the rest of each source row is then skipped.
            uint8_t v = px[r * stride + c];
            // An int, because 0 to 255 are all valid colours and a negative value is needed to say
            // that the pixel stays.
            int out = keep(c, r, v);
            if (out >= 0) ref[size_t(start + (y + r) * kW + x + c)] = uint8_t(out);
        }
}

auto Opaque = [](int, int, uint8_t v) { return int(v); };
auto Masked = [](int, int, uint8_t v) { return v != 0 ? int(v) : -1; };

TEST_F(Screen, OpaqueBlitsMatchFlatMemory) {
    auto small = ByteImage(37, 9, 1, false);
    AtBoundaries(
        37, 9, [&](const Pos& p) { InsImg(p.x, p.y, small.data()); },
        [&](const Pos& p) { Lay(ref_, p.start, p.x, p.y, 37, 9, small.data() + 2, 37, Opaque); },
        "InsImg");
    auto wide = WordImage(300, 5, 2, false);
    AtBoundaries(
        300, 5, [&](const Pos& p) { InsImgs(p.x, p.y, wide.data()); },
        [&](const Pos& p) { Lay(ref_, p.start, p.x, p.y, 300, 5, wide.data() + 4, 300, Opaque); },
        "InsImgs");
    // 90 full lines are 72000 bytes, more than a bank, so one window position cannot hold the
    // image. From y = 74 to 81 it touches banks 0, 1 and 2. x = 0 is the one column where it fits.
    auto full = WordImage(kW, 90, 3, false);
    AtBoundaries(
        kW, 90, [&](const Pos& p) { InsImgs(p.x, p.y, full.data()); },
        [&](const Pos& p) { Lay(ref_, p.start, p.x, p.y, kW, 90, full.data() + 4, kW, Opaque); },
        "InsImgs full width");
    auto line = Pixels(120, 4, false);
    AtBoundaries(
        120, 1, [&](const Pos& p) { PutLine(p.x, p.y, line.data(), 120); },
        [&](const Pos& p) { Lay(ref_, p.start, p.x, p.y, 120, 1, line.data(), 120, Opaque); },
        "PutLine");
    AtBoundaries(
        1, 1, [&](const Pos& p) { PutPixel(p.x, p.y, 0xC5); },
        [&](const Pos& p) { Ref(p.start, p.x, p.y) = 0xC5; }, "PutPixel");
}

TEST_F(Screen, MaskedBlitsMatchFlatMemory) {
    auto small = ByteImage(41, 6, 5, true);
    AtBoundaries(
        41, 6, [&](const Pos& p) { InsImgMask(p.x, p.y, small.data()); },
        [&](const Pos& p) { Lay(ref_, p.start, p.x, p.y, 41, 6, small.data() + 2, 41, Masked); },
        "InsImgMask");
    auto wide = WordImage(kW, 4, 6, true);
    AtBoundaries(
        kW, 4, [&](const Pos& p) { InsImgMasks(p.x, p.y, wide.data()); },
        [&](const Pos& p) { Lay(ref_, p.start, p.x, p.y, kW, 4, wide.data() + 4, kW, Masked); },
        "InsImgMasks");
    // The source has 50-byte rows, of which 23 bytes are drawn, so the routine must step over 27
    // bytes at each row end.
    auto raw = Pixels(50 * 8, 7, true);
    AtBoundaries(
        23, 5, [&](const Pos& p) { ImgMask(p.x, p.y, raw.data(), 23, 5, 50); },
        [&](const Pos& p) { Lay(ref_, p.start, p.x, p.y, 23, 5, raw.data(), 50, Masked); },
        "ImgMask");
}

// The stipple patterns, for pixel (c, r) of the image and the Tag T given.
int Stipple(int kind, int c, int r, uint8_t v, uint8_t T, uint8_t Col) {
    // Zero stays transparent in all three kinds; kind 3 does not paint it with Col either.
    if (v == 0) return -1;
    // A nonzero Tag takes the pixels with even c + r, zero those with odd. Pixel (0, 0) belongs to
    // Tag 1 and (1, 0) to Tag 0.
    bool checker = ((c + r) % 2 == 0) == (T != 0);
    switch (kind) {
    case 1:
        return checker ? v : -1;
    case 2:
        // One pixel in four: row and column both even for a nonzero Tag, both odd for zero.
        return (T != 0 ? (r % 2 == 0 && c % 2 == 0) : (r % 2 == 1 && c % 2 == 1)) ? v : -1;
    default:
        // The other half of the checkerboard takes Col, so each nonzero source pixel writes
        // something.
        return checker ? v : Col;
    }
}

TEST_F(Screen, StippledBlitsMatchFlatMemory) {
    for (int kind = 1; kind <= 3; ++kind)
        for (uint8_t type : {0, 1})
            for (uint8_t tag : {0, 1, 5}) {
                // Type 1 means the 16-bit header, which a width of 310 needs, and type 0 the byte
                // header. Tag 5 must act like 1, as the reference tests only for nonzero.
                int w = type ? 310 : 33, h = 5;
                auto img =
                    type ? WordImage(w, h, 10 + kind, true) : ByteImage(w, h, 20 + kind, true);
                const uint8_t* px = img.data() + (type ? 4 : 2);
                AtBoundaries(
                    w, h,
                    [&](const Pos& p) {
                        if (kind == 1) InsImg51(p.x, p.y, img.data(), type, tag);
                        if (kind == 2) InsImg52(p.x, p.y, img.data(), type, tag);
                        if (kind == 3) InsImg53(p.x, p.y, img.data(), type, tag, 0x99);
                    },
                    [&](const Pos& p) {
                        Lay(ref_, p.start, p.x, p.y, w, h, px, w, [&](int c, int r, uint8_t v) {
                            return Stipple(kind, c, r, v, tag, 0x99);
                        });
                    },
                    "InsImg5x");
                // The assertion in AtBoundaries returned from there alone. Stopping here names the
                // failing combination and keeps the next ones from failing on the same wrong
                // picture.
                if (HasFatalFailure()) {
                    ADD_FAILURE() << "InsImg5" << kind << " Type " << int(type) << " Tag "
                                  << int(tag);
                    return;
                }
            }
}

TEST_F(Screen, StipplePatternWorkedExamples) {
    struct Case {
        int kind;
        int size;
        uint8_t tag;
        std::vector<std::pair<int, int>> written;
    };
    // Pixels are (column, row) within the image, listed by hand so that the expected pattern does
    // not rest on Stipple().
    const Case cases[] = {
        {1, 2, 0, {{1, 0}, {0, 1}}},
        {1, 2, 1, {{0, 0}, {1, 1}}},
        {2, 4, 1, {{0, 0}, {2, 0}, {0, 2}, {2, 2}}},
        {2, 4, 0, {{1, 1}, {3, 1}, {1, 3}, {3, 3}}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> img = {uint8_t(c.size), uint8_t(c.size)};
        // resize keeps the two size bytes and fills just the added pixels, giving a solid square
        // whose gaps on screen can come from the pattern alone.
        img.resize(2 + size_t(c.size * c.size), 0xEE);
        if (c.kind == 1) InsImg51(100, 10, img.data(), 0, c.tag);
        if (c.kind == 2) InsImg52(100, 10, img.data(), 0, c.tag);
        for (auto [x, y] : c.written) Ref(0, 100 + x, 10 + y) = 0xEE;
        ASSERT_TRUE(Matches()) << "InsImg5" << c.kind << " Tag " << int(c.tag);
    }
}

TEST_F(Screen, SavesReturnTheScreenBytes) {
    // Sized for the largest save, 800 x 90 pixels behind a 4-byte header; the smaller one reuses
    // it.
    std::vector<uint8_t> buf(4 + kW * 90);
    // The reference step is empty because a save must leave video memory unchanged, which
    // Matches() confirms after each position.
    AtBoundaries(
        37, 9,
        [&](const Pos& p) {
            GetImg(p.x, p.y, 37, 9, buf.data());
            ASSERT_EQ(buf[0], 37);
            ASSERT_EQ(buf[1], 9);
            for (int r = 0; r < 9; ++r)
                ASSERT_EQ(0, std::memcmp(&buf[2 + r * 37], &Ref(p.start, p.x, p.y + r), 37))
                    << "row " << r << " at (" << p.x << ", " << p.y << ")";
        },
        [](const Pos&) {}, "GetImg");
    AtBoundaries(
        kW, 90,
        [&](const Pos& p) {
            GetImgs(p.x, p.y, kW, 90, buf.data());
            ASSERT_EQ(buf[0] | buf[1] << 8, kW);
            ASSERT_EQ(buf[2] | buf[3] << 8, 90);
            // Full-width rows adjoin in memory, so the 90 lines compare as one block of 72000
            // bytes.
            ASSERT_EQ(0, std::memcmp(&buf[4], &Ref(p.start, p.x, p.y), kW * 90))
                << "at (" << p.x << ", " << p.y << ")";
            // Putting it back leaves the screen as it was.
            InsImgs(p.x, p.y, buf.data());
        },
        [](const Pos&) {}, "GetImgs");
    AtBoundaries(
        1, 1, [&](const Pos& p) { ASSERT_EQ(GetPixel(p.x, p.y), Ref(p.start, p.x, p.y)); },
        [](const Pos&) {}, "GetPixel");
}

TEST_F(Screen, SaveAfterStraddlingBlitGivesTheImageBack) {
    auto img = ByteImage(10, 2, 9, false);
    // The first row starts at 81 * 800 + 730 = 65530: six pixels go into bank 0 and four into bank
    // 1. The saved buffer is compared whole, so its size bytes must match too.
    InsImg(730, 81, img.data());
    std::vector<uint8_t> back(2 + 20);
    GetImg(730, 81, 10, 2, back.data());
    EXPECT_EQ(back, img);
}

TEST_F(Screen, ByteImageAtTheWorkedExample) {
    auto img = ByteImage(10, 2, 8, false);
    InsImg(60, 81, img.data());
    const uint8_t* vm = pc::VideoMemory();
    // Row 0 starts at 81 * 800 + 60 = 64860 in bank 0 and row 1 at 65660, offset 124 of bank 1.
    // The boundary is passed in the step between the rows, not inside one.
    EXPECT_EQ(0, std::memcmp(vm + 64860, img.data() + 2, 10));
    EXPECT_EQ(0, std::memcmp(vm + 65536 + 124, img.data() + 12, 10));
}

TEST_F(Screen, EmptyAndRefusedImagesDrawNothing) {
    // zero_h still carries nine visible bytes after its sizes, so a row loop that ran once before
    // testing the count would leave a trace.
    std::vector<uint8_t> zero_w = {0, 5}, zero_h = {9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<uint8_t> zero_ws = {0, 0, 5, 0};
    InsImg(730, 80, zero_w.data());
    InsImg(730, 80, zero_h.data());
    InsImgMask(730, 80, zero_h.data());
    InsImgs(730, 80, zero_ws.data());
    InsImg51(730, 80, zero_h.data(), 0, 1);
    auto raw = Pixels(100, 3, false);
    // The width 10 exceeds the stride 9, and the call must draw nothing although its source pixels
    // are nonzero.
    ImgMask(730, 80, raw.data(), 10, 5, 9);
    EXPECT_TRUE(Matches());
}

// The three ways a row can meet the end of a bank: rows that reach it move the
// window even with nothing left to write; rows that only exceed it do not.
TEST_F(Screen, RowEndingExactlyAtTheBankEnd) {
    // The first row fills 65526 to 65535, the last ten bytes of bank 0.
    auto img = ByteImage(10, 2, 12, false);
    InsImg(726, 81, img.data());
    Lay(ref_, 0, 726, 81, 10, 2, img.data() + 2, 10, Opaque);
    EXPECT_TRUE(Matches());
    EXPECT_EQ(Win, 1);
    EXPECT_EQ(WOffs, 64 + 726 + 10 + 790);  // after the second row's line step

    auto one = ByteImage(10, 1, 13, false);
    InsImg(726, 81, one.data());
    EXPECT_EQ(Win, 1);
    EXPECT_EQ(WOffs, 790);  // the next line starts at vdx in the new bank

    // The next three calls end on the same last byte but leave the window in bank 0, unlike the
    // image routine. They paint the same ten pixels, so the reference ends up with the last
    // colour, 0xA2.
    PutLine(726, 81, one.data() + 2, 10);
    EXPECT_EQ(Win, 0);
    O_Line(726, 81, 735, 0xA1);
    EXPECT_EQ(Win, 0);
    RectFill(726, 81, 735, 81, 0xA2);  // the row fits: counted as a whole row
    EXPECT_EQ(Win, 0);
    Lay(ref_, 0, 726, 81, 10, 1, one.data() + 2, 10, Opaque);
    for (int x = 726; x <= 735; ++x) Ref(0, x, 81) = 0xA2;
    EXPECT_TRUE(Matches());
}

TEST_F(Screen, HorizontalAndVerticalLinesMatchFlatMemory) {
    // The right end is inclusive: x + 149 makes 150 pixels.
    AtBoundaries(
        150, 1, [&](const Pos& p) { O_Line(p.x, p.y, p.x + 149, 0xB1); },
        [&](const Pos& p) { std::fill_n(&Ref(p.start, p.x, p.y), 150, 0xB1); }, "O_Line");
    // With 83 rows the first and last pixel are 82 * 800 = 65600 bytes apart, more than a bank, so
    // that column crosses a boundary at each position.
    for (int len : {1, 3, 83}) {
        auto vref = [&](const Pos& p) {
            for (int r = 0; r < len; ++r) Ref(p.start, p.x, p.y + r) = uint8_t(0xB0 + len % 16);
        };
        AtBoundaries(
            1, len,
            [&](const Pos& p) { V_Line(p.x, p.y, p.y + len - 1, uint8_t(0xB0 + len % 16)); }, vref,
            "V_Line");
        AtBoundaries(
            1, len, [&](const Pos& p) { VLine(p.x, p.y, p.y + len - 1, uint8_t(0xB0 + len % 16)); },
            vref, "VLine");
    }
}

TEST_F(Screen, FullHeightColumnSwitchesBanksAtTheStatedLines) {
    V_Line(0, 0, 599, 0xD0);
    for (int y = 0; y < 600; ++y) Ref(0, 0, y) = 0xD0;
    EXPECT_TRUE(Matches());
    EXPECT_EQ(Win, 7);
    // The last pixel of each bank and the first of the next.
    const uint8_t* vm = pc::VideoMemory();
    // These are the last lines whose column 0 is still in the old bank: 81 * 800 = 64800 is in
    // bank 0, 82 * 800 = 65600 in bank 1. The first check proves the list by arithmetic, the
    // second looks at the pixel after the switch.
    for (int y : {81, 163, 245, 327, 409, 491, 573}) {
        EXPECT_LT(uint32_t(y * kW) / 65536, uint32_t((y + 1) * kW) / 65536) << y;
        EXPECT_EQ(vm[(y + 1) * kW], 0xD0);
    }
}

TEST_F(Screen, VLineAlwaysDrawsItsFirstPixel) {
    // The end line lies above the start line, and still the start pixel, and nothing else, has to
    // appear.
    VLine(400, 50, 40, 0xD1);
    Ref(0, 400, 50) = 0xD1;
    EXPECT_TRUE(Matches());
}

TEST_F(Screen, RectanglesMatchFlatMemory) {
    AtBoundaries(
        97, 7, [&](const Pos& p) { RectFill(p.x, p.y, p.x + 96, p.y + 6, 0xC1); },
        [&](const Pos& p) {
            for (int r = 0; r < 7; ++r) std::fill_n(&Ref(p.start, p.x, p.y + r), 97, 0xC1);
        },
        "RectFill");
    // 170 lines are 136000 bytes, more than two banks, so the fill touches at least three.
    AtBoundaries(
        kW, 170, [&](const Pos& p) { RectFill(0, p.y, kW - 1, p.y + 169, 0xC2); },
        [&](const Pos& p) { std::fill_n(&Ref(p.start, 0, p.y), kW * 170, 0xC2); },
        "RectFill full width");
    // The reference changes just the outline, so a Rect that touched its inside would fail.
    AtBoundaries(
        60, 9, [&](const Pos& p) { Rect(p.x, p.y, p.x + 59, p.y + 8, 0xC3); },
        [&](const Pos& p) {
            std::fill_n(&Ref(p.start, p.x, p.y), 60, 0xC3);
            std::fill_n(&Ref(p.start, p.x, p.y + 8), 60, 0xC3);
            for (int r = 0; r < 9; ++r)
                Ref(p.start, p.x, p.y + r) = Ref(p.start, p.x + 59, p.y + r) = 0xC3;
        },
        "Rect");
    const uint8_t pat[] = {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7,
                           0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE};
    // The same 15 bytes serve as tiles of 1 x 15, 3 x 5 and 5 x 3. Neither 3 nor 5 divides the
    // width 101, so the last tile is cut at the right edge.
    for (int ldx : {1, 3, 5}) {
        int ldy = 15 / ldx;
        AtBoundaries(
            101, 8, [&](const Pos& p) { RectFilImg(p.x, p.y, p.x + 100, p.y + 7, pat, ldx, ldy); },
            [&](const Pos& p) {
                for (int r = 0; r < 8; ++r)
                    for (int c = 0; c < 101; ++c)
                        Ref(p.start, p.x + c, p.y + r) = pat[(r % ldy) * ldx + c % ldx];
            },
            "RectFilImg");
    }
}

TEST_F(Screen, PatternFillTilesFromTheTopLeftCorner) {
    const uint8_t pat[] = {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5};
    RectFilImg(10, 20, 16, 24, pat, 3, 2);
    // A 7 x 5 rectangle cuts the 3 x 2 tile at the right and at the bottom. The tile indexes are
    // listed by hand instead of computed with a modulo.
    const int cols[] = {0, 1, 2, 0, 1, 2, 0}, rows[] = {0, 1, 0, 1, 0};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c) Ref(0, 10 + c, 20 + r) = pat[rows[r] * 3 + cols[c]];
    EXPECT_TRUE(Matches());
}

TEST_F(Screen, RunSliceLineWorkedExamples) {
    // Ten pixels over three rows give runs of 4, 3 and 3, the extra pixel going to the top run.
    Line(0, 0, 9, 2, 0xA0);
    std::fill_n(&Ref(0, 0, 0), 4, 0xA0);
    std::fill_n(&Ref(0, 4, 1), 3, 0xA0);
    std::fill_n(&Ref(0, 7, 2), 3, 0xA0);
    EXPECT_TRUE(Matches());

    // Drawn from the bottom right to the top left, the line keeps its long run in the top row: it
    // is the line above moved by (100, 10).
    Line(109, 12, 100, 10, 0xA1);
    std::fill_n(&Ref(0, 100, 10), 4, 0xA1);
    std::fill_n(&Ref(0, 104, 11), 3, 0xA1);
    std::fill_n(&Ref(0, 107, 12), 3, 0xA1);
    EXPECT_TRUE(Matches());

    Line(200, 0, 203, 3, 0xA2);
    for (int i = 0; i < 4; ++i) Ref(0, 200 + i, i) = 0xA2;
    EXPECT_TRUE(Matches());

    // dx = 7, dy = 4: runs 2, 2, 2, 1; and the same turned on its side.
    Line(400, 0, 406, 3, 0xA5);
    std::fill_n(&Ref(0, 400, 0), 2, 0xA5);
    std::fill_n(&Ref(0, 402, 1), 2, 0xA5);
    std::fill_n(&Ref(0, 404, 2), 2, 0xA5);
    Ref(0, 406, 3) = 0xA5;
    // A steep line given from the bottom up: columns 500 to 502 hold two pixels each and 503 holds
    // one.
    Line(503, 6, 500, 0, 0xA6);
    for (auto [x, y] :
         {std::pair{500, 0}, {500, 1}, {501, 2}, {501, 3}, {502, 4}, {502, 5}, {503, 6}})
        Ref(0, x, y) = 0xA6;
    EXPECT_TRUE(Matches());

    // Straight lines with their ends reversed. Both ends are included: 8 pixels in the column and
    // 11 in the row.
    Line(300, 9, 300, 2, 0xA3);
    for (int y = 2; y <= 9; ++y) Ref(0, 300, y) = 0xA3;
    Line(320, 5, 310, 5, 0xA4);
    std::fill_n(&Ref(0, 310, 5), 11, 0xA4);
    EXPECT_TRUE(Matches());
}

// A line drawn across bank boundaries has the same pixels as the same line
// drawn where no boundary is near.
TEST_F(Screen, LinesAcrossBanksKeepTheirShape) {
    struct Seg {
        int16_t x1, y1, x2, y2;
    };
    const Seg segs[] = {{0, 0, 9, 2},   {9, 2, 0, 0},   {0, 7, 40, 0},  {0, 0, 40, 7},
                        {0, 1, 100, 0}, {0, 0, 100, 1}, {0, 0, 5, 30},  {5, 0, 0, 30},
                        {0, 0, 1, 60},  {0, 0, 33, 33}, {33, 0, 0, 33}, {0, 0, 250, 3},
                        {0, 3, 250, 0}, {0, 0, 15, 1},  {0, 1, 31, 0}};
    for (const Seg& s : segs) {
        // The larger coordinates give the box size because each segment has its smaller x and its
        // smaller y at 0.
        int w = std::max(s.x1, s.x2) + 1, h = std::max(s.y1, s.y2) + 1;
        // The shape, from a drawing inside bank 0 on a blank area.
        Start = 0;
        // The tallest segment has 61 lines, so the model drawing stays inside bank 0 and meets no
        // boundary. The blank ground lets the scan below pick out the line by its colour.
        ClearView(0, 82, 0);
        std::fill_n(ref_.begin(), 82 * kW, 0);
        Line(s.x1, s.y1, s.x2, s.y2, 0xFF);
        std::vector<std::pair<int, int>> shape;
        const uint8_t* vm = pc::VideoMemory();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (vm[y * kW + x] == 0xFF) shape.push_back({x, y});
        // One pixel per step along the longer axis: (0, 0) to (9, 2) must give 10. A gap or a
        // doubled pixel changes the count.
        ASSERT_EQ(int(shape.size()), std::max(w, h));
        for (auto [x, y] : shape) Ref(0, x, y) = 0xFF;
        AtBoundaries(
            w, h,
            [&](const Pos& p) {
                Line(int16_t(p.x + s.x1), int16_t(p.y + s.y1), int16_t(p.x + s.x2),
                     int16_t(p.y + s.y2), 0xFE);
            },
            [&](const Pos& p) {
                for (auto [x, y] : shape) Ref(p.start, p.x + x, p.y + y) = 0xFE;
            },
            "Line");
        if (HasFatalFailure()) {
            ADD_FAILURE() << "Line " << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2;
            return;
        }
    }
}

TEST_F(Screen, UpwardRunEndingAtTheBankEnd) {
    // The first run ends on the last byte of bank 0; the line then goes up.
    Line(720, 81, 751, 80, 0xA7);
    std::fill_n(&Ref(0, 720, 81), 16, 0xA7);
    std::fill_n(&Ref(0, 736, 80), 16, 0xA7);
    EXPECT_TRUE(Matches());
    EXPECT_EQ(Win, 0);
}

TEST_F(Screen, ClearsCoverExactlyTheirArea) {
    Start = kPage2;
    FisAlt = 600;
    // Expected to cover FisAlt lines from Start: 600 * 800 bytes, from 480000 up to 960000.
    ClearVid(0, 0x11);
    std::fill(ref_.begin() + kPage2, ref_.begin() + 2 * kPage2, 0x11);
    EXPECT_TRUE(Matches());

    Start = 0;
    // The first argument is a byte offset, the second a number of lines. The 160000 bytes run from
    // 1000 to 160999, so the area starts and ends inside a bank.
    ClearView(1000, 200, 0x12);
    std::fill_n(ref_.begin() + 1000, 200 * kW, 0x12);
    EXPECT_TRUE(Matches());

    // Starts exactly on bank 2; 200000 bytes fill three banks and 3392 bytes of the fourth.
    ClearView(65536 * 2, 250, 0x13);
    std::fill_n(ref_.begin() + 65536 * 2, 250 * kW, 0x13);
    EXPECT_TRUE(Matches());

    // An area smaller than a bank clears only itself.
    ClearView(1000, 10, 0x14);
    std::fill_n(ref_.begin() + 1000, 10 * kW, 0x14);
    EXPECT_TRUE(Matches());

    // Expected to cover the 1200 lines of LogAlt, not the 600 of FisAlt.
    ClearMemVid(0x15);
    std::fill_n(ref_.begin(), 1200 * kW, 0x15);
    EXPECT_TRUE(Matches());
}

}  // namespace

namespace {

// The copied window (no flat memory handed out): opaque copies, saves and
// fills at the bank boundaries, between masked blits and a pixel written into
// the window, leave the screen as the flat reference and the cursor where the
// walk through the window leaves it.
TEST(CopiedWindow, RectanglesStayCoherentWithTheWindow) {
    testsupport::BootTestMachine();
    ResX = 800;
    ResY = 600;
    SetModeData(0x103);
    LogAlt = 1200;
    // The final comparison includes lines that no drawing touches, so the test relies on the mode
    // set leaving these 960000 bytes at 0.
    std::vector<uint8_t> ref(size_t(kW) * 1200, 0);
    auto lay = [&](int x, int y, int w, int h, const uint8_t* px, bool mask) {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                if (!mask || px[r * w + c]) ref[size_t((y + r) * kW + x + c)] = px[r * w + c];
    };
    // Reads the picture back bank by bank through the window, without asking for
    // pc::VideoMemory().
    auto screen = [&]() {
        std::vector<uint8_t> got(ref.size());
        for (uint32_t bank = 0; bank * 65536 < got.size(); ++bank) {
            SVgaSetWinInt(0, uint16_t(bank));
            // 960000 bytes take 15 banks, and the last one contributes 42496 bytes.
            size_t n = std::min<size_t>(65536, got.size() - bank * 65536);
            std::memcpy(got.data() + bank * 65536, pc::VideoWindow(), n);
        }
        // The direct calls moved the window, so the recorded position no longer holds.
        WinPos[0] = 0xFFFF;
        return got;
    };
    // The walk ends one line below the last row in the same column; the high 16 bits of that
    // offset are the bank, the low 16 the cursor. For x = 0, y = 70 and 12 rows it is 65600: bank
    // 1, offset 64.
    auto cursor_after = [](int x, int y, int rows) {
        uint32_t end = uint32_t(y + rows) * kW + uint32_t(x);
        return std::pair<uint16_t, uint16_t>(uint16_t(end >> 16), uint16_t(end));
    };
    auto image = WordImage(300, 12, 5, false);
    auto masked = WordImage(40, 6, 6, true);
    std::vector<uint8_t> saved(4 + 300 * 12);
    for (int y : {70, 76, 81, 82, 158, 163, 652, 656}) {
        for (int x : {0, 450, 499, 736}) {
            int w = std::min(300, kW - x);
            if (w < 300) continue;
            InsImgMasks(int16_t(x + 5), int16_t(y + 2), masked.data());
            lay(x + 5, y + 2, 40, 6, masked.data() + 4, true);
            // Places the cursor on one pixel, which is then written with no drawing call. The save
            // that follows must return this byte along with the masked pixels.
            PntVids(int16_t(x + 1), int16_t(y + 1));
            pc::VideoWindow()[WOffs] = 0x11;           // through the window, left there
            ref[size_t((y + 1) * kW + x + 1)] = 0x11;
            GetImgs(int16_t(x), int16_t(y), 300, 12, saved.data());
            for (int r = 0; r < 12; ++r)
                ASSERT_EQ(0, std::memcmp(saved.data() + 4 + r * 300, &ref[size_t((y + r) * kW + x)], 300))
                    << "saved row " << r << " at (" << x << ", " << y << ")";
            EXPECT_EQ(std::make_pair(Win, WOffs), cursor_after(x, y, 12)) << "GetImgs at (" << x << ", " << y << ")";
            InsImgs(int16_t(x), int16_t(y), image.data());
            lay(x, y, 300, 12, image.data() + 4, false);
            EXPECT_EQ(std::make_pair(Win, WOffs), cursor_after(x, y, 12)) << "InsImgs at (" << x << ", " << y << ")";
            RectFill(int16_t(x + 10), int16_t(y + 3), int16_t(x + 209), int16_t(y + 9), uint8_t(0xC0 + y % 16));
            for (int r = 3; r <= 9; ++r) std::fill_n(&ref[size_t((y + r) * kW + x + 10)], 200, uint8_t(0xC0 + y % 16));
            // A fill leaves the window in the bank of its last pixel, whereas the copies above go
            // on to the line below.
            EXPECT_EQ(Win, uint16_t(((y + 9) * kW + x + 209) >> 16)) << "RectFill at (" << x << ", " << y << ")";
            uint16_t hw = 0;
            SVgaGetWinInt(0, &hw);
            EXPECT_EQ(hw, WinPos[0]);
            InsImgMasks(int16_t(x + 100), int16_t(y + 4), masked.data());
            lay(x + 100, y + 4, 40, 6, masked.data() + 4, true);
        }
    }
    // Read once after the loop, because reading moves the window and forgets WinPos, which the
    // checks in the loop depend on.
    std::vector<uint8_t> got = screen();
    for (size_t i = 0; i < ref.size(); ++i)
        ASSERT_EQ(got[i], ref[i]) << "offset " << i << " (line " << i / kW << ", x " << i % kW << ")";
}

}  // namespace
