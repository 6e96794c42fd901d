// The keys as the BIOS names them: the word the keyboard buffer holds for a
// key, (scan code << 8) | character, and the code a DOS program reads with
// getch (a plain key gives its character, an extended key 0 and then its scan
// code, read as 1000 + the scan code). The window backend, the terminal
// keyboard and the script reader all deliver these words.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace bios {

// The keyboard-buffer words of the keys the programs name.
enum Word : uint16_t {
    kEnter = 0x1C0D,
    kEsc = 0x011B,
    kBackspace = 0x0E08,
    kTab = 0x0F09,
    kShiftTab = 0x0F00,
    kSpace = 0x3920,
    kUp = 0x4800,
    kDown = 0x5000,
    kLeft = 0x4B00,
    kRight = 0x4D00,
    kPgUp = 0x4900,
    kPgDn = 0x5100,
    kHome = 0x4700,
    kEnd = 0x4F00,
    kIns = 0x5200,
    kDel = 0x5300,
    kShiftDel = 0x532E,   // the BIOS gives it the character "."
};

// F1..F10 and Shift+F1..Shift+F10, n from 1 to 10.
constexpr uint16_t F(int n) { return uint16_t((0x3B + n - 1) << 8); }
constexpr uint16_t ShiftF(int n) { return uint16_t((0x54 + n - 1) << 8); }

// An extended key's code is this plus its scan code.
constexpr int kExtended = 1000;

// True when getch gives a key word as 0 and then its scan code.
constexpr bool IsExtended(uint16_t word) {
    uint8_t ch = uint8_t(word), scan = uint8_t(word >> 8);
    return ch == 0 || (ch == 0xE0 && scan != 0);
}
// The code a program reads for a key word.
constexpr int Code(uint16_t word) { return IsExtended(word) ? kExtended + (word >> 8) : uint8_t(word); }

// One key from the keyboard buffer as its code (waits for it).
inline int ReadCode() {
    int c = dos::getch();
    return c == 0 ? kExtended + dos::getch() : c;
}

static_assert(Code(kUp) == 1072 && Code(F(1)) == 1059 && Code(F(10)) == 1068);
static_assert(Code(ShiftF(1)) == 1084 && Code(ShiftF(10)) == 1093 && Code(kShiftDel) == 46);

}  // namespace bios
