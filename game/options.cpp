// The options screen.
#include "options.h"

#include "scrkit.h"

// Converts help counts, key presses and the current choices into the values the screen works with
// and stores. A help count runs from 0 to 99; a count outside that range is stored as the
// unlimited marker and gives the digit pair 10, 10, the index of the last row of cifre.
int16_t NumIns = 0;
int16_t NumHlp = 0;
int16_t HelpNum = 0;
uint8_t* PntMini = nullptr;
uint8_t* PntExact = nullptr;

const uint8_t cifre[11][7] = {
    {1, 0, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 0, 1}, {1, 1, 1, 0, 1, 1, 0}, {1, 1, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 1, 0, 1}, {1, 1, 1, 1, 0, 0, 1}, {1, 1, 1, 1, 0, 1, 1}, {1, 0, 0, 0, 1, 0, 1},
    {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 0, 1}, {0, 1, 0, 0, 0, 0, 0},
};

namespace optscr {

int16_t FromNumHelp(uint8_t n) { return n <= 99 ? int16_t(n) : kUnlimited; }

uint8_t ToNumHelp(int16_t h) { return h >= 0 && h <= 99 ? uint8_t(h) : kUnlimitedHelps; }

int16_t HelpPlus(int16_t h) { return h < 99 ? int16_t(h + 1) : int16_t(0); }

// Zero steps down to 99, the mirror of HelpPlus, so the two go round the same range.
int16_t HelpMinus(int16_t h) { return h > 0 ? int16_t(h - 1) : int16_t(99); }

Digits HelpDigits(int16_t h) {
    if (h < 0 || h > 99) return Digits{10, 10};
    return Digits{uint8_t(h / 10), uint8_t(h % 10)};
}

int KeyCode(int key, int8_t Highlight) {
    switch (key) {
    // A negative highlight means no button is chosen, so Enter gives 0; highlight 2 gives 7.
    case 13: return Highlight >= 0 ? Highlight + 5 : 0;
    case 1072: return PrevButton(Highlight) + 1;
    case 1080: return NextButton(Highlight) + 1;
    case 1073: return 21;
    case 1081: return 22;
    default: return 0;
    }
}

OptValues Working(int16_t Ins, int16_t Hlp, int16_t Help, bool Mini, bool Exact, uint8_t Sfondo) {
    return OptValues{uint8_t(Mini ? 1 : 0), ToNumHelp(Help), uint8_t(Ins), uint8_t(Hlp), uint8_t(Exact ? 1 : 0),
                     Sfondo};
}

}  // namespace optscr
