// The game data as the build made it: rebuilt from the same sources it comes
// out byte for byte the same; every archive verifies and its members fit the
// buffers and EMS pages the screens give them; every hot-spot table reads and
// its spots lie on the controls painted for them; every font loads and has a
// glyph for every character the game prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fontcls.h"
#include "media.h"
#include "multif.h"
#include "pcxtool.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

std::string DataPath(const std::string& rel) { return std::string(TESSELLA_DATA_DIR) + "/" + rel; }

class GameData : public ::testing::Test {
protected:
    void SetUp() override {
        pc::Config config;
        config.host_paths = true;
        testsupport::BootTestMachine(config);
    }
};

// Every member of an archive that verifies, in member order.
std::vector<Bytes> Members(const std::string& rel) {
    std::vector<Bytes> out;
    MultiFile mff;
    std::string path = DataPath(rel);
    EXPECT_TRUE(mff.OpenArchive(path.c_str())) << rel;
    EXPECT_EQ(mff.VerifyArchive(), 1) << rel;
    for (int n = 1; n <= mff.RetNum(); ++n) {
        Bytes b(mff.DimFile(uint8_t(n)));
        EXPECT_EQ(mff.ReadFile(b.data(), n), 0) << rel << " member " << n;
        out.push_back(std::move(b));
    }
    return out;
}

int Pages(size_t size) { return int((size - 1) / 16384 + 1); }

struct Pic {
    int w = 0, h = 0;
    const uint8_t* px = nullptr;
};
Pic ByteImg(const Bytes& b) {
    EXPECT_GE(b.size(), 2u);
    Pic p{b[0], b[1], b.data() + 2};
    EXPECT_EQ(b.size(), size_t(p.w) * p.h + 2) << "byte-header size";
    return p;
}
Pic WordImg(const Bytes& b) {
    EXPECT_GE(b.size(), 4u);
    Pic p{b[0] | b[1] << 8, b[2] | b[3] << 8, b.data() + 4};
    EXPECT_EQ(b.size(), size_t(p.w) * p.h + 4) << "word-header size";
    return p;
}

// A PCX file decoded to its pixels.
struct Decoded {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
};
Decoded DecodePcx(const Bytes& file) {
    Decoded d;
    pcx_header hdr;
    EXPECT_GT(file.size(), 128u + 769u);
    std::memcpy(&hdr, file.data(), 128);
    d.w = hdr.xmax - hdr.xmin + 1;
    d.h = hdr.ymax - hdr.ymin + 1;
    d.px.assign(size_t(d.w) * d.h, 0);
    Pcx_to_Ram(file.data() + 128, d.px.data(), &hdr, int32_t(file.size() - 128 - 769), uint32_t(d.px.size()));
    return d;
}
Decoded ReadPcx(const std::string& rel) {
    std::string s = testsupport::ReadHostFile(DataPath(rel));
    return DecodePcx(Bytes(s.begin(), s.end()));
}

std::vector<HOT> Hot(const std::string& rel) {
    HOT* table = nullptr;
    int n = ReadCfg(DataPath(rel).c_str(), &table);
    std::vector<HOT> out(table, table + n);
    delete[] table;
    return out;
}

// Distinct colours of a rectangle of a picture: a painted control is not flat.
size_t Colours(const Decoded& d, const HOT& h) {
    std::set<uint8_t> seen;
    for (int y = h.y1; y <= h.y2; ++y)
        for (int x = h.x1; x <= h.x2; ++x) seen.insert(d.px[size_t(y) * d.w + x]);
    return seen.size();
}

}  // namespace

TEST_F(GameData, RebuildingGivesTheSameBytes) {
    std::string out = testsupport::FreshDir("gamedata");
    std::string artgen = std::string(TESSELLA_BINARY_DIR) + "/tools/artgen/artgen";
    for (const char* group : {"fonts", "shell", "play", "choosers"}) {
        std::string cmd = artgen + " " + group + " --data " + out + " --assets " + TESSELLA_SOURCE_DIR "/assets/art";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), out).string();
        EXPECT_EQ(testsupport::ReadHostFile(e.path().string()), testsupport::ReadHostFile(DataPath(rel))) << rel;
        ++files;
    }
    EXPECT_EQ(files, 27);
}

