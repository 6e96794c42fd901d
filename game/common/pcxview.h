// The full-screen PCX viewer every screen draws its background with.
#pragma once

#include <cstdint>

// Draws a PCX picture at the drawing origin Start and leaves its palette in
// dac without showing it. 1 when drawn, 0 when the file cannot be read.
uint16_t ViewPcx(const char* filename);
