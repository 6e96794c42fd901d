// The game's bitmap fonts, rendered from DejaVu with FreeType into the two
// .fnt formats: the monochrome font (fixed cell, one bit per pixel, a table
// of glyph numbers per code) and the 16-colour font (per-glyph records of
// height, width and vertical offset, four bits per pixel, an offset table).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

namespace art {

// The characters every font has: printable ASCII, the Italian accented
// letters of code page 850, the guillemets « », the degree sign and the small
// accented letters of foreign names (126 glyphs: a font holds at most 127).
std::vector<uint8_t> FontCharset();
// The Unicode character of a CP850 code of that set.
uint32_t Cp850ToUnicode(uint8_t code);

struct MonoGlyph {
    std::vector<uint8_t> rows;   // height rows of width bits, as 0/1 bytes
};
struct MonoFont {
    int width = 8, height = 9;
    uint8_t sepcol = 0, seprig = 0;
    std::vector<uint8_t> codes;            // code of each glyph, glyph 0 first
    std::vector<MonoGlyph> glyphs;
};

struct ColorGlyph {
    int width = 0, height = 0, delta = 0;
    std::vector<uint8_t> px;               // height x width pixel values 0..15
};
struct ColorFont {
    uint8_t sepcol = 0, seprig = 0;
    std::vector<uint8_t> codes;
    std::vector<ColorGlyph> glyphs;
    std::array<uint8_t, 48> defpals{};
};

struct MonoStyle {
    std::string face_file;
    int pixel_w = 0, pixel_h = 0;   // FreeType pixel sizes
    int width = 8, height = 9, baseline = 7;
};
struct ColorStyle {
    std::string face_file;
    int pixel = 0;                  // FreeType pixel size
    int box = 0, baseline = 0;      // rows of the line box and the baseline row
    std::vector<uint8_t> levels;    // pixel values from the top of the box to its bottom
    int embolden = 0;               // 26.6 units of outline emboldening
    bool trim_top = true;           // false: every glyph starts at the top of the box
    uint8_t sepcol = 2;
};

MonoFont RenderMono(const MonoStyle& style);
ColorFont RenderColor(const ColorStyle& style);

std::vector<uint8_t> EncodeMono(const MonoFont& font);
// Throws when the glyph data does not fit its 16-bit size field.
std::vector<uint8_t> EncodeColor(const ColorFont& font);

// Prints text (CP850) into a picture as the game's CFont16 does: glyph rows
// from y + DeltaCar, pixel values through the colour map, 0 transparent.
void Print16(Indexed& img, const ColorFont& font, int x, int y, const std::string& text, const uint8_t map[16], int sepcol);
int Width16(const ColorFont& font, const std::string& text, int sepcol);
// Prints text with a monochrome font in one colour.
void PrintMono(Indexed& img, const MonoFont& font, int x, int y, const std::string& text, uint8_t colour);

// A review sheet of every glyph, magnified, with the given colours for the
// pixel values (mono fonts: index 1 ink).
void FontSheet(const std::string& png, const MonoFont& font);
void FontSheet(const std::string& png, const ColorFont& font, const std::array<Rgb, 16>& colours);

}  // namespace art
