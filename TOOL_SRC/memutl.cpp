// Cut and paste of byte-header images: row copies between a canvas of width W
// and a piece of width w, every byte copied (no transparency).
#include "memutl.h"

#include <cstring>

void LBmToBm(const uint8_t* from, uint8_t* to, int16_t x, int16_t y) {
    const int32_t W = from[0];
    const int32_t w = to[0], h = to[1];
    const uint8_t* src = from + 2 + int32_t(y) * W + x;
    uint8_t* dst = to + 2;
    for (int32_t r = 0; r < h; ++r, src += W, dst += w) std::memcpy(dst, src, size_t(w));
}

void BmToLBm(const uint8_t* from, uint8_t* to, int16_t x, int16_t y) {
    const int32_t W = to[0];
    const int32_t w = from[0], h = from[1];
    const uint8_t* src = from + 2;
    uint8_t* dst = to + 2 + int32_t(y) * W + x;
    for (int32_t r = 0; r < h; ++r, src += w, dst += W) std::memcpy(dst, src, size_t(w));
}
