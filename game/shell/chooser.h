// The crossword chooser: a six-row window onto a list of card names, with its
// arrows, position marker, the player's name and the panel showing the size
// of the card clicked last.
#pragma once

#include <cstdint>

namespace chooser {

constexpr int kRows = 6;          // rows of the list window
constexpr int16_t kListTop = 256; // first pixel row of the window
constexpr int16_t kRowAlt = 20;   // pixel rows of a list row
constexpr int16_t kMarkerMax = 80;

// The list entry under pixel row y of the window showing entries from First
// on, or -1 when y is outside the six rows or the row holds no name.
int ClickEntry(int16_t y, int First, int NumName);
// Offset of the position marker for the list position Pos.
int16_t MarkerOffset(int Pos, int NumName);
bool CanScrollUp(int First);
bool CanScrollDown(int First, int NumName);
// The code a key gives: Enter confirms once a card is selected, Escape
// cancels; 0 for any other key.
int KeyCode(int key, int Selected);

}  // namespace chooser
