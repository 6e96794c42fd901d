// The credits.
#include "credits.h"

#include <cstring>

#include "assets.h"
#include "fontcls.h"
#include "mainmenu.h"
#include "palette.h"
#include "platform/dos.h"
#include "screens.h"
#include "shell.h"
#include "svga.h"
#include "svgafun.h"

const char* const TestoCred[kCredLines] = {
    "questo programma e'", "stato pensato e", "realizzato da", "ombrelai", "",
    "membro del gruppo",   "the quorvels",    "",              "",         "",
};

namespace credits {

// A linear congruential generator: the product wraps at 32 bits and bits 16 to 30 form the result.
// From state 0 the first two values of r are 0 and 346. A limit of zero or less gives 0, but still
// advances the state.
int Random::Next(int n) {
    state = state * 22695477u + 1u;
    int r = int((state >> 16) & 0x7FFF);
    return n > 0 ? r % n : 0;
}

}  // namespace credits

namespace {

// These blocks cover 640000 pixels for a screen of 480000, but they overlap at random, so some
// places are missed.
constexpr int kBlocks = 400 * 400;

// Copies 2 x 2 blocks of the off-screen page at random places to the same
// places of the visible page, pixel by pixel.
void Dissolve(credits::Random& rnd) {
    rnd.Seed(uint32_t(dos::clock()));
    for (int n = 0; n < kBlocks; n++) {
        // Next(799) ends at 798, so the block's second column is at most 799; rows end at 599 in
        // the same way.
        int16_t x = int16_t(rnd.Next(799));
        int16_t y = int16_t(rnd.Next(599));
        for (int16_t dy = 0; dy < 2; dy++)
            for (int16_t dx = 0; dx < 2; dx++)
                PutPixel(int16_t(x + dx), int16_t(y + dy), GetPixel(int16_t(x + dx), int16_t(y + dy + FisAlt)));
    }
}

// The off-screen page starts FisAlt rows below the visible one.
void CopyColumn(int16_t x) {
    for (int16_t y = 0; y < ResY; y++) PutPixel(x, y, GetPixel(x, int16_t(y + FisAlt)));
}

}  // namespace

void Credits() {
    // Keeps the old palette as the start of the fade, since ViewPcx overwrites dac.
    std::memcpy(pal, dac, sizeof pal);
    // Moves the drawing origin to the second page, so the picture is drawn out of sight.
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
    // Closes in from both edges, from columns 0 and 799 to 399 and 400, and fills whatever the
    // dissolves missed.
    for (int16_t i = 0; i < 400; i++) {
        CopyColumn(i);
        CopyColumn(int16_t(799 - i));
        if (!NoIntro) dos::delay(3);
    }

    // Shows the second page, which leaves the first free for preparing text strips.
    SVgaSetStart(0, FisAlt);
    static const uint8_t kIdentity[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    CFont16 font;
    const bool have_font = font.LoadFont(".\\misc\\font2.fnt") == FONT_LOADED;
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
            // The limit above keeps this at 76 rows or fewer: (61000 - 4) / 799 is 76, so a taller
            // line is cut to h 75.
            GetImgs(0, 0, 799, int16_t(h + 1), TmpBuf1);
            InsImg51(0, int16_t(credits::LineY(k) + FisAlt), TmpBuf1, 1, 0);
        }
    }
    WaitInp();
    if (!NoIntro) {
        if (have_font) {
            // Prints the lines once more, directly on the page being shown.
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
    // Later screens expect the first page, so it is shown again and cleared while the palette is
    // black.
    SVgaSetStart(0, 0);
    ClearVid(0, 0);
}
