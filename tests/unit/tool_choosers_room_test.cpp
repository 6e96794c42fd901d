// Room for the texts the crossword chooser prints over scheda.pcx: the
// player's name (font3, seven of its widest letters, with the spacing of 5 the
// options prompt leaves in the font), the six leaning list rows of eight
// characters and the information panel's values (font1) must land, with all
// their layers, on the light plates painted for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fontcls.h"
#include "pcxtool.h"
#include "test_support.h"

namespace {

std::string DataPath(const std::string& rel) { return std::string(TESSELLA_DATA_DIR) + "/" + rel; }

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    const uint8_t* pal = nullptr;   // 8-bit RGB, 256 entries
    std::string file;
};

Picture ReadPcx(const std::string& rel) {
    Picture p;
    p.file = testsupport::ReadHostFile(DataPath(rel));
    EXPECT_GT(p.file.size(), 128u + 769u) << rel;
    if (p.file.size() <= 128 + 769) return p;
    pcx_header hdr;
    std::memcpy(&hdr, p.file.data(), 128);
    p.w = hdr.xmax - hdr.xmin + 1;
    p.h = hdr.ymax - hdr.ymin + 1;
    p.px.assign(size_t(p.w) * p.h, 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(p.file.data());
    Pcx_to_Ram(bytes + 128, p.px.data(), &hdr, int32_t(p.file.size() - 128 - 769), uint32_t(p.px.size()));
    p.pal = bytes + p.file.size() - 768;
    return p;
}

struct Box {
    const char* what;
    int x1, y1, x2, y2;
};

class ChooserRoom : public ::testing::Test {
protected:
    void SetUp() override {
        pc::Config config;
        config.host_paths = true;
        testsupport::BootTestMachine(config);
    }
};

TEST_F(ChooserRoom, CrosswordChooserTextsLandOnTheirPlates) {
    CFont16 font3;
    ASSERT_EQ(font3.LoadFont(DataPath("misc/font3.fnt").c_str()), FONT_LOADED);
    CFont font1;
    ASSERT_EQ(font1.LoadFont(DataPath("misc/font1.fnt").c_str()), FONT_LOADED);
    Picture pic = ReadPcx("gfx/scheda.pcx");
    ASSERT_EQ(pic.w, 800);
    ASSERT_EQ(pic.h, 600);

    // Player names are 1 to 7 letters a-z.
    int widest = 0, lowest = 0;
    for (int c = 'a'; c <= 'z'; ++c) {
        widest = std::max(widest, int(font3.CarLarg(uint8_t(c))));
        const auto* g = reinterpret_cast<const FontStr*>(font3.FontDat + font3.FontOffs[c] - 1);
        lowest = std::max(lowest, g->DeltaCar + g->Altezza);
    }
    const int name_w = 7 * (widest + 5);
    // Card names are 8.3 names: at most 8 characters of font1's fixed cell.
    const int cell = font1.Width, rows = font1.Height;

    std::vector<Box> boxes = {
        {"player's name", 482, 147, 488 + name_w - 1, 153 + lowest - 1},
        {"width", 607, 257, 610 + 2 * cell - 1, 260 + rows - 1},
        {"height", 607, 289, 610 + 2 * cell - 1, 292 + rows - 1},
        {"card name", 549, 346, 552 + 8 * cell - 1, 349 + rows - 1},
    };
    for (int r = 0; r < 6; ++r)
        boxes.push_back({"list row", 221 - 2 * r, 259 + 20 * r, 224 - 2 * r + 8 * cell - 1, 262 + 20 * r + rows - 1});

    for (const Box& b : boxes) {
        ASSERT_TRUE(b.x1 >= 0 && b.x2 < pic.w && b.y1 >= 0 && b.y2 < pic.h) << b.what;
        int dark = 0;
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x) {
                const uint8_t* c = pic.pal + 3 * pic.px[size_t(y) * pic.w + x];
                // The plates are ivory; the panel around them is deep blue.
                if (c[0] * 3 + c[1] * 6 + c[2] < 1300) ++dark;
            }
        EXPECT_EQ(dark, 0) << b.what << " (" << b.x1 << ", " << b.y1 << ")-(" << b.x2 << ", " << b.y2
                           << ") leaves its plate";
    }
}

}  // namespace
