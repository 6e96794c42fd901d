// The boxes drawn over the board: the message boxes of EmsVarie, the framed
// question box made of the board's letters, and the drag of a box that is on
// screen.
#pragma once

#include <cstdint>

// Message picture k of EmsVarie shown at (mx, 50) on the box background at
// (200, 200); with Word, the word is printed in the slot of message 1. With
// Flush, pending keys are discarded first. The key that closed it (an
// extended key as 1000 + its scan code).
int ShowMessage(uint8_t k, int mx, const char* Word, bool Flush);

void DrawBox(int x, int y, int dx, int dy, const char* Name);
// Lets the player drag the box drawn at (x, y), dx x dy (each at most 245):
// p1 is a work area of (dx + 10) x (dy + 10) + 2 bytes, p2 holds the screen
// under the box, p3 receives the box. The key that closed it, 0 for a click.
uint8_t MoveImage(int x, int y, int dx, int dy, uint8_t* p1, uint8_t* p2, uint8_t* p3);

namespace boxes {

// One drag step: the move from old to new limited to 10 pixels per axis.
int16_t LimitStep(int16_t old_pos, int16_t new_pos);

// A box dragged by the pointer's motion: the box moves as much as the pointer
// did since the drag began, from where the box stood (not to the pointer),
// at most 10 pixels per pass and within [lo, hi] on each axis. At an edge the
// drag takes hold again, so that the motion back moves the box at once.
struct Drag {
    int16_t box_x, box_y;        // where the box is drawn
    int16_t from_x, from_y;      // the box's place when the pointer was at ptr
    int16_t ptr_x, ptr_y;
    int16_t lo_x, hi_x, lo_y, hi_y;
};
Drag StartDrag(int16_t box_x, int16_t box_y, int16_t ptr_x, int16_t ptr_y, int16_t dx, int16_t dy,
               int16_t res_x, int16_t res_y);
// The box's place after the pointer has moved to (ptr_x, ptr_y).
void DragTo(Drag& d, int16_t ptr_x, int16_t ptr_y);

// The three areas MoveImage needs for a dx x dy box, laid out one after the
// other from the start of a buffer: the saved background, the box, the work
// area. The bytes they take.
struct DragAreas {
    uint32_t background, box, work, total;
};
DragAreas Areas(int dx, int dy);

}  // namespace boxes
