// Stand-ins for the screens that are not built yet: each does the least its
// callers rely on and returns at once.
#include <cstring>

#include "assets.h"
#include "player.h"
#include "screens.h"

void ScegliPlayer() { FilePlayer[0] = 0; }

char* NuovaScheda(char**, int16_t) {
    TmpBuf2[0] = 0;
    return reinterpret_cast<char*>(TmpBuf2);
}

void MakeScheda() {}

void Opzioni() {}

void Credits() {}
