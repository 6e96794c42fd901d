// The credits.
#include "credits.h"

const char* const TestoCred[kCredLines] = {
    "questo programma e'", "stato pensato e", "realizzato da", "ombrelai", "",
    "membro del gruppo",   "the quorvels",    "",              "",         "",
};

namespace credits {

int Random::Next(int n) {
    state = state * 22695477u + 1u;
    int r = int((state >> 16) & 0x7FFF);
    return n > 0 ? r % n : 0;
}

}  // namespace credits
