// The title screen, the main menu with its six items and animated
// decorations, the exit dialog, and the waits that turn keys and clicks into
// codes.
#pragma once

#include <cstdint>

#include "game/common/keys.h"

// Places of the six items (index 0..5 = choice 1..6) and of the decorations
// left and right of the current one.
extern const int16_t MenuX[6];
extern const int16_t MenuY[6];
extern const int16_t LegoLX[6];
extern const int16_t LegoRX[6];

// The title screen; the input code that ended it.
uint16_t DrawLogo();
// The main menu, faded in over both pages.
void DrawMainScr();
// Runs the menu with item Scelta current; the choice 1..6 (Escape gives 6).
uint8_t ScegliOpzione(uint8_t Scelta);
// Restores the background of a decoration place and, when View is non-zero,
// draws piece LegoNum there.
void ViewLego(uint8_t LegoNum, int16_t x, int16_t y, uint8_t View);
// Waits for a key or a click.
uint16_t WaitInp();
// Animates the decorations of item Scelta and turns mouse gestures into Up,
// Down and Enter; with Wait 0 it returns 0 when nothing happened.
uint16_t WaitCom(uint8_t Wait, uint8_t Scelta);
// The exit dialog: 1 leave, 0 stay.
uint8_t WantExit();
// The menu's choice logic apart from the screen.
namespace menulogic {
// The next (Dir > 0) or previous enabled item from Scelta, wrapping; Scelta
// itself when no other item is enabled.
uint8_t Step(uint8_t Scelta, int Dir, const uint8_t Enab[6]);
// The code of a pointer movement from the reference y: Down past 40 pixels
// below, Up past 40 above, else 0.
uint16_t Gesture(int16_t y, int16_t RefY);
// The exit dialog's answer after a key; Done tells whether it ends.
uint8_t ExitKey(uint16_t key, uint8_t answer, bool& Done);
}  // namespace menulogic
