// Reading keys, and the keys the screens name. A plain key is its character;
// an extended key (a 0 byte, then its scan code) is 1000 + the scan code.
#pragma once

#include <cstdint>

#include "platform/keys.h"

constexpr uint16_t kKeyEnter = uint16_t(bios::Code(bios::kEnter));        // 13
constexpr uint16_t kKeyEscape = uint16_t(bios::Code(bios::kEsc));         // 27
constexpr uint16_t kKeyBackspace = uint16_t(bios::Code(bios::kBackspace));
constexpr uint16_t kKeySpace = uint16_t(bios::Code(bios::kSpace));
constexpr uint16_t kKeyUp = uint16_t(bios::Code(bios::kUp));              // 1072
constexpr uint16_t kKeyDown = uint16_t(bios::Code(bios::kDown));          // 1080
constexpr uint16_t kKeyLeft = uint16_t(bios::Code(bios::kLeft));          // 1075
constexpr uint16_t kKeyRight = uint16_t(bios::Code(bios::kRight));        // 1077
constexpr uint16_t kKeyPgUp = uint16_t(bios::Code(bios::kPgUp));          // 1073
constexpr uint16_t kKeyPgDn = uint16_t(bios::Code(bios::kPgDn));          // 1081
constexpr uint16_t kKeyHome = uint16_t(bios::Code(bios::kHome));          // 1071
constexpr uint16_t kKeyEnd = uint16_t(bios::Code(bios::kEnd));            // 1079
constexpr uint16_t kKeyDel = uint16_t(bios::Code(bios::kDel));            // 1083
constexpr uint16_t kKeyShiftDel = uint16_t(bios::Code(bios::kShiftDel));  // 46, the "." it carries
// F1..F10 (1059..1068) and Shift+F1..Shift+F10 (1084..1093).
constexpr uint16_t KeyF(int n) { return uint16_t(bios::Code(bios::F(n))); }
constexpr uint16_t KeyShiftF(int n) { return uint16_t(bios::Code(bios::ShiftF(n))); }

// A click in WaitInp is kClickCode + the button mask.
constexpr uint16_t kClickCode = 65280;

// One key as an input code (waits for it).
uint16_t GetKey();
// One key, both bytes of an extended one, as its first byte (0 for an
// extended key): a box closed by a key answers with it, and no scan code is
// left for the next reader.
uint8_t TakeKey();
// Drops one waiting key, if any (both bytes of an extended key).
void DropKey();
// Discards every pending key.
void FlushKeys();
