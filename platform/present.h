// How the machine's display becomes host pixels, without SDL: the DAC's 6-bit
// components widened to 8 bits, the 8-bit page converted to ARGB, the integer
// scale and letterboxed rectangle of a window, and the host pointer mapped back
// into screen pixels and mickeys. Used by the window backend, the PNG writer,
// the benchmarks and the tests.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc.h"

namespace pc {

// A 6-bit DAC component as an 8-bit one: v * 255 / 63, rounded. The DAC keeps
// only the low 6 bits of what is written, so higher bits are ignored here too.
const std::array<uint8_t, 64>& DacTo8();
inline uint8_t Dac8(uint8_t v) { return DacTo8()[v & 63]; }

// The 256 colours of a 768-byte DAC as 0xAARRGGBB, alpha opaque.
void PaletteArgb(const uint8_t* dac, uint32_t out[256]);

// Converts the frame's pixels through its DAC into `dst`, which holds
// frame.height rows of frame.width pixels, `dst_pitch` bytes apart.
void ConvertFrame(const Frame& frame, uint32_t* dst, int dst_pitch);

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};
struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// The largest integer scale (at least 1) at which a screen fits the space.
int FitScale(int screen_w, int screen_h, int space_w, int space_h);

// Where a screen is drawn in a drawable area: the largest integer scale that
// fits, centred, the rest black. An area smaller than the screen gets the
// screen shrunk to fit with its proportions kept.
Rect Letterbox(int screen_w, int screen_h, int drawable_w, int drawable_h);

// The screen pixel under a host pointer given in window coordinates. The
// window's size and its drawable's size differ on high-density displays; the
// drawn rectangle is in drawable pixels. The result is clamped to the screen.
struct View {
    int window_w = 0, window_h = 0;       // window coordinates (pointer events)
    int drawable_w = 0, drawable_h = 0;   // output pixels
    Rect drawn;                           // the screen's rectangle in output pixels
    int screen_w = 0, screen_h = 0;       // the machine's display
};
Point MapPointer(const View& view, int wx, int wy);

// The mickeys that bring the game's pointer to `target`: it stands at `probe`
// and will still move by the `unread` mickeys the driver holds for it.
inline Point MickeysToward(Point target, Point probe, Point unread) {
    return {target.x - probe.x - unread.x, target.y - probe.y - unread.y};
}

}  // namespace pc
