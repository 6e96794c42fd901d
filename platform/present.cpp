// Palette widening, frame conversion and window geometry for the backends.
#include "platform/present.h"

#include <algorithm>

namespace pc {

const std::array<uint8_t, 64>& DacTo8() {
    static const std::array<uint8_t, 64> table = [] {
        std::array<uint8_t, 64> t{};
        for (int v = 0; v < 64; ++v) t[v] = uint8_t((v * 255 + 31) / 63);
        return t;
    }();
    return table;
}

void PaletteArgb(const uint8_t* dac, uint32_t out[256]) {
    const auto& to8 = DacTo8();
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = dac + 3 * i;
        out[i] = 0xFF000000u | uint32_t(to8[c[0] & 63]) << 16 |
                 uint32_t(to8[c[1] & 63]) << 8 | uint32_t(to8[c[2] & 63]);
    }
}

void ConvertFrame(const Frame& frame, uint32_t* dst, int dst_pitch) {
    uint32_t argb[256];
    PaletteArgb(frame.dac, argb);
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* src = frame.pixels + size_t(y) * size_t(frame.pitch);
        uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) +
                                                    size_t(y) * size_t(dst_pitch));
        for (int x = 0; x < frame.width; ++x) row[x] = argb[src[x]];
    }
}

int FitScale(int screen_w, int screen_h, int space_w, int space_h) {
    if (screen_w <= 0 || screen_h <= 0) return 1;
    return std::max(1, std::min(space_w / screen_w, space_h / screen_h));
}

Rect Letterbox(int screen_w, int screen_h, int drawable_w, int drawable_h) {
    Rect r;
    if (screen_w <= 0 || screen_h <= 0 || drawable_w <= 0 || drawable_h <= 0) return r;
    int scale = std::min(drawable_w / screen_w, drawable_h / screen_h);
    if (scale >= 1) {
        r.w = screen_w * scale;
        r.h = screen_h * scale;
    } else if (int64_t(drawable_w) * screen_h <= int64_t(drawable_h) * screen_w) {
        r.w = drawable_w;
        r.h = int(int64_t(screen_h) * drawable_w / screen_w);
    } else {
        r.h = drawable_h;
        r.w = int(int64_t(screen_w) * drawable_h / screen_h);
    }
    r.x = (drawable_w - r.w) / 2;
    r.y = (drawable_h - r.h) / 2;
    return r;
}

namespace {
// Floor division, so that points left of or above the picture stay outside it.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

Point MapPointer(const View& v, int wx, int wy) {
    if (v.drawn.w <= 0 || v.drawn.h <= 0 || v.screen_w <= 0 || v.screen_h <= 0) return {};
    // Window coordinates to output pixels, then output pixels to screen pixels.
    int64_t px = v.window_w > 0 ? FloorDiv(int64_t(wx) * v.drawable_w, v.window_w) : wx;
    int64_t py = v.window_h > 0 ? FloorDiv(int64_t(wy) * v.drawable_h, v.window_h) : wy;
    int64_t sx = FloorDiv((px - v.drawn.x) * v.screen_w, v.drawn.w);
    int64_t sy = FloorDiv((py - v.drawn.y) * v.screen_h, v.drawn.h);
    return {int(std::clamp<int64_t>(sx, 0, v.screen_w - 1)),
            int(std::clamp<int64_t>(sy, 0, v.screen_h - 1))};
}

}  // namespace pc
