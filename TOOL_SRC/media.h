// Hot spots: screen rectangles read from a ".hot" text file, each with a
// trigger mode and the command code it reports, optionally narrowed by a mask
// image; and the per-poll hit test that turns the pointer and buttons into
// the code of the first spot that fires.
#pragma once

#include <cstdint>
#include <functional>

struct HOT {
    int16_t x1, y1, x2, y2;     // inclusive rectangle, screen pixels
    int16_t Mouse;              // trigger mode 0-16
    int16_t Code;               // reported when the spot fires
    const uint8_t* ImgMask;     // byte-header mask image, or null
};

extern HOT* HotPnt;        // the current screen's table
extern int16_t NumSpot;    // its entries
extern int16_t MouseOpt;   // mode of the entry examined last
extern int16_t StatePuls;  // held buttons at the last mode 4-9 evaluation

// Reads hot-spot file Name into a new table (allocated with new[], released
// by the caller with delete[]) and returns its entries. 0 and *Pnt untouched
// when the file cannot be opened or does not hold what its count says.
int ReadCfg(const char* Name, HOT** Pnt);
// Attaches Mask to entry Num of HotPnt; nothing for an index outside the table.
void SetHotMask(int Num, const uint8_t* Mask);
// The Code of the first of the Max entries that fires now, or 0.
int CheckHotMouse(const HOT* pnt, int Max);

// The hit test apart from the mouse driver: the position, the two button
// readings it asks for (pressed since the last look, held now) and the state
// it keeps between polls.
struct HotState {
    int16_t MouseOpt = 0;
    int16_t StatePuls = 0;
    int16_t CopyX = -1, CopyY = -1;   // where a mode 10-12 entry last fired
    int16_t CopyCode = -1;            // the mode 13 entry last entered; 0 after leaving
};
struct HotInput {
    int16_t x, y;
    std::function<int()> Clicks;   // as MouseClicks
    std::function<int()> Held;     // as MouseButtons
};
// True when an entry fired; its Code goes to `code`.
bool HotTest(const HOT* pnt, int Max, const HotInput& in, HotState& st, int& code);