TEST_F(GameData, ExitDialogFitsItsSixPages) {
    auto m = Members("gfx/exit.mff");
    ASSERT_EQ(m.size(), 5u);
    int pages = 0;
    for (const Bytes& b : m) pages += Pages(b.size()), ByteImg(b);
    EXPECT_LE(pages, 6);
    Pic dlg = ByteImg(m[0]);
    // The two 42 x 42 answer fields are opaque: the dialog swaps them with a masked draw.
    for (int fx : {50, 128})
        for (int y = 63; y < 63 + 42; ++y)
            for (int x = fx; x < fx + 42; ++x) ASSERT_NE(dlg.px[y * dlg.w + x], 0) << x << "," << y;
    EXPECT_EQ(ByteImg(m[3]).w, 42);
    EXPECT_EQ(ByteImg(m[3]).h, 42);
}

TEST_F(GameData, MenuItemsAndDecorations) {
    const int menu_x[6] = {155, 202, 210, 276, 278, 292}, menu_y[6] = {115, 180, 246, 315, 379, 444};
    const int lego_l[6] = {95, 160, 160, 225, 225, 160}, lego_r[6] = {665, 605, 605, 540, 540, 605};
    MultiFile mff;
    ASSERT_TRUE(mff.OpenArchive(DataPath("gfx/menu.mff").c_str()));
    ASSERT_EQ(mff.VerifyArchive(), 1);
    EXPECT_EQ(mff.RetNum(), 18);
    auto lego = Members("gfx/lego.mff");
    ASSERT_EQ(lego.size(), 8u);
    int lego_w = 0, lego_h = 0;
    for (const Bytes& b : lego) {
        EXPECT_EQ(Pages(b.size()), 1);
        lego_w = std::max(lego_w, ByteImg(b).w), lego_h = std::max(lego_h, ByteImg(b).h);
    }
    for (int look = 0; look < 3; ++look)
        for (int i = 0; i < 6; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "sc_%02d_%02d.pcx", look, i);
            uint8_t n = mff.FoundFile(name);
            ASSERT_NE(n, 0) << name;
            Bytes b(mff.DimFile(n));
            ASSERT_EQ(mff.ReadFile(b.data(), n), 0);
            EXPECT_LT(b.size(), 30000u) << name;
            Decoded d = DecodePcx(b);
            EXPECT_EQ(d.w % 2, 0) << name;
            EXPECT_LE(d.w * d.h + 4, 32768) << name;
            // Transparent around the plaque; the decorations beside it leave it uncovered.
            EXPECT_EQ(d.px[0], 0) << name;
            EXPECT_LE(lego_l[i] + lego_w, menu_x[i]) << name;
            EXPECT_GE(lego_r[i], menu_x[i] + d.w) << name;
            if (i < 5) {
                EXPECT_LE(menu_y[i] - 5 + lego_h, menu_y[i + 1] - 5) << name;
            }
        }
}

