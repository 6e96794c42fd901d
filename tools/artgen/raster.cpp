// Canvases, palettes, the reduction of a canvas to a palette, the toolkit's
// image headers and review PNGs.
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace art {

// Holds the pixel side of the tool: ARGB canvases, their reduction to palette indices, and the
// output of indexed pictures as headed bytes or PNG. Canvas memory stores colours multiplied by
// alpha, and Set and At convert to and from that form. Quantize reads a canvas through At and
// AlphaAt and looks up each colour among the allowed indices, caching the answers. Palette output
// keeps the upper six bits of a channel, and WritePng masks its colours the same way.
Rgb Hex(const char* hex) {
    if (*hex == '#') ++hex;
    unsigned v = unsigned(std::strtoul(hex, nullptr, 16));
    return Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

// Drops the low two bits of each channel, so 255 becomes 63.
std::array<uint8_t, 768> Palette::Dac6() const {
    std::array<uint8_t, 768> out{};
    for (int i = 0; i < 256; ++i) {
        out[i * 3] = c[i].r >> 2;
        out[i * 3 + 1] = c[i].g >> 2;
        out[i * 3 + 2] = c[i].b >> 2;
    }
    return out;
}

// Keeps the same six bits as Dac6 but in their 8-bit position: 255 becomes 252.
std::array<uint8_t, 768> Palette::Bytes8() const {
    std::array<uint8_t, 768> out{};
    for (int i = 0; i < 256; ++i) {
        out[i * 3] = c[i].r & 0xFC;
        out[i * 3 + 1] = c[i].g & 0xFC;
        out[i * 3 + 2] = c[i].b & 0xFC;
    }
    return out;
}

Canvas::Canvas(int w, int h) : w_(w), h_(h) {
    surf_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(surf_);
}

Canvas::Canvas(Canvas&& o) noexcept : w_(o.w_), h_(o.h_), surf_(o.surf_), cr_(o.cr_) {
    // The emptied source fails both tests in the destructor, so surface and context are released
    // once.
    o.surf_ = nullptr;
    o.cr_ = nullptr;
}

Canvas::~Canvas() {
    if (cr_) cairo_destroy(cr_);
    if (surf_) cairo_surface_destroy(surf_);
}

uint32_t* Canvas::Row(int y) {
    unsigned char* data = cairo_image_surface_get_data(surf_);
    int stride = cairo_image_surface_get_stride(surf_);
    // The stride counts bytes and may exceed 4 * w, so rows are stepped in bytes before the cast.
    // y is not checked.
    return reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
}

Rgb Canvas::At(int x, int y) {
    uint32_t p = Row(y)[x];
    unsigned a = p >> 24;
    // Fully transparent pixels hold no colour, and the division below would be by zero.
    if (a == 0) return Rgb{};
    // Undoes the multiplication by alpha, rounded: a stored 64 at alpha 128 gives 128. The limit
    // matters if a channel exceeds its alpha.
    auto un = [a](unsigned v) { return uint8_t(std::min(255u, (v * 255 + a / 2) / a)); };
    return Rgb{un((p >> 16) & 255), un((p >> 8) & 255), un(p & 255)};
}

uint8_t Canvas::AlphaAt(int x, int y) { return uint8_t(Row(y)[x] >> 24); }

void Canvas::Set(int x, int y, Rgb c, uint8_t a) {
    // Adding 127 rounds to the nearest value: 200 at alpha 128 is stored as 100.
    auto pre = [a](unsigned v) { return (v * a + 127) / 255; };
    Row(y)[x] = (uint32_t(a) << 24) | (pre(c.r) << 16) | (pre(c.g) << 8) | pre(c.b);
}

// The rectangle is not clipped, so it must lie inside the picture.
Indexed Indexed::Crop(int x, int y, int cw, int ch) const {
    Indexed out(cw, ch);
    for (int r = 0; r < ch; ++r)
        for (int c = 0; c < cw; ++c) out.at(c, r) = at(x + c, y + r);
    return out;
}

// Parts outside the target are skipped, so x and y may be negative. With mask0, source pixels of
// index 0 leave the target as it is.
void Indexed::Paste(const Indexed& src, int x, int y, bool mask0) {
    for (int r = 0; r < src.h; ++r)
        for (int c = 0; c < src.w; ++c) {
            int tx = x + c, ty = y + r;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            uint8_t v = src.at(c, r);
            if (mask0 && v == 0) continue;
            at(tx, ty) = v;
        }
}

// Colour distance weighted by the eye's sensitivity ("redmean").
static int Distance(Rgb a, Rgb b) {
    int rm = (a.r + b.r) / 2;
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    // Red weighs from 2 to about 3 as the mean red rises, blue the reverse, green always 4. The
    // largest products stay near 50 million, within an int.
    return ((512 + rm) * dr * dr >> 8) + 4 * dg * dg + ((767 - rm) * db * db >> 8);
}

// Exclusions come after the range and so win over it. With transparency, index 0 is reserved for
// see-through pixels. first and last must lie in 0..255.
static std::array<bool, 256> Allowed(const Reduce& how) {
    std::array<bool, 256> ok{};
    for (int i = how.first; i <= how.last; ++i) ok[i] = true;
    for (uint8_t e : how.exclude) ok[e] = false;
    if (how.transparent) ok[0] = false;
    return ok;
}

// The allowed palette index closest to c (the lowest of equals).
static uint8_t NearestAllowed(const Palette& pal, Rgb c, const std::array<bool, 256>& ok) {
    int best = -1, bestd = 0;
    for (int i = 0; i < 256; ++i) {
        if (!ok[i]) continue;
        int d = Distance(c, pal.c[i]);
        if (best < 0 || d < bestd) best = i, bestd = d;
    }
    if (best < 0) throw std::runtime_error("no palette index allowed");
    return uint8_t(best);
}

uint8_t Nearest(const Palette& pal, Rgb c, const Reduce& how) { return NearestAllowed(pal, c, Allowed(how)); }

Indexed Quantize(Canvas& canvas, const Palette& pal, const Reduce& how) {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::array<bool, 256> ok = Allowed(how);
    // One slot for each colour of six bits per channel, -1 while unknown. The palette search thus
    // runs once per distinct slot, not per pixel.
    std::vector<int16_t> lut(64 * 64 * 64, -1);
    canvas.Flush();
    Indexed out(canvas.w(), canvas.h());
    for (int y = 0; y < canvas.h(); ++y) {
        for (int x = 0; x < canvas.w(); ++x) {
            if (how.transparent && canvas.AlphaAt(x, y) < 128) {
                out.at(x, y) = 0;
                continue;
            }
            Rgb c = canvas.At(x, y);
            if (how.dither > 0) {
                // Gives offsets from about -0.47 to +0.47, fixed by the position in a 4 x 4 block.
                // With dither 16 a channel moves by -8 to +8.
                float t = (kBayer[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f;
                int d = int(std::lround(t * how.dither));
                auto cl = [d](int v) { return uint8_t(std::clamp(v + d, 0, 255)); };
                c = Rgb{cl(c.r), cl(c.g), cl(c.b)};
            }
            int key = ((c.r >> 2) << 12) | ((c.g >> 2) << 6) | (c.b >> 2);
            if (lut[key] < 0) {
                // Searches with the middle of the slot, 254 for 252..255, so the answer does not
                // depend on which pixel arrived first.
                Rgb q{uint8_t((c.r & 0xFC) | 2), uint8_t((c.g & 0xFC) | 2), uint8_t((c.b & 0xFC) | 2)};
                lut[key] = int16_t(NearestAllowed(pal, q, ok));
            }
            out.at(x, y) = uint8_t(lut[key]);
        }
    }
    return out;
}

std::vector<uint8_t> ByteHeader(const Indexed& img) {
    if (img.w > 255 || img.h > 255) throw std::runtime_error("picture too large for a byte header");
    std::vector<uint8_t> out;
    out.reserve(img.px.size() + 2);
    out.push_back(uint8_t(img.w));
    out.push_back(uint8_t(img.h));
    out.insert(out.end(), img.px.begin(), img.px.end());
    return out;
}

// Sizes are stored low byte first: 320 becomes 0x40, 0x01. Both must fit in 16 bits.
std::vector<uint8_t> WordHeader(const Indexed& img) {
    std::vector<uint8_t> out;
    out.reserve(img.px.size() + 4);
    out.push_back(uint8_t(img.w));
    out.push_back(uint8_t(img.w >> 8));
    out.push_back(uint8_t(img.h));
    out.push_back(uint8_t(img.h >> 8));
    out.insert(out.end(), img.px.begin(), img.px.end());
    return out;
}

void WritePng(const std::string& path, const Indexed& img, const Palette& pal,
              bool show_transparent, int scale) {
    Canvas out(img.w * scale, img.h * scale);
    out.Flush();
    for (int y = 0; y < img.h * scale; ++y) {
        uint32_t* row = out.Row(y);
        for (int x = 0; x < img.w * scale; ++x) {
            // Integer division repeats each source pixel scale times in both directions.
            uint8_t v = img.at(x / scale, y / scale);
            Rgb c = pal.c[v];
            if (show_transparent && v == 0) {
                // A checkerboard of 4-pixel squares makes index 0 visible, whatever colour the
                // palette gives it.
                bool light = ((x / 4) + (y / 4)) & 1;
                c = light ? Rgb{200, 200, 200} : Rgb{150, 150, 150};
            }
            row[x] = 0xFF000000u | (uint32_t(c.r & 0xFC) << 16) | (uint32_t(c.g & 0xFC) << 8) | (c.b & 0xFC);
        }
    }
    // Tells cairo of the direct writes before it reads the surface for the PNG.
    out.Dirty();
    if (cairo_surface_write_to_png(out.surface(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace art
