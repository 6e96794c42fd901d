// Pictures as the builders handle them: RGB canvases painted with cairo,
// 256-colour palettes with the indices the screens use by number, and the
// indexed pictures that result from reducing a canvas to a palette.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};
Rgb Hex(const char* hex);   // "#rrggbb" or "rrggbb"

// A palette of 8-bit components. The files keep it as the PCX tail (8-bit)
// or as the DAC's 6-bit values; 8-bit values are multiples of 4 so both agree.
struct Palette {
    std::array<Rgb, 256> c{};
    std::array<bool, 256> fixed{};   // indices given a meaning by the screens
    std::array<uint8_t, 768> Dac6() const;
    std::array<uint8_t, 768> Bytes8() const;
};

// An RGB(A) canvas backed by a cairo image surface (premultiplied ARGB32).
class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&& o) noexcept;

    int w() const { return w_; }
    int h() const { return h_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surf_; }
    // Direct access to pixels (flushes and marks dirty around the caller's work).
    uint32_t* Row(int y);
    void Flush() { cairo_surface_flush(surf_); }
    void Dirty() { cairo_surface_mark_dirty(surf_); }
    Rgb At(int x, int y);
    uint8_t AlphaAt(int x, int y);
    void Set(int x, int y, Rgb c, uint8_t a = 255);

private:
    int w_, h_;
    cairo_surface_t* surf_;
    cairo_t* cr_;
};

// A picture of palette indices.
struct Indexed {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Indexed() = default;
    Indexed(int w_, int h_, uint8_t fill = 0) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
    uint8_t& at(int x, int y) { return px[size_t(y) * w + x]; }
    uint8_t at(int x, int y) const { return px[size_t(y) * w + x]; }
    Indexed Crop(int x, int y, int cw, int ch) const;
    void Paste(const Indexed& src, int x, int y, bool mask0 = false);
};

// Which indices a reduction may choose from.
struct Reduce {
    int first = 0, last = 255;        // allowed range
    std::vector<uint8_t> exclude;     // further indices not to use
    float dither = 0.0f;              // ordered dither amplitude, in 8-bit steps
    bool transparent = false;         // alpha below 128 gives index 0
};

inline Reduce Dithered(float amount) {
    Reduce r;
    r.dither = amount;
    return r;
}
inline Reduce From(int first, int last = 255) {
    Reduce r;
    r.first = first;
    r.last = last;
    return r;
}

Indexed Quantize(Canvas& canvas, const Palette& pal, const Reduce& how);
// The nearest allowed index for one colour.
uint8_t Nearest(const Palette& pal, Rgb c, const Reduce& how);

// The toolkit's two in-memory image formats.
std::vector<uint8_t> ByteHeader(const Indexed& img);   // width, height bytes (<= 255)
std::vector<uint8_t> WordHeader(const Indexed& img);   // 16-bit width, height

// Review copy of an indexed picture as PNG (0 shown as a checkerboard when
// `show_transparent`).
void WritePng(const std::string& path, const Indexed& img, const Palette& pal,
              bool show_transparent = false, int scale = 1);

}  // namespace art
