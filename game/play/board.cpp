// The board of the play screen: its pictures, the background tile, the
// bevelled frame and the cells, and the message boxes drawn over it.
#include "game/play/board.h"

#include <cstring>
#include <vector>

#include "TOOL_SRC/input.h"
#include "TOOL_SRC/palette.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/state.h"
#include "game/model/card.h"
#include "game/model/settings.h"
#include "game/model/wordrules.h"
#include "platform/dos.h"

// Turns the card's cells into pixels. DrawScheda1 gets the layout from PlaceBoard, draws the
// frame, leaves the first cell's corner in SchX and SchY and then draws cells and letters;
// DrawPedina and DrawTypeCar later paint single cells from that corner. Cells are read through
// BlockLetter: layer 0 is zero for a black cell, layer 1 holds the letter or a space, and layer 2
// holds the word number in its low byte with flags above it.
uint8_t* Pnt[kNumPnt];
uint8_t* Pnt1[kNumPnt1];
MultiFile MffImg;
int16_t SchX = 0, SchY = 0;
uint8_t* PntSfondo = nullptr;
uint8_t* PntSplit = nullptr;

const uint8_t kBevelTopLeft[9] = {210, 208, 115, 52, 38, 34, 22, 18, 12};
const uint8_t kBevelBottomRight[9] = {12, 18, 22, 34, 38, 52, 115, 208, 210};

namespace board {

Piece Pieces[kNumPnt1];

Place PlaceBoard(int16_t schx, int16_t schy, uint8_t larg, uint8_t alt, int16_t fis_larg, int16_t fis_alt) {
    const Piece &p8 = Pieces[8], &p9 = Pieces[9], &p11 = Pieces[11], &p12 = Pieces[12], &p14 = Pieces[14];
    // Zero asks for centring: with 10 cells on a 640 pixel wide screen and side pieces of 20 each,
    // the frame starts at (640 - 370 - 40) / 2 = 115.
    if (schx == 0) schx = int16_t((fis_larg - kCell * larg - p11.w - p12.w) / 2);
    if (schy == 0) schy = int16_t((fis_alt - kCell * alt - p9.h - p14.h) / 2);
    Place pl;
    pl.frame_x = schx;
    pl.frame_y = schy;
    pl.frame_dx = int16_t(kCell * larg + p11.w + p12.w + 15);
    pl.frame_dy = int16_t(kCell * alt + p9.h + p14.h + 15);
    pl.cell_x = int16_t(schx + p8.w + 5);
    pl.cell_y = int16_t(schy + p8.h + 5);
    return pl;
}

// Repeats the arithmetic of DrawFrame1, whose nine outlines lie 0 to 8 pixels out from the first
// one. A change to the insets or the number of outlines there must be made here too.
Rect FrameOutline(int16_t x, int16_t y, int16_t dx, int16_t dy, Piece p) {
    int fx = x + p.w - 5, fy = y + p.h - 5;
    int fdx = dx - 2 * p.w + 8, fdy = dy - 2 * p.h + 3;
    return {int16_t(fx - 8), int16_t(fy - 8), int16_t(fx + fdx + 8), int16_t(fy + fdy + 8)};
}

}  // namespace board

namespace {


bool IsPicture(int i) { return i >= 0 && i < kNumPnt && Pnt[i] != nullptr; }

// A number of up to three digits at +3, +8 (and +13) from the cell's left.
void DrawNumber(int16_t px, int16_t py, uint8_t n, int digits) {
    int16_t x = int16_t(px + 3), y = int16_t(py + 3);
    if (n >= 100) {
        InsImgMask(x, y, Pnt[digits + n / 100]);
        x = int16_t(x + 5);
        n = uint8_t(n % 100);
        // The tens digit is drawn even when it is zero, so 105 does not close up to 15; the last
        // line of the function then puts the units 5 pixels further right.
        InsImgMask(x, y, Pnt[digits + n / 10]);
    } else if (n >= 10) {
        InsImgMask(x, y, Pnt[digits + n / 10]);
    } else {
        InsImgMask(x, y, Pnt[digits + n]);
        return;
    }
    InsImgMask(int16_t(x + 5), y, Pnt[digits + n % 10]);
}

void DrawCentred(int16_t px, int16_t py, const uint8_t* img) {
    InsImgMask(board::Centre(px, img[0]), board::Centre(py, img[1]), img);
}

}  // namespace

// Gives null when the block has no pages or cannot be mapped, so callers test the result. Mapping
// another block at physical page 0 takes the place of the earlier one, which is why MapSplit is
// called again before the scratch buffer is used.
uint8_t* MapBlock(EmsCanvas& canvas, uint8_t b, uint8_t pages) {
    uint16_t have = canvas.BlockPage(b);
    if (have == 0) return nullptr;
    if (have < pages) pages = uint8_t(have);
    if (!canvas.AllocBPage(0, pages, 0, b)) return nullptr;
    return canvas.AddrPage(0);
}

void MapSplit() { PntSplit = MapBlock(EmsSplit, 1, 4); }

void MapSfondo() { PntSfondo = MapBlock(Sfondi, NumSfondo, 2); }

