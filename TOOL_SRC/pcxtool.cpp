// PCX reading: palette, header, and the run-length code (a byte of 192 or more
// repeats the next byte by its low six bits; any other byte is one pixel).
#include "pcxtool.h"

#include <cstring>

#include "palette.h"
#include "platform/dos.h"

namespace {

int32_t Width(const pcx_header* p) { return int16_t(p->xmax - p->xmin + 1); }

// The pixels of one encoded row: the padded length when bytes_per_line says
// more than the width.
int32_t RowLength(const pcx_header* p) {
    int32_t w = Width(p);
    return w > 0 && p->bytes_per_line > w ? int32_t(p->bytes_per_line) : w;
}

// A stream byte; past the end of the file every byte reads as 255.
inline int NextByte(FILE* f) {
    int k = getc_unlocked(f);
    return k == EOF ? 255 : k;
}

}  // namespace

int16_t LoadPal(const char* file, uint8_t* dac, char tag) {
    FILE* f = dos::fopen(file, "rb");
    if (!f) return 0;
    uint8_t raw[768];
    bool ok = std::fseek(f, -768, SEEK_END) == 0 && std::fread(raw, 1, 768, f) == 768;
    std::fclose(f);
    if (!ok) return 0;
    if (dac) {
        for (int k = 0; k < 768; ++k) dac[k] = uint8_t(raw[k] / 4);
        if (tag) SetPal(dac, 256, 0);
    }
    return 1;
}

FILE* IniDecFPcx(const char* file, char* buf, int32_t dim, pcx_header* p) {
    FILE* f = dos::fopen(file, "rb");
    if (!f) return nullptr;
    if (dim > 0) std::setvbuf(f, buf, _IOFBF, size_t(dim));
    if (std::fread(p, 1, sizeof(pcx_header), f) != sizeof(pcx_header)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

void DecFPcxLine(FILE* f, uint8_t* Ram, const pcx_header* p, uint32_t room) {
    int32_t n = RowLength(p);
    uint32_t pos = 0;
    flockfile(f);
    while (n > 0) {
        int k = NextByte(f);
        if (k < 192) {
            if (pos < room) Ram[pos] = uint8_t(k);
            ++pos;
            --n;
        } else {
            uint32_t c = uint32_t(k & 63);
            int v = NextByte(f);
            if (pos < room) std::memset(Ram + pos, v, c < room - pos ? c : room - pos);
            pos += c;
            n -= int32_t(c);
        }
    }
    funlockfile(f);
}

void Pcx_to_Ram(const uint8_t* pcx, uint8_t* Ram, const pcx_header* p, int32_t size, uint32_t room) {
    // Stream position s lands at row s / stride, column s % stride; columns
    // from `keep` on are row padding and are dropped.
    uint32_t stride = 0, keep = 0;
    if (p && Width(p) > 0 && p->bytes_per_line > Width(p)) {
        stride = uint32_t(p->bytes_per_line);
        keep = uint32_t(Width(p));
    }
    uint32_t s = 0;    // pixels of the stream so far
    auto put = [&](int v, uint32_t c) {
        while (c > 0) {
            uint32_t dst = s, len = c;
            if (stride) {
                uint32_t row = s / stride, col = s % stride;
                if (col >= keep) {
                    uint32_t skip = stride - col < c ? stride - col : c;
                    s += skip;
                    c -= skip;
                    continue;
                }
                dst = row * keep + col;
                if (keep - col < len) len = keep - col;
            }
            if (dst < room) std::memset(Ram + dst, v, len < room - dst ? len : room - dst);
            s += len;
            c -= len;
        }
    };
    int32_t left = size;
    while (left > 0) {
        int k = *pcx++;
        if (k < 192) {
            put(k, 1);
            left -= 1;
        } else {
            if (left < 2) break;    // a run code without its value byte
            put(*pcx++, uint32_t(k & 63));
            left -= 2;
        }
    }
}
