// The board of the play screen: its pictures in RAM, the background tile,
// the board with its bevelled frame and its cells, and the message boxes
// drawn over it.
#pragma once

#include <cstdint>

#include "TOOL_SRC/multif.h"

// Board pictures of ".\gfx\image.mff" (in TmpBuf1) and frame pieces of
// ".\gfx\gadgets.mff" (in TmpBuf), by member order.
constexpr int kNumPnt = 117;
constexpr int kNumPnt1 = 18;
extern uint8_t* Pnt[kNumPnt];
extern uint8_t* Pnt1[kNumPnt1];
extern MultiFile MffImg;

// Indices of the board pictures.
namespace pic {
constexpr int kBlack = 1;          // black cell of the first drawing
constexpr int kEmpty = 2;          // empty letter cell of the first drawing
constexpr int kDigit = 3;          // 3-12: digits on a normal cell
constexpr int kDigitHigh = 13;     // 13-22: digits on a highlighted cell
constexpr int kLetter = 31;        // 31-56: letters on a normal cell
constexpr int kLetterType = 57;    // 57-82: letters while a word is typed
constexpr int kLetterHigh = 83;    // 83-108: letters on a highlighted cell
constexpr int kPalette = 109;
constexpr int kTexture = 110;
constexpr int kPtrInsert = 113;
constexpr int kPtrDelete = 114;
constexpr int kPtrHelp = 115;
constexpr int kPtrSave = 116;
}  // namespace pic

constexpr int kCell = 37;          // a board cell, square, in pixels
constexpr uint8_t kNoCell = 255;

// Screen position of the top-left pixel of cell (0, 0).
extern int16_t SchX, SchY;
// The background tile in EMS, and the EMS scratch buffer of 64 KB (block 1 of
// EmsSplit, physical page 0) through which screen areas are copied.
extern uint8_t* PntSfondo;
extern uint8_t* PntSplit;

// Bevel colours of the board frame and of the background chooser, innermost
// outline first.
extern const uint8_t kBevelTopLeft[9];
extern const uint8_t kBevelBottomRight[9];

void DrawScheda1();
void RectVoid(int x, int y, int x1, int y1, uint8_t Col, uint8_t Col1);
void DrawFrame1(int x, int y, int dx, int dy, char Offs);
void DrawPedine1(int x, int y);
void DrawPedina(uint8_t CellaX, uint8_t CellaY, uint8_t Type);
// The typing-letter picture of c centred in a cell.
void DrawTypeCar(uint8_t CellaX, uint8_t CellaY, char c);

// Maps `pages` pages of block b of a canvas from physical page 0 and gives the
// address of page 0; a block shorter than that is mapped whole.
class EmsCanvas;
uint8_t* MapBlock(EmsCanvas& canvas, uint8_t b, uint8_t pages);
// Maps block 1 of EmsSplit again and points PntSplit at it.
void MapSplit();
// Maps background NumSfondo and points PntSfondo at its tile.
void MapSfondo();
// Covers the rectangle with the background tile.
void FillSfondo(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// The geometry of the board, apart from the screen: the frame pieces' sizes
// as loaded, where the frame goes and where the cells start.
namespace board {

struct Piece {
    uint8_t w = 0, h = 0;
};
// Sizes of the frame pieces, taken when gadgets.mff is loaded: the pictures
// stay in TmpBuf, which the picture viewer reuses during play.
extern Piece Pieces[kNumPnt1];
// The frame piece index that gives the bevel its place.
constexpr int kFramePiece = 8;

struct Place {
    int16_t frame_x, frame_y, frame_dx, frame_dy;   // DrawFrame1 arguments
    int16_t cell_x, cell_y;                         // cell (0, 0)
};
// Where DrawScheda1 puts a board of larg x alt cells, from a cell origin of
// (schx, schy) (0 = centred on the screen of fis_larg x fis_alt).
Place PlaceBoard(int16_t schx, int16_t schy, uint8_t larg, uint8_t alt, int16_t fis_larg, int16_t fis_alt);
// The outermost outline of the bevel DrawFrame1 draws, inclusive.
struct Rect {
    int16_t x1, y1, x2, y2;
};
Rect FrameOutline(int16_t x, int16_t y, int16_t dx, int16_t dy, Piece p);
// The top-left pixel of picture w x h centred in the cell at (px, py).
inline int16_t Centre(int16_t p, uint8_t size) { return int16_t(p + (kCell - size) / 2); }

}  // namespace board
