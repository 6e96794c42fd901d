// The card in miniature, one character per cell, in a box the player can drag:
// the summary with the solution or with the entered letters, and the two error
// views that mark wrong words or wrong letters.
#pragma once

#include <cstdint>
#include <vector>

// Type 0: the solution; 1: the entered letters.
void ShowSchedino(int x, int y, uint8_t Type);
// Complete words that differ from their solution.
void ShowErr1(int x, int y);
// Entered letters that differ from the solution.
void ShowErr2(int x, int y);

namespace errview {

// Colours of the miniature.
constexpr uint8_t kFill = 29;
constexpr uint8_t kInner = 1;
constexpr uint8_t kOuter = 39;
constexpr uint8_t kBlackCell = 0;
constexpr uint8_t kEmptyCell = 108;
constexpr uint8_t kGood = 161;
constexpr uint8_t kWrong = 224;

struct Box {
    int16_t x, y, w, h;
};
// The box for a card of larg x alt cells with glyphs of c x r pixels, at the
// preferred corner (x, y), moved left or up to end at the screen edge.
Box Place(int x, int y, uint8_t larg, uint8_t alt, uint8_t c, uint8_t r, int16_t fis_larg, int16_t fis_alt);

// What one cell of a miniature shows: a square of a colour, or a character in
// a colour.
struct Mark {
    char ch;          // 0 for a square
    uint8_t col;
};
// The cells of a view for the card at PntScheda, row by row; view 0 the
// solution, 1 the entered letters, 2 the wrong letters, 3 the wrong words.
std::vector<Mark> Cells(int view);

}  // namespace errview
