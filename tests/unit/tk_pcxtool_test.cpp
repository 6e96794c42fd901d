// PCX reader: the run-length code row by row and from memory, the bounds the
// reader keeps, padded rows, palettes, and pictures written by ImageMagick.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pcxtool.h"
#include "platform/pc.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

pcx_header Header(int w, int h, int bpl) {
    pcx_header p{};
    p.manufacturer = 10;
    p.version = 5;
    p.encoding = 1;
    p.bits_per_pixel = 8;
    // The origin is deliberately not 0, so code that took xmax for the width would fail: w = 6
    // gives xmax = 8, and 8 - 3 + 1 = 6. bpl is passed separately because some tests need it to
    // disagree with the width.
    p.xmin = 3;    // the size is xmax - xmin + 1
    p.ymin = 1;
    p.xmax = int16_t(3 + w - 1);
    p.ymax = int16_t(1 + h - 1);
    p.color_planes = 1;
    p.bytes_per_line = int16_t(bpl);
    return p;
}

class PcxTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::Config config;
        config.host_paths = true;
        testsupport::BootTestMachine(config);
        dir = testsupport::FreshDir("pcx");
    }
    // The header is written just as it lies in memory, so pcx_header must have the layout of the
    // file header. The tail follows the pixel data directly, with no marker byte added; a test
    // that wants one has to put it in the tail. An existing file of the same name is overwritten.
    std::string Write(const std::string& name, const pcx_header& p, const Bytes& data, const Bytes& tail = {}) {
        std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(&p, 1, sizeof p, f);
        for (const Bytes* b : {&data, &tail})
            if (!b->empty()) std::fwrite(b->data(), 1, b->size(), f);
        std::fclose(f);
        return path;
    }
    // Decodes `rows` rows, each into a fresh buffer of `room` bytes plus a guard
    // of 0xEE; returns the buffers whole, guard included.
    std::vector<Bytes> Rows(const std::string& path, int rows, uint32_t room) {
        pcx_header p;
        // The returned stream stands at the pixel data, and each DecFPcxLine call carries on where
        // the last one stopped. Rows can therefore only be read in order.
        FILE* f = IniDecFPcx(path.c_str(), nullptr, 0, &p);
        EXPECT_NE(f, nullptr);
        std::vector<Bytes> out;
        // EXPECT_NE records the failure but does not leave the function, so the null stream has to
        // be caught here before it is used.
        if (!f) return out;
        for (int r = 0; r < rows; ++r) {
            // A run holds at most 63 pixels, so 80 guard bytes would still take in an overshoot of
            // one whole run, and the test would see it as changed guard bytes instead of writing
            // past the vector.
            Bytes row(room + 80, 0xEE);
            DecFPcxLine(f, row.data(), &p, room);
            out.push_back(row);
        }
        std::fclose(f);
        return out;
    }
    std::string dir;
};

// n must not exceed the size of b, since the range is not checked.
Bytes Prefix(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + long(n)); }

TEST_F(PcxTest, RowsDecodeLiteralsAndRunsAndRunsOfZeroAddNothing) {
    // Row 1: 5, 7 7 7, 0xC8 (only through a run), run of 0 pixels, 9.
    Bytes data = {5, 0xC3, 7, 0xC1, 0xC8, 0xC0, 0x44, 9, /* row 2 */ 0xC6, 200};
    auto path = Write("a.pcx", Header(6, 2, 6), data);
    auto rows = Rows(path, 2, 6);
    // A byte of 0xC0 or more is a run code with the count in its low six bits. So 0xC3 7 gives
    // three pixels, 0xC1 0xC8 a single 0xC8, and 0xC0 0x44 uses up two bytes for none. That makes
    // 1 + 3 + 1 + 0 + 1 = 6 pixels, and the seventh byte is still guard.
    EXPECT_EQ(Prefix(rows[0], 7), (Bytes{5, 7, 7, 7, 0xC8, 9, 0xEE}));
    EXPECT_EQ(Prefix(rows[1], 7), (Bytes{200, 200, 200, 200, 200, 200, 0xEE}));
}

