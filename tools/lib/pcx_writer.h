// The project's PCX encoder: version 5, run-length encoding, 8 bits per pixel,
// one plane, rows padded to an even bytes_per_line, and the 256-colour palette
// after the marker byte 12 at the end of the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// The PCX file of a w x h picture (one palette index per pixel, row by row),
// with the palette given as 6-bit DAC values (each written as the 8-bit value
// (v << 2) | (v >> 4), which the game's reader turns back into v). Empty when
// the size is outside 1..32767.
std::vector<uint8_t> EncodePcx(const uint8_t* pixels, int w, int h, const uint8_t pal6[768]);
// The same with the palette given as the file's 8-bit values, written as they are.
std::vector<uint8_t> EncodePcx8(const uint8_t* pixels, int w, int h, const uint8_t pal8[768]);

// Writes bytes to a host file; false on failure.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace tool
