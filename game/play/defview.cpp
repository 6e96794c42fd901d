// The definitions panel, the pop-up and the direction dialog.
#include "game/play/defview.h"

#include <cstdio>
#include <cstring>

#include "TOOL_SRC/input.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/assets.h"
#include "game/common/keys.h"
#include "game/common/pcxview.h"
#include "game/common/state.h"
#include "game/model/card.h"
#include "game/play/board.h"
#include "game/play/playstate.h"
#include "platform/dos.h"

namespace {

// Shows the definitions of the current word in a panel or a pop-up, and asks for a direction when
// a cell starts two words. ShowSplit swaps the panel with the screen strip it covers, using rows
// below the visible screen as storage, and SplitDesc writes into the panel. ViewPopUp and OrizVert
// save the pixels under themselves in PntSplit and put them back on closing. Since that buffer is
// shared, an open pop-up has to be closed before anything else copies through it.
constexpr uint8_t kNumberBack = 38, kNumberInk = 223, kLineBack = 142, kDefInk = 248;
constexpr uint8_t kPopFill = 29, kPopInner = 1, kPopOuter = 39, kPopLabel = 159;
constexpr int kDirW = 143, kDirH = 71;

// Callers leave first when SplitOn is 0, so a value other than 1 means the bottom panel here.
int16_t PanelTop() { return SplitOn == 1 ? 0 : int16_t(FisAlt - kPanelLines); }

int CharWidth(uint8_t c) { return Font.CarLarg(c) + Font.SepCol; }

// A definition on its panel line: the characters that fit before the line's
// end; the rest would run on into the rows below.
void PrintLine(int16_t x, int16_t y, int16_t x_end, const char* def) {
    // The copy gives the shortened text its own terminating zero, which PrintStr needs and def has
    // only at its full end.
    std::string shown(def, defview::Fitting(def, x, x_end, CharWidth));
    Font.PrintStr(x, y, shown.c_str());
}

uint8_t NumberOf(uint8_t x, uint8_t y) { return uint8_t(PntScheda->BlockLetter(x, y, 2)); }

// Word numbers start at 1 and the table at 0. The result is null for a number out of range and may
// be null for an empty entry, so callers test it before printing.
const char* Definition(const char* const* table, uint8_t n) {
    return n >= 1 && n <= cardlimits::kMaxNumbers ? table[n - 1] : nullptr;
}

}  // namespace

namespace defview {

Pos PopUpPos(int16_t schx, int16_t schy, uint8_t cx, uint8_t cy, int16_t fis_larg, int16_t fis_alt) {
    int rx = schx + kCell * (cx + 1), by = schy + kCell * (cy + 1);
    // Normally the pop-up overlaps the cell by 9 pixels. If it would pass the edge it goes to the
    // other side: on a 640 pixel wide screen with rx = 400 it starts at 68 and ends at 367, just
    // over the cell's left edge at 363.
    int x = rx + kPopW > fis_larg ? rx - 332 : rx - 9;
    int y = by + kPopH > fis_alt ? by - 132 : by - 9;
    return {int16_t(x), int16_t(y)};
}

std::string PopUpLine(const char* def, int line) {
    // Text is cut by character count, not at words: a definition of 50 characters gives lines of
    // 34 and 16, and a line past the end gives an empty string.
    size_t len = std::strlen(def), from = size_t(line) * kPopLine;
    if (from >= len) return "";
    return std::string(def + from, std::min<size_t>(kPopLine, len - from));
}

}  // namespace defview

void ShowSplit(uint8_t View) {
    if (SplitOn == 0 || !PntSplit) return;
    int16_t y0 = PanelTop();
    // The panel picture waits in the rows from FisAlt, and the covered strip is kept just below
    // it. Hiding puts the strip back at PanelTop, so it must be done while SplitOn still holds the
    // old position.
    int16_t saved = int16_t(FisAlt + kPanelLines);
    if (View) {
        GetImgs(0, y0, FisLarg, kPanelLines, PntSplit);
        InsImgs(0, saved, PntSplit);
        GetImgs(0, FisAlt, FisLarg, kPanelLines, PntSplit);
        InsImgs(0, y0, PntSplit);
    } else {
        GetImgs(0, saved, FisLarg, kPanelLines, PntSplit);
        InsImgs(0, y0, PntSplit);
    }
}

