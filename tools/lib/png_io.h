// Reading and writing PNG files with libpng for the content tools: palette
// pictures (indices and their 8-bit palette), grey pictures and RGB pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

struct PngImage {
    enum class Kind { Indexed, Gray, Rgb };
    Kind kind = Kind::Rgb;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;     // row by row: 1 byte per pixel (Indexed, Gray) or 3 (Rgb)
    std::vector<uint8_t> palette;    // Indexed: 3 bytes per entry, 8-bit, at most 256 entries
};

// Reads any PNG: palette pictures keep their indices and palette (bit depths
// below 8 are unpacked), grey pictures come as 8-bit grey, every other kind as
// 8-bit RGB (alpha dropped, 16-bit reduced). False with a message on failure.
bool ReadPng(const std::string& path, PngImage& image, std::string& error);

// Writes the picture as an 8-bit PNG of its kind. False with a message on failure.
bool WritePng(const std::string& path, const PngImage& image, std::string& error);

}  // namespace tool
