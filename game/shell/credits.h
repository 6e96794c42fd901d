// The credits: the picture quorvels.pcx dissolved in over the previous screen
// and ten lines of text stippled over it, then a fade to black.
#pragma once

#include <cstdint>

constexpr int kCredLines = 10;
extern const char* const TestoCred[kCredLines];

namespace credits {

// Top of text line k on the picture.
constexpr int16_t LineY(int k) { return int16_t(50 + 50 * k); }

// The standard library's generator as the credits use it: seeded, then a
// number 0 to n - 1 at each call.
class Random {
public:
    void Seed(uint32_t s) { state = s; }
    int Next(int n);

private:
    uint32_t state = 1;
};

}  // namespace credits