void SplitDesc(uint8_t CellaX, uint8_t CellaY) {
    if (SplitOn == 0) return;
    const ClasScheda& s = *PntScheda;
    // Both cases are 6 lines below the panel's top, as the bottom panel starts at FisAlt - 81.
    int16_t y0 = SplitOn == 1 ? 6 : int16_t(FisAlt - 75);
    // A cell without a number leaves the panel's earlier text in place.
    if (s.BlockLetter(CellaX, CellaY, 2) == 0) return;
    uint8_t n = NumberOf(CellaX, CellaY);
    const int16_t x_end = int16_t(FisLarg - 20);

    RectFill(90, int16_t(y0 + 35), x_end, int16_t(y0 + 43), kLineBack);
    Font.SetColor(kDefInk);
    if (const char* d = Definition(s.DescrOriz, n)) PrintLine(90, int16_t(y0 + 35), x_end, d);
    RectFill(90, int16_t(y0 + 55), x_end, int16_t(y0 + 63), kLineBack);
    Font.SetColor(kDefInk);
    if (const char* d = Definition(s.DescrVert, n)) PrintLine(90, int16_t(y0 + 55), x_end, d);

    char num[8];
    std::snprintf(num, sizeof num, "%03d", n);
    RectFill(417, int16_t(y0 + 8), 447, int16_t(y0 + 18), kNumberBack);
    Font.SetColor(kNumberInk);
    Font.PrintStr(417, int16_t(y0 + 8), num);
}

void ViewPopUp(uint8_t View) {
    if (OldCelX == kNoCell || OldCelY == kNoCell || !PntSplit) return;
    // The place comes from the cell last pointed but the text from the current cell. Closing works
    // out the same place again, so it must happen before OldCelX, OldCelY or the board's origin
    // change.
    defview::Pos p = defview::PopUpPos(SchX, SchY, OldCelX, OldCelY, FisLarg, FisAlt);
    const int16_t x = p.x, y = p.y;
    if (!View) {
        // Clearing just this bit keeps the player's choice of having pop-ups enabled.
        DescPopUp = uint8_t(DescPopUp & ~kPopUpOn);
        InsImgs(x, y, PntSplit);
        return;
    }
    DescPopUp = uint8_t(DescPopUp | kPopUpOn);
    GetImgs(x, y, defview::kPopW, defview::kPopH, PntSplit);
    RectFill(x, y, int16_t(x + 299), int16_t(y + 99), kPopFill);
    Rect(x, y, int16_t(x + 298), int16_t(y + 98), kPopInner);
    Rect(int16_t(x + 1), int16_t(y + 1), int16_t(x + 299), int16_t(y + 99), kPopOuter);
    const ClasScheda& s = *PntScheda;
    uint8_t n = NumberOf(CellaX, CellaY);
    if (n == 0) return;
    Font.SetColor(kPopLabel);
    Font.PrintStr(int16_t(x + 10), int16_t(y + 15), "Orizzontale :");
    Font.PrintStr(int16_t(x + 10), int16_t(y + 60), "Verticale :");
    Font.SetColor(kDefInk);
    const char* defs[2] = {Definition(s.DescrOriz, n), Definition(s.DescrVert, n)};
    const int16_t top[2] = {25, 70};
    for (int d = 0; d < 2; ++d) {
        if (!defs[d]) continue;
        for (int line = 0; line < 2; ++line) {
            std::string text = defview::PopUpLine(defs[d], line);
            if (!text.empty()) Font.PrintStr(int16_t(x + 20), int16_t(y + top[d] + 10 * line), text.c_str());
        }
    }
}

uint8_t OrizVert() {
    int16_t bx = int16_t((FisLarg - kDirW) / 2), by = int16_t((FisAlt - kDirH) / 2);
    // Moving Start makes (0, 0) the dialog's corner, so the picture and the saved area need no
    // offsets. It must return to 0 after the restore, or later drawing would land in the wrong
    // place.
    Start = int32_t(by) * LogLarg + bx;
    if (PntSplit) GetImg(0, 0, kDirW, kDirH, PntSplit);
    uint8_t choice = 0;
    ViewPcx(".\\gfx\\oriz.pcx");
    int code = 0;
    while (code != kKeyEnter) {
        if (code == 'o') {
            ViewPcx(".\\gfx\\oriz.pcx");
            choice = 0;
            // Clearing the code keeps the picture from being loaded again on the next pass.
            code = 0;
        } else if (code == 'v') {
            ViewPcx(".\\gfx\\vert.pcx");
            choice = 1;
            code = 0;
        }
        if (dos::kbhit()) {
            code = GetKey();
        } else {
            int c = MouseClicks();
            // The left button accepts the direction shown; the right button acts as the key of the
            // other direction, 'v' while horizontal is shown.
            code = c == kLeftButton ? kKeyEnter : c == kRightButton ? (choice ? 'o' : 'v') : c;
        }
    }
    if (PntSplit) InsImg(0, 0, PntSplit);
    Start = 0;
    return choice;
}
