// Fonts: both file formats and the refusal of damaged files, measuring, and
// glyph drawing on the banked page (golden pictures, bank boundaries) and in RAM.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fontcls.h"
#include "platform/pc.h"
#include "svga.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The first n bytes, as a file cut short would have them; n may not exceed the size.
Bytes Prefix(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + long(n)); }

// Monochrome glyphs as rows of '#' (ink) and '.'.
struct MonoGlyph {
    // At least as many rows as the font's height, each at least as long as its width. MonoFile
    // ignores what goes beyond, so the same glyphs serve for fonts 8 and 12 wide.
    std::vector<std::string> rows;
};

// A monochrome font file. Bits past the width are set, to show they are ignored.
Bytes MonoFile(int width, int height, const std::vector<MonoGlyph>& glyphs, const Bytes& table,
               uint8_t sepcol = 1, uint8_t seprig = 2) {
    // Rows are padded to whole bytes: width 8 takes one byte, width 12 takes two.
    int bpr = (width - 1) / 8 + 1;
    Bytes f = {uint8_t(glyphs.size()), uint8_t(height), uint8_t(width), sepcol, seprig};
    for (const auto& g : glyphs)
        for (int r = 0; r < height; ++r) {
            // The leftmost pixel is the top bit of the first byte. At width 12 the columns 12 to
            // 15 exist just as padding and get ones, so a reader that runs past the width draws
            // visible dots.
            Bytes row(size_t(bpr), 0);
            for (int c = 0; c < bpr * 8; ++c)
                if (c >= width || g.rows[size_t(r)][size_t(c)] == '#') row[size_t(c / 8)] |= uint8_t(0x80 >> (c % 8));
            f.insert(f.end(), row.begin(), row.end());
        }
    // One byte per character code follows the glyphs and gives the number of the glyph to use,
    // counted from 0.
    f.insert(f.end(), table.begin(), table.end());
    return f;
}

// A 16-colour glyph: rows of hexadecimal digits, one per pixel.
struct Glyph16 {
    // The character code and the number of rows the glyph is moved down from the y it is drawn at.
    uint8_t code, delta;
    std::vector<std::string> rows;
};

// A 16-colour font file. The unused low nibble of an odd row's last byte is F.
Bytes File16(const std::vector<Glyph16>& glyphs, uint8_t sepcol = 1, Bytes pals = Bytes(48, 0)) {
    Bytes data;
    uint16_t offs[256] = {};
    for (const auto& g : glyphs) {
        // Offsets are stored one higher than the position in the data, because 0 stands for a
        // character without a glyph. In kGlyphs16 'a' takes 3 + 2 * 3 = 9 bytes, so 'a' gets 1 and
        // 'b' gets 10.
        offs[g.code] = uint16_t(data.size() + 1);
        int w = int(g.rows[0].size());
        // A glyph begins with height, width and delta. Its pixels follow two to a byte, the left
        // one in the high nibble, and each row starts on a new byte.
        data.insert(data.end(), {uint8_t(g.rows.size()), uint8_t(w), g.delta});
        for (const auto& row : g.rows)
            for (int c = 0; c < w; c += 2) {
                int hi = std::stoi(row.substr(size_t(c), 1), nullptr, 16);
                int lo = c + 1 < w ? std::stoi(row.substr(size_t(c + 1), 1), nullptr, 16) : 15;
                data.push_back(uint8_t(hi << 4 | lo));
            }
    }
    // Three header bytes, the glyph data, then a trailer of 562 bytes: the data size in two bytes,
    // 256 offsets of two bytes and the 48 palette bytes. Numbers are stored low byte first.
    Bytes f;
    f.reserve(3 + data.size() + 562);
    f.push_back(uint8_t(glyphs.size()));
    f.push_back(sepcol);
    f.push_back(5);
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(uint8_t(data.size()));
    f.push_back(uint8_t(data.size() >> 8));
    for (uint16_t o : offs) f.insert(f.end(), {uint8_t(o), uint8_t(o >> 8)});
    f.insert(f.end(), pals.begin(), pals.end());
    return f;
}

