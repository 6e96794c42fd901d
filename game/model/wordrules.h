// The rules that change the entered letters of the card being played: typing
// a word under the four entry modes, a help filling a word, deleting a word
// with or without its crossing words, correcting one letter, and the test for
// a solved card. They reach the board, the message boxes, the question box,
// the pause, the keys and the tick counter through RulesUi, so that they run
// without a display.
#pragma once

#include <cstdint>

// What the rules ask of the play screen.
class RulesUi {
public:
    virtual ~RulesUi() = default;
    // Redraws one cell in state 111 (normal) or 112 (highlighted).
    virtual void DrawPedina(uint8_t CellaX, uint8_t CellaY, uint8_t Type) = 0;
    // Draws the typing-letter picture of c centred in the cell.
    virtual void DrawTypeCar(uint8_t CellaX, uint8_t CellaY, char c) = 0;
    // Shows message picture k (of ".\gfx\msg.mff") at (mx, 50) over the box
    // background, waits for a key and returns it. With a word (message 1),
    // pending keys are discarded first and the word is printed on the box.
    virtual int MessageBox(uint8_t k, int mx, const char* word) = 0;
    // Draws the question box (DrawBox) with its text, lets the player drag it
    // (MoveImage) and returns the key that closed it, 0 for a mouse click.
    virtual int AskBox(int x, int y, int dx, int dy, const char* text) = 0;
    virtual void Pause(unsigned ms) = 0;
    virtual bool KeyWaiting() = 0;
    // One key: a plain key is its code, an extended key 1000 + its scan code.
    virtual int ReadKey() = 0;
    // The tick counter ClockTicks of the play screen, and its reset.
    virtual uint16_t Ticks() = 0;
    virtual void ResetTicks() = 0;
};

// The seam in use; until the play screen sets its own, one that draws nothing,
// reads the keyboard and counts the machine's ticks.
void SetRulesUi(RulesUi* ui);
RulesUi& GetRulesUi();

// Cell states of DrawPedina.
constexpr uint8_t kCellNormal = 111;
constexpr uint8_t kCellHigh = 112;

// Helps left in the current game; 255 = unlimited.
extern uint8_t NumHelpTemp;
// Scratch strings of the play screen.
extern char Str1[100];
extern char Str2[100];
extern char Str3[100];

// The rules act on the card at PntScheda, with the start cell of a word in the
// given direction (0 horizontal, 1 vertical).
void InsertWord(uint8_t CellaX, uint8_t CellaY, uint8_t Type);
uint8_t InsWord(int x, int y, uint8_t Type);
void DeleteWord(int x, int y, uint8_t Type, uint8_t All);
void DeleteAllW(int x, int y, uint8_t Type);
uint8_t CheckFinish();

// A help as the editing loop gives it: refused when no help is left; when
// InsWord writes the word, one help is used up (never when unlimited).
uint8_t UsaHelp(int x, int y, uint8_t Type);
// The single-letter correction of the middle mouse button on a cell; 1 when
// the cell took a new letter.
uint8_t CorreggiLettera(uint8_t CellaX, uint8_t CellaY);
// Whether a cell's crossing word (in direction 1 - Type) exists and is
// complete, which locks the cell.
uint8_t IsLocked(uint8_t x, uint8_t y, uint8_t Type);