void FillSfondo(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // A tile starts with its width and height bytes, and its pixels follow from byte 2. Without a
    // tile, or with a zero size that could not be repeated, the area is filled with colour 0.
    if (!PntSfondo || PntSfondo[0] == 0 || PntSfondo[1] == 0) {
        RectFill(x1, y1, x2, y2, 0);
        return;
    }
    RectFilImg(x1, y1, x2, y2, PntSfondo + 2, PntSfondo[0], PntSfondo[1]);
}

void DrawScheda1() {
    const ClasScheda& s = *PntScheda;
    board::Place pl = board::PlaceBoard(SchX, SchY, s.Larg, s.Alt, FisLarg, FisAlt);
    DrawFrame1(pl.frame_x, pl.frame_y, pl.frame_dx, pl.frame_dy, board::kFramePiece);
    // SchX and SchY go in as the frame's origin and come out as the first cell's corner.
    // DrawPedina reads them, so they must be set before the letters are drawn; to lay the board
    // out afresh, set them back first (0 to centre).
    SchX = pl.cell_x;
    SchY = pl.cell_y;
    DrawPedine1(SchX, SchY);
    for (int cy = s.Alt - 1; cy >= 0; --cy)
        for (int cx = s.Larg - 1; cx >= 0; --cx)
            if (s.BlockLetter(uint8_t(cx), uint8_t(cy), 1) != ' ') DrawPedina(uint8_t(cx), uint8_t(cy), kCellNormal);
}

void RectVoid(int x, int y, int x1, int y1, uint8_t Col, uint8_t Col1) {
    O_Line(int16_t(x), int16_t(y), int16_t(x1), Col);
    O_Line(int16_t(x), int16_t(y1), int16_t(x1), Col1);
    V_Line(int16_t(x), int16_t(y), int16_t(y1), Col);
    V_Line(int16_t(x1), int16_t(y), int16_t(y1), Col1);
}

void DrawFrame1(int x, int y, int dx, int dy, char Offs) {
    board::Piece p = board::Pieces[int(Offs)];
    // These four lines turn the outer place into the innermost outline. The texture fills the
    // inside of it, and the loop then grows the outline by one pixel on each side per pass.
    dx = dx - 2 * p.w + 8;
    x = x + p.w - 5;
    dy = dy - 2 * p.h + 3;
    y = y + p.h - 5;
    const uint8_t* tex = Pnt[pic::kTexture];
    RectFilImg(int16_t(x + 1), int16_t(y + 1), int16_t(x + dx - 1), int16_t(y + dy - 1), tex + 2, tex[0], tex[1]);
    int x2 = x + dx, y2 = y + dy;
    for (int i = 0; i < 9; ++i) {
        RectVoid(x, y, x2, y2, kBevelTopLeft[i], kBevelBottomRight[i]);
        --x;
        --y;
        ++x2;
        ++y2;
    }
}

void DrawPedine1(int x, int y) {
    const ClasScheda& s = *PntScheda;
    for (int cy = 0; cy < s.Alt; ++cy)
        for (int cx = 0; cx < s.Larg; ++cx) {
            int16_t px = int16_t(x + kCell * cx), py = int16_t(y + kCell * cy);
            bool letter = s.BlockLetter(uint8_t(cx), uint8_t(cy), 0) != 0;
            InsImgMask(px, py, Pnt[letter ? pic::kEmpty : pic::kBlack]);
            // A nonzero high byte marks a cell where a word starts; the low byte is the number to
            // draw.
            uint16_t n = s.BlockLetter(uint8_t(cx), uint8_t(cy), 2);
            if (n >> 8) DrawNumber(px, py, uint8_t(n), pic::kDigit);
        }
}

void DrawPedina(uint8_t CellaX, uint8_t CellaY, uint8_t Type) {
    if (CellaX == kNoCell || CellaY == kNoCell) return;
    const ClasScheda& s = *PntScheda;
    // Black cells never change; a current cell that was never pointed (0, 0)
    // may be one.
    if (CellaX >= s.Larg || CellaY >= s.Alt || s.BlockLetter(CellaX, CellaY, 0) == 0) return;
    int16_t px = int16_t(kCell * CellaX + SchX), py = int16_t(kCell * CellaY + SchY);
    // The cell picture covers what was there, so the number and the letter have to be drawn again
    // on top of it.
    InsImgMask(px, py, Pnt[Type == kCellNormal ? kCellNormal : kCellHigh]);
    uint16_t n = s.BlockLetter(CellaX, CellaY, 2);
    if (n >> 8) DrawNumber(px, py, uint8_t(n), Type == kCellNormal ? pic::kDigit : pic::kDigitHigh);
    uint8_t c = uint8_t(s.BlockLetter(CellaX, CellaY, 1));
    // A space or other character leaves the cell empty. For 'c' the picture is 31 + 2 = 33 on a
    // normal cell and 83 + 2 = 85 on a highlighted one.
    if (c >= 'a' && c <= 'z')
        DrawCentred(px, py, Pnt[c - 'a' + (Type == kCellNormal ? pic::kLetter : pic::kLetterHigh)]);
}

// Draws the letter without a cell picture beneath it, so whatever the cell already shows stays
// visible around the letter.
void DrawTypeCar(uint8_t CellaX, uint8_t CellaY, char c) {
    if (c < 'a' || c > 'z' || !IsPicture(pic::kLetterType)) return;
    DrawCentred(int16_t(SchX + kCell * CellaX), int16_t(SchY + kCell * CellaY), Pnt[c - 'a' + pic::kLetterType]);
}
