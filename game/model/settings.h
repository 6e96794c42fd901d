// The six game settings, their defaults and the six-byte option file that
// stores them (one per player, "option.opt", and any named ".opt" file).
#pragma once

#include <cstdint>

extern uint8_t HelpEnab;     // the solution view is allowed (0 off)
extern uint8_t NumHelp;      // helps per game, 0..99; 255 = unlimited
extern uint8_t InsMode;      // word entry: 0 free, 1 bound, 2 checked, 3 minimal
extern uint8_t ViewErr;      // error view of F5: 0 none, 1 words, 2 letters
extern uint8_t MustBeGood;   // a word that differs from its solution is refused (0 off)
extern uint8_t NumSfondo;    // background behind the board, 1..11; 0 = not chosen

constexpr uint8_t kUnlimitedHelps = 255;

// The six bytes of an option file, in file order.
struct OptValues {
    uint8_t HelpEnab, NumHelp, InsMode, ViewErr, MustBeGood, NumSfondo;
};

void DefOpt();
// Reads an option file into the settings. 1 when all six bytes were read.
// A file with a byte out of its range changes nothing and gives 0; a short
// file sets the settings whose bytes it holds and gives 0.
uint8_t OpenOpt(const char* Name);
// Writes the settings in force to Name, replacing any old file only once the
// new one is complete. 0 when written; 1 when it cannot be created, 2 when it
// could not be completely written or put in place (the old file stays).
uint8_t SaveOpt(const char* Name);
// Writes the given values instead (the named save of the options screen).
uint8_t SaveOpt(const char* Name, const OptValues& Values);

// The settings in force, and whether a set of values is within range.
OptValues CurrentOpt();
bool ValidOpt(const OptValues& Values);
