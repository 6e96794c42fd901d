// Font loading, measuring and glyph drawing. Loading checks that every glyph
// the table names lies inside the glyph data, so drawing never reads outside it.
#include "fontcls.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/dos.h"
#include "platform/pc.h"
#include "svga.h"

namespace {

// The drawing cursor on the banked screen, from the mapping at (x, y) on. When
// the glyph may reach the end of the window, every step tests for it and moves
// the window on.
class BankCursor {
public:
    BankCursor(int16_t x, int16_t y, uint8_t rows) {
        // The write window is selected before PntVids, which leaves the start offset of (x, y) in
        // WOffs.
        WinWR = WinWrite;
        PntVids(x, y);
        win_ = pc::VideoWindow();
        o_ = WOffs;
        // The test per step is skipped when all the rows fit in the window. With a 65536-byte
        // window, 640-byte lines and 16 rows, the glyph spans 10240 bytes, so offsets up to 55296
        // need no test.
        check_ = !(int32_t(WOffs) <= WinSize - int32_t(rows) * LogLarg);
    }
    // Win may have moved on during drawing, so the matching offset is stored back in the shared
    // WOffs.
    ~BankCursor() { WOffs = uint16_t(o_); }
    void Put(uint8_t v) { win_[o_] = v; }
    void Step(uint32_t n) {
        o_ += n;
        // One subtraction is enough as long as a step is shorter than the window. The remainder
        // carries over, so a row may cross the boundary at any pixel.
        if (check_ && o_ >= uint32_t(WinSize)) {
            o_ -= uint32_t(WinSize);
            ++Win;
            SVgaSetWin(WinWrite, Win);
        }
    }

private:
    uint8_t* win_;
    uint32_t o_;
    bool check_;
};

// Bytes per row of a monochrome glyph: ((Width - 1) >> 3) + 1, 0 for width 0.
int32_t MonoRowBytes(uint8_t width) { return ((int32_t(width) - 1) >> 3) + 1; }

// Calls pixel(ink) for every pixel of a monochrome glyph, row by row, and
// next_row() after each row.
template <typename Pixel, typename Next>
void WalkMono(const uint8_t* g, uint8_t width, uint8_t height, Pixel pixel, Next next_row) {
    // Width 12 gives 2 bytes per row: one full byte and 4 pixels from the top bits of the second.
    // Bit 7 is the leftmost pixel.
    int32_t bpr = MonoRowBytes(width);
    int32_t full = width / 8, rem = width % 8;
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* row = g + r * bpr;
        for (int32_t b = 0; b < full; ++b)
            for (int i = 0; i < 8; ++i) pixel((row[b] & (0x80 >> i)) != 0);
        // With a width divisible by 8 this loop does not run, so row[full], which would lie past
        // the row, is not read.
        for (int i = 0; i < rem; ++i) pixel((row[full] & (0x80 >> i)) != 0);
        next_row();
    }
}

// Calls pixel(value) for every pixel of a 16-colour glyph, row by row, and
// next_row() after each row.
template <typename Pixel, typename Next>
void Walk16(const uint8_t* rec, Pixel pixel, Next next_row) {
    uint8_t alt = rec[0], larg = rec[1];
    const uint8_t* data = rec + 3;
    // Rounds up so that each row starts on a whole byte: width 5 takes 3 bytes, and the last low
    // half is unused.
    int32_t bpr = (int32_t(larg) + 1) / 2;
    for (int32_t r = 0; r < alt; ++r) {
        const uint8_t* row = data + r * bpr;
        for (int32_t c = 0; c < larg; ++c) {
            uint8_t byte = row[c / 2];
            // The high half is the left pixel: byte 3Ah gives 3, then 10.
            pixel(uint8_t((c & 1) ? byte & 0x0F : byte >> 4));
        }
        next_row();
    }
}

// Draws a glyph of either font kind through the drawer of its display type.
template <typename Font>
void DrawByDisplay(Font& font, int16_t x, int16_t y, uint8_t Car) {
    switch (font.DisplayType) {
        case FONT_VIDEO: font.DrawVidCar(x, y, Car); break;
        case FONT_SVGA: font.DrawSVgaCar(x, y, Car); break;
        case FONT_RAM: font.DrawRamCar(x, y, Car); break;
        default: break;
    }
}

