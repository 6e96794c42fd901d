// pc::WritePng: a frame as an 8-bit RGB PNG, its palette widened as the window
// shows it. Nothing but the pixels goes into the file, so equal frames give
// equal files.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/backend.h"
#include "platform/present.h"

namespace pc {

namespace {

// Streams a checked frame through libpng row by row, looking each pixel up in a palette that Dac8
// widens once beforehand. WritePng owns the file and WriteRows the libpng structures, so each
// releases its own on failure.
bool WriteRows(FILE* out, const Frame& frame) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<uint8_t> rgb(size_t(frame.width) * 3);
    uint8_t pal[256][3];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) pal[i][c] = Dac8(frame.dac[3 * i + c]);
    // libpng reports errors by jumping back here. The row buffer is built before this point, so
    // the early return still frees it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(frame.width), png_uint_32(frame.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < frame.height; ++y) {
        // Rows are pitch bytes apart, which may be more than the width.
        const uint8_t* src = frame.pixels + size_t(y) * size_t(frame.pitch);
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* c = pal[src[x]];
            rgb[3 * size_t(x)] = c[0];
            rgb[3 * size_t(x) + 1] = c[1];
            rgb[3 * size_t(x) + 2] = c[2];
        }
        png_write_row(png, rgb.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const Frame& frame, const std::string& path) {
    if (!frame.pixels || !frame.dac || frame.width <= 0 || frame.height <= 0 ||
        frame.pitch < frame.width)
        return false;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = WriteRows(out, frame);
    // fclose comes first in the expression so it runs even after a failed write; buffered data may
    // fail to reach the disk only here.
    ok = std::fclose(out) == 0 && ok;
    // Removes the partial file, so a failed call does not leave a truncated image behind.
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace pc
