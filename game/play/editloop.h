// The editing loop of the play screen: it follows the pointer over the board,
// draws its own pointer, turns keys and clicks into the word operations, the
// definitions views, the error views, the option panel and the background
// chooser, and at the end asks whether to save the card's progress.
#pragma once

#include <cstdint>

#include "game/play/playstate.h"

// Results of WhatCella.
enum CellCode : uint8_t {
    kCellNew = 0,          // a letter cell other than the last one; it becomes current
    kCellSame = 1,         // the letter cell pointed at the last move
    kCellBlack = 2,
    kCellUnderPanel = 4,   // a cell the definitions panel covers
    kCellOutside = 5,      // not on the board
};

// Event codes of one pass of the loop, besides key codes.
enum Event : int {
    kEvMove = 0xF000,
    kEvLeft = 0xF001,
    kEvRight = 0xF002,
    kEvMiddle = 0xF003,
};

void EditScheda1();
uint8_t WhatCella(int x, int y);

// The loop's decisions apart from the screen.
namespace editlogic {

// The event of one poll: a button (exactly one) overrides a move, a move
// overrides a key (0 = none); 0 when nothing happened.
int Event(int key, bool moved, int clicks);
// The part of a pointer picture of w x h drawn at (x, y) on a screen of
// res_x x res_y.
struct Size {
    int16_t w, h;
};
Size PointerClip(int16_t x, int16_t y, uint8_t w, uint8_t h, int16_t res_x, int16_t res_y);
// The panel position after F2: hidden, top, bottom, hidden.
uint8_t NextSplit(uint8_t split);
// The direction of a word started at a cell with BlockLetter value n: 0
// horizontal, 1 vertical, 2 both (ask).
uint8_t Direction(uint16_t n);

}  // namespace editlogic
