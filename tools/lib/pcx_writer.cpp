// PCX encoding, one row at a time: runs of 2 to 63 equal bytes, and any single
// byte of 192 or more, become a run code and the value; other bytes stay literal.
// Runs never cross rows; the pad byte of an odd-width row is 0.
#include "pcx_writer.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "pcxtool.h"

namespace tool {

namespace {

void PutLe16(std::vector<uint8_t>& out, size_t at, int v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

void EncodeRow(const uint8_t* row, int n, std::vector<uint8_t>& out) {
    int i = 0;
    while (i < n) {
        uint8_t v = row[i];
        int run = 1;
        while (i + run < n && run < 63 && row[i + run] == v) ++run;
        if (run > 1 || v >= 0xC0) {
            out.push_back(uint8_t(0xC0 | run));
            out.push_back(v);
        } else {
            out.push_back(v);
        }
        i += run;
    }
}

}  // namespace

std::vector<uint8_t> EncodePcx8(const uint8_t* pixels, int w, int h, const uint8_t pal8[768]) {
    if (w < 1 || h < 1 || w > 32767 || h > 32767) return {};
    const int bpl = w + (w & 1);
    std::vector<uint8_t> out(sizeof(pcx_header), 0);
    out[0] = 10;    // manufacturer
    out[1] = 5;     // version: 256 colours
    out[2] = 1;     // run-length encoding
    out[3] = 8;     // bits per pixel
    PutLe16(out, offsetof(pcx_header, xmax), w - 1);
    PutLe16(out, offsetof(pcx_header, ymax), h - 1);
    PutLe16(out, offsetof(pcx_header, hres), 72);
    PutLe16(out, offsetof(pcx_header, vres), 72);
    out[offsetof(pcx_header, color_planes)] = 1;
    PutLe16(out, offsetof(pcx_header, bytes_per_line), bpl);
    PutLe16(out, offsetof(pcx_header, palette_type), 1);
    std::vector<uint8_t> row(size_t(bpl), 0);
    out.reserve(out.size() + size_t(w) * size_t(h) / 2 + 769);
    for (int y = 0; y < h; ++y) {
        std::memcpy(row.data(), pixels + size_t(y) * size_t(w), size_t(w));
        EncodeRow(row.data(), bpl, out);
    }
    out.push_back(12);
    out.insert(out.end(), pal8, pal8 + 768);
    return out;
}

std::vector<uint8_t> EncodePcx(const uint8_t* pixels, int w, int h, const uint8_t pal6[768]) {
    uint8_t pal8[768];
    for (int k = 0; k < 768; ++k) {
        uint8_t v = pal6[k] & 63;
        pal8[k] = uint8_t(v << 2 | v >> 4);
    }
    return EncodePcx8(pixels, w, h, pal8);
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace tool
