// Palette and fades over the DAC ports 3C7h (read index), 3C8h (write index)
// and 3C9h (data, red, green, blue in turn; the DAC steps its index itself).
#include "palette.h"

#include <cstdio>

#include "platform/dos.h"
#include "platform/pc.h"

namespace {

constexpr uint16_t kDacReadIndex = 0x3C7;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;

// The start index is written once; the DAC then advances by itself after each third data byte, so
// the bytes must go out in red, green, blue order.
void WriteEntries(const uint8_t* p, int16_t num, int16_t start) {
    pc::outp(kDacWriteIndex, uint8_t(start));
    for (int32_t k = 0; k < int32_t(num) * 3; ++k) pc::outp(kDacData, p[k]);
}

void ReadEntries(uint8_t* p, int16_t num, int16_t start) {
    pc::outp(kDacReadIndex, uint8_t(start));
    for (int32_t k = 0; k < int32_t(num) * 3; ++k) p[k] = pc::inp(kDacData);
}

}  // namespace

// Here pal is a whole palette and start also selects the triple in it: start 16 begins at byte 48.
// SetPals and GetPals take a packed buffer whose first triple belongs to entry start.
void SetPal(const uint8_t* pal, int16_t num, int16_t start) { WriteEntries(pal + 3 * start, num, start); }
void GetPal(uint8_t* pal, int16_t num, int16_t start) { ReadEntries(pal + 3 * start, num, start); }
void SetPals(const uint8_t* pal, int16_t num, int16_t start) { WriteEntries(pal, num, start); }
void GetPals(uint8_t* pal, int16_t num, int16_t start) { ReadEntries(pal, num, start); }

// Blends in 64 steps and blocks for a delay after each. Going from 10 to 63, step 32 gives 10 + 53
// * 32 / 64 = 36.
void Fade(const uint8_t* from, const uint8_t* to, int16_t del) {
    uint8_t tmp[768];
    for (int16_t t = 0; t < 64; ++t) {
        for (int k = 0; k < 768; ++k) {
            // Signed 16-bit product, division truncating toward zero.
            int16_t step = int16_t(int16_t(int16_t(to[k]) - int16_t(from[k])) * t);
            tmp[k] = uint8_t(from[k] + step / 64);
        }
        SetPal(tmp, 256, 0);
        dos::delay(unsigned(del));
    }
    // The loop ends at 63/64 of the way, so the exact target is loaded here.
    SetPal(to, 256, 0);
}

// Least squared distance; on a tie the lowest index wins. With components 0 to 63 the sum is at
// most 3 * 3969 = 11907, which fits 16 bits.
uint8_t Closest(int8_t r, int8_t g, int8_t b, const uint8_t* pal, int16_t AbsMin) {
    int16_t best = 0x7FFF;
    uint8_t result = 0;
    for (int i = 0; i < 256; ++i) {
        const uint8_t* e = pal + 3 * i;
        int16_t dr = int16_t(r - e[0]);
        int16_t dr2 = int16_t(dr * dr);
        if (dr2 > best) continue;
        int16_t dg = int16_t(g - e[1]);
        int16_t dg2 = int16_t(dg * dg);
        if (dg2 > best) continue;
        int16_t db = int16_t(b - e[2]);
        int16_t d = int16_t(dr2 + dg2 + db * db);
        if (d >= best) continue;
        best = d;
        result = uint8_t(i);
        // An AbsMin of 1 stops early only on an exact match.
        if (best < AbsMin) return result;
    }
    return result;
}

// Fills off, 256 bytes, so that off[i] is the index in `to` nearest to colour i of `from`.
void PalToPal(const uint8_t* from, const uint8_t* to, uint8_t* off, int16_t AbsMin) {
    for (int i = 0; i < 256; ++i) {
        const uint8_t* e = from + 3 * i;
        off[i] = Closest(int8_t(e[0]), int8_t(e[1]), int8_t(e[2]), to, AbsMin);
    }
}

// dac needs room for 768 bytes; a nonzero tog also loads them into the DAC.
uint8_t Palette(const char* file, uint8_t* dac, int8_t tog) {
    FILE* f = dos::fopen(file, "rb");
    if (!f) return 0;
    size_t got = std::fread(dac, 1, 768, f);
    (void)got;
    std::fclose(f);
    if (tog) SetPal(dac, 256, 0);
    return 1;
}
