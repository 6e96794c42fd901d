// The options screen: the working copies of five game settings edited over
// the picture option.pcx, its seven-segment help counter, and the name prompt
// that saves and loads named option files.
#pragma once

#include <cstdint>

#include "game/model/settings.h"

extern int16_t NumIns;     // working word-entry mode, 0-3
extern int16_t NumHlp;     // working error display, 0-2
extern int16_t HelpNum;    // working help count, 0-99; 100 = unlimited
extern uint8_t* PntMini;   // pixels under the solution-view mark; first byte nonzero while shown
extern uint8_t* PntExact;  // the same for the exactness-check mark

// Segments of the eleven counter glyphs (0-9, 10 a dash): top, middle,
// bottom, upper left, upper right, lower left, lower right; 1 = lit.
extern const uint8_t cifre[11][7];

// Draws counter glyph Num (0-10) with its top-left corner at (x, y).
void DrawNum(int x, int y, unsigned char Num);
// Asks for a name and saves the working values to it (Save nonzero, result
// 1) or loads it (Save 0, the result of OpenOpt).
uint8_t OpenSave(uint8_t Save);

namespace optscr {

constexpr int16_t kUnlimited = 100;   // HelpNum of unlimited helps
constexpr int kNameLen = 8;           // letters of an option file's name

// Help count from NumHelp and back: 255 is unlimited.
int16_t FromNumHelp(uint8_t n);
uint8_t ToNumHelp(int16_t h);
// The plus and minus buttons: 99 and unlimited wrap to 0, 0 and unlimited
// to 99.
int16_t HelpPlus(int16_t h);
int16_t HelpMinus(int16_t h);
// The two glyphs the counter shows: tens and units, or two dashes.
struct Digits {
    uint8_t tens, units;
};
Digits HelpDigits(int16_t h);
// The code a key gives: Enter presses the highlighted button, Up and Down
// highlight the previous and the next, Page Up and Page Down act as the plus
// and minus buttons. 0 for any other key.
int KeyCode(int key, int8_t Highlight);
// The working values as the confirm button and the named save store them.
OptValues Working(int16_t Ins, int16_t Hlp, int16_t Help, bool Mini, bool Exact, uint8_t Sfondo);

}  // namespace optscr
