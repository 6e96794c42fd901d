// Pieces shared by the player chooser, the options screen, the crossword
// chooser and the credits: key reading, the one-line name fields, the cycling
// of a highlighted button, safe access to hot-spot entries, the closing wipes
// and the software pointer these screens draw with its hot point offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "media.h"

// One key: a plain key is its code, an extended key 1000 + its scan code.
int ReadKey();
// Drops one waiting key, if any (both bytes of an extended key).
void DropKey();

// A name field holding lower-case letters only; Backspace removes the last
// one, Enter ends the entry, every other key is ignored.
enum class NameKey { Ignored, Added, Removed, Done };
NameKey EditName(char* name, size_t Max, int key);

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

// The box that says a save failed, on whatever screen asked for the save: the
// file and the reason (from the last failure of the safe writer), what the
// player can do now (Hint), until a key or a click. Drawn in the colours of
// the palette on show, and taken away again.
namespace savebox {
extern const char* const kTitle;
extern const char* const kPressKey;
// What the player can do now, by the screen that saved.
extern const char* const kCard;          // leaving a card
extern const char* const kOptions;       // the options screen's confirm
extern const char* const kNamedOptions;  // a named option file
extern const char* const kBackground;    // the background chosen during play
extern const char* const kNewPlayer;     // a new player's folder and "desc.txt"
// Every reason Reason gives.
extern const char* const kReasons[6];
// The reason of an errno value, in the game's words.
const char* Reason(int err);
// The line that names the file and the reason.
std::string Detail(const std::string& file, int err);
}  // namespace savebox
void SaveFailed(const char* Hint);
