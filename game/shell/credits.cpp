// The credits.
#include "game/shell/credits.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "TOOL_SRC/fontcls.h"
#include "TOOL_SRC/palette.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/assets.h"
#include "game/common/pcxview.h"
#include "game/common/state.h"
#include "game/shell/mainmenu.h"
#include "game/shell/screens.h"
#include "platform/dos.h"

const char* const TestoCred[kCredLines] = {
    "questo programma e'", "stato pensato e", "realizzato da", "ombrelai", "",
    "membro del gruppo",   "the quorvels",    "",              "",         "",
};

namespace credits {

int Random::Next(int n) {
    state = state * 22695477u + 1u;
    int r = int((state >> 16) & 0x7FFF);
    return n > 0 ? r % n : 0;
}

}  // namespace credits

namespace {

constexpr int kBlocks = 400 * 400;   // 2 x 2 blocks of one pass
// A pass is copied in batches, each at once and then shown for a while, so
// that the picture appears at a steady pace (about two seconds a pass)
// whatever one pixel costs; within a batch the blocks are taken in screen
// order, which keeps the window on one bank for long runs.
constexpr int kBatches = 40;
constexpr unsigned kBatchMs = 50;

struct Block {
    int16_t x, y;
    uint8_t pix[4];
};

// Copies 2 x 2 blocks of the off-screen page at random places to the same
// places of the visible page, pixel by pixel.
void Dissolve(credits::Random& rnd) {
    rnd.Seed(uint32_t(dos::clock()));
    std::vector<Block> batch(kBlocks / kBatches);
    for (int n = 0; n < kBatches; n++) {
        for (Block& b : batch) {
            b.x = int16_t(rnd.Next(799));
            b.y = int16_t(rnd.Next(599));
        }
        std::sort(batch.begin(), batch.end(),
                  [](const Block& a, const Block& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        for (Block& b : batch)
            for (int i = 0; i < 4; i++)
                b.pix[i] = GetPixel(int16_t(b.x + (i & 1)), int16_t(b.y + (i >> 1) + FisAlt));
        for (const Block& b : batch)
            for (int i = 0; i < 4; i++) PutPixel(int16_t(b.x + (i & 1)), int16_t(b.y + (i >> 1)), b.pix[i]);
        dos::delay(kBatchMs);
    }
}

// Column x of the off-screen page onto the visible page, through TmpBuf1.
void CopyColumn(int16_t x) {
    GetImgs(x, FisAlt, 1, ResY, TmpBuf1);
    InsImgs(x, 0, TmpBuf1);
}

}  // namespace

void Credits() {
    std::memcpy(pal, dac, sizeof pal);
    Start = int32_t(LogLarg) * FisAlt;
    ViewPcx(".\\gfx\\quorvels.pcx");
    Start = 0;

    if (NoIntro) {
        ClearVid(0, 0);
        SetPal(dac, 256, 0);
    } else {
        credits::Random rnd;
        Dissolve(rnd);
        Fade(pal, dac, 10);
        Dissolve(rnd);
    }
    for (int16_t i = 0; i < 400; i++) {
        CopyColumn(i);
        CopyColumn(int16_t(799 - i));
        if (!NoIntro) dos::delay(3);
    }

    // The second page shows; the first is the scratch page of the text lines.
    SVgaSetStart(0, FisAlt);
    Start = 0;
    static const uint8_t kIdentity[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    CFont16 font;
    const bool have_font = font.LoadFont(".\\misc\\font2.fnt") == FONT_LOADED;
    if (!have_font) DataFault(".\\misc\\font2.fnt");
    font.SetCarType(2);
    font.SetColor(kIdentity);

    if (have_font) {
        for (int k = 0; k < kCredLines; k++) {
            const char* line = TestoCred[k];
            int16_t h = font.StrAlt(line);
            int16_t w = font.StrLarg(line);
            // The strip must fit TmpBuf1 with its word header.
            if (h + 1 > int16_t((kTmpBuf1Size - 4) / 799)) h = int16_t((kTmpBuf1Size - 4) / 799 - 1);
            RectFill(0, 0, 799, int16_t(h + 10), 0);
            font.PrintStr(int16_t((800 - w) / 2), 0, line);
            GetImgs(0, 0, 799, int16_t(h + 1), TmpBuf1);
            InsImg51(0, int16_t(credits::LineY(k) + FisAlt), TmpBuf1, 1, 0);
        }
    }
    WaitInp();
    if (!NoIntro) {
        if (have_font) {
            Start = int32_t(LogLarg) * FisAlt;
            for (int k = 0; k < kCredLines; k++) {
                int16_t w = font.StrLarg(TestoCred[k]);
                font.PrintStr(int16_t((800 - w) / 2), credits::LineY(k), TestoCred[k]);
            }
            Start = 0;
        }
        dos::delay(1000);
    }
    std::memset(pal, 0, sizeof pal);
    Fade(dac, pal, NoIntro ? 1 : 35);
    SVgaSetStart(0, 0);
    ClearVid(0, 0);
}