// Twelve columns wide, with ink in both corner columns of the top row, so a clipped or shifted
// edge shows. A font of width 8 takes the first eight columns.
const MonoGlyph kA{{"#..........#", ".#........#.", "..########.."}};
const MonoGlyph kB{{"############", "#.#.#.#.#.#.", "....##......"}};

// Every code gives glyph 0 except 'B', which gives glyph 1. With the glyphs kA and kB, 'A', 'a'
// and 'x' therefore all show kA.
Bytes MonoTable() {
    Bytes t(256, 0);
    t['B'] = 1;
    return t;
}

// The odd width of 'a' leaves an unused nibble at each row's end, its zeros test transparency, and
// its delta of 3 puts it lower than 'b'.
const std::vector<Glyph16> kGlyphs16 = {
    {'a', 3, {"12345", "06070"}},
    {'b', 0, {"89", "98", "10"}},
};

// Gives each test a machine that takes host paths and a fresh directory, so LoadFont can open the
// path Save returns.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::Config config;
        config.host_paths = true;
        testsupport::BootTestMachine(config);
        dir = testsupport::FreshDir("font");
    }
    // Writing a name again replaces the earlier file. The returned string lives until the end of
    // the calling expression, so its c_str() can be passed straight to LoadFont.
    std::string Save(const std::string& name, const Bytes& bytes) {
        std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
    // Sets the 800 x 600 mode for the drawing tests. The last two checks hold what Page and the
    // bank test build on: 800 bytes a line and banks of 65536 bytes. A failed ASSERT here leaves
    // this helper but not the test that called it.
    void Screen() {
        ResX = 800;
        ResY = 600;
        int16_t mode = SearchMode(800, 600, 8);
        ASSERT_NE(mode, 0);
        SetModeData(mode);
        ASSERT_EQ(LogLarg, 800);
        ASSERT_EQ(WinSize, 65536);
    }
    // The rectangle at (x, y) of the page at Start as text: '.' for 0, else the
    // colour as a letter from 'a' (1) on.
    std::vector<std::string> Page(int x, int y, int w, int h) {
        std::vector<std::string> out;
        const uint8_t* mem = pc::VideoMemory() + Start;
        for (int r = 0; r < h; ++r) {
            std::string s;
            for (int c = 0; c < w; ++c) {
                // Reads the video memory directly and not through the bank window, so the result
                // does not depend on the bank selected. Colour 26 gives 'z', and 27 would start
                // again at 'a'.
                uint8_t v = mem[(y + r) * 800 + x + c];
                s += v ? char('a' + (v - 1) % 26) : '.';
            }
            out.push_back(s);
        }
        return out;
    }
    std::string dir;
};

TEST_F(FontTest, MonochromeFontLoadsAndMeasures) {
    CFont font;
    ASSERT_EQ(font.LoadFont(Save("m.fnt", MonoFile(8, 3, {kA, kB}, MonoTable())).c_str()), FONT_LOADED);
    EXPECT_EQ(font.NumCar, 2);
    EXPECT_EQ(font.SepRig, 2);
    // Glyph 1 starts after three rows of one byte, and the table keeps positions one higher: 3 + 1
    // is 4.
    EXPECT_EQ(font.FontOffs['B'], 1 + 3);
    EXPECT_EQ(font.FontOffs['x'], 1);
    // The column separation is added after the last character too: 2 * (8 + 1) is 18.
    EXPECT_EQ(font.StrLarg("ab"), 18);
    EXPECT_EQ(font.StrLarg(""), 0);
    EXPECT_EQ(font.StrAlt("ab"), 3);
    EXPECT_EQ(font.StrAlt(""), 0);
    EXPECT_EQ(font.MaxLarg(), 8);
    EXPECT_EQ(font.MaxAlt(), 3);
}

