// Entry functions of the fuzz targets: one per kind of file the programs read.
// Each writes its input into the game folder, reads it the way the programs
// do, then uses what was read (word geometry, archive members, glyphs drawn on
// the screen, hot spots polled) and checks the results against the format.
#include "entries.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "cardimport.h"
#include "ems.h"
#include "fli.h"
#include "fontcls.h"
#include "game/model/card.h"
#include "game/model/player.h"
#include "game/model/settings.h"
#include "input.h"
#include "ipuz.h"
#include "media.h"
#include "multif.h"
#include "pcxtool.h"
#include "puz.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "svga.h"
#include "svgafun.h"

namespace fuzzentry {

namespace {

// The user's folder holds every file an entry writes; the player "FUZZ" has
// his directory there, and the library its card.
const char kPlayerDir[] = ".\\PLAYER\\FUZZ";
// The base name shared by FUZZ.CDF and FUZZ.SAV: Cdf and Sav hand it to SetName, and Load, LoadSAV
// and Save get no other name, so it must match the paths given to Put.
const char kCardName[] = "FUZZ";

// The format attribute lets the compiler check the arguments of each NEED message against its
// format string.
std::string Say(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 255 characters is cut, and the terminator is not part of the returned string, so
// callers that need a zero byte in their data add it themselves.
std::string Say(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// Returns the message from the enclosing function, so it fits only functions that return
// std::string, where an empty string means no fault. The message arguments are evaluated only on
// failure. The do/while makes it a single statement, which the unbraced `if (o) NEED(...)` uses
// below rely on.
#define NEED(cond, ...)                                        \
    do {                                                       \
        if (!(cond)) return Say(__VA_ARGS__);                  \
    } while (0)
// Runs the call once and hands its first fault up to the caller; an empty result lets the checks
// go on.
#define CHECKED(call)                                          \
    do {                                                       \
        std::string e_ = (call);                               \
        if (!e_.empty()) return e_;                            \
    } while (0)

// An empty input leaves an empty file without calling fwrite. The file is closed before `ok` is
// looked at, so a short write still releases it, and a failure while flushing counts as a failed
// write.
bool Put(const char* path, const uint8_t* data, size_t size) {
    FILE* f = dos::fopen(path, "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// Built byte by byte, low byte first, so the result doesn't depend on the host's byte order or on
// alignment.
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Each byte is widened before its shift; without that, a top byte of 128 or more would be shifted
// into the sign bit of an int.
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// --- cards -----------------------------------------------------------------

bool Black(const std::vector<char>& g, int larg, int x, int y) { return g[size_t(y * larg + x)] == 0; }
// True where a horizontal word starts: a letter with a letter on its right and an edge or black
// cell on its left. A lone letter starts nothing: in the row "ab", black, "c" only x = 0
// qualifies. The bounds tests come before the neighbour lookups and keep them inside the row.
bool Across(const std::vector<char>& g, int larg, int x, int y) {
    return !Black(g, larg, x, y) && x + 1 < larg && !Black(g, larg, x + 1, y) &&
           (x == 0 || Black(g, larg, x - 1, y));
}
// The same rule along a column, with the grid's height as the limit; a neighbour is one row, that
// is larg cells, away.
bool Down(const std::vector<char>& g, int larg, int alt, int x, int y) {
    return !Black(g, larg, x, y) && y + 1 < alt && !Black(g, larg, x, y + 1) &&
           (y == 0 || Black(g, larg, x, y - 1));
}

// The bytes of a playable card of larg x alt cells: black cells in a regular
// pattern (none when `open`), one short definition per word start.
std::vector<uint8_t> MakeCard(uint8_t larg, uint8_t alt, bool open) {
    // Holds the solution letters row by row, with 0 for a black cell, the same layout Across and
    // Down expect.
    std::vector<char> grid(size_t(larg) * alt);
    // In row 0 the first black cell is x = 2, since 2 * 3 % 7 is 6; in row 1 it is x = 5, since
    // (15 + 5) % 7 is 6. The shift from row to row breaks up both the horizontal and the vertical
    // words.
    for (int y = 0; y < alt; ++y)
        for (int x = 0; x < larg; ++x)
            grid[size_t(y * larg + x)] = !open && (x * 3 + y * 5) % 7 == 6 ? 0 : char('a' + (x + 2 * y) % 26);
    // Signature in bytes 0 to 6, then byte 7, then the description's length in byte 8 and its five
    // letters. Cdf tests the same offsets.
    std::vector<uint8_t> out = {'A', 'R', 'T', 'K', 'E', 'L', 'P', 1, 5, 'p', 'r', 'o', 'v', 'a'};
    // The description field is 256 bytes whatever its text needs, so the bytes after it begin at
    // offset 265.
    out.resize(9 + 256, 0);
    // These six bytes fill offsets 265 to 270, which puts the width at 269 and the height at 270,
    // where Cdf compares them with ReadDim. The grid follows at 271.
    out.insert(out.end(), {1, 0, 0, 3, larg, alt});
    out.insert(out.end(), grid.begin(), grid.end());
    // The across block comes first, then the down block, each preceded by its length in 16 bits,
    // low byte first.
    for (int dir = 0; dir < 2; ++dir) {
        std::string block;
        // Scanning row by row gives the definitions in the order in which CheckCard numbers the
        // word starts.
        for (int y = 0; y < alt; ++y)
            for (int x = 0; x < larg; ++x)
                if (dir == 0 ? Across(grid, larg, x, y) : Down(grid, larg, alt, x, y)) {
                    // The text is the start cell itself, such as "o0,0" for the across word at the
                    // top left, so definitions within a block differ.
                    block += Say("%c%d,%d", dir ? 'v' : 'o', x, y);
                    // Say's result carries no terminator, so it is added here and counts in the
                    // block's length: "o0,0" takes five bytes.
                    block.push_back(0);
                }
        out.push_back(uint8_t(block.size()));
        out.push_back(uint8_t(block.size() >> 8));
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// Everything the play screen asks a loaded card, cell by cell, checked
// against the numbering rules.
std::string CheckCard(ClasScheda& c) {
    // Works in two passes. The first derives word starts, numbers and counts from the solution
    // letters alone and compares them with the card's tables; the second queries each cell in both
    // directions. It needs a freshly loaded card, because it expects the entered letters to be
    // blank.
    NEED(c.IsLoaded(), "loaded card reports no size");
    int larg = c.Larg, alt = c.Alt;
    NEED(larg >= 1 && larg <= cardlimits::kMaxLarg && alt >= 1 && alt <= cardlimits::kMaxAlt,
         "card of %dx%d loaded", larg, alt);
    // A copy in the form Across and Down take, so the expected starts are worked out apart from
    // the card's own IsOriz and IsVert.
    std::vector<char> grid(c.Dati, c.Dati + larg * alt);
    int letters = 0, number = 0;
    uint16_t across = 0, down = 0;
    for (int y = 0; y < alt; ++y)
        for (int x = 0; x < larg; ++x) {
            uint8_t v = uint8_t(grid[size_t(y * larg + x)]);
            NEED(v == 0 || (v >= 'a' && v <= 'z'), "solution byte %d at %d,%d", v, x, y);
            if (v) ++letters;
            NEED(c.DatiIns[y * larg + x] == ' ', "entered byte not blank after Load");
            bool a = Across(grid, larg, x, y), d = Down(grid, larg, alt, x, y);
            // The card's answers are turned into bool first, so any nonzero value counts as yes.
            NEED(bool(c.IsOriz(uint8_t(x), uint8_t(y))) == a && bool(c.IsVert(uint8_t(x), uint8_t(y))) == d,
                 "word starts differ at %d,%d", x, y);
            uint8_t n = uint8_t(c.Number[y * larg + x]);
            if (a || d) {
                // A cell that starts both an across and a down word takes one number, not two.
                ++number;
                NEED(n == number, "cell %d,%d numbered %d, expected %d", x, y, n, number);
                NEED(n <= cardlimits::kMaxNumbers, "number %d above the tables", n);
                // Numbers begin at 1 and the definition tables at 0, so number n has its
                // definitions at n - 1.
                const char* o = c.DescrOriz[n - 1];
                const char* w = c.DescrVert[n - 1];
                // A definition must be bound in exactly the directions that start here; a cell
                // starting only an across word must have a null down entry.
                NEED(bool(o) == a && bool(w) == d, "definitions of number %d not bound as its starts", n);
                if (o) NEED(std::strlen(o) <= size_t(cardlimits::kMaxDefLen), "long definition");
                if (w) NEED(std::strlen(w) <= size_t(cardlimits::kMaxDefLen), "long definition");
                across = uint16_t(across + a);
                down = uint16_t(down + d);
            } else {
                NEED(n == 0, "cell %d,%d numbered %d without a word start", x, y, n);
            }
        }
    // `number` now equals the last number given, which makes it the index of the first unused
    // table entry.
    for (int k = number; k < cardlimits::kMaxNumbers; ++k)
        NEED(!c.DescrOriz[k] && !c.DescrVert[k], "definition bound past the last number");
    NEED(c.NumDescO == across && c.NumDescV == down, "definition counts %d/%d, starts %d/%d", c.NumDescO,
         c.NumDescV, across, down);
    NEED(c.TotBlock == letters && c.CalcBlock() == letters, "letter count");

    for (int y = 0; y < alt; ++y)
        for (int x = 0; x < larg; ++x) {
            uint8_t ux = uint8_t(x), uy = uint8_t(y);
            // The results aren't compared; the calls only have to complete for each cell with the
            // values 0 to 3.
            for (uint8_t t = 0; t < 4; ++t) c.BlockLetter(ux, uy, t);
            for (uint8_t dir = 0; dir < 2; ++dir) {
                uint8_t run = c.LenOfWord(ux, uy, dir);
                // With bit 7 set in the direction, a length is expected only at the cell where a
                // word starts, and 0 elsewhere.
                uint8_t word = c.LenOfWord(ux, uy, uint8_t(dir | 128));
                bool starts = dir == 0 ? c.IsOriz(ux, uy) : c.IsVert(ux, uy);
                NEED(word == (starts ? run : 0), "LenOfWord with bit 7 at %d,%d", x, y);
                // Cells from this one to the right or bottom edge, the cell itself included: at x
                // = 3 in a row of 5, no run may exceed 2.
                int reach = dir == 0 ? larg - x : alt - y;
                NEED(run <= reach, "word of %d letters from %d,%d leaves the grid", run, x, y);

                uint16_t ws = c.WordStart(ux, uy, dir);
                // 65535 means no word was found. Otherwise the low byte is the column and the high
                // byte the row, so 0x0302 is column 2, row 3.
                if (ws != 65535) {
                    int sx = ws & 255, sy = ws >> 8;
                    NEED(sx < larg && sy < alt, "WordStart outside the grid");
                    NEED(dir == 0 ? (sy == y && sx <= x) : (sx == x && sy <= y), "WordStart off the line");
                    uint8_t n = uint8_t(c.Number[sy * larg + sx]);
                    NEED(n != 0 && (dir == 0 ? c.DescrOriz : c.DescrVert)[n - 1], "WordStart without definition");
                } else {
                    // Finding no word is acceptable in the middle of nowhere, but not on a cell
                    // that itself starts a word in this direction.
                    NEED(!starts, "a word start without a definition at %d,%d", x, y);
                }

                uint16_t wl = c.WordLen(ux, uy, dir);
                // WordLen and GetWord depend on the cell having a number at all, not on the
                // direction it was numbered for: a cell numbered for its down word still reports
                // its across run.
                bool numbered = c.Number[y * larg + x] != 0;
                NEED(numbered ? (wl & 255) == run : wl == 0, "WordLen at %d,%d", x, y);
                // Sized to the run rather than to a fixed maximum, so that a memory checker can
                // notice a word written much past its length.
                std::unique_ptr<char[]> buf(new char[size_t(run) + 2]);
                uint8_t got = c.GetWord(ux, uy, dir, buf.get());
                NEED(got == (numbered ? run : 0) && std::strlen(buf.get()) == got, "GetWord at %d,%d", x, y);
                // Reuses the block sized for the solution word, so the entered word has to fit in
                // the same space; its content isn't compared.
                c.GetInsWord(ux, uy, dir, buf.get());
            }
        }
    return "";
}

// Saves the card's entries to the player's directory and reads them back.
std::string SaveRoundTrip(ClasScheda& c) {
    size_t cells = size_t(c.Larg) * c.Alt;
    // Kept aside because the card's own letters are overwritten before the file is read back.
    std::vector<char> ins(c.DatiIns, c.DatiIns + cells);
    NEED(c.Save(kPlayerDir) == cardcode::kOk, "Save failed");
    // Without this, a LoadSAV that reported success but stored nothing would still compare equal
    // to the letters in memory.
    std::fill(c.DatiIns, c.DatiIns + cells, 'q');
    uint8_t r = c.LoadSAV(kPlayerDir);
    NEED(r == cardcode::kOk, "a saved progress file reads back with %d", r);
    NEED(std::equal(ins.begin(), ins.end(), c.DatiIns), "saved letters differ when read back");
    return "";
}

// --- archives ----------------------------------------------------------------

// The archive as the format defines it, read straight from the bytes.
struct RefArchive {
    // `at` is the offset of the content, past the 4-byte length in front of it. `valid` means that
    // both length and content end before the name table.
    struct Member {
        uint32_t at = 0, len = 0;
        bool valid = false;
    };
    uint8_t count = 0;
    // Where the members end and the name table begins.
    uint64_t data_end = 4;
    // Indexed by member number from 1; entry 0 stays unused and invalid.
    std::vector<Member> members;
    bool verified = false;

    // Walks the chain of lengths from offset 4. One member of 5 bytes makes a file of 4 + 4 + 5 +
    // 13 = 26 bytes: data_end is 13, the content is at 8, and the walk ends at 13, exactly on the
    // table, so the archive verifies.
    RefArchive(const uint8_t* d, size_t size) {
        count = size >= 4 ? d[3] : 0;
        uint64_t names = 13ull * count;
        // A table of 13 bytes per name that doesn't fit leaves no room for data: with data_end at
        // 4 the walk stops at once and no member is valid.
        data_end = size >= names + 4 ? size - names : 4;
        members.resize(count + 1u);
        uint64_t at = 4;
        for (int i = 1; i <= count; ++i) {
            // A member's position depends on the lengths before it, so the first one that doesn't
            // fit leaves the rest invalid as well.
            if (at + 4 > data_end) break;
            uint32_t len = Le32(d + at);
            // The sum is taken in 64 bits, so a length near 4 GB can't wrap round and seem to fit.
            if (at + 4 + len > data_end) break;
            members[size_t(i)] = {uint32_t(at + 4), len, true};
            at += 4 + uint64_t(len);
        }
        if (size < 4) return;
        // An archive without members verifies whatever its first three bytes are, hence this test
        // before the signature.
        if (count == 0) {
            verified = true;
            return;
        }
        // The least a member can take is 18 bytes: 13 of name, 4 of length and 1 of content. Two
        // members therefore need at least 40 bytes.
        if (std::memcmp(d, "MFF", 3) != 0 || 18ull * count + 4 > size) return;
        // Verification is stricter than reading: the members must reach the name table with no
        // gap, and none may be empty.
        bool filled = at == data_end;
        for (int i = 1; i <= count; ++i) filled = filled && members[size_t(i)].valid && members[size_t(i)].len > 0;
        verified = filled;
    }
    const Member& operator[](int i) const { return members[size_t(i)]; }
};

// Compares one member, numbered from 1, with the reference, including the cases where the read
// must be refused.
std::string ReadMember(MultiFile& m, const RefArchive& ref, const uint8_t* data, int i) {
    const auto& e = ref[i];
    uint32_t dim = m.DimFile(uint8_t(i));
    NEED(dim == (e.valid ? e.len : 0), "DimFile(%d) = %u", i, dim);
    // Allocated from the size the archive reports, as a caller would do; an empty or invalid
    // member still gets one byte.
    std::unique_ptr<uint8_t[]> buf(new uint8_t[std::max<uint32_t>(dim, 1)]);
    uint8_t r = m.ReadFile(buf.get(), i);
    // A member can be intact and yet be refused, if it is longer than ReadFile's limit for one
    // piece.
    bool readable = e.valid && e.len > 0 && e.len <= MultiFile::kMaxPiece;
    NEED((r == 0) == readable, "ReadFile(%d) = %d", i, r);
    if (r == 0) NEED(!std::memcmp(buf.get(), data + e.at, e.len), "member %d read wrong", i);
    if (e.valid && e.len == 0) NEED(r == 1, "empty member %d read with %d", i, r);
    return "";
}

// Reads a member in pieces until GetBuffer returns 0 and compares the joined result with the
// reference.
std::string StreamMember(MultiFile& m, const RefArchive& ref, const uint8_t* data, int i, uint16_t piece) {
    const auto& e = ref[i];
    m.ResetFilePos(uint8_t(i));
    NEED(m.LenFile == (e.valid ? e.len : 0), "ResetFilePos(%d) length %u", i, m.LenFile);
    std::vector<uint8_t> got;
    std::unique_ptr<uint8_t[]> buf(new uint8_t[piece]);
    for (int step = 0;; ++step) {
        // The last argument alternates between 0 and 1, so both values are used within one stream.
        uint16_t n = m.GetBuffer(piece, buf.get(), uint8_t(step & 1));
        NEED(n <= piece, "GetBuffer gave more than asked");
        if (n == 0) break;
        got.insert(got.end(), buf.get(), buf.get() + n);
        // Also bounds the loop: a reader that never returned 0 would soon exceed the member's
        // length. For an invalid member the length is 0, so its first byte already fails.
        NEED(got.size() <= m.LenFile, "GetBuffer streamed past the member");
    }
    if (e.valid) NEED(got.size() == e.len && std::equal(got.begin(), got.end(), data + e.at),
                      "member %d streamed wrong", i);
    return "";
}

// --- fonts -------------------------------------------------------------------

struct GlyphBox {
    int w = 0, rows = 0, top = 0;   // top: rows between the requested y and the first row
};

// Draws glyph `car` in RAM (a block of exactly its size) and at (x, y) of the
// cleared screen, compares the two, and clears the screen again.
std::string DrawGlyph(FontClas& font, uint8_t car, const GlyphBox& box, const std::vector<std::pair<int, int>>& at) {
    int height = box.top + box.rows;
    size_t bytes = size_t(box.w) * size_t(height);
    // Exactly the glyph's box, so a pixel drawn outside it falls outside the block; a glyph
    // without pixels still gets one byte.
    std::unique_ptr<uint8_t[]> ram(new uint8_t[std::max<size_t>(bytes, 1)]);
    std::memset(ram.get(), 0, std::max<size_t>(bytes, 1));
    // The box width becomes the row width in RAM, which lets rows be compared at offsets of r *
    // box.w.
    font.SetRamExt(ram.get(), int16_t(box.w));
    font.SetCarType(FONT_RAM);
    font.DrawCar(0, 0, car);
    font.SetCarType(FONT_SVGA);
    // The screen is read through video memory as one flat range, independent of the bank the font
    // drawing left selected.
    uint8_t* page = pc::VideoMemory() + Start;
    for (auto [x, y] : at) {
        font.DrawCar(int16_t(x), int16_t(y), car);
        for (int r = 0; r < height; ++r) {
            uint8_t* row = page + (y + r) * LogLarg + x;
            // Covers the `top` rows too, which are blank in the RAM block unless the glyph drew
            // there.
            NEED(!std::memcmp(row, ram.get() + size_t(r) * size_t(box.w), size_t(box.w)),
                 "glyph %d drawn at %d,%d differs from RAM in row %d", car, x, y, r);
            // Leaves the screen blank for the next position, and lets DrawAll take any byte left
            // at the end as a stray pixel.
            std::memset(row, 0, size_t(box.w));
        }
    }
    return "";
}

// Every glyph of a loaded font, in RAM and on the screen at its top left, its
// bottom right and across the first bank boundary (offset 65536 is 736,81).
std::string DrawAll(FontClas& font, const std::function<GlyphBox(uint8_t)>& boxOf) {
    uint8_t* video = pc::VideoMemory();
    std::memset(video, 0, pc::VideoMemorySize());
    // Offsets already seen. Characters that share a glyph record go to all three positions only
    // once; repeats are drawn at the top left alone.
    std::set<uint16_t> drawn;
    for (int c = 0; c < 256; ++c) {
        GlyphBox b = boxOf(uint8_t(c));
        int height = b.top + b.rows;
        // Width, rows and top are each at most 255, so a height can reach 510. That still fits the
        // 600 screen rows, and the clamps below keep a valid range.
        NEED(b.w <= 255 && height <= 510, "glyph %d of %dx%d", c, b.w, height);
        std::vector<std::pair<int, int>> at = {{0, 0}};
        if (drawn.insert(font.FontOffs[c]).second) {
            at.push_back({FisLarg - b.w, FisAlt - height});
            // Centres the box on the bank boundary: 81 * 800 + 736 = 65536. The clamp keeps large
            // glyphs on the screen.
            at.push_back({std::clamp(736 - b.w / 2, 0, FisLarg - b.w), std::clamp(81 - height / 2, 0, FisAlt - height)});
        }
        CHECKED(DrawGlyph(font, uint8_t(c), b, at));
    }
    static const uint8_t kZero[65536] = {};
    // Compares all of video memory, not just the visible page, in blocks of 64 KB; the last block
    // may be shorter.
    for (uint32_t at = 0; at < pc::VideoMemorySize(); at += sizeof kZero) {
        uint32_t n = std::min<uint32_t>(sizeof kZero, pc::VideoMemorySize() - at);
        NEED(!std::memcmp(video + at, kZero, n), "a glyph wrote outside its box (video bank %u)", at >> 16);
    }
    // Character 0 is left out because it would end the string.
    std::string all;
    for (int c = 1; c < 256; ++c) all.push_back(char(c));
    font.StrLarg(all.c_str());
    uint8_t tallest = font.StrAlt(all.c_str());
    NEED(tallest <= font.MaxAlt(), "StrAlt above MaxAlt");
    font.MaxLarg();
    return "";
}

// --- pictures ----------------------------------------------------------------

// One row as the stream decoder must give it: runs past the row are kept,
// bytes past the end of the file read as 255.
void RefRow(const uint8_t* d, size_t size, size_t& pos, int32_t n, std::vector<uint8_t>& row) {
    // Past the end, `next` gives 255, which itself reads as a run of 63 bytes of 255. A truncated
    // file therefore still completes its rows: 100 missing pixels take two such runs, and the loop
    // ends with n at -26.
    auto next = [&] { return pos < size ? d[pos++] : (pos++, uint8_t(255)); };
    size_t out = 0;
    while (n > 0) {
        uint8_t k = next();
        if (k < 192) {
            // Pixels beyond the visible width are dropped but still counted, so the position in
            // the stream stays right for the next row.
            if (out < row.size()) row[out] = k;
            ++out;
            --n;
        } else {
            // The low six bits are the count: 197 followed by a value repeats it 5 times. A count
            // of 0 uses up two bytes and yields no pixel.
            int c = k & 63;
            uint8_t v = next();
            for (int i = 0; i < c; ++i, ++out)
                if (out < row.size()) row[out] = v;
            // May go below zero. The excess isn't carried over; the next row starts with its full
            // count at the current position.
            n -= c;
        }
    }
}

}  // namespace

// Must run before any entry: it sets up the machine, the graphics mode and the folders they write
// to. The host folders come first, since the configuration points at them.
void Boot(const std::string& dir) {
    std::filesystem::create_directories(dir + "/data");
    std::filesystem::create_directories(dir + "/user");
    pc::Config config;
    config.data_dir = dir + "/data";
    config.user_dir = dir + "/user";
    pc::Boot(config);
    ResX = 800;
    ResY = 600;
    Start = 0;
    // The resolution globals are set before the mode, in the same order the entries rely on for
    // the screen size.
    SetModeData(SearchMode(800, 600, 8));
    MouseCheck();
    // Each call makes one level, so a parent comes before its child. The results are ignored,
    // which lets the same folder be used again.
    dos::mkdir(".\\PLAYER");
    dos::mkdir(kPlayerDir);
    dos::mkdir(".\\DATA");
    dos::mkdir(".\\DATA\\CDF");
}

// Loads the card from file and from memory, compares the two verdicts, and goes on to the word
// checks only when it was accepted.
std::string Cdf(const uint8_t* data, size_t size) {
    NEED(Put(".\\DATA\\CDF\\FUZZ.CDF", data, size), "cannot write the card");
    ClasScheda card;
    card.SetName(kCardName);
    uint8_t r = card.Load();
    static const std::set<uint8_t> kCodes = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    NEED(kCodes.count(r), "Load gave %d", r);
    {
        // A separate object, so that nothing left by Load can influence the result; its scope
        // releases it before the checks go on.
        ClasScheda mem;
        uint8_t rm = mem.LoadBytes(data, size);
        NEED(rm == r, "LoadBytes gave %d, Load %d", rm, r);
    }
    uint8_t dx = 0, dy = 0;
    uint8_t rd = card.ReadDim(&dx, &dy);
    // The order of the tests decides the code when several things are wrong: a short file gives 2
    // even if its signature is bad too. This comes before the test of `r`, because ReadDim can
    // accept a header whose card Load refuses.
    uint8_t want = size < sizeof(CDF_Str) ? 2 : std::memcmp(data, "ARTKELP", 7) ? 3 : data[7] != 1 ? 4 : 0;
    NEED(rd == want, "ReadDim gave %d, expected %d", rd, want);
    if (rd == 0) NEED(dx == data[269] && dy == data[270], "ReadDim size");
    // A refusal is a normal outcome for arbitrary bytes, provided its code is known and unloading
    // leaves no size behind.
    if (r != 0) {
        card.UnLoad();
        NEED(!card.IsLoaded(), "UnLoad left a size");
        return "";
    }
    // Byte 8 is the declared length; 0 must give a null pointer, not an empty text. The text may
    // be shorter than declared if it contains a zero byte.
    NEED(data[8] == 0 ? !card.Descr : card.Descr && std::strlen(card.Descr) <= data[8], "description");
    CHECKED(CheckCard(card));
    // Half the letters entered, then saved and read back.
    for (int i = 0; i < card.Larg * card.Alt; i += 2)
        if (card.Dati[i]) card.DatiIns[i] = card.Dati[i];
    CHECKED(SaveRoundTrip(card));
    // Asks for help until the card declines, so the target ends only if the supply of help runs
    // out.
    while (card.CanHelpMe()) {}
    card.UnLoad();
    return "";
}

// Reads the input as progress on a card made to match it, then checks the letters kept, the
// globals and a further save.
std::string Sav(const uint8_t* data, size_t size) {
    // The card takes the size the progress file says when it is playable, so
    // that the letters are read; otherwise a card that the file does not fit.
    uint8_t larg = 5, alt = 4;
    // The size test comes first and guards the header bytes read after it.
    if (size >= sizeof(SAV_Str) && data[268] >= 1 && data[268] <= cardlimits::kMaxLarg && data[269] >= 1 &&
        data[269] <= cardlimits::kMaxAlt) {
        larg = data[268];
        alt = data[269];
    }
    ClasScheda card;
    card.SetName(kCardName);
    std::vector<uint8_t> cdf = MakeCard(larg, alt, false);
    // If the patterned grid isn't accepted at this size, a grid without black cells is used
    // instead; that one has to load.
    if (card.LoadBytes(cdf.data(), cdf.size()) != 0) {
        cdf = MakeCard(larg, alt, true);
        NEED(card.LoadBytes(cdf.data(), cdf.size()) == 0, "the card of %dx%d does not load", larg, alt);
    }
    NEED(Put(".\\PLAYER\\FUZZ\\FUZZ.SAV", data, size), "cannot write the progress file");
    uint8_t r = card.LoadSAV(kPlayerDir);
    static const std::set<uint8_t> kCodes = {0, 2, 3, 4, 5, 6, 7};
    NEED(kCodes.count(r), "LoadSAV gave %d", r);
    size_t cells = size_t(larg) * alt;
    // Holds for every return code: even a refused file may leave only blanks and the letters a to
    // z in the card.
    for (size_t i = 0; i < cells; ++i) {
        char v = card.DatiIns[i];
        NEED(v == ' ' || (v >= 'a' && v <= 'z'), "entered byte %d kept at cell %zu", uint8_t(v), i);
    }
    if (r == 0) {
        // Only an accepted file must also have delivered its description and the two counters,
        // which LoadSAV leaves in globals.
        NEED(data[8] == 0 ? !card.Descr : card.Descr && std::strlen(card.Descr) <= data[8], "description");
        NEED(PercFull == data[265] && Correct == data[266], "PercFull/Correct");
    }
    NEED(card.CalcUSedBlock() <= cells, "more used cells than cells");
    for (int y = 0; y < alt; ++y)
        for (int x = 0; x < larg; ++x)
            for (uint8_t dir = 0; dir < 2; ++dir) {
                uint8_t run = card.LenOfWord(uint8_t(x), uint8_t(y), dir);
                std::unique_ptr<char[]> buf(new char[size_t(run) + 2]);
                card.GetInsWord(uint8_t(x), uint8_t(y), dir, buf.get());
                card.WordLen(uint8_t(x), uint8_t(y), dir);
            }
    // Done after a refusal as well, so the card must still be fit for saving whatever the file
    // contained.
    return SaveRoundTrip(card);
}

std::string Opt(const uint8_t* data, size_t size) {
    // The settings are global and outlive a run, so each input starts from the defaults.
    DefOpt();
    const OptValues def = CurrentOpt();
    const char path[] = ".\\PLAYER\\FUZZ\\OPTION.OPT";
    NEED(Put(path, data, size), "cannot write the option file");
    uint8_t r = OpenOpt(path);
    OptValues now = CurrentOpt();
    NEED(ValidOpt(now), "settings out of range after OpenOpt");
    // The expected result is the defaults overlaid with as many of the six bytes as the file has.
    OptValues file = def;
    std::memcpy(&file, data, std::min<size_t>(size, 6));
    bool inRange = ValidOpt(file);
    // Success needs both six bytes and values in range; a shorter file reports 0 even when its
    // bytes are good.
    NEED(r == (size >= 6 && inRange), "OpenOpt gave %d", r);
    // The settings follow the range test alone. A 3-byte file with values in range replaces three
    // settings and keeps three defaults although OpenOpt returns 0; one value out of range leaves
    // all six at their defaults.
    NEED(!std::memcmp(&now, inRange ? &file : &def, 6), "settings after OpenOpt");
    SaveOpt(path);
    // Resetting between saving and opening shows that the values really come from the file.
    DefOpt();
    uint8_t back = OpenOpt(path);
    OptValues again = CurrentOpt();
    NEED(back == 1 && !std::memcmp(&now, &again, 6), "saved options read back differently");
    DefOpt();
    return "";
}

std::string Desc(const uint8_t* data, size_t size) {
    NEED(Put(".\\PLAYER\\FUZZ\\DESC.TXT", data, size), "cannot write desc.txt");
    ClasPlayer p;
    // The name is given in lower case on purpose: the directory is FUZZ, and the search must find
    // it all the same.
    NEED(SerchPlayer("fuzz", &p) == 1, "the player is not found");
    // Two dates of 4 bytes and a length byte make 9; anything shorter must yield no description.
    if (size < 9) {
        NEED(!p.Descr && p.DescrLen == 0, "a description from a short file");
        return "";
    }
    NEED(!std::memcmp(&p.DataCrea, data, 4) && !std::memcmp(&p.DataMod, data + 4, 4), "dates");
    uint8_t len = data[8];
    // The shorter of what is declared and what is there: a length of 200 with 50 bytes following
    // must be read as 50.
    size_t have = std::min<size_t>(len, size - 9);
    if (len == 0) {
        NEED(!p.Descr && p.DescrLen == 0, "a description where the file has none");
    } else {
        NEED(p.Descr && p.DescrLen == have && p.Descr[have] == 0 && !std::memcmp(p.Descr, data + 9, have),
             "description of %zu bytes read as %d", have, p.DescrLen);
    }
    // The same object again, as the program's one player is reused.
    p.LoadData();
    NEED(p.SaveDesc() == 0, "SaveDesc failed");
    // A fresh object, so the comparison is with the saved file and not with what `p` still holds.
    ClasPlayer q;
    NEED(SerchPlayer("FUZZ", &q) == 1, "the player is not found");
    NEED(!std::memcmp(&q.DataCrea, &p.DataCrea, 4) && !std::memcmp(&q.DataMod, &p.DataMod, 4), "saved dates");
    // The length test keeps memcmp away from the null description of a player without one.
    NEED(q.DescrLen == p.DescrLen && (!q.DescrLen || !std::memcmp(q.Descr, p.Descr, q.DescrLen)),
         "saved description reads back differently");
    // Looks up each card name the player offers, ending at the first null.
    for (uint8_t n = 1; p.NomeScheda(n, 3); ++n) p.SearchScheda(p.NomeScheda(n, 3));
    return "";
}

// Checks every way of reaching a member (listing, number, name and stream) against RefArchive, for
// damaged archives as well as good ones.
std::string Mff(const uint8_t* data, size_t size) {
    const char path[] = ".\\FUZZ.MFF";
    NEED(Put(path, data, size), "cannot write the archive");
    RefArchive ref(data, size);
    MultiFile m;
    m.InsName(path);
    NEED(m.CheckName(m.GetName(), 0) == 1, "CheckName");
    NEED(m.OpenArchive(m.GetName()) == 1, "OpenArchive");
    NEED(m.RetNum() == ref.count, "member count");
    uint8_t v = m.VerifyArchive();
    NEED(v == ref.verified, "VerifyArchive gave %d", v);
    int n = ref.count;

    // At least one entry, so the pointer is usable for an archive without members and for the
    // refusal test below.
    std::vector<ARCH> list(size_t(std::max(n, 1)));
    uint8_t listed = m.ArchivStruct(list.data());
    NEED(listed <= n, "listing longer than the archive");
    // A damaged archive may be listed only in part, but each entry listed must be valid and have
    // the right length.
    for (int i = 1; i <= listed; ++i)
        NEED(ref[i].valid && list[size_t(i - 1)].Len == ref[i].len, "listing entry %d", i);
    if (v) NEED(listed == n, "a verified archive lists %d of %d", listed, n);

    for (int i = 1; i <= n; ++i) CHECKED(ReadMember(m, ref, data, i));
    // The second pass runs backwards, so a read can't depend on the file position left by the
    // member before it.
    for (int i = n; i >= 1; --i) CHECKED(ReadMember(m, ref, data, i));
    for (int i = 1; i <= n; ++i) {
        char name[13];
        char* got = m.FileNames(uint8_t(i), name);
        // Names are found from the end of the file. With three members, name 1 begins 39 bytes
        // before the end and name 3 begins 13 before it, so a 30-byte file still yields names 2
        // and 3.
        uint64_t from = 13ull * (n - i + 1);
        NEED(bool(got) == (size >= from), "FileNames(%d)", i);
        if (!got) continue;
        NEED(!std::memcmp(name, data + size - from, 12) && name[12] == 0, "name %d", i);
        uint8_t at = m.FoundFile(name);
        if (size < 13ull * n) continue;   // the table does not fit: no name is found
        // Names can repeat, and the first match wins, so the number found may be lower than i but
        // not higher.
        NEED(at >= 1 && at <= i, "FoundFile of name %d gave %d", i, at);
        // Sized for the member the name leads to, which with repeated names isn't necessarily
        // member i.
        std::unique_ptr<uint8_t[]> buf(new uint8_t[std::max<uint32_t>(m.DimFile(at), 1)]);
        uint8_t r = m.ReadFile(buf.get(), name);
        NEED(r != 3, "ReadFile by name %d", i);
        // Varies the piece size from 1 to 500 with the member: 38 bytes for member 1, 19 for
        // member 14.
        CHECKED(StreamMember(m, ref, data, i, uint16_t(1 + (i * 37) % 500)));
    }
    // A null buffer gives 3 and a number past the last member gives 4; the listing serves merely
    // as a non-null pointer.
    NEED(m.ReadFile(nullptr, 1) == 3 && m.ReadFile(list.data(), n + 1) == 4, "ReadFile refusals");
    // With 255 members the next number would wrap to 0 in a byte, so the test is skipped.
    if (n < 255) NEED(m.DimFile(uint8_t(n + 1)) == 0, "DimFile past the last member");
    // The largest piece a 16-bit size allows, against the small pieces used above.
    for (int i = 1; i <= n; i += 3) CHECKED(StreamMember(m, ref, data, i, 65535));
    m.CloseArchive();
    return "";
}

std::string Pcx(const uint8_t* data, size_t size) {
    const char path[] = ".\\FUZZ.PCX";
    NEED(Put(path, data, size), "cannot write the picture");
    uint8_t dac[768];
    int16_t pal = LoadPal(path, dac, 1);
    NEED(pal == (size >= 768), "LoadPal gave %d", pal);
    // The palette is the last 768 bytes of the file, reduced from 8 to 6 bits: 255 becomes 63.
    for (int k = 0; pal && k < 768; ++k) NEED(dac[k] == data[size - 768 + k] / 4, "palette byte %d", k);

    // The viewer: a 30000-byte stream buffer, one row buffer of 10000 bytes,
    // the picture cut to the screen.
    constexpr uint32_t kRow = 10000;
    std::unique_ptr<char[]> iobuf(new char[30000]);
    pcx_header head;
    FILE* f = IniDecFPcx(path, iobuf.get(), 30000, &head);
    NEED(bool(f) == (size >= sizeof head), "IniDecFPcx");
    if (f) {
        // Both bounds are inclusive: xmin 0 and xmax 799 make 800 pixels.
        int32_t w = int32_t(head.xmax) - head.xmin + 1;
        int32_t h = int32_t(head.ymax) - head.ymin + 1;
        // Must be taken before `w` is cut to the screen. A width of 40000 becomes -25536 here, and
        // the reference then reads nothing for its rows.
        int32_t wide = int16_t(w);   // the decoder's own width, 16-bit
        // Rows can be padded: the stream holds bytes_per_line bytes when that exceeds the width,
        // and the padding has to be consumed too.
        int32_t rowLen = wide > 0 && head.bytes_per_line > wide ? head.bytes_per_line : wide;
        w = std::min<int32_t>(w, ResX);
        h = std::min<int32_t>(h, ResY);
        std::unique_ptr<uint8_t[]> row(new uint8_t[kRow]());
        std::vector<uint8_t> ref(size_t(std::max(w, 0)));
        // Runs on from row to row, so an error in the bytes used by one row shows up in the rows
        // after it.
        size_t pos = sizeof head;
        for (int32_t r = 0; r < h && w > 0; ++r) {
            DecFPcxLine(f, row.get(), &head, kRow);
            PutLine(0, int16_t(r), row.get(), int16_t(w));
            RefRow(data, size, pos, rowLen, ref);
            NEED(!std::memcmp(pc::VideoMemory() + Start + r * LogLarg, ref.data(), size_t(w)),
                 "row %d decoded wrong", r);
        }
        std::fclose(f);
    }

    // Asset loading: a picture member of at most 30000 bytes decoded from
    // memory into at most two EMS pages.
    if (size > sizeof head && size < 30000) {
        std::memcpy(&head, data, sizeof head);
        int32_t w = int32_t(head.xmax) - head.xmin + 1;
        int32_t h = int32_t(head.ymax) - head.ymin + 1;
        if (w > 0 && h > 0) {
            uint32_t pixels = uint32_t(w) * uint32_t(h);
            // Large pictures are cut to two pages less 4 bytes; smaller ones get a block of
            // exactly their pixel count, so the decoder must respect `room`.
            uint32_t room = std::min<uint32_t>(pixels, 2 * uint32_t(kEmsPageSize) - 4);
            std::unique_ptr<uint8_t[]> out(new uint8_t[room]);
            Pcx_to_Ram(data + sizeof head, out.get(), &head, int32_t(size - sizeof head), room);
            // The same data without a header, where `room` is the only size the decoder is given.
            // Neither output is compared.
            Pcx_to_Ram(data + sizeof head, out.get(), nullptr, int32_t(size - sizeof head), room);
        }
    }
    return "";
}

// Tries the same bytes as both font classes, since a file one refuses may be accepted by the
// other.
std::string Fnt(const uint8_t* data, size_t size) {
    const char path[] = ".\\FUZZ.FNT";
    NEED(Put(path, data, size), "cannot write the font");
    {
        CFont mono;
        uint8_t r = mono.LoadFont(path);
        NEED(r == FONT_LOADED || r == FONT_DAMAGED || r == FONT_NOMEM, "CFont::LoadFont gave %d", r);
        if (r == FONT_LOADED) {
            // Any colour but 0 would do: DrawAll clears the screen to 0 and finds stray pixels by
            // their being nonzero.
            mono.SetColor(7);
            CHECKED(DrawAll(mono, [&](uint8_t) { return GlyphBox{mono.Width, mono.Height, 0}; }));
            mono.PrintString(0, 0, "");
        }
    }
    {
        CFont16 colour;
        uint8_t r = colour.LoadFont(path);
        NEED(r == FONT_LOADED || r == FONT_DAMAGED || r == FONT_NOMEM, "CFont16::LoadFont gave %d", r);
        if (r == FONT_LOADED) {
            // No entry is 0, so every mapped pixel stands out from the cleared screen.
            static const uint8_t kMap[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
            colour.SetColor(kMap);
            CHECKED(DrawAll(colour, [&](uint8_t c) {
                // Offsets are stored plus one, with 0 for a character without a glyph, hence the
                // empty box and the - 1 below.
                uint16_t o = colour.FontOffs[c];
                if (!o) return GlyphBox{};
                const uint8_t* rec = colour.FontDat + o - 1;
                // The record begins with rows, width and top, while GlyphBox takes the width
                // first.
                return GlyphBox{rec[1], rec[0], rec[2]};
            }));
        }
    }
    return "";
}

std::string Hot(const uint8_t* data, size_t size) {
    const char path[] = ".\\FUZZ.HOT";
    NEED(Put(path, data, size), "cannot write the hot-spot file");
    HOT* table = nullptr;
    int n = ReadCfg(path, &table);
    NEED(n >= 0 && n <= 4096 && (n == 0 || table), "ReadCfg gave %d", n);
    // Takes over the array ReadCfg allocated, so it is released on the early returns too.
    std::unique_ptr<HOT[]> own(table);
    // 0 is the answer for no spot hit, so it is allowed besides the codes in the table.
    std::set<int> codes = {0};
    for (int i = 0; i < n; ++i) {
        NEED(!table[i].ImgMask, "entry %d has a mask", i);
        codes.insert(table[i].Code);
    }
    // SetHotMask is passed only an index, so the table and its length are set in the globals
    // before it is called.
    HotPnt = table;
    NumSpot = int16_t(n);
    static const uint8_t kMask[2 + 4 * 3] = {4, 3, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0};
    // Every second entry gets a mask, so both masked and plain spots are polled.
    for (int i = 1; i < n; i += 2) SetHotMask(i, kMask);
    // The indices just before and just after the table must be harmless.
    SetHotMask(-1, kMask);
    SetHotMask(n, kMask);
    MouseOpt = 0;
    StatePuls = 0;
    int step = 0;
    for (int i = 0; i < std::min(n, 32); ++i) {
        const HOT& e = table[i];
        // Paired with py: two opposite corners, the centre, a point just outside and two points
        // near the first corner.
        const int px[] = {e.x1, e.x2, (e.x1 + e.x2) / 2, e.x2 + 1, e.x1 - 1, e.x1 + 1};
        const int py[] = {e.y1, e.y2, (e.y1 + e.y2) / 2, e.y2 + 1, e.y1, e.y1 + 2};
        for (int k = 0; k < 6; ++k, ++step) {
            MouseX = int16_t(px[k]);
            MouseY = int16_t(py[k]);
            // Presses on even steps and releases on odd ones, with button 1 on every third step.
            // Over six steps both buttons are pressed and released: button 1 goes down at step 2
            // and up at step 5.
            pc::MouseButton(step % 3 == 2 ? 1 : 0, step % 2 == 0);
            int code = CheckHotMouse(table, n);
            NEED(codes.count(code), "CheckHotMouse gave %d, not in the table", code);
        }
    }
    // Button state belongs to the machine and would otherwise carry over into the next input.
    pc::MouseButton(0, false);
    pc::MouseButton(1, false);
    NEED(CheckHotMouse(table, 0) == 0, "an empty table fired");
    // The table is freed when the function returns, so the global must stop pointing at it first.
    HotPnt = nullptr;
    NumSpot = 0;
    return "";
}

std::string Fli(const uint8_t* data, size_t size) {
    const char path[] = ".\\FUZZ.FLI";
    NEED(Put(path, data, size), "cannot write the animation");
    FliFile fli;
    uint8_t r = fli.Open(path);
    // A file too short for a header gets 0, which leads to the refusal expected below.
    uint16_t magic = size >= kFliHeaderSize ? Le16(data + 4) : 0;
    NEED(r == (magic == kFliMagic || magic == kFlcMagic ? 0 : 3), "Open gave %d", r);
    if (r != 0 || fli.FrameSize() > 64000) return "";   // the player stops there
    uint32_t bytes = fli.FrameSize();
    std::unique_ptr<uint8_t[]> frame(new uint8_t[std::max<uint32_t>(bytes, 1)]);
    std::memset(frame.get(), 0, std::max<uint32_t>(bytes, 1));
    // Caps the work per input, as the header can announce far more frames.
    uint32_t frames = std::min<uint32_t>(fli.NumFrames, 24);
    uint8_t dac[768];
    FILE* kept = nullptr;   // the reader keeps one open file from frame to frame
    for (uint32_t k = 1; k <= frames; ++k) {
        NEED(fli.GotoFrame(k, frame.get()) == 0, "GotoFrame(%u)", k);
        // Frame 1 is exempt because it sets the handle the later frames are compared with.
        NEED(k == 1 || fli.Fp == kept, "frame %u opened the file again", k);
        kept = fli.Fp;
        fli.CopyPal(dac);
        for (uint8_t c : dac) NEED(c < 64, "a DAC value above 63");
    }
    NEED(fli.GotoFrame(uint32_t(fli.NumFrames) + 1, frame.get()) == 1, "a frame past the last");
    // Going back and then skipping from frame 1 to frame 3 tests access out of sequence, after the
    // loop has gone through in order.
    if (frames >= 1) NEED(fli.GotoFrame(1, frame.get()) == 0, "back to the first frame");
    if (frames >= 3) NEED(fli.GotoFrame(3, frame.get()) == 0, "on to the third frame");
    return "";
}

// An imported card is playable, compiles to a card file that reads back the
// same, and survives the ipuz export unchanged.
std::string CheckImported(const cardio::Foreign& foreign) {
    cardsrc::Card card;
    std::string error;
    std::vector<std::string> notes;
    // Refusing foreign input is fine, but it must come with a reason for the user.
    if (!cardio::MakeCard(foreign, card, error, notes)) return error.empty() ? "a refusal without a reason" : "";
    std::vector<cardsrc::Diag> diags;
    NEED(cardsrc::CheckCard(card, diags), "an imported card fails the check");
    std::vector<uint8_t> bytes = cardsrc::Compile(card);
    cardsrc::Card back;
    NEED(cardsrc::Decompile(bytes, back, diags), "an imported card does not decompile");
    // Comparing compiled bytes covers everything the card file stores, without listing the fields
    // here.
    NEED(cardsrc::Compile(back) == bytes, "an imported card changes through its file");
    cardio::Foreign again;
    ipuz::Extras extras;
    NEED(ipuz::Read(ipuz::Write(card, "fuzz"), again, extras, error), "the export does not read back: %s", error.c_str());
    cardsrc::Card exported;
    NEED(cardio::MakeCard(again, exported, error, notes), "the export does not import: %s", error.c_str());
    // These four settings travel in the ipuz extras and not in the Foreign card, so they are put
    // back by hand before the byte comparison.
    exported.help = uint8_t(extras.help);
    exported.autoCorrect = uint8_t(extras.autoCorrect);
    exported.ctrlIns = uint8_t(extras.ctrlIns);
    exported.layout = uint8_t(extras.layout);
    NEED(cardsrc::Compile(exported) == bytes, "the card changes through ipuz");
    return "";
}

std::string Ipuz(const uint8_t* data, size_t size) {
    cardio::Foreign foreign;
    ipuz::Extras extras;
    std::string error;
    // Built with an explicit size, so zero bytes in the input reach the reader instead of ending
    // the text.
    if (!ipuz::Read(std::string(reinterpret_cast<const char*>(data), size), foreign, extras, error))
        return error.empty() ? "a refusal without a reason" : "";
    return CheckImported(foreign);
}

std::string Puz(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    // Each input is read with `force` off and on; a refusal of the first moves on to the second
    // rather than ending the run.
    for (bool force : {false, true}) {
        cardio::Foreign foreign;
        std::string error;
        std::vector<std::string> notes;
        if (!puz::Read(bytes, force, foreign, error, notes)) {
            NEED(!error.empty(), "a refusal without a reason");
            continue;
        }
        std::string fault = CheckImported(foreign);
        if (!fault.empty()) return fault;
    }
    return "";
}

const std::vector<Kind>& Kinds() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. A new entry function needs its name and address added here.
    static const std::vector<Kind> kinds = {
        {"cdf", &Cdf}, {"sav", &Sav}, {"opt", &Opt}, {"desc", &Desc}, {"mff", &Mff},
        {"pcx", &Pcx}, {"fnt", &Fnt}, {"hot", &Hot}, {"fli", &Fli},
        {"ipuz", &Ipuz}, {"puz", &Puz},
    };
    return kinds;
}

}  // namespace fuzzentry
