// The game settings and the option file.
#include "game/model/settings.h"

#include <cstdio>
#include <string>

#include "game/model/safewrite.h"
#include "platform/dos.h"

// Keeps the settings in force in six one-byte globals that mirror the option file byte for byte.
// OpenOpt checks what it read with InRange and stores it through kSettings, while SaveOpt writes a
// copy taken by CurrentOpt, or the caller's values, through safewrite.
uint8_t HelpEnab = 0;
uint8_t NumHelp = 0;
uint8_t InsMode = 0;
uint8_t ViewErr = 0;
uint8_t MustBeGood = 0;
uint8_t NumSfondo = 5;

namespace {

// The order must match the file bytes, OptValues and the cases of InRange, which all share one
// index.
uint8_t* const kSettings[6] = {&HelpEnab, &NumHelp, &InsMode, &ViewErr, &MustBeGood, &NumSfondo};

// Whether byte i of an option file holds a value the game can use.
bool InRange(int i, uint8_t v) {
    switch (i) {
    // So 99 and 255 pass, while 100 to 254 are refused.
    case 1: return v <= 99 || v == kUnlimitedHelps;
    case 2: return v <= 3;
    case 3: return v <= 2;
    case 5: return v <= 11;
    default: return true;
    }
}

}  // namespace

void DefOpt() {
    HelpEnab = 0;
    NumHelp = 0;
    InsMode = 0;
    ViewErr = 0;
    MustBeGood = 0;
    NumSfondo = 5;
}

OptValues CurrentOpt() { return OptValues{HelpEnab, NumHelp, InsMode, ViewErr, MustBeGood, NumSfondo}; }

bool ValidOpt(const OptValues& v) {
    const uint8_t b[6] = {v.HelpEnab, v.NumHelp, v.InsMode, v.ViewErr, v.MustBeGood, v.NumSfondo};
    for (int i = 0; i < 6; i++)
        if (!InRange(i, b[i])) return false;
    return true;
}

uint8_t OpenOpt(const char* Name) {
    FILE* f = dos::fopen(Name, "rb");
    if (!f) return 0;
    uint8_t b[6];
    size_t got = std::fread(b, 1, sizeof b, f);
    std::fclose(f);
    // All bytes are checked before one is stored. A file holding just 1, 10, 2 sets the first
    // three settings and returns 0.
    for (size_t i = 0; i < got; i++)
        if (!InRange(int(i), b[i])) return 0;
    for (size_t i = 0; i < got; i++) *kSettings[i] = b[i];
    return got == sizeof b;
}

uint8_t SaveOpt(const char* Name) { return SaveOpt(Name, CurrentOpt()); }

uint8_t SaveOpt(const char* Name, const OptValues& v) {
    const uint8_t b[6] = {v.HelpEnab, v.NumHelp, v.InsMode, v.ViewErr, v.MustBeGood, v.NumSfondo};
    std::string temp;
    FILE* f = safewrite::Begin(Name, temp);
    if (!f) return 1;
    if (std::fwrite(b, 1, sizeof b, f) != sizeof b) {
        safewrite::Abandon(f, temp, Name);
        return 2;
    }
    return safewrite::Commit(f, temp, Name) == 0 ? 0 : 2;
}
