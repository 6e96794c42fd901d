// Palette and fades: loading and reading VGA DAC entries through the DAC
// ports, fading the whole palette from one palette to another, the nearest
// colour of a palette, colour remapping tables and raw 768-byte palette files.
// A palette is 256 entries of red, green, blue with 6-bit components.
#pragma once

#include <cstdint>

// Entries start .. start + num - 1 of the DAC, taken from (stored to) their own
// places in a full palette.
void SetPal(const uint8_t* pal, int16_t num, int16_t start);
void GetPal(uint8_t* pal, int16_t num, int16_t start);
// The same, with pal holding only the num entries transferred.
void SetPals(const uint8_t* pal, int16_t num, int16_t start);
void GetPals(uint8_t* pal, int16_t num, int16_t start);

// Fades the DAC from one full palette to another in 64 steps, waiting del
// milliseconds after each, then loads `to` exactly.
void Fade(const uint8_t* from, const uint8_t* to, int16_t del);

// Index of the entry of pal nearest to (r, g, b) by squared distance; ties keep
// the lower index. The search stops at the first distance below AbsMin.
uint8_t Closest(int8_t r, int8_t g, int8_t b, const uint8_t* pal, int16_t AbsMin);
// off[i] = the entry of `to` nearest to entry i of `from`.
void PalToPal(const uint8_t* from, const uint8_t* to, uint8_t* off, int16_t AbsMin);

// Reads a raw palette file into dac (a short file leaves the rest as it was)
// and, when tog is non-zero, loads it into the DAC. 1, or 0 when the file
// cannot be opened.
uint8_t Palette(const char* file, uint8_t* dac, int8_t tog);
