// The definitions of the play screen: the panel of 81 lines at the top or the
// bottom of the screen with the number and both definitions of the pointed
// word, the pop-up beside the cell, and the dialog that asks for the direction
// of a cell that starts two words.
#pragma once

#include <cstdint>
#include <string>

// 1 puts the panel on screen where SplitOn says, 0 takes it off.
void ShowSplit(uint8_t View);
// Writes the cell's number and definitions into the panel on screen.
void SplitDesc(uint8_t CellaX, uint8_t CellaY);
// 1 opens the pop-up of the current cell beside the cell last pointed, 0
// closes it.
void ViewPopUp(uint8_t View);
// 0 horizontal, 1 vertical.
uint8_t OrizVert();

namespace defview {

constexpr int kPopW = 300;
constexpr int kPopH = 100;
constexpr int kPopLine = 34;   // characters per pop-up line, two lines

struct Pos {
    int16_t x, y;
};
// The pop-up's top-left corner for the cell (cx, cy): beside it, or to its
// left and above it near the right and bottom edges.
Pos PopUpPos(int16_t schx, int16_t schy, uint8_t cx, uint8_t cy, int16_t fis_larg, int16_t fis_alt);
// Line `line` (0 or 1) of a definition in the pop-up.
std::string PopUpLine(const char* def, int line);
// How many leading characters of a definition printed from x stay within
// x_end (inclusive), given each character's width.
template <class Width>
size_t Fitting(const char* s, int x, int x_end, Width width) {
    size_t n = 0;
    for (; s[n]; ++n) {
        int w = width(uint8_t(s[n]));
        if (x + w - 1 > x_end) break;
        x += w;
    }
    return n;
}

}  // namespace defview