// The largest of (font.*size)(c) over all 256 codes.
uint8_t LargestOver256(FontClas& font, uint8_t (FontClas::*size)(uint8_t)) {
    uint8_t m = 0;
    for (int c = 0; c < 256; ++c) {
        // The call through the member pointer is virtual, so each font kind supplies its own size.
        uint8_t v = (font.*size)(uint8_t(c));
        if (v > m) m = v;
    }
    return m;
}

// Reads exactly n bytes.
bool ReadAll(FILE* f, void* to, size_t n) { return std::fread(to, 1, n, f) == n; }

}  // namespace

// DisplayType 0 matches no drawer, so nothing appears until SetCarType is called.
FontClas::FontClas()
    : FontDat(nullptr), FontOffs{}, DisplayType(0), Addres(nullptr), DestDx(0), SepCol(0),
      SepRig(0), NumCar(0), CarType(0) {}

// Only the glyph data is owned; the bitmap behind Addres stays the caller's.
FontClas::~FontClas() { delete[] FontDat; }

void FontClas::SetCarType(uint8_t Type) {
    DisplayType = Type;
    // Type 1 replaces any row length given to SetRamExt with the screen's current LogLarg; the
    // other types leave DestDx alone.
    if (Type == 1) DestDx = LogLarg;
}

void FontClas::SetRamExt(uint8_t* Adr, int16_t Larg) {
    Addres = Adr;
    DestDx = Larg;
}

uint8_t FontClas::MaxAlt() { return LargestOver256(*this, &FontClas::CarAlt); }

uint8_t FontClas::MaxLarg() { return LargestOver256(*this, &FontClas::CarLarg); }

// The sum is kept in 16 bits. Three characters of width 8 with SepCol 1 give 27.
int16_t FontClas::StrLarg(const char* str) {
    int16_t w = 0;
    for (; *str; ++str) w = int16_t(w + CarLarg(uint8_t(*str)) + SepCol);
    return w;
}

uint8_t FontClas::StrAlt(const char* str) {
    uint8_t m = 0;
    for (; *str; ++str) {
        uint8_t a = CarAlt(uint8_t(*str));
        if (a > m) m = a;
    }
    return m;
}

void FontClas::PrintStr(int16_t x, int16_t y, const char* str) {
    for (; *str; ++str) {
        // The cast maps characters above 127 to codes 128-255; a signed char would give a negative
        // index.
        uint8_t c = uint8_t(*str);
        DrawCar(x, y, c);
        x = int16_t(x + CarLarg(c) + SepCol);
    }
}

void FontClas::FontBufLen() {}

CFont::CFont() : Height(0), Width(0), Col(0) {}

uint8_t CFont::CarAlt(uint8_t) { return Height; }
uint8_t CFont::CarLarg(uint8_t) { return Width; }

// Reads a 5-byte header, the glyph data and a 256-byte table from code to glyph number. Everything
// goes into locals first, so a damaged file leaves the loaded font as it was.
uint8_t CFont::LoadFont(const char* file) {
    FILE* f = dos::fopen(file, "rb");
    if (!f) return FONT_NOFILE;
    uint8_t hdr[5];
    if (!ReadAll(f, hdr, 5)) {
        std::fclose(f);
        return FONT_DAMAGED;
    }
    // The count is a signed byte, so stored values from 128 up become negative and are refused
    // below.
    int16_t num = int8_t(hdr[0]);
    uint8_t height = hdr[1], width = hdr[2];
    // Every glyph has the same size: width 10 and height 16 take 2 * 16 = 32 bytes.
    int32_t g = MonoRowBytes(width) * height;
    int32_t size = g * num;
    // Glyph offsets are 16-bit: the glyph data cannot pass 64 KB.
    if (num < 0 || size > 0xFFFF) {
        std::fclose(f);
        return FONT_DAMAGED;
    }
    // The header is taken with the glyph data, and also when no memory is left
    // for that (FontDat then stays null).
    auto keep = [&](uint8_t* glyphs) {
        NumCar = num;
        Height = height;
        Width = width;
        SepCol = hdr[3];
        SepRig = hdr[4];
        delete[] FontDat;
        FontDat = glyphs;
    };
    uint8_t* dat = new (std::nothrow) uint8_t[size_t(size)];
    if (!dat) {
        // FontOffs keeps its old entries here; the drawers test FontDat for null before using
        // them.
        keep(nullptr);
        std::fclose(f);
        return FONT_NOMEM;
    }
    uint8_t table[256];
    bool ok = ReadAll(f, dat, size_t(size)) && ReadAll(f, table, 256);
    std::fclose(f);
    uint16_t offs[256];
    for (int i = 0; ok && i < 256; ++i) {
        int32_t glyph = int8_t(table[i]);
        // Glyphs of zero bytes skip the range check, since nothing is read for them.
        if (g > 0 && (glyph < 0 || glyph >= num)) ok = false;
        // The added 1 keeps 0 free for "no glyph": glyph 3 of 32 bytes is stored as 97.
        offs[i] = uint16_t(glyph * g + 1);
    }
    if (!ok) {
        delete[] dat;
        return FONT_DAMAGED;
    }
    keep(dat);
    // The offsets are replaced together with the data, since they are valid only for that data.
    std::memcpy(FontOffs, offs, sizeof FontOffs);
    return FONT_LOADED;
}