TEST_F(GameData, PlayScreenArchives) {
    auto img = Members("gfx/image.mff");
    ASSERT_EQ(img.size(), 117u);
    size_t total = 0;
    for (const Bytes& b : img) total += b.size();
    EXPECT_LE(total, 61000u);
    // Index i of the play screen is member i + 1.
    ASSERT_EQ(img[109].size(), 768u);
    for (uint8_t v : img[109]) EXPECT_LE(v, 63);
    for (int i : {1, 2, 111, 112}) {
        Pic c = ByteImg(img[i]);
        EXPECT_EQ(c.w, 37);
        EXPECT_EQ(c.h, 37);
        for (int k = 0; k < 37 * 37; ++k) ASSERT_NE(c.px[k], 0) << "cell " << i << " has a hole";
    }
    for (int i = 3; i <= 22; ++i) EXPECT_LE(ByteImg(img[i]).w, 5) << "digit " << i;   // units at +8
    for (int i = 31; i <= 108; ++i) {
        Pic l = ByteImg(img[i]);
        EXPECT_LE(l.w, 37);
        EXPECT_GE((37 - l.h) / 2, 3 + ByteImg(img[3]).h) << "letter " << i << " reaches the number";
    }
    size_t ptr = 0;
    for (int i = 113; i <= 115; ++i) ptr = std::max(ptr, img[i].size());
    EXPECT_GE(img[116].size(), ptr);

    auto gadgets = Members("gfx/gadgets.mff");
    ASSERT_EQ(gadgets.size(), 18u);
    total = 0;
    for (const Bytes& b : gadgets) total += b.size(), ByteImg(b);
    EXPECT_LE(total, 30000u);
    // The largest card (19 x 14) fits the screen inside its frame.
    EXPECT_LE(37 * 19 + ByteImg(gadgets[11]).w + ByteImg(gadgets[12]).w + 15, 800);
    EXPECT_LE(37 * 14 + ByteImg(gadgets[9]).h + ByteImg(gadgets[14]).h + 15, 600);

    auto sfondi = Members("gfx/sfondi.mff");
    ASSERT_EQ(sfondi.size(), 12u);
    int pages = 0;
    for (const Bytes& b : sfondi) {
        ByteImg(b);
        EXPECT_LE(Pages(b.size()), 2);
        pages += Pages(b.size());
    }
    EXPECT_LE(pages, 16);
}

TEST_F(GameData, MessagesFitTheBoxAndTheirPages) {
    auto msg = Members("gfx/msg.mff");
    ASSERT_EQ(msg.size(), 6u);
    Pic box = WordImg(msg[3]);
    EXPECT_EQ(box.w, 440);
    EXPECT_EQ(box.h, 140);
    const int mx[7] = {0, 95, 105, 75, 0, 75, 75};
    int first = 0;
    for (int k = 1; k <= 6; ++k) {
        const Bytes& b = msg[k - 1];
        // The message box maps two pages of each message's block.
        EXPECT_LE(first + (k == 4 ? 4 : 2), 10) << "message " << k;
        first += Pages(b.size());
        if (k == 4) continue;
        EXPECT_LE(b.size(), 32768u);
        Pic p = k <= 2 ? ByteImg(b) : WordImg(b);
        EXPECT_LE(mx[k] + p.w, 440) << "message " << k;
        EXPECT_LE(50 + p.h, 140) << "message " << k;
    }
    EXPECT_LE(first, 10);
}

TEST_F(GameData, ScreenPicturesHaveTheirSizes) {
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"share.pcx", {800, 600}}, {"gfx/mainlogo.pcx", {800, 600}}, {"gfx/premikey.pcx", {613, 101}},
        {"gfx/mainmenu.pcx", {800, 600}}, {"gfx/split.pcx", {800, 81}}, {"gfx/oriz.pcx", {143, 71}},
        {"gfx/vert.pcx", {143, 71}}, {"gfx/player.pcx", {800, 600}}, {"gfx/option.pcx", {800, 600}},
        {"gfx/scheda.pcx", {800, 600}}, {"gfx/quorvels.pcx", {800, 600}}};
    for (const auto& [rel, wh] : sizes) {
        Decoded d = ReadPcx(rel);
        EXPECT_EQ(d.w, wh.first) << rel;
        EXPECT_EQ(d.h, wh.second) << rel;
    }
    // The viewer's row reader gives the same pixels for the odd widths,
    // whose rows are padded to an even length.
    for (const char* rel : {"gfx/premikey.pcx", "gfx/oriz.pcx"}) {
        Decoded whole = ReadPcx(rel);
        pcx_header hdr;
        char buf[4096];
        FILE* f = IniDecFPcx(DataPath(rel).c_str(), buf, sizeof buf, &hdr);
        ASSERT_NE(f, nullptr) << rel;
        EXPECT_EQ(hdr.bytes_per_line, whole.w + 1) << rel;
        std::vector<uint8_t> row(whole.w + 64);
        for (int y = 0; y < whole.h; ++y) {
            DecFPcxLine(f, row.data(), &hdr, uint32_t(row.size()));
            ASSERT_TRUE(std::equal(row.begin(), row.begin() + whole.w, whole.px.begin() + size_t(y) * whole.w)) << rel << " row " << y;
        }
        std::fclose(f);
    }
    // The panel's definition lines and number box are already in the colours
    // the game fills them with.
    Decoded split = ReadPcx("gfx/split.pcx");
    EXPECT_EQ(split.px[45 * 800 + 400], 142);
    EXPECT_EQ(split.px[65 * 800 + 90], 142);
    EXPECT_EQ(split.px[14 * 800 + 417], 38);
}

