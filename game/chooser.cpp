// The crossword chooser.
#include "chooser.h"

namespace chooser {

// Rows count down from First, so with First 10 a click on the third row gives entry 12, or -1 if
// the list is shorter.
int ClickEntry(int16_t y, int First, int NumName) {
    if (y < kListTop || y >= kListTop + kRows * kRowAlt) return -1;
    int k = First + (y - kListTop) / kRowAlt;
    return k < NumName ? k : -1;
}

// Integer division rounds down: entry 3 of 10 gives three tenths of kMarkerMax.
int16_t MarkerOffset(int Pos, int NumName) {
    if (NumName <= 0) return 0;
    int off = Pos * kMarkerMax / NumName;
    return int16_t(off > kMarkerMax ? kMarkerMax : off);
}

bool CanScrollUp(int First) { return First > 0; }

bool CanScrollDown(int First, int NumName) { return First + kRows < NumName; }

int KeyCode(int key, int Selected) {
    if (key == 13) return Selected >= 0 ? 4 : 0;
    if (key == 27) return 5;
    return 0;
}

}  // namespace chooser
