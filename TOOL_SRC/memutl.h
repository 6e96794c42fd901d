// Bitmap conversions between byte-header images in memory: cutting a
// rectangle out of a larger image and pasting a smaller image into a larger
// one. The piece's header gives the rectangle's size; neither operation writes
// a header, and nothing clips.
#pragma once

#include <cstdint>

// Fills the piece `to` with the rectangle of its own size at (x, y) of `from`.
void LBmToBm(const uint8_t* from, uint8_t* to, int16_t x, int16_t y);
// Copies the whole piece `from` into the canvas `to` at (x, y).
void BmToLBm(const uint8_t* from, uint8_t* to, int16_t x, int16_t y);
