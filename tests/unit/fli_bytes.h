// FLI and FLC files built byte by byte for the kinetor tests: the file header,
// frame chunks and sub-chunks, with sizes and counts that can be made wrong.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "fli.h"

namespace flibytes {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A sub-chunk; size_delta makes its size field lie.
inline Bytes Chunk(uint16_t type, const Bytes& data, int32_t size_delta = 0) {
    Bytes b;
    Put32(b, uint32_t(6 + int32_t(data.size()) + size_delta));
    Put16(b, type);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A frame chunk (or another chunk, by magic); extra_count adds sub-chunks
// to its count that are not there.
inline Bytes FrameChunk(std::initializer_list<Bytes> chunks, uint16_t magic = kFrameMagic,
                        int32_t size_delta = 0, int extra_count = 0) {
    Bytes body;
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    Put32(b, uint32_t(16 + int32_t(body.size()) + size_delta));
    Put16(b, magic);
    Put16(b, uint32_t(chunks.size() + size_t(extra_count)));
    b.resize(16, 0);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The file: a 128-byte header and the chunks. The frame count is the number
// of frame chunks unless `count` gives it.
inline Bytes File(uint16_t w, uint16_t h, const std::vector<Bytes>& chunks, uint16_t magic = kFliMagic,
                  int count = -1) {
    Bytes b;
    Put32(b, 0);
    Put16(b, magic);
    Put16(b, 0);
    Put16(b, w);
    Put16(b, h);
    Put16(b, 8);
    Put16(b, 0);
    Put16(b, 7);
    b.resize(128, 0);
    int n = 0;
    for (const Bytes& c : chunks) {
        b.insert(b.end(), c.begin(), c.end());
        if (c.size() > 5 && c[4] == 0xFA && c[5] == 0xF1) ++n;
    }
    if (count >= 0) n = count;
    b[6] = uint8_t(n);
    b[7] = uint8_t(n >> 8);
    uint32_t size = uint32_t(b.size());
    std::memcpy(b.data(), &size, 4);
    return b;
}

// FLI_COPY of a whole frame whose pixels count up from base.
inline Bytes Copy(uint16_t w, uint16_t h, uint8_t base) {
    Bytes d;
    for (int i = 0; i < w * h; ++i) d.push_back(uint8_t(base + i));
    return Chunk(FLI_COPY, d);
}

inline void WriteHost(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

}  // namespace flibytes
