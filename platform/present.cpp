// Palette widening, frame conversion and window geometry for the backends.
#include "platform/present.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace pc {

// The table is built on the first call and shared by later ones; C++ runs the initialiser of a
// local static once, even with several threads. It has 64 entries, so callers mask the index to
// 0..63 first.
const std::array<uint8_t, 64>& DacTo8() {
    static const std::array<uint8_t, 64> table = [] {
        std::array<uint8_t, 64> t{};
        // Adding 31, half of 63 rounded down, turns the truncating division into rounding to
        // nearest: 1 gives 286 / 63 = 4, 32 gives 8191 / 63 = 130, and 63 gives exactly 255.
        for (int v = 0; v < 64; ++v) t[v] = uint8_t((v * 255 + 31) / 63);
        return t;
    }();
    return table;
}

// Reads three bytes per colour in the order red, green, blue. An entry of 63, 32, 0 becomes
// 0xFFFF8200.
void PaletteArgb(const uint8_t* dac, uint32_t out[256]) {
    const auto& to8 = DacTo8();
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = dac + 3 * i;
        out[i] = 0xFF000000u | uint32_t(to8[c[0] & 63]) << 16 |
                 uint32_t(to8[c[1] & 63]) << 8 | uint32_t(to8[c[2] & 63]);
    }
}

