// The mouse: driver calls through INT 33h by polling, the program's own
// pointer position moved by raw motion counts and clamped to a range, button
// latches, and the software pointer drawn with the masked blit over a saved
// background. The globals are shared with the screens that draw their own
// pointer.
#pragma once

#include <cstdint>

extern int16_t MOUSE;                        // 1 when a driver answered the reset
extern int16_t MouseX, MouseY;               // the pointer position, kept by the program
extern int16_t OldMX, OldMY;                 // where it was last drawn
extern int16_t MMinx, MMaxx, MMiny, MMaxy;   // inclusive clamping range
extern uint8_t StateL, StateM, StateR;       // press latches of the buttons
extern int16_t MouseVis;                     // nonzero while the pointer is drawn
extern uint8_t MouseImg[122];                // the default arrow, byte-header image
extern uint8_t MouseFnd[182];                // the default background buffer
extern uint8_t* MPtr;                        // the pointer image
extern uint8_t* MSfnd;                       // its background; first byte 0 = empty

// Result bits of the button functions.
constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;

int MouseCheck();
void MouseCursor(int toggle);
int MouseButtons();
int MouseClicks();
// The wheel's notches turned since the last call: + towards the user.
int MouseWheel();
int MouseClick();
void SetRange(int xmin, int xmax, int ymin, int ymax);
void MouseAdj();
void MouseRefresh();
void RemoveMouse();
void ViewMouse();
void MouseBuf(uint8_t* Cur, uint8_t* Sfondo);
void MouseView(int Tag);
