// The project's PCX encoder and PNG files: round trips through the game's PCX
// reader, ImageMagick reading our files, and the picture viewer's path from a
// PCX file through the banked window onto the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "palette.h"
#include "pcx_writer.h"
#include "pcxtool.h"
#include "platform/pc.h"
#include "png_io.h"
#include "svgafun.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs of 1 to 150 equal pixels, a third of them 192 or above.
Bytes Picture(int w, int h, unsigned seed) {
    // The generator is seeded by the caller, so a failing picture is the same on the next run.
    std::mt19937 rng(seed);
    Bytes px;
    while (int(px.size()) < w * h) {
        // In PCX a byte with its two top bits set, 192 or above, announces a run. A single pixel
        // of such a value must therefore be written as a run of one, and these pixels exercise
        // that case.
        uint8_t v = uint8_t(rng() % 3 == 0 ? 192 + rng() % 64 : rng() % 192);
        // A PCX run counts to 63 at most, so a run of 150 has to be split, for instance into 63,
        // 63 and 24. Runs also ignore row ends here, which tempts an encoder to carry one across.
        int run = rng() % 4 == 0 ? int(1 + rng() % 150) : 1;
        for (int i = 0; i < run && int(px.size()) < w * h; ++i) px.push_back(v);
    }
    return px;
}

// Values are 0 to 63, as the VGA palette registers take them. The first two are fixed so that both
// ends of the range occur whatever the seed.
Bytes Palette6(unsigned seed) {
    std::mt19937 rng(seed);
    Bytes pal(768);
    for (auto& v : pal) v = uint8_t(rng() % 64);
    pal[0] = 63;
    pal[1] = 0;
    return pal;
}

// Googletest builds a new fixture for each test, so each one boots the machine again and asks for
// its directory again. Host paths are switched on because the game's readers are given paths under
// that directory.
class PcxToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::Config config;
        config.host_paths = true;
        testsupport::BootTestMachine(config);
        dir = testsupport::FreshDir("pcxtool");
    }
    std::string Save(const std::string& name, const Bytes& bytes) {
        std::string path = dir + "/" + name;
        // This is an expectation because an assertion needs a function returning void. A failed
        // write is reported and the path is still returned.
        EXPECT_TRUE(tool::WriteFileBytes(path, bytes));
        return path;
    }
    std::string dir;
};