namespace {

// Eight pixels per 64-bit load. The sizes live in locals: a store into the
// destination could otherwise alias the frame and force their reload for
// every pixel.
void ConvertRows(const uint8_t* src, size_t src_pitch, uint8_t* out, size_t out_pitch, int w, int h,
                 const uint32_t* argb) {
    // Both pitches count bytes and are added to byte pointers, so rows may have padding after
    // their last pixel. A width or height of zero converts nothing.
    for (int y = 0; y < h; ++y, src += src_pitch, out += out_pitch) {
        uint32_t* row = reinterpret_cast<uint32_t*>(out);
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            uint64_t v;
            // memcpy allows a load from any address, whatever the alignment of the row. The shifts
            // below take the low byte as the leftmost pixel, which relies on a little-endian host.
            std::memcpy(&v, src + x, 8);
            uint32_t p0 = argb[v & 0xFF], p1 = argb[(v >> 8) & 0xFF];
            uint32_t p2 = argb[(v >> 16) & 0xFF], p3 = argb[(v >> 24) & 0xFF];
            uint32_t p4 = argb[(v >> 32) & 0xFF], p5 = argb[(v >> 40) & 0xFF];
            uint32_t p6 = argb[(v >> 48) & 0xFF], p7 = argb[v >> 56];
            row[x] = p0;
            row[x + 1] = p1;
            row[x + 2] = p2;
            row[x + 3] = p3;
            row[x + 4] = p4;
            row[x + 5] = p5;
            row[x + 6] = p6;
            row[x + 7] = p7;
        }
        // Finishes the last 0 to 7 pixels one by one, so no load reads past the row: a width of 20
        // takes two loads and then four single pixels.
        for (; x < w; ++x) row[x] = argb[src[x]];
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TESSELLA_AVX512_CONVERT 1
// 64 pixels at a time: the palette as three byte planes of 256 entries, each
// looked up by two 128-byte permutes chosen by the index's top bit, then the
// planes interleaved into ARGB words.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void ConvertRowsAvx512(
    const uint8_t* src, size_t src_pitch, uint8_t* out, size_t out_pitch, int w, int h, const uint32_t* argb) {
    // Blue, green and red planes; alpha is left out because it is 255 for every colour. The
    // 64-byte alignment is required by the aligned loads below.
    alignas(64) uint8_t planes[3][256];
    for (int i = 0; i < 256; ++i) {
        planes[0][i] = uint8_t(argb[i]);
        planes[1][i] = uint8_t(argb[i] >> 8);
        planes[2][i] = uint8_t(argb[i] >> 16);
    }
    // t[c][k] holds entries 64k to 64k + 63 of plane c, one register each.
    __m512i t[3][4];
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k) t[c][k] = _mm512_load_si512(planes[c] + 64 * k);
    const __m512i alpha = _mm512_set1_epi8(char(0xFF));
    // Lanes 0 and 1 of two vectors interleaved (lanes 2 and 3), and the low
    // (high) halves of two vectors joined.
    const __m512i pair_lo = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
    const __m512i pair_hi = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    const __m512i halves_lo = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
    const __m512i halves_hi = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
    for (int y = 0; y < h; ++y, src += src_pitch, out += out_pitch) {
        int x = 0;
        for (; x + 64 <= w; x += 64) {
            __m512i idx = _mm512_loadu_si512(src + x);
            // One mask bit per pixel, set when its index is 128 or more.
            __mmask64 high = _mm512_movepi8_mask(idx);
            __m512i ch[3];
            for (int c = 0; c < 3; ++c) {
                // The permute uses only the low seven bits of an index, so both halves are looked
                // up and the mask keeps the right one. Index 200 has low bits 72, which in the
                // upper pair is entry 8 of t[c][3], and 192 + 8 = 200.
                __m512i lo = _mm512_permutex2var_epi8(t[c][0], idx, t[c][1]);
                __m512i hi = _mm512_permutex2var_epi8(t[c][2], idx, t[c][3]);
                ch[c] = _mm512_mask_blend_epi8(high, lo, hi);
            }
            // The byte unpacks make blue-green and red-alpha pairs, and the 16-bit unpacks join
            // them as B, G, R, A in memory, which is 0xAARRGGBB read as a little-endian word.
            // Unpacks work inside each 128-bit lane, hence the reordering afterwards.
            __m512i bg_lo = _mm512_unpacklo_epi8(ch[0], ch[1]), bg_hi = _mm512_unpackhi_epi8(ch[0], ch[1]);
            __m512i ra_lo = _mm512_unpacklo_epi8(ch[2], alpha), ra_hi = _mm512_unpackhi_epi8(ch[2], alpha);
            __m512i v0 = _mm512_unpacklo_epi16(bg_lo, ra_lo), v1 = _mm512_unpackhi_epi16(bg_lo, ra_lo);
            __m512i v2 = _mm512_unpacklo_epi16(bg_hi, ra_hi), v3 = _mm512_unpackhi_epi16(bg_hi, ra_hi);
            // Each 128-bit lane L of v0..v3 holds pixels 16L+0..3, +4..7,
            // +8..11, +12..15: a 4x4 transpose of lanes puts them in order.
            __m512i a0 = _mm512_permutex2var_epi64(v0, pair_lo, v1), a1 = _mm512_permutex2var_epi64(v2, pair_lo, v3);
            __m512i a2 = _mm512_permutex2var_epi64(v0, pair_hi, v1), a3 = _mm512_permutex2var_epi64(v2, pair_hi, v3);
            uint8_t* o = out + size_t(x) * 4;
            // a0 holds pixels 0..7 and 16..23, a1 holds 8..15 and 24..31, so their low halves
            // joined are pixels 0..15 and their high halves 16..31. a2 and a3 do the same for
            // 32..63.
            _mm512_storeu_si512(o, _mm512_permutex2var_epi64(a0, halves_lo, a1));
            _mm512_storeu_si512(o + 64, _mm512_permutex2var_epi64(a0, halves_hi, a1));
            _mm512_storeu_si512(o + 128, _mm512_permutex2var_epi64(a2, halves_lo, a3));
            _mm512_storeu_si512(o + 192, _mm512_permutex2var_epi64(a2, halves_hi, a3));
        }
        // The last 1 to 63 pixels go through the plain loop as a single row, so the pitches are
        // never used and can be 0.
        if (x < w) ConvertRows(src + x, 0, out + size_t(x) * 4, 0, w - x, 1, argb);
    }
}

// All three features must be present before ConvertRowsAvx512 is called, since its instructions
// would fault on a processor without them. The answer is kept after the first call.
bool HasAvx512Vbmi() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
}
#endif

}  // namespace

