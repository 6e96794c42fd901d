// The option panel shown during play (keys or current values) and the
// background chooser.
#pragma once

#include <cstdint>
#include <string>

// 1: the keys of each option; 0: their current values.
void ShowOpt(char Type);
// Up and Down preview the backgrounds, Enter applies and stores one.
void SelSfondo();
namespace panel {

extern const char* const kInsModeText[4];
extern const char* const kViewErrText[3];
extern const char* const kActionText[4];
// Key-column rows of the panel.
extern const char* const kKeyRows[9];
extern const char* const kLabels[9];

// The value printed in row k of the value column and its x from the panel's
// left edge.
struct Value {
    std::string text;
    int16_t x;
};
Value RowValue(int k);

// The background after a key in the chooser (Up previous, Down next,
// wrapping between 1 and 11).
uint8_t NextSfondo(uint8_t num, int key);
constexpr uint8_t kNumSfondi = 11;

}  // namespace panel