TEST_F(PcxTest, ARunPastTheRowIsKeptOnlyWithinTheRoomAndTheNextRowIsInStep) {
    // Width 4; the first row's run of 63 overshoots by 61.
    Bytes data = {1, 0xFF, 2, /* row 2 */ 3, 4, 5, 6};
    auto path = Write("run.pcx", Header(4, 2, 4), data);
    auto tight = Rows(path, 2, 4);
    // The literal and the run together would fill positions 0 to 63, but only the first four are
    // within the room.
    EXPECT_EQ(Prefix(tight[0], 6), (Bytes{1, 2, 2, 2, 0xEE, 0xEE}));
    // The surplus of the run is dropped, not carried over: row 2 begins with the byte after the
    // run's value.
    EXPECT_EQ(Prefix(tight[1], 5), (Bytes{3, 4, 5, 6, 0xEE}));
    // With room for it, the overshoot is stored in full, as the toolkit's callers expect.
    auto roomy = Rows(path, 1, 64);
    // One literal plus 63 run pixels make exactly 64 bytes, so index 63 is the last one stored and
    // 64 is guard.
    EXPECT_EQ(roomy[0][63], 2);
    EXPECT_EQ(roomy[0][64], 0xEE);
}

TEST_F(PcxTest, AHeaderWiderThanTheBufferIsDecodedOnlyAsFarAsItFits) {
    // 20000 pixels of colour 17 per row, then a row of 42.
    Bytes data;
    // 0xF2 is a run of 50, so 400 of them make up one row of 20000 pixels.
    for (int i = 0; i < 20000 / 50; ++i) data.insert(data.end(), {0xF2, 17});
    for (int i = 0; i < 20000 / 50; ++i) data.insert(data.end(), {0xF2, 42});
    auto path = Write("wide.pcx", Header(20000, 2, 20000), data);
    auto rows = Rows(path, 2, 10000);
    for (int r = 0; r < 2; ++r) {
        // Row 2 can only come out as 42 if the 10000 pixels of row 1 that did not fit were still
        // read from the file.
        EXPECT_EQ(rows[size_t(r)][9999], r ? 42 : 17);
        EXPECT_EQ(rows[size_t(r)][10000], 0xEE) << "row " << r;
    }
}

