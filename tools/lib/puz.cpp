// .puz reading: layout and checksums as the format's public description has
// them. Texts are Windows-1252 before version 2.0, UTF-8 from it on.
#include "puz.h"

#include "utf8.h"

#include <cstring>

namespace puz {

namespace {

constexpr size_t kHeader = 0x34;
constexpr char kMagic[] = "ACROSS&DOWN";   // with its NUL, at offset 2

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

// The format's running checksum: rotate right by one bit, add the byte.
uint16_t Cksum(const uint8_t* data, size_t n, uint16_t c) {
    for (size_t i = 0; i < n; ++i) {
        c = (c & 1) ? uint16_t((c >> 1) + 0x8000) : uint16_t(c >> 1);
        c = uint16_t(c + data[i]);
    }
    return c;
}
uint16_t Cksum(const std::string& s, uint16_t c, bool withNul) {
    c = Cksum(reinterpret_cast<const uint8_t*>(s.data()), s.size(), c);
    if (withNul) {
        const uint8_t nul = 0;
        c = Cksum(&nul, 1, c);
    }
    return c;
}

// Windows-1252 to UTF-8 (the printable part of 80h-9Fh; the rest as Latin-1).
std::string FromCp1252(const std::string& s) {
    static const uint16_t k80[32] = {0x20AC, 0, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021, 0x2C6, 0x2030, 0x160,
                                     0x2039, 0x152, 0, 0x17D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
                                     0x2014, 0x2DC, 0x2122, 0x161, 0x203A, 0x153, 0, 0x17E, 0x178};
    std::string out;
    for (unsigned char c : s) {
        unsigned cp = c;
        if (c >= 0x80 && c < 0xA0) cp = k80[c - 0x80] ? k80[c - 0x80] : '?';
        utf8::Put(out, cp);
    }
    return out;
}

}  // namespace

bool Read(const std::vector<uint8_t>& b, bool force, cardio::Foreign& f, std::string& error, std::vector<std::string>& notes) {
    if (b.size() < kHeader) {
        error = b.size() >= 14 && std::memcmp(b.data() + 2, kMagic, sizeof kMagic) != 0
                    ? "not a .puz file (no ACROSS&DOWN mark)"
                    : "truncated file: the header is incomplete";
        return false;
    }
    if (std::memcmp(b.data() + 2, kMagic, sizeof kMagic) != 0) {
        error = "not a .puz file (no ACROSS&DOWN mark)";
        return false;
    }
    const int w = b[0x2C], h = b[0x2D];
    const int nclues = Le16(b, 0x2E);
    const uint16_t scrambled = Le16(b, 0x32);
    if (!cardio::GridFits(w, h, error)) return false;
    const size_t cells = size_t(w) * size_t(h);
    if (b.size() < kHeader + 2 * cells) {
        error = "truncated file: the grid is incomplete";
        return false;
    }
    const uint8_t* solution = b.data() + kHeader;
    const uint8_t* state = solution + cells;

    // The strings: title, author, copyright, the clues, the notes.
    size_t at = kHeader + 2 * cells;
    auto next = [&](std::string& out) {
        const void* nul = std::memchr(b.data() + at, 0, b.size() - at);
        if (!nul) return false;
        size_t end = size_t(static_cast<const uint8_t*>(nul) - b.data());
        out.assign(reinterpret_cast<const char*>(b.data() + at), end - at);
        at = end + 1;
        return true;
    };
    std::string title, author, copyright, notesText;
    std::vector<std::string> clues(static_cast<size_t>(nclues));
    if (!next(title) || !next(author) || !next(copyright)) {
        error = "truncated file: the texts are incomplete";
        return false;
    }
    for (std::string& c : clues) {
        if (!next(c)) {
            error = "truncated file: the clues are incomplete";
            return false;
        }
    }
    bool hasNotes = next(notesText);

    // Extra sections: a rebus table means cells of several letters.
    bool rebus = false, sectionsOk = true;
    while (hasNotes && b.size() - at >= 8) {
        std::string name(reinterpret_cast<const char*>(b.data() + at), 4);
        size_t len = Le16(b, at + 4);
        uint16_t sum = Le16(b, at + 6);
        if (b.size() - at - 8 < len + 1) {
            error = "truncated file: section " + name + " is incomplete";
            return false;
        }
        const uint8_t* data = b.data() + at + 8;
        if (Cksum(data, len, 0) != sum) sectionsOk = false;
        if (name == "GRBS")
            for (size_t i = 0; i < len; ++i) rebus = rebus || data[i] != 0;
        if (name == "RTBL") rebus = rebus || len > 0;
        at += 8 + len + 1;
    }

    // Checksums: the header's CIB, the whole file's, and the masked four.
    std::string version(reinterpret_cast<const char*>(b.data() + 0x18), 3);
    bool utf8 = version >= "2.0";
    uint16_t cib = Cksum(b.data() + 0x2C, 8, 0);
    auto text = [&](uint16_t c) {
        if (!title.empty()) c = Cksum(title, c, true);
        if (!author.empty()) c = Cksum(author, c, true);
        if (!copyright.empty()) c = Cksum(copyright, c, true);
        for (const std::string& clue : clues) c = Cksum(clue, c, false);
        if (version >= "1.3" && !notesText.empty()) c = Cksum(notesText, c, true);
        return c;
    };
    uint16_t whole = text(Cksum(state, cells, Cksum(solution, cells, cib)));
    uint16_t sol = Cksum(solution, cells, 0), grid = Cksum(state, cells, 0), part = text(0);
    const uint8_t mask[9] = "ICHEATED";
    uint8_t magic[8] = {uint8_t(mask[0] ^ (cib & 0xFF)),  uint8_t(mask[1] ^ (sol & 0xFF)),
                        uint8_t(mask[2] ^ (grid & 0xFF)), uint8_t(mask[3] ^ (part & 0xFF)),
                        uint8_t(mask[4] ^ (cib >> 8)),    uint8_t(mask[5] ^ (sol >> 8)),
                        uint8_t(mask[6] ^ (grid >> 8)),   uint8_t(mask[7] ^ (part >> 8))};
    bool sumsOk = Le16(b, 0) == whole && Le16(b, 0x0E) == cib && std::memcmp(b.data() + 0x10, magic, 8) == 0 && sectionsOk;
    if (!sumsOk) {
        if (!force) {
            error = "the checksums do not match: the file is damaged (--force imports it anyway)";
            return false;
        }
        notes.push_back("the checksums do not match; imported as --force asks");
    }
    if (scrambled != 0) {
        error = "the solution is scrambled: unlock it in the program that locked it, then import it";
        return false;
    }
    if (rebus) {
        error = "the grid has rebus cells (several letters in one cell)";
        return false;
    }

    f = cardio::Foreign();
    f.width = w;
    f.height = h;
    f.cells.assign(cells, "");
    std::string blacks(cells, 'a');
    for (size_t i = 0; i < cells; ++i) {
        uint8_t c = solution[i];
        if (c == '.' || c == ':') {
            blacks[i] = 0;
            continue;
        }
        f.cells[i] = utf8 ? std::string(1, char(c)) : FromCp1252(std::string(1, char(c)));
    }
    // Clues come by number, across before down, in the usual numbering.
    cardsrc::Numbering num = cardsrc::NumberGrid(w, h, blacks);
    size_t k = 0;
    int words = 0;
    for (size_t i = 0; i < cells; ++i) words += int(num.startsAcross[i]) + int(num.startsDown[i]);
    if (words != nclues) {
        error = "the file has " + std::to_string(nclues) + " clues for " + std::to_string(words) + " words";
        return false;
    }
    auto clueText = [&](const std::string& s) { return utf8 ? s : FromCp1252(s); };
    for (size_t i = 0; i < cells; ++i) {
        if (num.startsAcross[i]) f.across.push_back({num.number[i], clueText(clues[k++])});
        if (num.startsDown[i]) f.down.push_back({num.number[i], clueText(clues[k++])});
    }
    f.title = clueText(title);
    f.author = clueText(author);
    return true;
}

}  // namespace puz
