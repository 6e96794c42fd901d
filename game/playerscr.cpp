// The player chooser.
#include "playerscr.h"

namespace plchoose {

// Codes 1 to 4 stand for options 0 to 3: from option 2, Up (1072) gives 2 and Down (1080) gives 4,
// with wrapping at both ends. Digits 1 to 7 give 25 to 31, which RowEntry turns back into list
// rows.
int KeyCode(int key, int8_t MenuOpt) {
    switch (key) {
    case 13: return MenuOpt >= 0 ? 7 + MenuOpt : 0;
    case 1072: return MenuOpt <= 0 ? 4 : MenuOpt;
    case 1080: return MenuOpt < 0 || MenuOpt >= 3 ? 1 : MenuOpt + 2;
    case 1073: return 5;
    case 1081: return 6;
    default: return key >= '1' && key <= '7' ? 25 + (key - '1') : 0;
    }
}

uint8_t RowsShown(uint8_t Num, uint8_t Max) {
    if (Num >= Max) return 0;
    return Max - Num < kRows ? uint8_t(Max - Num) : uint8_t(kRows);
}

bool ScrollUp(List& l) {
    if (l.CntPlayer == 0) return false;
    l.CntPlayer--;
    return true;
}

bool ScrollDown(List& l) {
    if (l.CntPlayer + kRows >= l.NumPlayer) return false;
    l.CntPlayer++;
    return true;
}

int RowEntry(const List& l, int code) {
    // With CntPlayer at 5, code 27 means entry 7; -1 covers foreign codes and empty rows.
    if (code < 25 || code >= 25 + kRows) return -1;
    int k = code - 25 + l.CntPlayer;
    return k < l.NumPlayer ? k : -1;
}

}  // namespace plchoose