TEST_F(PcxTest, PaddedRowsAreDecodedWholeAndKeepThePicturesPixels) {
    struct Case {
        int width, bpl;
        Bytes data;
        std::vector<Bytes> want;
    } cases[] = {
        // Odd width 5, rows padded to 6: the pad byte is skipped, rows stay in step.
        {5, 6, {1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 0}, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}},
        // The pad inside a run.
        {3, 4, {0xC4, 9, 0xC3, 8, 0}, {{9, 9, 9}, {8, 8, 8}}},
        // bytes_per_line equal to the width, smaller, or 0: rows are the width long.
        {4, 4, {1, 2, 3, 4, 5, 6, 7, 8}, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
        {4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
        {4, 0, {1, 2, 3, 4, 5, 6, 7, 8}, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
    };
    for (const Case& c : cases) {
        auto path = Write("pad.pcx", Header(c.width, 2, c.bpl), c.data);
        // The room is the larger of the two widths because a row is decoded together with its
        // padding. With a width of 5 and bpl of 6, the sixth byte needs a place too.
        auto rows = Rows(path, 2, uint32_t(std::max(c.width, c.bpl)));
        // Only the picture's own pixels are compared; what the buffer holds in the pad position is
        // left open.
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(Prefix(rows[size_t(r)], size_t(c.width)), c.want[size_t(r)])
                << "width " << c.width << " bpl " << c.bpl << " row " << r;
    }
}

TEST_F(PcxTest, RowsPastTheEndOfTheFileComeOutInColour255) {
    // The data ends after five pixels, in the middle of the first of three rows.
    auto path = Write("short.pcx", Header(70, 3, 70), {0xC5, 1});
    auto rows = Rows(path, 3, 70);
    EXPECT_EQ(Prefix(rows[0], 5), Bytes(5, 1));
    EXPECT_EQ(rows[0][5], 255);
    EXPECT_EQ(rows[0][69], 255);
    // The third row starts with the file already at its end and is still filled over its full
    // width.
    EXPECT_EQ(Prefix(rows[2], 70), Bytes(70, 255));
}

TEST_F(PcxTest, MemoryDecodingCountsInputBytesAndKeepsToItsRoom) {
    // Six input bytes decode to seven pixels: 1, three 2s, 3 and two 4s. The two counts differ, so
    // mixing up the input size and the output room would show.
    const Bytes data = {1, 0xC3, 2, 3, 0xC2, 4};
    struct Case {
        int32_t size;
        uint32_t room;
        Bytes want;
    } cases[] = {
        {6, 16, {1, 2, 2, 2, 3, 4, 4}},
        {3, 16, {1, 2, 2, 2}},      // the run code and its value cost 2
        {2, 16, {1}},               // a run code without its value byte stops
        {6, 3, {1, 2, 2}},          // room: nothing beyond it
        {0, 16, {}},
    };
    for (const Case& c : cases) {
        // The buffer is longer than the largest room in the table, so a guard byte follows the
        // expected pixels in every case.
        Bytes out(24, 0xEE);
        Pcx_to_Ram(data.data(), out.data(), nullptr, c.size, c.room);
        EXPECT_EQ(Prefix(out, c.want.size()), c.want) << "size " << c.size << " room " << c.room;
        EXPECT_EQ(out[c.want.size()], 0xEE) << "size " << c.size << " room " << c.room;
    }
}

TEST_F(PcxTest, MemoryDecodingDropsRowPaddingWhenTheHeaderSaysSo) {
    // 3 x 2, rows padded to 4, a run crossing from the pad into the next row.
    const Bytes data = {1, 2, 3, 0xC2, 0, 5, 6};
    pcx_header padded = Header(3, 2, 4), plain = Header(3, 2, 3);
    Bytes out(10, 0xEE);
    // The run 0xC2 0 gives two zeros: the first is the pad of row 1 and is dropped, the second is
    // the first pixel of row 2. The decoder has to split a run at the row's end to get this right.
    Pcx_to_Ram(data.data(), out.data(), &padded, int32_t(data.size()), 10);
    EXPECT_EQ(Prefix(out, 7), (Bytes{1, 2, 3, 0, 5, 6, 0xEE}));
    Bytes same(10, 0xEE), stream(10, 0xEE);
    // Without padding or without a header both zeros are kept, so the output is seven pixels long
    // instead of six.
    Pcx_to_Ram(data.data(), same.data(), &plain, int32_t(data.size()), 10);
    Pcx_to_Ram(data.data(), stream.data(), nullptr, int32_t(data.size()), 10);
    EXPECT_EQ(same, stream) << "bytes_per_line equal to the width: one continuous stream";
    EXPECT_EQ(Prefix(stream, 8), (Bytes{1, 2, 3, 0, 0, 5, 6, 0xEE}));
}

TEST_F(PcxTest, PaletteIsTheLastBytesOfTheFileInDacUnits) {
    // The 10 extra bytes in front push the palette to tail[10], which shows that it is located
    // from the end of the file and not from the end of the pixel data.
    Bytes tail(768 + 10);
    for (size_t k = 0; k < tail.size(); ++k) tail[k] = uint8_t(k * 3);
    // These two bytes become palette components 0 and 1 and test the ends of the scaling: 255 / 4
    // = 63 and 3 / 4 = 0.
    tail[10] = 255;
    tail[11] = 3;
    auto path = Write("pal.pcx", Header(2, 1, 2), {1, 2}, tail);    // no 0x0C marker
    uint8_t dac[768];
    std::memset(dac, 0, sizeof dac);
    // Port 0x3C8 selects the entry to write, and each write to 0x3C9 moves on by one component, so
    // this clears the whole DAC.
    pc::outp(0x3C8, 0);
    for (int k = 0; k < 768; ++k) pc::outp(0x3C9, 0);
    EXPECT_EQ(LoadPal(path.c_str(), dac, 0), 1);
    EXPECT_EQ(dac[0], 63);
    EXPECT_EQ(dac[1], 0);
    for (int k = 2; k < 768; ++k) EXPECT_EQ(dac[k], uint8_t(tail[size_t(k + 10)] / 4)) << k;
    // Component 5 of the file palette is 45 / 4 = 11, so a 0 here means that nothing was loaded.
    EXPECT_EQ(pc::Visible().dac[5], 0) << "tag 0 leaves the DAC alone";
    EXPECT_EQ(LoadPal(path.c_str(), dac, 1), 1);
    EXPECT_TRUE(std::equal(dac, dac + 768, pc::Visible().dac));
    EXPECT_EQ(LoadPal(path.c_str(), nullptr, 1), 1) << "no palette wanted";
}

TEST_F(PcxTest, OpeningFailsOnMissingFilesShortHeadersAndShortPalettes) {
    uint8_t dac[768];
    std::memset(dac, 0x11, sizeof dac);
    pcx_header p;
    EXPECT_EQ(IniDecFPcx((dir + "/none.pcx").c_str(), nullptr, 0, &p), nullptr);
    EXPECT_EQ(LoadPal((dir + "/none.pcx").c_str(), dac, 1), 0);
    std::string path = dir + "/tiny.pcx";
    FILE* f = std::fopen(path.c_str(), "wb");
    // Four plausible bytes, but far less than a header: the open must fail because of the length,
    // not because of the contents.
    std::fwrite("\x0a\x05\x01\x08", 1, 4, f);
    std::fclose(f);
    EXPECT_EQ(IniDecFPcx(path.c_str(), nullptr, 0, &p), nullptr);
    EXPECT_EQ(LoadPal(path.c_str(), dac, 1), 0);
    // Both failed loads must leave the caller's palette as it was.
    EXPECT_EQ(dac[0], 0x11);
}

// --- Pictures written by ImageMagick -------------------------------------

bool HaveConvert() { return std::system("convert -version > /dev/null 2>&1") == 0; }

struct Picture {
    int w, h;
    std::vector<uint32_t> rgb;    // 0xRRGGBB per pixel
};

// Runs of 1 to 90 pixels of random colours out of `colours` distinct ones;
// every colour appears at least once.
Picture MakePicture(int w, int h, int colours, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> table;
    // The multiplication wraps at 32 bits and the shift keeps the upper 24, which scatters small
    // indices over the colour range.
    for (int i = 0; i < colours; ++i) table.push_back(uint32_t((i * 0x9E3779B1u) >> 8) & 0xFFFFFF);
    Picture p{w, h, {}};
    while (int(p.rgb.size()) < w * h) {
        // The first pixels walk through the table one by one and the rest are random. All colours
        // appear only if w * h is at least `colours`, which holds for the cases below: 1 x 30 has
        // exactly 30.
        uint32_t c = p.rgb.size() < table.size() ? table[p.rgb.size()] : table[rng() % table.size()];
        int run = p.rgb.size() < table.size() ? 1 : int(1 + rng() % 90);
        // A run may cross row ends but is cut off at the end of the picture, so rgb ends up with
        // exactly w * h entries.
        for (int i = 0; i < run && int(p.rgb.size()) < w * h; ++i) p.rgb.push_back(c);
    }
    return p;
}

TEST_F(PcxTest, DecodesImageMagickPicturesExactly) {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    struct Case {
        int w, h, colours;
    } cases[] = {
        {256, 4, 256},    // every index 0..255 is used, 192 and above through runs only
        {64, 48, 200},
        {801, 3, 180},    // odd widths (ImageMagick writes them unpadded)
        {17, 9, 40},
        {1, 30, 30},
        {320, 200, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Picture pic = MakePicture(c.w, c.h, c.colours, unsigned(c.w * 31 + c.h));
        std::string ppm = dir + "/in.ppm", pcx = dir + "/im.pcx";
        FILE* f = std::fopen(ppm.c_str(), "wb");
        std::fprintf(f, "P6\n%d %d\n255\n", c.w, c.h);
        for (uint32_t v : pic.rgb) {
            uint8_t px[3] = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
            std::fwrite(px, 1, 3, f);
        }
        std::fclose(f);
        ASSERT_EQ(std::system(("convert " + ppm + " -type Palette PCX:" + pcx).c_str()), 0);
        std::string bytes = testsupport::ReadHostFile(pcx);
        // 128 bytes of header, then at the end a marker and 768 palette bytes. The check has to
        // come before the tail pointer is formed and the sizes below are subtracted.
        ASSERT_GT(bytes.size(), 128u + 769u);
        const uint8_t* tail = reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size() - 768;

        // Rows opens files without a buffer; here one is passed, so both ways of opening are used.
        std::vector<char> iobuf(30000);
        pcx_header p;
        FILE* in = IniDecFPcx(pcx.c_str(), iobuf.data(), int32_t(iobuf.size()), &p);
        ASSERT_NE(in, nullptr);
        ASSERT_EQ(p.bits_per_pixel, 8);
        ASSERT_EQ(p.color_planes, 1);
        ASSERT_EQ(p.xmax - p.xmin + 1, c.w);
        ASSERT_EQ(p.ymax - p.ymin + 1, c.h);
        EXPECT_GE(p.bytes_per_line, c.w);
        std::vector<uint8_t> rows(size_t(c.w) * size_t(c.h));
        // A run may overshoot the row by up to 62 pixels, and the room passed below lets them be
        // stored, so the row needs this much slack.
        Bytes row(size_t(c.w) + 64 + 2);
        int high = 0;
        for (int y = 0; y < c.h; ++y) {
            DecFPcxLine(in, row.data(), &p, uint32_t(row.size()));
            for (int x = 0; x < c.w; ++x) {
                uint8_t i = row[size_t(x)];
                rows[size_t(y * c.w + x)] = i;
                high += i >= 192;
                // ImageMagick is free to order the palette as it likes, so pixels are compared as
                // colours looked up in the file's own palette, never as indices.
                uint32_t got = uint32_t(tail[3 * i]) << 16 | uint32_t(tail[3 * i + 1]) << 8 | tail[3 * i + 2];
                ASSERT_EQ(got, pic.rgb[size_t(y * c.w + x)]) << "pixel " << x << "," << y << " index " << int(i);
            }
        }
        std::fclose(in);
        // Only a picture using 256 colours is certain to need indices of 192 and above, which can
        // be stored only as runs.
        if (c.colours == 256) {
            EXPECT_GT(high, 0) << "indices of 192 and above were decoded";
        }

        // The same data decoded from memory gives the same pixels.
        Bytes out(rows.size() + 64, 0xEE);
        const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data()) + 128;
        // The size leaves out the header and the 769 trailing bytes, otherwise the palette would
        // be decoded as pixels. The header is passed along so that any row padding is dropped here
        // too.
        Pcx_to_Ram(data, out.data(), &p, int32_t(bytes.size() - 128 - 769), uint32_t(out.size()));
        EXPECT_TRUE(std::equal(rows.begin(), rows.end(), out.begin()));

        uint8_t dac[768];
        ASSERT_EQ(LoadPal(pcx.c_str(), dac, 0), 1);
        for (int k = 0; k < 768; ++k) ASSERT_EQ(dac[k], tail[k] / 4);
    }
}

}  // namespace
