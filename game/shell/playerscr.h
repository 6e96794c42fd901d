// The player chooser: the list of the player directories with its scrolling
// and selection, the four buttons, the field in which a new player's name is
// typed, and the choice it leaves in FilePlayer.
#pragma once

#include <cstdint>

// Draws up to 7 names of the list Name (9-byte slots) from entry Num of Max,
// using Buf (5 004 bytes) as work area; the rows drawn.
uint8_t DrawPl(uint8_t Num, uint8_t Max, const char* Name, uint8_t* Buf);
// Lets the user type a new name, left in FilePlayer, using Buf (6 304 bytes)
// as work area; 1 when no player directory has that name, 0 when one has.
uint8_t InsNewPlayer(uint8_t* Buf);

namespace plchoose {

constexpr int kRows = 7;              // rows of the visible list
constexpr uint8_t kMaxPlayers = 100;  // players offered
constexpr int kSlot = 9;              // bytes of a name in the list
constexpr int kNameLen = 7;           // letters of a new name
constexpr int kListOffset = 28000;    // the name list in TmpBuf

// The screen's state apart from its pixels.
struct List {
    uint8_t NumPlayer = 0;
    uint8_t CntPlayer = 0;    // first visible row
    uint8_t WhatPLayer = 0;   // selected player, from 1; 0 = none
    int8_t MenuOpt = -1;      // highlighted button 0-3; -1 = none
};

// The code a key gives: Enter presses the highlighted button, Up and Down
// highlight the previous and the next, Page Up and Page Down scroll, the
// digits 1-7 select a visible row, Home and End show the list's first and
// last rows (codes 11 and 12). 0 for any other key.
int KeyCode(int key, int8_t MenuOpt);
constexpr int kCodeTop = 11, kCodeBottom = 12;
// Rows DrawPl draws from entry Num of Max.
uint8_t RowsShown(uint8_t Num, uint8_t Max);
// Scrolling by one row; false when the list stays where it is.
bool ScrollUp(List& l);
bool ScrollDown(List& l);
// Scrolling to show the rows from First on (held within the list), as Home,
// End and the wheel do; false when the list stays where it is.
bool ScrollTo(List& l, int First);
// The list entry that the row code 25-31 selects, or -1 when the row is
// empty or the code is not a row code.
int RowEntry(const List& l, int code);

}  // namespace plchoose
