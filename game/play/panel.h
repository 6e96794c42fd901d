// The option panel shown during play (keys or current values), the background
// chooser, the framed question box made of the board's letters and the drag of
// a box that is on screen.
#pragma once

#include <cstdint>
#include <string>

// 1: the keys of each option; 0: their current values.
void ShowOpt(char Type);
// Up and Down preview the backgrounds, Enter applies and stores one.
void SelSfondo();
void DrawBox(int x, int y, int dx, int dy, const char* Name);
// Lets the player drag the box drawn at (x, y), dx x dy (each at most 245):
// p1 is a work area of (dx + 10) x (dy + 10) + 2 bytes, p2 holds the screen
// under the box, p3 receives the box. The key that closed it, 0 for a click.
uint8_t MoveImage(int x, int y, int dx, int dy, uint8_t* p1, uint8_t* p2, uint8_t* p3);

namespace panel {

extern const char* const kInsModeText[4];
extern const char* const kViewErrText[3];
extern const char* const kActionText[4];
// Key-column rows of the panel.
extern const char* const kKeyRows[9];
extern const char* const kLabels[9];

// The value printed in row k of the value column and its x from the panel's
// left edge.
struct Value {
    std::string text;
    int16_t x;
};
Value RowValue(int k);

// The background after a key in the chooser (Up previous, Down next,
// wrapping between 1 and 11).
uint8_t NextSfondo(uint8_t num, int key);
constexpr uint8_t kNumSfondi = 11;

// One drag step: the move from old to new limited to 10 pixels per axis.
int16_t LimitStep(int16_t old_pos, int16_t new_pos);

// The three areas MoveImage needs for a dx x dy box, laid out one after the
// other from the start of a buffer: the saved background, the box, the work
// area. The bytes they take.
struct DragAreas {
    uint32_t background, box, work, total;
};
DragAreas Areas(int dx, int dy);

}  // namespace panel