void CFont::NewCaracter(char*, uint8_t, uint8_t, char*) {}

void CFont::DrawCar(int16_t x, int16_t y, uint8_t Car) {
    DrawByDisplay(*this, x, y, Car);
}

void CFont::SetColor(uint8_t NewCol) { Col = NewCol; }

void CFont::PrintString(int16_t x, int16_t y, const char* str) {
    // The 8-bit sum can wrap: Width 250 and SepCol 10 advance by 4, where PrintStr would advance
    // by 260.
    uint8_t advance = uint8_t(Width + SepCol);
    for (; *str; ++str) {
        DrawCar(x, y, uint8_t(*str));
        x = int16_t(x + advance);
    }
}

void CFont::DrawVidCar(int16_t, int16_t, uint8_t) {}

void CFont::DrawSVgaCar(int16_t x, int16_t y, uint8_t Car) {
    uint16_t o = FontOffs[Car];
    if (!o || !FontDat) return;
    BankCursor cur(x, y, Height);
    // Takes the cursor from the end of one glyph row to the start of the next: 640 - 8 = 632 for a
    // glyph 8 wide.
    const uint32_t vdx = uint32_t(LogLarg - Width);
    WalkMono(
        FontDat + o - 1, Width, Height,
        [&](bool ink) {
            // Background pixels are left as they are, but the cursor still has to pass over them.
            if (ink) cur.Put(Col);
            cur.Step(1);
        },
        [&] { cur.Step(vdx); });
}

void CFont::DrawRamCar(int16_t x, int16_t y, uint8_t Car) {
    uint16_t o = FontOffs[Car];
    if (!o || !FontDat || !Addres) return;
    // The start of the row is kept apart from p, so the next row is one DestDx further whatever
    // the width. Nothing is clipped: the whole glyph must lie inside the bitmap.
    uint8_t* row = Addres + int32_t(y) * DestDx + x;
    uint8_t* p = row;
    WalkMono(
        FontDat + o - 1, Width, Height,
        [&](bool ink) {
            if (ink) *p = Col;
            ++p;
        },
        [&] { p = row += DestDx; });
}

// UsedCol starts at the font's own map, which is all zeros, so glyphs stay invisible until
// SetColor supplies a map.
CFont16::CFont16() : DefPals{}, DefCol{}, UsedCol(DefCol) { FontDat = nullptr; }

uint8_t CFont16::CarAlt(uint8_t Car) {
    uint16_t o = FontOffs[Car];
    // The stored offset is one too high, so o - 1 is the record's first byte, its height, and o is
    // the width that CarLarg reads.
    return o && FontDat ? FontDat[o - 1] : 0;
}

uint8_t CFont16::CarLarg(uint8_t Car) {
    uint16_t o = FontOffs[Car];
    return o && FontDat ? FontDat[o] : 0;
}

