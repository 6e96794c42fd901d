// The reader and writer of the card definition file, and the numbering of a
// grid that both the game and the tools use.
#include "game/model/cdf.h"

#include <algorithm>
#include <cstring>

namespace cdf {

namespace {

// Turns the bytes of a card into parts and back, keeping no state between calls. Read walks the
// header, the grid and the two length-prefixed blocks in file order and hands out views, so the
// caller's buffer must outlive the Parts. Split then cuts a block into as many strings as asked.
// Write lays out the same sequence in a new buffer. Numbering rests on Black, which checks no
// bounds, so the start tests check the grid edges first.
bool Black(const char* g, int larg, int x, int y) { return g[y * larg + x] == 0; }

}  // namespace

bool StartsAcross(const char* g, int larg, int x, int y) {
    // The edge test comes before the neighbour is read, since x + 1 past the row would read the
    // next row's first cell. In a row "ab", black, "c", black only x = 0 starts a word: "b" has a
    // letter before it and "c" none after.
    if (Black(g, larg, x, y) || x + 1 >= larg || Black(g, larg, x + 1, y)) return false;
    return x == 0 || Black(g, larg, x - 1, y);
}

bool StartsDown(const char* g, int larg, int alt, int x, int y) {
    if (Black(g, larg, x, y) || y + 1 >= alt || Black(g, larg, x, y + 1)) return false;
    return y == 0 || Black(g, larg, x, y - 1);
}

Numbering NumberGrid(int larg, int alt, const char* grid, size_t size) {
    Numbering n;
    size_t cells = larg > 0 && alt > 0 ? size_t(larg) * size_t(alt) : 0;
    n.number.assign(cells, 0);
    n.startsAcross.assign(cells, false);
    n.startsDown.assign(cells, false);
    if (size < cells) return n;
    for (int y = 0; y < alt; ++y)
        for (int x = 0; x < larg; ++x) {
            bool across = StartsAcross(grid, larg, x, y), down = StartsDown(grid, larg, alt, x, y);
            if (!across && !down) continue;
            size_t i = size_t(y) * larg + x;
            n.startsAcross[i] = across;
            n.startsDown[i] = down;
            // A cell starting both ways takes one number. A 2 x 2 grid full of letters gives 1 to
            // the top left (both), 2 to the top right (down) and 3 to the bottom left (across).
            ++n.count;
            n.number[i] = uint8_t(n.count);
        }
    return n;
}

Fault Read(const uint8_t* data, size_t size, Parts& parts) {
    parts = Parts{};
    if (size < sizeof(CDF_Str)) return Fault::ShortHeader;
    std::memcpy(&parts.header, data, sizeof(CDF_Str));
    if (std::memcmp(parts.header.Header, kCdfMagic, sizeof kCdfMagic) != 0) return Fault::BadMagic;
    if (parts.header.Type != kType) return Fault::BadType;
    size_t pos = sizeof(CDF_Str);
    size_t cells = size_t(parts.header.Larg) * parts.header.Alt;
    // Since pos never exceeds size here, the subtraction cannot wrap.
    if (size - pos < cells) return Fault::ShortGrid;
    parts.grid = {reinterpret_cast<const char*>(data) + pos, cells};
    pos += cells;
    for (int b = 0; b < 2; ++b) {
        parts.faultBlock = b;
        if (size - pos < 2) return Fault::NoBlock;
        size_t len = size_t(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        if (size - pos < len) {
            parts.blockLen = len;
            return Fault::ShortBlock;
        }
        parts.block[b] = {reinterpret_cast<const char*>(data) + pos, len};
        pos += len;
    }
    parts.faultBlock = 0;
    parts.rest = size - pos;
    return Fault::None;
}

BlockFault Split(std::string_view block, size_t count, std::vector<std::string_view>& strings, size_t& used,
                 size_t& at) {
    strings.clear();
    used = 0;
    for (at = 0; at < count; ++at) {
        // An empty string is a lone NUL and counts like the others. For "ab", NUL, "c", NUL a
        // count of 2 ends with used = 5, while a count of 3 stops with Ends and at = 2.
        if (used >= block.size()) return BlockFault::Ends;
        size_t nul = block.find('\0', used);
        if (nul == std::string_view::npos) return BlockFault::Unterminated;
        strings.push_back(block.substr(used, nul - used));
        used = nul + 1;
    }
    return BlockFault::None;
}

std::vector<uint8_t> Write(const CDF_Str& header, std::string_view descr, std::string_view grid,
                           const std::vector<std::string>& across, const std::vector<std::string>& down) {
    CDF_Str h = header;
    std::memcpy(h.Header, kCdfMagic, sizeof kCdfMagic);
    h.Type = kType;
    // The length field is one byte, and the cut to 255 leaves at least one zero in the 256-byte
    // field.
    size_t dl = std::min(descr.size(), size_t(255));
    h.DescLen = uint8_t(dl);
    std::memset(h.Descr, 0, sizeof h.Descr);
    std::memcpy(h.Descr, descr.data(), dl);
    size_t len[2] = {0, 0};
    for (int b = 0; b < 2; ++b)
        for (const std::string& d : b == 0 ? across : down) len[b] += d.size() + 1;
    // The 4 bytes are the two 16-bit block lengths.
    std::vector<uint8_t> out(sizeof h + grid.size() + 4 + len[0] + len[1]);
    uint8_t* p = out.data();
    std::memcpy(p, &h, sizeof h);
    p += sizeof h;
    std::memcpy(p, grid.data(), grid.size());
    p += grid.size();
    for (int b = 0; b < 2; ++b) {
        *p++ = uint8_t(len[b] & 0xFF);
        *p++ = uint8_t((len[b] >> 8) & 0xFF);
        for (const std::string& d : b == 0 ? across : down) {
            std::memcpy(p, d.data(), d.size());
            p += d.size();
            *p++ = 0;
        }
    }
    return out;
}

}  // namespace cdf