// The palette is widened anew on every call, so a changed DAC shows in the next frame. Both row
// converters give the same pixels.
void ConvertFrame(const Frame& frame, uint32_t* dst, int dst_pitch) {
    uint32_t argb[256];
    PaletteArgb(frame.dac, argb);
    uint8_t* out = reinterpret_cast<uint8_t*>(dst);
#ifdef TESSELLA_AVX512_CONVERT
    if (HasAvx512Vbmi()) {
        ConvertRowsAvx512(frame.pixels, size_t(frame.pitch), out, size_t(dst_pitch), frame.width, frame.height,
                          argb);
        return;
    }
#endif
    ConvertRows(frame.pixels, size_t(frame.pitch), out, size_t(dst_pitch), frame.width, frame.height, argb);
}

// The tighter axis decides: 320x200 in 1920x1080 allows 6 across and 5 down, so the result is 5. A
// space too small gives 0, raised to 1, so the scaled screen can then exceed the space.
int FitScale(int screen_w, int screen_h, int space_w, int space_h) {
    if (screen_w <= 0 || screen_h <= 0) return 1;
    return std::max(1, std::min(space_w / screen_w, space_h / screen_h));
}

Rect Letterbox(int screen_w, int screen_h, int drawable_w, int drawable_h) {
    Rect r;
    // The empty rectangle also tells MapPointer that nothing is drawn.
    if (screen_w <= 0 || screen_h <= 0 || drawable_w <= 0 || drawable_h <= 0) return r;
    int scale = std::min(drawable_w / screen_w, drawable_h / screen_h);
    if (scale >= 1) {
        r.w = screen_w * scale;
        r.h = screen_h * scale;
    } else if (int64_t(drawable_w) * screen_h <= int64_t(drawable_h) * screen_w) {
        // The width is the limit here. For 320x200 in 300x300 the integer scale is 0, so w = 300,
        // h = 200 * 300 / 320 = 187 and y = 56. The 64-bit products keep large sizes from
        // overflowing.
        r.w = drawable_w;
        r.h = int(int64_t(screen_h) * drawable_w / screen_w);
    } else {
        r.h = drawable_h;
        r.w = int(int64_t(screen_w) * drawable_h / screen_h);
    }
    // When the spare space is odd, the extra pixel goes to the right or bottom.
    r.x = (drawable_w - r.w) / 2;
    r.y = (drawable_h - r.h) / 2;
    return r;
}

namespace {
// Floor division, so that points left of or above the picture stay outside it.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

// With a 500x350 window, a 1000x700 drawable and a 320x200 screen drawn at 20,50 as 960x600, the
// pointer 100,100 becomes output pixel 200,200 and then screen pixel 60,50.
Point MapPointer(const View& v, int wx, int wy) {
    if (v.drawn.w <= 0 || v.drawn.h <= 0 || v.screen_w <= 0 || v.screen_h <= 0) return {};
    // Window coordinates to output pixels, then output pixels to screen pixels.
    int64_t px = v.window_w > 0 ? FloorDiv(int64_t(wx) * v.drawable_w, v.window_w) : wx;
    // Without a known window size, the coordinate is taken as an output pixel already, which also
    // avoids dividing by zero.
    int64_t py = v.window_h > 0 ? FloorDiv(int64_t(wy) * v.drawable_h, v.window_h) : wy;
    int64_t sx = FloorDiv((px - v.drawn.x) * v.screen_w, v.drawn.w);
    int64_t sy = FloorDiv((py - v.drawn.y) * v.screen_h, v.drawn.h);
    // A pointer over the black border lands on the nearest edge pixel. The size checks at the top
    // keep the upper bounds from falling below 0, as std::clamp requires.
    return {int(std::clamp<int64_t>(sx, 0, v.screen_w - 1)),
            int(std::clamp<int64_t>(sy, 0, v.screen_h - 1))};
}

}  // namespace pc