// The palette of a PCX file as the game loads it (6-bit values).
Bytes PcxPalette(const std::string& rel) {
    std::string s = testsupport::ReadHostFile(DataPath(rel));
    Bytes pal(s.end() - 768, s.end());
    for (uint8_t& v : pal) v >>= 2;
    return pal;
}

TEST_F(GameData, ColourZeroIsBlackOnEveryScreenThatCurtainsAndWipesCover) {
    // The wipes into the player chooser and the options draw colour 0 over
    // the menu, the curtain into play over the crossword chooser, the clears
    // of play and credits over their own pictures.
    for (const char* rel : {"gfx/mainmenu.pcx", "gfx/player.pcx", "gfx/option.pcx", "gfx/scheda.pcx", "gfx/split.pcx",
                            "gfx/quorvels.pcx"}) {
        Bytes pal = PcxPalette(rel);
        ASSERT_GE(pal.size(), 3u) << rel;
        EXPECT_EQ(pal[0] | pal[1] | pal[2], 0) << rel << ": colour 0 is not black";
    }
}

TEST_F(GameData, PicturesShownTogetherShareTheirPalette) {
    auto img = Members("gfx/image.mff");
    ASSERT_EQ(img.size(), 117u);
    for (const char* rel : {"gfx/split.pcx", "gfx/oriz.pcx", "gfx/vert.pcx"}) EXPECT_EQ(PcxPalette(rel), img[109]) << rel;
    EXPECT_EQ(PcxPalette("gfx/premikey.pcx"), PcxPalette("gfx/mainlogo.pcx"));
    MultiFile mff;
    ASSERT_TRUE(mff.OpenArchive(DataPath("gfx/menu.mff").c_str()));
    Bytes item(mff.DimFile(1));
    ASSERT_EQ(mff.ReadFile(item.data(), 1), 0);
    Bytes item_pal(item.end() - 768, item.end());
    for (uint8_t& v : item_pal) v >>= 2;
    EXPECT_EQ(item_pal, PcxPalette("gfx/mainmenu.pcx"));
    // The credits font draws with entries 1-15 of its picture: a ramp from
    // light to dark without a step back.
    Bytes credits = PcxPalette("gfx/quorvels.pcx");
    for (int v = 2; v <= 15; ++v) {
        int before = credits[(v - 1) * 3] + credits[(v - 1) * 3 + 1] + credits[(v - 1) * 3 + 2];
        int now = credits[v * 3] + credits[v * 3 + 1] + credits[v * 3 + 2];
        EXPECT_LT(now, before) << "entry " << v;
    }
}

