// The miniature views of the card: what each cell shows, the box placed at the
// pointer, and its drag until a key or a click.
#include "game/play/errview.h"

#include <cstring>

#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/assets.h"
#include "game/common/state.h"
#include "game/model/card.h"
#include "game/model/wordrules.h"
#include "game/play/boxes.h"
#include "game/play/playstate.h"

namespace errview {

// Each glyph takes one spare pixel and each side a margin of 7, hence the 14. A card of 13 cells
// with 8-pixel glyphs is 13 * 9 + 14 = 131 wide; asked for at x = 700 on an 800-pixel screen it
// moves to 669. A box larger than the screen gets a negative corner, which ShowMini refuses.
Box Place(int x, int y, uint8_t larg, uint8_t alt, uint8_t c, uint8_t r, int16_t fis_larg, int16_t fis_alt) {
    int w = larg * (c + 1) + 14, h = alt * (r + 1) + 14;
    int bx = x, by = y;
    if (bx + w >= fis_larg) bx = fis_larg - w;
    if (by + h >= fis_alt) by = fis_alt - h;
    return {int16_t(bx), int16_t(by), int16_t(w), int16_t(h)};
}

std::vector<Mark> Cells(int view) {
    const ClasScheda& s = *PntScheda;
    std::vector<Mark> out(size_t(s.Larg) * s.Alt);
    for (int y = 0; y < s.Alt; ++y)
        for (int x = 0; x < s.Larg; ++x) {
            char sol = char(s.BlockLetter(uint8_t(x), uint8_t(y), 0));
            char ins = char(s.BlockLetter(uint8_t(x), uint8_t(y), 1));
            Mark& m = out[size_t(y) * s.Larg + x];
            // View 2 keeps a cell without a solution letter black only while its entered letter is
            // a space; any other entry falls through and is compared with the solution below.
            if (sol == 0 && (view != 2 || ins == ' ')) {
                m = {0, kBlackCell};
                continue;
            }
            char ch = view == 0 ? sol : ins;
            if (ch == ' ') m = {0, kEmptyCell};
            else if (view == 2 && ch != sol) m = {ch, kWrong};
            else m = {ch, kGood};
        }
    // Up to here view 3 equals view 1, since only view 2 marks single letters wrong.
    if (view != 3) return out;

    // Complete words that differ from their solution are marked whole.
    char sol[100], ins[100];
    for (int y = 0; y < s.Alt; ++y)
        for (int x = 0; x < s.Larg; ++x) {
            uint8_t n = uint8_t(s.BlockLetter(uint8_t(x), uint8_t(y), 2));
            // n - 1 indexes the description tables, so 0 and numbers past the limit must be
            // skipped first.
            if (n == 0 || n > cardlimits::kMaxNumbers) continue;
            const char* defs[2] = {s.DescrOriz[n - 1], s.DescrVert[n - 1]};
            for (uint8_t dir = 0; dir < 2; ++dir) {
                // A null description skips the direction; 0 runs right and 1 runs down.
                if (!defs[dir]) continue;
                s.GetWord(uint8_t(x), uint8_t(y), dir, sol);
                if (!s.GetInsWord(uint8_t(x), uint8_t(y), dir, ins) || std::strcmp(sol, ins) == 0) continue;
                size_t len = std::strlen(ins);
                for (size_t i = 0; i < len; ++i) {
                    int cx = dir == 0 ? x + int(i) : x, cy = dir == 0 ? y : y + int(i);
                    // Without this stop, a column past the right edge would land in the next row
                    // of the flat vector.
                    if (cx >= s.Larg || cy >= s.Alt) break;
                    // A crossing letter turns wrong even if its other word is right; nothing sets
                    // it back to good, so the order of words does not matter.
                    out[size_t(cy) * s.Larg + cx] = {ins[i], kWrong};
                }
            }
        }
    return out;
}

}  // namespace errview

namespace {

// GetImg takes the sides as bytes, so a box must stay below 256 pixels each way.
constexpr int kMaxBox = 245;

// The box, the screen under it and the drag's work area; the 64 KB split
// buffer cannot hold all three for a card of ordinary size.
std::vector<uint8_t> mini_buf;

void ShowMini(int x, int y, int view) {
    if (DescPopUp & kPopUpOn) return;
    const ClasScheda& s = *PntScheda;
    uint8_t c = Font.CarLarg('m'), r = Font.CarAlt('m');
    errview::Box b = errview::Place(x, y, s.Larg, s.Alt, c, r, FisLarg, FisAlt);
    if (b.w > kMaxBox || b.h > kMaxBox || b.x < 0 || b.y < 0) return;
    boxes::DragAreas a = boxes::Areas(b.w, b.h);
    // The buffer only grows and is reused by later views. Pointers into it are taken after this
    // line because resizing can move it.
    if (mini_buf.size() < a.total) mini_buf.resize(a.total);
    uint8_t* back = mini_buf.data() + a.background;
    GetImg(b.x, b.y, uint8_t(b.w), uint8_t(b.h), back);

    RectFill(b.x, b.y, int16_t(b.x + b.w - 1), int16_t(b.y + b.h - 1), errview::kFill);
    Rect(b.x, b.y, int16_t(b.x + b.w - 2), int16_t(b.y + b.h - 2), errview::kInner);
    Rect(int16_t(b.x + 1), int16_t(b.y + 1), int16_t(b.x + b.w - 1), int16_t(b.y + b.h - 1), errview::kOuter);
    std::vector<errview::Mark> cells = errview::Cells(view);
    for (int cy = 0; cy < s.Alt; ++cy)
        for (int cx = 0; cx < s.Larg; ++cx) {
            const errview::Mark& m = cells[size_t(cy) * s.Larg + cx];
            // Same margin and step as in Place: with 8-pixel glyphs, column 2 starts at b.x + 7 +
            // 18.
            int16_t px = int16_t(b.x + 7 + cx * (c + 1)), py = int16_t(b.y + 7 + cy * (r + 1));
            if (m.ch == 0) {
                RectFill(px, py, int16_t(px + c - 1), int16_t(py + r - 1), m.col);
            } else {
                Font.SetColor(m.col);
                Font.DrawCar(px, py, uint8_t(m.ch));
            }
        }
    MoveImage(b.x, b.y, b.w, b.h, mini_buf.data() + a.work, back, mini_buf.data() + a.box);
}

}  // namespace

void ShowSchedino(int x, int y, uint8_t Type) { ShowMini(x, y, Type == 0 ? 0 : 1); }

void ShowErr1(int x, int y) { ShowMini(x, y, 3); }

void ShowErr2(int x, int y) { ShowMini(x, y, 2); }