TEST_F(PcxToolTest, EncodedFilesRoundTripThroughTheGamesReader) {
    // Widths 63, 64 and 65 lie around the longest run, and the odd ones need a padding byte. The
    // single pixel is the smallest picture.
    struct {
        int w, h;
    } sizes[] = {{1, 1}, {2, 3}, {63, 2}, {64, 1}, {65, 5}, {255, 3}, {333, 7}, {801, 4}};
    for (auto s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Bytes px = Picture(s.w, s.h, unsigned(s.w * 7 + s.h)), pal = Palette6(unsigned(s.w));
        Bytes file = tool::EncodePcx(px.data(), s.w, s.h, pal.data());
        // The header takes 128 bytes and the palette 769, a marker and 768 values. The file must
        // be larger than both together, as even one pixel needs data.
        ASSERT_GT(file.size(), 128u + 769u);
        pcx_header p;
        std::memcpy(&p, file.data(), sizeof p);
        EXPECT_EQ(p.manufacturer, 10);
        EXPECT_EQ(p.version, 5);
        EXPECT_EQ(p.encoding, 1);
        EXPECT_EQ(p.bits_per_pixel, 8);
        EXPECT_EQ(p.color_planes, 1);
        EXPECT_EQ(p.xmin, 0);
        EXPECT_EQ(p.xmax, s.w - 1);
        EXPECT_EQ(p.ymax, s.h - 1);
        // Rows are padded to an even length: 333 pixels take 334 bytes, 64 stay 64.
        EXPECT_EQ(p.bytes_per_line, s.w + s.w % 2);
        EXPECT_EQ(file[file.size() - 769], 12);

        std::string path = Save("enc.pcx", file);
        FILE* f = IniDecFPcx(path.c_str(), nullptr, 0, &p);
        ASSERT_NE(f, nullptr);
        // The row buffer has room for the padding byte, but only the first s.w bytes are compared,
        // so its value is left open.
        Bytes row(size_t(p.bytes_per_line));
        for (int y = 0; y < s.h; ++y) {
            DecFPcxLine(f, row.data(), &p, uint32_t(row.size()));
            ASSERT_TRUE(std::equal(row.begin(), row.begin() + s.w, px.begin() + y * s.w)) << "row " << y;
        }
        // After the last row the next byte must be the palette marker. Anything else would mean
        // that the encoder wrote more data than the rows use, or less.
        EXPECT_EQ(std::fgetc(f), 12) << "the rows end where the palette starts";
        std::fclose(f);

        // No run crosses a row: the continuous stream is exactly the padded rows.
        Bytes stream(size_t(p.bytes_per_line * s.h) + 1, 0xEE);
        // The buffer is one byte longer than the padded rows: 2x3 gives 6 bytes plus 1. The
        // decoder is told the full length, so surplus data would land on the last byte and
        // overwrite the 0xEE.
        Pcx_to_Ram(file.data() + 128, stream.data(), nullptr, int32_t(file.size() - 128 - 769), uint32_t(stream.size()));
        EXPECT_EQ(stream.back(), 0xEE);

        uint8_t dac[768];
        ASSERT_EQ(LoadPal(path.c_str(), dac, 0), 1);
        EXPECT_TRUE(std::equal(pal.begin(), pal.end(), dac)) << "6-bit palette values come back";
    }
    const uint8_t one = 0;
    // Both sizes must be refused with an empty result before pixels are read, as the buffer behind
    // the pointer holds a single byte.
    EXPECT_TRUE(tool::EncodePcx(&one, 0, 1, Palette6(1).data()).empty());
    EXPECT_TRUE(tool::EncodePcx(&one, 1, 40000, Palette6(1).data()).empty());
}

// The expected values fit v * 4 + v / 16: 63 gives 252 + 3 = 255, 32 gives 128 + 2 = 130 and 1
// gives 4. Multiplying by 4 alone would leave white at 252. Indexes 3 to 5 are the red, green and
// blue of colour 1.
TEST_F(PcxToolTest, PaletteBytesAreWidenedToTheFullRange) {
    Bytes pal(768, 0);
    pal[3] = 63;
    pal[4] = 32;
    pal[5] = 1;
    const uint8_t px = 0;
    Bytes file = tool::EncodePcx(&px, 1, 1, pal.data());
    const uint8_t* tail = file.data() + file.size() - 768;
    EXPECT_EQ(tail[3], 255);
    EXPECT_EQ(tail[4], 130);
    EXPECT_EQ(tail[5], 4);
}

// Only the exit status counts; both output streams are thrown away to keep the test log short.
bool HaveConvert() { return std::system("convert -version > /dev/null 2>&1") == 0; }