TEST_F(GameData, PlayerChooserSpotsLieOnItsControls) {
    auto hot = Hot("gfx/player.hot");
    ASSERT_EQ(hot.size(), 21u);
    auto m = Members("gfx/player.mff");
    ASSERT_EQ(m.size(), 10u);
    size_t total = 0;
    for (const Bytes& b : m) total += b.size();
    EXPECT_LE(total, 28000u);
    Decoded pcx = ReadPcx("gfx/player.pcx");
    auto size_of = [](const HOT& h) { return std::make_pair(h.x2 - h.x1 + 1, h.y2 - h.y1 + 1); };
    const int codes[17] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 25, 26, 27, 28, 29, 30, 31};
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(hot[i].Code, codes[i]) << "spot " << i;
        EXPECT_TRUE(hot[i].x1 >= 72 && hot[i].x2 <= 724 && hot[i].y1 >= 36 && hot[i].y2 <= 561) << "spot " << i;
        if (i < 10) {
            EXPECT_GT(Colours(pcx, hot[i]), 4u) << "spot " << i << " is on a flat area";
        }
    }
    // Scroll areas: their press pictures are their masks.
    for (int s = 4; s <= 5; ++s) EXPECT_EQ(std::make_pair(ByteImg(m[s - 4]).w, ByteImg(m[s - 4]).h), size_of(hot[s]));
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(std::make_pair(ByteImg(m[2 + b]).w, ByteImg(m[2 + b]).h), size_of(hot[b])) << "highlight " << b;
        EXPECT_EQ(std::make_pair(ByteImg(m[9]).w, ByteImg(m[9]).h), size_of(hot[6 + b])) << "mask " << b;
        Pic press = ByteImg(m[7]);
        EXPECT_LE(4 + press.w, hot[6 + b].x2 - hot[6 + b].x1 + 1);
    }
    for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(hot[10 + r].x1, 180);
        EXPECT_EQ(hot[10 + r].y1, 253 + 30 * r);
        EXPECT_EQ(size_of(hot[10 + r]), std::make_pair(200, 25));
    }
    // Each button's label, right of its ball and within its highlight, presses it.
    for (int b = 0; b < 4; ++b) {
        const HOT& l = hot[17 + b];
        EXPECT_EQ(l.Code, 7 + b);
        EXPECT_EQ(l.x1, hot[6 + b].x2 + 1);
        EXPECT_TRUE(l.x2 <= hot[b].x2 && l.y1 == hot[b].y1 && l.y2 == hot[b].y2) << "label " << b;
        EXPECT_GT(Colours(pcx, l), 4u) << "label " << b;
    }
}

TEST_F(GameData, OptionsSpotsLieOnItsControls) {
    auto hot = Hot("gfx/option.hot");
    ASSERT_EQ(hot.size(), 34u);
    auto m = Members("gfx/option.mff");
    ASSERT_EQ(m.size(), 19u);
    size_t total = 0;
    for (const Bytes& b : m) total += b.size();
    EXPECT_LE(total, 61000u);
    Decoded pcx = ReadPcx("gfx/option.pcx");
    auto size_of = [](const HOT& h) { return std::make_pair(h.x2 - h.x1 + 1, h.y2 - h.y1 + 1); };
    auto img = [&](int k) { Pic p = ByteImg(m[k - 1]); return std::make_pair(p.w, p.h); };
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(hot[i].Code, i + 1);
        EXPECT_GT(Colours(pcx, hot[i]), 4u) << "entry " << i << " is on a flat area";
    }
    // Labels and icons press their buttons; the checks' labels toggle them.
    const int label_codes[10] = {5, 5, 6, 6, 7, 7, 8, 8, 23, 24};
    for (int i = 0; i < 10; ++i) {
        const HOT& l = hot[24 + i];
        EXPECT_EQ(l.Code, label_codes[i]) << "label " << i;
        EXPECT_GT(Colours(pcx, l), 4u) << "label " << i << " is on a flat area";
        const HOT& own = hot[label_codes[i] - 1];
        EXPECT_TRUE(l.y1 == own.y1 || l.y1 == own.y1 + 7) << "label " << i << " beside its control";
    }
    // The state images painted at their entries, and the masks of the presses.
    for (int b = 0; b < 4; ++b) EXPECT_EQ(img(b + 1), size_of(hot[b]));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(img(5 + k), size_of(hot[12 + k]));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(img(9 + k), size_of(hot[16 + k]));
    for (int e = 4; e <= 7; ++e) EXPECT_EQ(img(12), size_of(hot[e]));
    EXPECT_EQ(img(13), size_of(hot[19]));
    EXPECT_EQ(img(14), size_of(hot[20]));
    EXPECT_EQ(img(15), size_of(hot[21]));
    EXPECT_EQ(img(16), size_of(hot[22]));
    EXPECT_EQ(img(17), size_of(hot[23]));
    // Room for the counter and the name prompt: no entry over them.
    for (const HOT& h : hot) {
        bool counter = h.x1 <= 375 && h.x2 >= 345 && h.y1 <= 433 && h.y2 >= 408;
        bool prompt = h.x1 <= 530 && h.x2 >= 270 && h.y1 <= 523 && h.y2 >= 493;
        EXPECT_FALSE(counter || prompt) << h.x1 << "," << h.y1;
    }
}

