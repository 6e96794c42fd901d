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

// The list's own keys: Up and Down move the selection by one row, Page Up and
// Page Down by a window, Home and End to the first and the last card; with
// nothing selected, any of them selects the first card (End the last). The
// new selection, or Selected itself for any other key.
int MoveSelection(int Selected, int key, int NumName);
bool IsListKey(int key);
// The first visible row that brings Selected into the window (First when it
// is there already).
int Follow(int First, int Selected, int NumName);
// The first visible row after the wheel turned by Notches (+ down).
int WheelFirst(int First, int Notches, int NumName);

// The order of the list: easy cards first, then by their number, then by
// name. The level is the first word of the card's description ("Facile",
// "Media", "Difficile"), else its name's beginning ("facile", "medio",
// "diffic"); a card that says neither comes last. The number is the one the
// name ends with.
int Level(const char* Descr, const char* Name);
int Number(const char* Name);
struct CardKey {
    int level;
    int number;
    const char* name;
};
bool Before(const CardKey& a, const CardKey& b);

}  // namespace chooser