TEST_F(PcxToolTest, ImageMagickReadsOurFiles) {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    for (auto [w, h] : {std::pair{64, 9}, std::pair{37, 11}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Bytes px = Picture(w, h, unsigned(w)), pal = Palette6(unsigned(h));
        Bytes file = tool::EncodePcx(px.data(), w, h, pal.data());
        std::string pcx = Save("ours.pcx", file), rgb = dir + "/ours.rgb";
        // Raw RGB output has no header, so the file is just three bytes a pixel and can be
        // compared by position.
        ASSERT_EQ(std::system(("convert " + pcx + " -depth 8 rgb:" + rgb).c_str()), 0);
        std::string got = testsupport::ReadHostFile(rgb);
        // The 37 pixel rows are stored as 38 bytes. If the padding were taken for a pixel, the
        // size would not be 37 * 11 * 3 = 1221.
        ASSERT_EQ(got.size(), size_t(w * h * 3));
        // The reference is the palette as written in the file, already widened to 8 bits, and not
        // the 6-bit values in pal.
        const uint8_t* tail = file.data() + file.size() - 768;
        for (int i = 0; i < w * h; ++i)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(uint8_t(got[size_t(3 * i + k)]), tail[3 * px[size_t(i)] + k]) << "pixel " << i;
    }
}

TEST_F(PcxToolTest, PngFilesRoundTripInEachKind) {
    // Five colours make 15 palette bytes, and the pixels use the indexes 0 to 4. The other two
    // kinds carry no palette, and it must come back empty.
    tool::PngImage indexed{tool::PngImage::Kind::Indexed, 5, 3, {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 0, 0, 4, 4, 1},
                           {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7}};
    tool::PngImage gray{tool::PngImage::Kind::Gray, 4, 2, {0, 64, 128, 255, 1, 2, 3, 4}, {}};
    tool::PngImage rgb{tool::PngImage::Kind::Rgb, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}};
    for (const auto& img : {indexed, gray, rgb}) {
        std::string path = dir + "/rt.png", error;
        ASSERT_TRUE(tool::WritePng(path, img, error)) << error;
        tool::PngImage back;
        ASSERT_TRUE(tool::ReadPng(path, back, error)) << error;
        EXPECT_EQ(back.kind, img.kind);
        EXPECT_EQ(back.width, img.width);
        EXPECT_EQ(back.height, img.height);
        EXPECT_EQ(back.pixels, img.pixels);
        EXPECT_EQ(back.palette, img.palette);
    }
    tool::PngImage none;
    std::string error;
    EXPECT_FALSE(tool::ReadPng(dir + "/missing.png", none, error));
    EXPECT_FALSE(error.empty());
}

// The picture viewer's path: palette, a 30000-byte stream buffer, rows decoded
// into a 10000-byte line buffer and drawn with PutLine, at most ResX wide.
TEST_F(PcxToolTest, ViewerPathDrawsThePictureThroughTheBankedWindow) {
    ResX = 800;
    ResY = 600;
    int16_t mode = SearchMode(800, 600, 8);
    ASSERT_NE(mode, 0);
    SetModeData(mode);
    // 480000 is 800 * 600, so the second round draws on the page right behind the first and checks
    // that Start is added to the address.
    for (int32_t start : {0, 480000}) {
        // At 803 the picture is wider than the screen: the three pixels on the right are cut,
        // while the file's rows are 804 bytes long.
        for (int w : {800, 803}) {
            SCOPED_TRACE("width " + std::to_string(w) + " Start " + std::to_string(start));
            const int h = 600;
            Bytes px = Picture(w, h, unsigned(w + start)), pal = Palette6(unsigned(w));
            std::string path = Save("view.pcx", tool::EncodePcx(px.data(), w, h, pal.data()));
            uint8_t dac[768];
            ASSERT_EQ(LoadPal(path.c_str(), dac, 0), 1);
            Start = start;
            std::vector<char> tmpbuf(30000);
            std::vector<uint8_t> buf(10000);
            pcx_header p;
            FILE* f = IniDecFPcx(path.c_str(), tmpbuf.data(), 30000, &p);
            ASSERT_NE(f, nullptr);
            int width = std::min(p.xmax - p.xmin + 1, int(ResX)), height = std::min(p.ymax - p.ymin + 1, int(ResY));
            for (int r = 0; r < height; ++r) {
                // The line is decoded in full even when less of it is drawn. That leaves the file
                // at the start of the next row.
                DecFPcxLine(f, buf.data(), &p, uint32_t(buf.size()));
                PutLine(0, int16_t(r), buf.data(), int16_t(width));
            }
            std::fclose(f);
            // Video memory is read here as one flat block, past the bank switching that PutLine
            // goes through. Screen rows lie 800 bytes apart, picture rows w apart, hence the two
            // different strides below.
            const uint8_t* mem = pc::VideoMemory() + start;
            for (int y = 0; y < h; ++y)
                ASSERT_TRUE(std::equal(px.begin() + y * w, px.begin() + y * w + 800, mem + y * 800)) << "row " << y;
        }
    }
}

}  // namespace