TEST_F(GameData, CrosswordChooserSpotsLieOnItsControls) {
    auto hot = Hot("gfx/scheda.hot");
    ASSERT_EQ(hot.size(), 5u);
    auto m = Members("gfx/scheda.mff");
    ASSERT_EQ(m.size(), 5u);
    size_t total = 0;
    for (const Bytes& b : m) total += b.size();
    EXPECT_LE(total, 61000u);
    Decoded pcx = ReadPcx("gfx/scheda.pcx");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hot[i].Code, i + 1);
        EXPECT_GT(Colours(pcx, hot[i]), 4u);
    }
    EXPECT_EQ(ByteImg(m[0]).w, hot[1].x2 - hot[1].x1 + 1);
    EXPECT_EQ(ByteImg(m[1]).h, hot[2].y2 - hot[2].y1 + 1);
    // The list window covers the six rows the clicks select (y 256..376).
    EXPECT_LE(hot[0].y1, 256);
    EXPECT_GE(hot[0].y2, 375);
    // The empty list panel is the picture's own at (147, 254).
    Pic panel = ByteImg(m[3]);
    for (int y = 0; y < panel.h; ++y)
        for (int x = 0; x < panel.w; ++x) ASSERT_EQ(panel.px[y * panel.w + x], pcx.px[(254 + y) * 800 + 147 + x]);
    // The marker track: 80 pixels of travel below (414, 255) stay on the screen's track.
    EXPECT_LE(255 + 80 + ByteImg(m[2]).h, hot[2].y1);
}

TEST_F(GameData, FontsHaveEveryCharacterTheGamePrints) {
    std::vector<uint8_t> chars;
    for (int c = 32; c < 127; ++c) chars.push_back(uint8_t(c));
    for (uint8_t c : {0x85, 0x8A, 0x82, 0x8D, 0x95, 0x97, 0xB7, 0xD4, 0x90, 0xDE, 0xE3, 0xEB}) chars.push_back(c);

    CFont font1;
    ASSERT_EQ(font1.LoadFont(DataPath("misc/font1.fnt").c_str()), FONT_LOADED);
    EXPECT_EQ(font1.Width, 8);     // 34 characters fill a pop-up line
    EXPECT_LE(font1.Height, 9);    // the panel's lines are cleared 9 rows high
    size_t glyph = size_t(font1.Height) * ((font1.Width + 7) / 8);
    for (uint8_t c : chars) {
        if (c == ' ') continue;
        const uint8_t* g = font1.FontDat + font1.FontOffs[c] - 1;
        bool ink = false;
        for (size_t k = 0; k < glyph; ++k) ink |= g[k] != 0;
        EXPECT_TRUE(ink) << "font1 has no glyph for " << int(c);
    }

    CFont16 font3;
    ASSERT_EQ(font3.LoadFont(DataPath("misc/font3.fnt").c_str()), FONT_LOADED);
    for (uint8_t c : chars) {
        ASSERT_NE(font3.FontOffs[c], 0) << "font3 has no glyph for " << int(c);
        const FontStr* g = reinterpret_cast<const FontStr*>(font3.FontDat + font3.FontOffs[c] - 1);
        EXPECT_LE(g->DeltaCar + g->Altezza, 22) << "font3 glyph " << int(c) << " leaves its 25-pixel row with its shadow";
        EXPECT_LE(font3.CarLarg(c), 26);
    }
    // Seven letters with spacing 2 fit the player list's 200-pixel rows.
    EXPECT_LE(7 * (font3.MaxLarg() + 2), 200 + 30);

    CFont16 font2;
    ASSERT_EQ(font2.LoadFont(DataPath("misc/font2.fnt").c_str()), FONT_LOADED);
    for (uint8_t c : chars) {
        ASSERT_NE(font2.FontOffs[c], 0) << "font2 has no glyph for " << int(c);
        const FontStr* g = reinterpret_cast<const FontStr*>(font2.FontDat + font2.FontOffs[c] - 1);
        // The credits save each line as a strip of its tallest glyph: every
        // glyph starts at the top, and lines are 50 pixels apart.
        EXPECT_EQ(g->DeltaCar, 0);
        EXPECT_LT(g->Altezza, 50);
    }
    EXPECT_LE(font2.StrLarg("questo programma e'"), 799);
}
