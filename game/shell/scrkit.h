// Pieces shared by the player chooser, the options screen, the crossword
// chooser and the credits: the one-line name fields, the cycling of a
// highlighted button, safe access to hot-spot entries, the closing wipes and
// the software pointer these screens draw with its hot point offset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "TOOL_SRC/media.h"
#include "game/common/keys.h"

// A name field holding lower-case letters only; Backspace removes the last
// one, Enter ends the entry, every other key is ignored.
enum class NameKey { Ignored, Added, Removed, Done };
NameKey EditName(char* name, size_t Max, int key);

// The frame of a name field from (x1, y1) to (x2, y2): the top and left edges
// in Light, then the bottom and right ones in Dark.
void FieldFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t Light, uint8_t Dark);

// The buttons of a four-button column, for the Up and Down keys: -1 = none.
int8_t PrevButton(int8_t h);
int8_t NextButton(int8_t h);

// Entry n of the current hot-spot table, or null when the table lacks it.
const HOT* Spot(int n);

// Closes the screen with black lines from the top and bottom edges towards
// the middle (Rows) or from the left and right edges (Columns), pausing `ms`
// after each pair (no pause for 0).
void WipeRows(unsigned ms);
void WipeColumns(unsigned ms);

// Opens a screen: the wipe that closes the one before (no pause in a fast
// start), then the picture Pcx drawn while the palette is black, also on the
// off-screen page when Keep (a clean copy of the background), and faded in.
void OpenScreen(void (*Wipe)(unsigned), const char* Pcx, bool Keep);

class SoftPointer;
// One look at a screen's input: the pointer follows the mouse; the code of
// the hot spot clicked, else 0 with the key typed in Key (left alone when
// none). Up and Down, which move the highlight, park the pointer at (x, y).
int PollInput(SoftPointer& Ptr, int16_t x, int16_t y, int& Key);

// Makes the hot-spot table of File the current one (HotPnt, NumSpot).
void LoadHotSpots(const char* File);

// Ends a screen's input: drops the key and the click left over from it and
// frees its hot-spot table.
void CloseInput();

// Reads the members of the archive File selected in Load into the area of
// Dim bytes at Area, and puts the first n of them into Img (member k at
// Img[k - 1]); a member shorter than the picture its header describes is
// left out (null). The number of members read; 0 when none could be.
int LoadImages(const char* File, uint8_t* Area, uint32_t Dim, const char* Load, const uint8_t** Img, int n);

// Bytes a byte-header image of img's size takes (0 for no image).
size_t ImgRoom(const uint8_t* img);

// Hands out consecutive pieces of a buffer; null once a piece does not fit.
class Carve {
public:
    Carve(uint8_t* p, size_t n) : p(p), left(n) {}
    uint8_t* Take(size_t n);
    uint8_t* Rest() const { return p; }
    size_t Left() const { return left; }

private:
    uint8_t* p;
    size_t left;
};

// Copies the w x h rectangle at (x, y) to (x, ty), through Buf of Room bytes
// in strips of rows: the way between the visible and the off-screen page.
void CopyRect(int16_t x, int16_t y, int16_t w, int16_t h, int16_t ty, uint8_t* Buf, size_t Room);

// A pointer drawn by the screen itself: the picture is drawn with its hot
// point (dx, dy) under (MouseX, MouseY), over a saved background whose first
// byte is 0 while nothing is drawn.
class SoftPointer {
public:
    // Without a picture or a background buffer nothing is drawn.
    SoftPointer(const uint8_t* Img, uint8_t* Save, int16_t dx, int16_t dy);
    bool Shown() const { return Save && Save[0] != 0; }
    // Erases it where it was drawn; true when it was shown.
    bool Erase();
    // Draws it at the current position.
    void Draw();
    // Follows the mouse: redraws it when the position changed.
    void Follow();
    // Hides it and puts the position at (x, y) without drawing; it comes
    // back when the mouse moves.
    void Park(int16_t x, int16_t y);
    // Bytes its background needs.
    size_t Room() const;

private:
    const uint8_t* Img;
    uint8_t* Save;
    int16_t dx, dy;
    int16_t px = 0, py = 0;   // where the background was saved
};