TEST_F(FontTest, SixteenColourFontLoadsAndMeasuresPerGlyph) {
    CFont16 font;
    ASSERT_EQ(font.LoadFont(Save("c.fnt", File16(kGlyphs16, 1)).c_str()), FONT_LOADED);
    EXPECT_EQ(font.CarLarg('a'), 5);
    EXPECT_EQ(font.CarAlt('a'), 2);
    EXPECT_EQ(font.CarLarg('c'), 0) << "no glyph";
    EXPECT_EQ(font.CarAlt('c'), 0);
    EXPECT_EQ(font.StrLarg("ab"), 5 + 2 + 2 * 1);
    // A character without a glyph has no width but still takes its separation, so 'c' makes the
    // string one column longer.
    EXPECT_EQ(font.StrLarg("acb"), 5 + 0 + 2 + 3 * 1);
    // The height is that of the tallest glyph, 'b'. The delta is left out, although 'a' is drawn
    // three rows down.
    EXPECT_EQ(font.StrAlt("ab"), 3);
    EXPECT_EQ(font.MaxLarg(), 5);
    EXPECT_EQ(font.MaxAlt(), 3);
    for (uint8_t v : font.DefCol) EXPECT_EQ(v, 0);
}

TEST_F(FontTest, DamagedFilesAreRefusedAndLeaveTheFontAsItWas) {
    const Bytes good = MonoFile(8, 3, {kA, kB}, MonoTable());
    auto with = [&](size_t at, uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    // The character table begins after the 5 header bytes and two glyphs of three one-byte rows,
    // at offset 11.
    const size_t table = 5 + 2 * 3;
    struct Case {
        const char* what;
        Bytes file;
    } mono[] = {
        {"header cut", Prefix(good, 3)},
        {"glyphs cut", Prefix(good, 8)},
        {"table cut", Prefix(good, good.size() - 1)},
        {"glyph number past the glyphs", with(table + 'q', 2)},
        {"negative glyph number", with(table + 'q', 0xFF)},
        {"negative glyph count", with(0, 0xFE)},
        {"glyph data past 64 KB", Bytes{127, 255, 255, 1, 2}},    // 127 glyphs of 32 x 255 bytes
    };
    CFont font;
    ASSERT_EQ(font.LoadFont(Save("good.fnt", good).c_str()), FONT_LOADED);
    // The same pointer after every refusal shows that the old glyph data was not replaced. One
    // font object goes through all the cases, so a change left by one would show in the next.
    const uint8_t* dat = font.FontDat;
    for (const Case& c : mono) {
        EXPECT_EQ(font.LoadFont(Save("bad.fnt", c.file).c_str()), FONT_DAMAGED) << c.what;
        EXPECT_EQ(font.FontDat, dat) << c.what;
        EXPECT_EQ(font.Width, 8) << c.what;
        EXPECT_EQ(font.FontOffs['B'], 4) << c.what;
    }
    // A missing file has its own result, separate from damage, and leaves the font alone as well.
    EXPECT_EQ(font.LoadFont((dir + "/none.fnt").c_str()), FONT_NOFILE);
    EXPECT_EQ(font.FontDat, dat);

    const Bytes good16 = File16(kGlyphs16);
    // Both positions count back from the end, because the trailer has a fixed length while the
    // glyph data does not.
    const size_t len = good16.size(), sfield = len - 562, offs = len - 560;
    auto with16 = [&](size_t at, uint8_t v) {
        Bytes b = good16;
        b[at] = v;
        return b;
    };
    // Prefix 564 is one byte less than header and trailer together, 3 + 562. The data here is 9 +
    // 6 = 15 bytes long, so an offset of 60 points outside it.
    Case colour[] = {
        {"shorter than the trailer", Prefix(good16, 564)},
        {"data size past the data", with16(sfield, uint8_t(good16[sfield] + 1))},
        {"offset past the data", with16(offs + 2 * 'b', 60)},
        {"glyph rows past the data", with16(3 + 9, 200)},    // 'b' said 200 rows high
    };
    CFont16 font16;
    ASSERT_EQ(font16.LoadFont(Save("good16.fnt", good16).c_str()), FONT_LOADED);
    const uint8_t* dat16 = font16.FontDat;
    for (const Case& c : colour) {
        EXPECT_EQ(font16.LoadFont(Save("bad16.fnt", c.file).c_str()), FONT_DAMAGED) << c.what;
        EXPECT_EQ(font16.FontDat, dat16) << c.what;
        // The good file gives 'b' three rows. The last case claims 200, which would show here if
        // its data had been taken over.
        EXPECT_EQ(font16.CarAlt('b'), 3) << c.what;
    }
}

TEST_F(FontTest, MonochromeGlyphsOnThePage) {
    Screen();
    CFont font;
    ASSERT_EQ(font.LoadFont(Save("m.fnt", MonoFile(12, 3, {kA, kB}, MonoTable())).c_str()), FONT_LOADED);
    font.SetCarType(FONT_SVGA);
    font.SetColor(2);
    // The second glyph starts at 5 + 12 + 1 = 18, which is column 14 of the picture below.
    font.PrintStr(5, 2, "AB");
    font.SetColor(3);
    font.PrintString(5, 6, "BA");
    // The rectangle starts one pixel left of and above the text, so dots outside the glyphs are
    // seen too. The set padding bits would appear right after each glyph's twelfth column.
    EXPECT_EQ(Page(4, 1, 28, 9), (std::vector<std::string>{
                                     "............................",
                                     ".b..........b.bbbbbbbbbbbb..",
                                     "..b........b..b.b.b.b.b.b...",
                                     "...bbbbbbbb.......bb........",
                                     "............................",
                                     ".cccccccccccc.c..........c..",
                                     ".c.c.c.c.c.c...c........c...",
                                     ".....cc.........cccccccc....",
                                     "............................",
                                 }));
}

TEST_F(FontTest, SixteenColourGlyphsOnThePage) {
    Screen();
    CFont16 font;
    ASSERT_EQ(font.LoadFont(Save("c.fnt", File16(kGlyphs16, 1)).c_str()), FONT_LOADED);
    font.SetCarType(FONT_SVGA);
    // The font still uses DefCol, where every entry is 0 after loading this file, so each pixel
    // maps to colour 0 and the page stays empty.
    font.PrintStr(3, 3, "ab");
    EXPECT_EQ(Page(2, 2, 12, 8), std::vector<std::string>(8, "............")) << "no colours yet";

    uint8_t map[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    font.PrintString(3, 3, "ab", map);
    // 'a' drawn 3 rows down; 'b' at x = 3 + 5 + 1; value 0 transparent; the
    // nibble after an odd width never drawn.
    std::vector<std::string> want = {
        "............",
        ".......hi...",
        ".......ih...",
        ".......a....",
        ".abcde......",
        "..f.g.......",
        "............",
        "............",
    };
    EXPECT_EQ(Page(2, 2, 12, 8), want);

    // Pixel value 0 goes through the map like the others. The map before gave it 0 and left the
    // page as it was; here entry 0 is 26, so the gaps in 'a' are filled with 'z'.
    uint8_t solid[16] = {26, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    font.SetColor(solid);
    font.DrawCar(3, 3, 'a');
    // The glyph was drawn at y = 3, but its delta of 3 puts the first row at 6, where this
    // rectangle starts.
    EXPECT_EQ(Page(3, 6, 5, 2), (std::vector<std::string>{"abcde", "zfzgz"})) << "value 0 drawn in colour 26";
    font.SetColor(nullptr);
    EXPECT_EQ(font.UsedCol, font.DefCol);
}

TEST_F(FontTest, OtherDisplayTypesAndEmptyStringsDrawNothing) {
    Screen();
    CFont font;
    ASSERT_EQ(font.LoadFont(Save("m.fnt", MonoFile(12, 3, {kA, kB}, MonoTable())).c_str()), FONT_LOADED);
    font.SetColor(2);
    font.SetCarType(FONT_SVGA);
    EXPECT_EQ(font.DestDx, 0);
    font.SetCarType(FONT_VIDEO);
    EXPECT_EQ(font.DestDx, 800) << "type 1 takes the line length";
    // A copy of both pages, 2 * 800 * 600 bytes, so drawing on the page that is not shown would be
    // found too.
    std::vector<uint8_t> before(pc::VideoMemory(), pc::VideoMemory() + 960000);
    // The colour is 2 and the string has glyphs, so a display type that did draw would change the
    // memory.
    for (uint8_t type : {0, 1, 4}) {
        font.SetCarType(type);
        font.PrintStr(5, 5, "AB");
    }
    font.SetCarType(FONT_SVGA);
    font.PrintStr(5, 5, "");
    EXPECT_TRUE(std::equal(before.begin(), before.end(), pc::VideoMemory()));
}

// Draws one glyph at many places around the bank boundaries of both pages and
// compares the whole video memory with the glyph laid into flat memory.
TEST_F(FontTest, GlyphsStraddlingBankBoundariesLandWhereFlatMemoryHasThem) {
    Screen();
    CFont mono;
    ASSERT_EQ(mono.LoadFont(Save("m.fnt", MonoFile(12, 3, {kA, kB}, MonoTable())).c_str()), FONT_LOADED);
    mono.SetCarType(FONT_SVGA);
    mono.SetColor(7);
    CFont16 colour;
    ASSERT_EQ(colour.LoadFont(Save("c.fnt", File16(kGlyphs16)).c_str()), FONT_LOADED);
    colour.SetCarType(FONT_SVGA);
    uint8_t map[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    colour.SetColor(map);

    const uint32_t size = pc::VideoMemorySize();
    // The expected picture as one plain array without banks. Each glyph is laid into it by simple
    // address arithmetic and compared with what the bank switching code wrote.
    std::vector<uint8_t> flat(size, 0);
    uint8_t* mem = pc::VideoMemory();
    std::memset(mem, 0, size);
    int checked = 0;
    // The two values are the first bytes of the two pages. The second page's start is not a
    // multiple of 65536, so its bank boundaries fall at other rows and columns.
    for (int32_t start : {0, 480000}) {
        Start = start;
        for (uint32_t boundary = 65536; boundary < 960000; boundary += 65536) {
            // Keeps the boundary at least 8 rows below the page's top and no further than row 590,
            // so that the glyph rows and the rows cleared around them stay inside the page.
            if (boundary < uint32_t(start) + 8 * 800 || boundary > uint32_t(start) + 590 * 800) continue;
            uint32_t rel = boundary - uint32_t(start);
            // Row and column of the boundary on this page. For 65536 with Start 0 that is row 81,
            // column 736, since 81 * 800 is 64800.
            int by = int(rel / 800), bx = int(rel % 800);
            // The rows run from a glyph that ends above the boundary's row to one that starts
            // below it. Of the columns, -12 makes a twelve-pixel row end exactly at the boundary
            // and -11 puts its last pixel across.
            for (int dy = -3; dy <= 1; ++dy)
                for (int dx : {-13, -12, -11, -6, -1, 0, 1}) {
                    int x = bx + dx, y = by + dy;
                    // A glyph that would leave the line at either side is skipped, because it
                    // would wrap into a neighbouring row.
                    if (x < 0 || x + 12 > 800) continue;
                    for (int which = 0; which < 2; ++which) {
                        uint8_t* page = flat.data() + start;
                        if (which == 0) {
                            mono.DrawCar(int16_t(x), int16_t(y), 'B');
                            for (int r = 0; r < 3; ++r)
                                for (int c = 0; c < 12; ++c)
                                    if (kB.rows[size_t(r)][size_t(c)] == '#') page[(y + r) * 800 + x + c] = 7;
                        } else {
                            // Drawn three rows higher, so that the delta of 3 brings the glyph's
                            // first row back to y and both kinds share the same expected place.
                            colour.DrawCar(int16_t(x), int16_t(y - 3), 'a');
                            const auto& g = kGlyphs16[0];
                            for (int r = 0; r < 2; ++r)
                                for (int c = 0; c < 5; ++c)
                                    if (int v = g.rows[size_t(r)][size_t(c)] - '0') page[(y + r) * 800 + x + c] = uint8_t(v);
                        }
                        // The whole memory is compared, not just the glyph's surroundings, so a
                        // pixel written into the wrong bank is caught however far away it lands.
                        ASSERT_EQ(std::memcmp(mem, flat.data(), size), 0)
                            << (which ? "16-colour" : "mono") << " glyph at " << x << "," << y << " Start " << start;
                        // Clean up the rows drawn on, for the next place.
                        std::memset(mem + start + (y - 1) * 800, 0, 6 * 800);
                        // Six rows from y - 1 cover the glyph with a margin. Clearing these is
                        // enough, because the comparison has just shown the rest to be zero.
                        std::memset(page + (y - 1) * 800, 0, 6 * 800);
                        ++checked;
                    }
                }
        }
    }
    // The skips above could leave little to compare if the mode or the limits changed; this makes
    // sure the loops really tested many places.
    EXPECT_GT(checked, 200);
}

TEST_F(FontTest, RamTargetDrawsIntoTheBitmapRows) {
    CFont16 colour;
    ASSERT_EQ(colour.LoadFont(Save("c.fnt", File16(kGlyphs16)).c_str()), FONT_LOADED);
    std::vector<uint8_t> bmp(10 * 8, 0);
    uint8_t map[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    colour.SetCarType(FONT_RAM);
    // The second argument is the length of a bitmap row, which takes the place of the screen's
    // line length.
    colour.SetRamExt(bmp.data(), 10);
    // 'b' starts at column 1 and 'a' at 1 + 2 + 1 = 4, three rows lower because of its delta.
    colour.PrintString(1, 0, "ba", map);
    const std::vector<uint8_t> want = {
        0, 8, 9, 0, 0, 0, 0, 0, 0, 0,
        0, 9, 8, 0, 0, 0, 0, 0, 0, 0,
        0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 1, 2, 3, 4, 5, 0,
        0, 0, 0, 0, 0, 6, 0, 7, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    EXPECT_EQ(bmp, want);

    CFont mono;
    ASSERT_EQ(mono.LoadFont(Save("m.fnt", MonoFile(12, 3, {kA, kB}, MonoTable())).c_str()), FONT_LOADED);
    // One column wider than the glyph on each side, so ink outside its twelve columns shows up in
    // the margins.
    std::vector<uint8_t> m(14 * 3, 0);
    mono.SetCarType(FONT_RAM);
    mono.SetRamExt(m.data(), 14);
    mono.SetColor(1);
    mono.DrawCar(1, 0, 'A');
    // The comparison on the right is 1 for ink and 0 elsewhere, the margins included, which
    // matches colour 1 on a cleared bitmap.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 14; ++c)
            EXPECT_EQ(m[size_t(r * 14 + c)], c >= 1 && c <= 12 && kA.rows[size_t(r)][size_t(c - 1)] == '#') << c << "," << r;
}

TEST_F(FontTest, PrintStringAdvancesByAnEightBitSum) {
    // Just the leftmost pixel is ink, so each one found in the bitmap marks the start of a
    // character.
    MonoGlyph wide{{std::string(250, '.')}};
    wide.rows[0][0] = '#';
    CFont font;
    // Width 250 and separation 10 together pass 255, which is what makes the two print calls
    // differ.
    ASSERT_EQ(font.LoadFont(Save("w.fnt", MonoFile(250, 1, {wide}, Bytes(256, 0), 10)).c_str()), FONT_LOADED);
    std::vector<uint8_t> m(300, 0);
    font.SetCarType(FONT_RAM);
    font.SetRamExt(m.data(), 300);
    font.SetColor(1);
    font.PrintString(0, 0, "xx");
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m[(250 + 10) % 256], 1) << "250 + 10 wraps to 4";
    EXPECT_EQ(m[260], 0);
    // Cleared so that the dot at 260 can come from PrintStr alone.
    std::fill(m.begin(), m.end(), 0);
    font.PrintStr(0, 0, "xx");
    EXPECT_EQ(m[260], 1) << "PrintStr advances in full";
}

}  // namespace