uint8_t CFont16::LoadFont(const char* file) {
    FILE* f = dos::fopen(file, "rb");
    if (!f) return FONT_NOFILE;
    // Header (3), glyph data (S), S (2), offsets (512), palette (48).
    long len = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    uint8_t pals[48], hdr[3], sbytes[2], offbytes[512];
    // The last 562 bytes are found from the file's end. The header is read last on purpose: it
    // leaves the file at byte 3, where the glyph data is read later.
    bool ok = len >= 3 + 562 && std::fseek(f, len - 48, SEEK_SET) == 0 && ReadAll(f, pals, 48) &&
              std::fseek(f, len - 562, SEEK_SET) == 0 && ReadAll(f, sbytes, 2) &&
              ReadAll(f, offbytes, 512) && std::fseek(f, 0, SEEK_SET) == 0 && ReadAll(f, hdr, 3);
    uint16_t s = uint16_t(sbytes[0] | sbytes[1] << 8);
    // The glyph data must end before the trailer: with S = 1000 the file needs at least 3 + 1000 +
    // 562 = 1565 bytes.
    if (!ok || 3 + long(s) > len - 562) {
        std::fclose(f);
        return FONT_DAMAGED;
    }
    uint16_t offs[256];
    for (int i = 0; i < 256; ++i) offs[i] = uint16_t(offbytes[2 * i] | offbytes[2 * i + 1] << 8);
    // The header, offsets and palette are taken with the glyph data, and also
    // when no memory is left for that (FontDat then stays null).
    auto keep = [&](uint8_t* glyphs) {
        std::memcpy(DefPals, pals, 48);
        std::memcpy(FontOffs, offs, sizeof FontOffs);
        NumCar = int8_t(hdr[0]);
        SepCol = hdr[1];
        SepRig = hdr[2];
        delete[] FontDat;
        FontDat = glyphs;
    };
    uint8_t* dat = new (std::nothrow) uint8_t[s];
    if (!dat) {
        keep(nullptr);
        std::fclose(f);
        return FONT_NOMEM;
    }
    ok = ReadAll(f, dat, s);
    std::fclose(f);
    for (int i = 0; ok && i < 256; ++i) {
        if (!offs[i]) continue;
        uint32_t at = offs[i] - 1u;
        // The three record bytes must be inside the data before height and width can be read from
        // them.
        if (at + 3 > s) {
            ok = false;
            break;
        }
        uint32_t rows = dat[at], bpr = (dat[at + 1] + 1u) / 2;
        // A glyph at 100 with 16 rows of width 9 takes 5 bytes per row and ends at 100 + 3 + 80 =
        // 183, which may not exceed s.
        if (at + 3 + rows * bpr > s) ok = false;
    }
    if (!ok) {
        delete[] dat;
        return FONT_DAMAGED;
    }
    keep(dat);
    // UsedCol is not reset, so a map chosen earlier stays in force for the new font.
    std::memset(DefCol, 0, sizeof DefCol);
    return FONT_LOADED;
}

void CFont16::NewCaracter(char*, uint8_t, uint8_t, char*) {}

void CFont16::DrawCar(int16_t x, int16_t y, uint8_t Car) {
    DrawByDisplay(*this, x, y, Car);
}

// Only the pointer is kept, so the 16 entries must stay alive while the font draws; later changes
// to them show in the next glyph.
void CFont16::SetColor(const uint8_t* Pnt) { UsedCol = Pnt ? Pnt : DefCol; }

void CFont16::PrintString(int16_t x, int16_t y, const char* str, const uint8_t* Col) {
    // The map remains selected after the string is printed, and a null Col switches back to
    // DefCol.
    SetColor(Col);
    PrintStr(x, y, str);
}

void CFont16::DefaultCol(char*) {}

void CFont16::DrawVidCar(int16_t, int16_t, uint8_t) {}

void CFont16::DrawSVgaCar(int16_t x, int16_t y, uint8_t Car) {
    uint16_t o = FontOffs[Car];
    if (!o || !FontDat) return;
    const uint8_t* rec = FontDat + o - 1;
    // The glyph's own vertical offset shifts the start row, and its own height decides whether the
    // cursor must test for the window's end.
    BankCursor cur(x, int16_t(y + rec[2]), rec[0]);
    const uint32_t vdx = uint32_t(LogLarg - rec[1]);
    Walk16(
        rec,
        [&](uint8_t n) {
            // The map entry, not the pixel value, decides transparency, so palette index 0 cannot
            // be drawn.
            if (uint8_t v = UsedCol[n]) cur.Put(v);
            cur.Step(1);
        },
        [&] { cur.Step(vdx); });
}

void CFont16::DrawRamCar(int16_t x, int16_t y, uint8_t Car) {
    uint16_t o = FontOffs[Car];
    if (!o || !FontDat || !Addres) return;
    const uint8_t* rec = FontDat + o - 1;
    // The row is narrowed to 16 bits just as in DrawSVgaCar, so both targets place the glyph
    // alike.
    uint8_t* row = Addres + int32_t(int16_t(y + rec[2])) * DestDx + x;
    uint8_t* p = row;
    Walk16(
        rec,
        [&](uint8_t n) {
            if (uint8_t v = UsedCol[n]) *p = v;
            ++p;
        },
        [&] { p = row += DestDx; });
}
