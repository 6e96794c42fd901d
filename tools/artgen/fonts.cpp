// Font rendering with FreeType and the writers of the two .fnt formats.
#include "fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <stdexcept>

#include "fontchars.h"
#include "paint.h"

namespace art {

namespace {

using Accented = fontchars::HighChar;
// This table decides which accented characters the fonts hold, their order after the ASCII glyphs
// and their Unicode values.
constexpr auto& kAccented = fontchars::kHighChars;

// FreeType is started on first use and stays up until the program ends, so faces may be opened and
// closed at any time in between.
FT_Library Lib() {
    static FT_Library lib = nullptr;
    if (!lib && FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType does not start");
    return lib;
}

// Ties the face to a scope, so it is released even when a missing glyph throws in the middle of a
// font. If the constructor throws, the destructor does not run and no unopened face is released.
struct FaceHolder {
    FT_Face face = nullptr;
    explicit FaceHolder(const std::string& file) {
        if (FT_New_Face(Lib(), file.c_str(), 0, &face)) throw std::runtime_error("cannot load " + file);
    }
    ~FaceHolder() { FT_Done_Face(face); }
};

// One monochrome glyph at the given pixel sizes, placed in a cell with its
// ink centred horizontally and its baseline on `baseline`.
MonoGlyph MonoRender(FT_Face face, uint32_t uc, int pw, int ph, int width, int height, int baseline,
                     int* top_out = nullptr) {
    FT_Set_Pixel_Sizes(face, pw, ph);
    MonoGlyph g;
    g.rows.assign(size_t(width) * height, 0);
    if (FT_Load_Char(face, uc, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
        throw std::runtime_error("no glyph for a character");
    FT_GlyphSlot s = face->glyph;
    const FT_Bitmap& b = s->bitmap;
    // A bitmap 5 wide in a cell of 8 starts at column 1. One wider than the cell gets a negative
    // start, and the range test in the loop cuts both sides.
    int ox = (width - int(b.width)) / 2;
    // bitmap_top counts rows from the baseline up to the top of the ink. With the baseline on row
    // 11 and bitmap_top 9 the ink starts on row 3, and its ninth row is row 11.
    int oy = baseline + 1 - s->bitmap_top;
    // A glyph taller than the cell above the baseline ('f' at small sizes)
    // is lowered until its top shows, as long as its bottom still fits:
    // clipping its hook would make it read as another letter.
    if (!top_out && oy < 0 && oy + int(b.rows) < height) oy = std::min(0, height - int(b.rows));
    // A caller that passes top_out wants the true top, negative if need be, to judge whether the
    // glyph fits. That is why the lowering above is switched off for it.
    if (top_out) *top_out = oy;
    for (unsigned r = 0; r < b.rows; ++r)
        for (unsigned c = 0; c < b.width; ++c) {
            // The bitmap has one bit a pixel, the leftmost in the top bit, and pitch bytes a row.
            // Column 10 is bit 0x20 of the second byte.
            bool on = b.buffer[r * b.pitch + (c >> 3)] & (0x80 >> (c & 7));
            int x = ox + int(c), y = oy + int(r);
            if (on && x >= 0 && y >= 0 && x < width && y < height) g.rows[size_t(y) * width + x] = 1;
        }
    return g;
}

}  // namespace

// The order here becomes the order of the glyphs in the fonts. The space must stay first, because
// EncodeMono and PrintMono fall back on glyph 0 for unknown codes.
std::vector<uint8_t> FontCharset() {
    std::vector<uint8_t> set;
    for (int c = 32; c < 127; ++c) set.push_back(uint8_t(c));
    for (const Accented& a : kAccented) set.push_back(a.code);
    return set;
}

// Codes below 128 are the same in both sets. A high code outside the table gives 0, which the
// callers here do not meet, as they take their codes from FontCharset.
uint32_t Cp850ToUnicode(uint8_t code) {
    if (code < 128) return code;
    for (const Accented& a : kAccented)
        if (a.code == code) return a.uc;
    return 0;
}

// codes and glyphs grow together, so the same index names a character in both; the encoders and
// print functions rely on that.
MonoFont RenderMono(const MonoStyle& style) {
    FaceHolder fh(style.face_file);
    MonoFont font;
    font.width = style.width;
    font.height = style.height;
    for (uint8_t code : FontCharset()) {
        uint32_t uc = Cp850ToUnicode(code);
        MonoGlyph g;
        // The Unicode range 0xC0 to 0xDF holds the Latin capitals with accents. É, code 0x90 and
        // U+00C9, takes the special path, while é, U+00E9, is rendered as the font has it.
        bool capital_accent = code >= 0x90 && uc >= 0xC0 && uc < 0xE0;
        if (!capital_accent) {
            g = MonoRender(fh.face, uc, style.pixel_w, style.pixel_h, style.width, style.height, style.baseline);
        } else {
            // A capital with its accent does not fit the cell: a smaller
            // capital below a two-row accent.
            uint32_t base = uc == 0xC0 ? 'A' : uc == 0xC8 || uc == 0xC9 ? 'E' : uc == 0xCC ? 'I' : uc == 0xD2 ? 'O' : 'U';
            // The base letter falls back to U for whatever is not listed above, so a new accented
            // capital with another base needs its own case there.
            int ph = style.pixel_h;
            int top = 0;
            // The letter is rendered again one pixel lower each time until rows 0 and 1 are free.
            // The height drops after each try, so the smallest one tried is 5 (or pixel_h, if that
            // is lower still), and the loop ends even if the letter never fits.
            do {
                g = MonoRender(fh.face, base, style.pixel_w, ph, style.width, style.height, style.baseline, &top);
                --ph;
            } while (top < 2 && ph > 4);
            // Clears the two accent rows, which still hold ink when the loop gave up on size. The
            // second row starts at offset style.width.
            for (int x = 0; x < style.width; ++x) g.rows[x] = g.rows[style.width + x] = 0;
            bool acute = uc == 0xC9;
            // In a cell 8 wide, c is 4: the acute sets columns 4 and 5 above 3 and 4, the grave 2
            // and 3 above 3 and 4. The lambda checks no bounds, so the cell must be at least 4
            // wide and 2 high.
            int c = style.width / 2;
            auto on = [&](int x, int y) { g.rows[size_t(y) * style.width + x] = 1; };
            if (acute) {
                on(c, 0), on(c + 1, 0), on(c - 1, 1), on(c, 1);
            } else {
                on(c - 2, 0), on(c - 1, 0), on(c - 1, 1), on(c, 1);
            }
        }
        font.codes.push_back(code);
        font.glyphs.push_back(std::move(g));
    }
    return font;
}

ColorFont RenderColor(const ColorStyle& style) {
    FaceHolder fh(style.face_file);
    // A width of 0 tells FreeType to use the height for both. The size belongs to the face and
    // holds for all glyphs below.
    FT_Set_Pixel_Sizes(fh.face, 0, style.pixel);
    ColorFont font;
    font.sepcol = style.sepcol;
    for (uint8_t code : FontCharset()) {
        uint32_t uc = Cp850ToUnicode(code);
        // The glyph is loaded without rendering, because the outline has to be thickened first.
        // Bitmaps embedded in the font are refused, since they have no outline.
        if (FT_Load_Char(fh.face, uc, FT_LOAD_NO_BITMAP)) throw std::runtime_error("no glyph for a character");
        FT_GlyphSlot s = fh.face->glyph;
        if (style.embolden) FT_Outline_Embolden(&s->outline, style.embolden);
        FT_Render_Glyph(s, FT_RENDER_MODE_NORMAL);
        const FT_Bitmap& b = s->bitmap;
        // FreeType gives the advance in 1/64 pixel, and adding 32 rounds it to the nearest: 680
        // becomes 712 >> 6 = 11. The thickening uses the same unit, so an embolden of 32 widens
        // the advance by 1.
        int advance = int((s->advance.x + 32) >> 6) + (style.embolden + 32) / 64;
        ColorGlyph g;
        // The box must hold the ink even where it reaches beyond the advance. A negative left
        // bearing counts as 0 here and below, which moves the ink right instead of cutting it.
        g.width = std::max(advance, int(b.width) + std::max(0, int(s->bitmap_left)));
        int oy = style.baseline + 1 - s->bitmap_top;   // row of the bitmap's top in the box
        // Both start outside the box on opposite sides, so the first pixel set fixes them both,
        // and a bottom still at -1 means that there was no ink.
        int ink_top = style.box, ink_bottom = -1;
        std::vector<uint8_t> boxpx(size_t(g.width) * style.box, 0);
        for (unsigned r = 0; r < b.rows; ++r)
            for (unsigned c = 0; c < b.width; ++c) {
                // The smooth rendering is cut to on or off: coverage below 110 of 255 is dropped,
                // the rest takes the full colour of its row.
                if (b.buffer[r * b.pitch + c] < 110) continue;
                int x = std::max(0, int(s->bitmap_left)) + int(c), y = oy + int(r);
                if (x < 0 || x >= g.width || y < 0 || y >= style.box) continue;
                // The levels are spread evenly from the top of the box to its bottom. With 4
                // levels and a box of 20, row 7 gets 7 * 4 / 20 = 1. As y is below the box height,
                // the index stays in range.
                size_t lv = size_t(y) * style.levels.size() / style.box;
                boxpx[size_t(y) * g.width + x] = style.levels[lv];
                ink_top = std::min(ink_top, y);
                ink_bottom = std::max(ink_bottom, y);
            }
        if (ink_bottom < 0) ink_top = ink_bottom = 0;   // the space: one empty row
        if (!style.trim_top) ink_top = 0, ink_bottom = style.box - 1;
        // delta keeps the number of rows cut off above the ink, so that printing can put the glyph
        // back at its height on the line.
        g.delta = ink_top;
        g.height = ink_bottom - ink_top + 1;
        g.px.assign(boxpx.begin() + size_t(ink_top) * g.width, boxpx.begin() + size_t(ink_bottom + 1) * g.width);
        font.codes.push_back(code);
        font.glyphs.push_back(std::move(g));
    }
    return font;
}

// Writes five header bytes, the bitmaps in glyph order and a table of 256 bytes from character
// code to glyph index.
std::vector<uint8_t> EncodeMono(const MonoFont& font) {
    // Whole bytes for each row: 8 pixels take 1, 9 to 16 take 2.
    int bpr = ((font.width - 1) >> 3) + 1;
    if (font.glyphs.size() > 127) throw std::runtime_error("too many glyphs for a monochrome font");
    std::vector<uint8_t> out;
    out.push_back(uint8_t(font.glyphs.size()));
    out.push_back(uint8_t(font.height));
    out.push_back(uint8_t(font.width));
    out.push_back(font.sepcol);
    out.push_back(font.seprig);
    for (const MonoGlyph& g : font.glyphs)
        for (int r = 0; r < font.height; ++r)
            for (int byte = 0; byte < bpr; ++byte) {
                uint8_t v = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    int x = byte * 8 + bit;
                    // The width test keeps the unused low bits of the last byte at 0. In a font 12
                    // wide these are the lower four bits of every second byte.
                    if (x < font.width && g.rows[size_t(r) * font.width + x]) v |= uint8_t(0x80 >> bit);
                }
                out.push_back(v);
            }
    // Codes without a glyph of their own show glyph 0, the space.
    std::vector<uint8_t> table(256, 0);
    for (size_t i = 0; i < font.codes.size(); ++i) table[font.codes[i]] = uint8_t(i);
    out.insert(out.end(), table.begin(), table.end());
    return out;
}

// Writes three header bytes, the glyph data, its length, 256 offsets of two bytes and the default
// palettes. The data is collected first because its length and the offsets are known only
// afterwards.
std::vector<uint8_t> EncodeColor(const ColorFont& font) {
    if (font.glyphs.size() > 127) throw std::runtime_error("too many glyphs for a 16-colour font");
    std::vector<uint8_t> data;
    // Offset 0 stands for a code without a glyph. Real offsets are counted from 1 for that reason,
    // so the first glyph is at 1.
    std::vector<uint16_t> offs(256, 0);
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        const ColorGlyph& g = font.glyphs[i];
        if (g.width > 255 || g.height > 255 || g.delta > 255) throw std::runtime_error("glyph too large");
        // Checked before the offset is stored, since it would otherwise wrap in 16 bits. The same
        // limit is tested once more after the loop for the data of the last glyph.
        if (data.size() + 1 > 0xFFFF) throw std::runtime_error("glyph data beyond 64 KB");
        offs[font.codes[i]] = uint16_t(data.size() + 1);
        data.push_back(uint8_t(g.height));
        data.push_back(uint8_t(g.width));
        data.push_back(uint8_t(g.delta));
        // Two pixels share a byte, so a glyph 5 wide takes 3 bytes a row.
        int bpr = (g.width + 1) / 2;
        for (int r = 0; r < g.height; ++r)
            for (int c = 0; c < bpr; ++c) {
                uint8_t hi = g.px[size_t(r) * g.width + 2 * c] & 15;
                // The left pixel goes into the high half. In an odd width the last byte has no
                // right pixel, and its low half is 0 so that the next row is not read into it.
                uint8_t lo = 2 * c + 1 < g.width ? g.px[size_t(r) * g.width + 2 * c + 1] & 15 : 0;
                data.push_back(uint8_t(hi << 4 | lo));
            }
    }
    if (data.size() > 0xFFFF) throw std::runtime_error("glyph data beyond 64 KB");
    std::vector<uint8_t> out;
    out.push_back(uint8_t(font.glyphs.size()));
    out.push_back(font.sepcol);
    out.push_back(font.seprig);
    out.insert(out.end(), data.begin(), data.end());
    // Numbers of two bytes are written low byte first, whatever the byte order of the host.
    out.push_back(uint8_t(data.size()));
    out.push_back(uint8_t(data.size() >> 8));
    for (uint16_t o : offs) {
        out.push_back(uint8_t(o));
        out.push_back(uint8_t(o >> 8));
    }
    out.insert(out.end(), font.defpals.begin(), font.defpals.end());
    return out;
}

// The pointer leads into font.glyphs, so it is good only while the font lives unchanged. A null
// result means that the font lacks the character.
static const ColorGlyph* Glyph16(const ColorFont& font, uint8_t c) {
    for (size_t i = 0; i < font.codes.size(); ++i)
        if (font.codes[i] == c) return &font.glyphs[i];
    return nullptr;
}

// map turns the font's colour numbers into those of the image. The space between glyphs is the
// caller's sepcol, not the one stored in the font.
void Print16(Indexed& img, const ColorFont& font, int x, int y, const std::string& text, const uint8_t map[16], int sepcol) {
    for (unsigned char c : text) {
        const ColorGlyph* g = Glyph16(font, c);
        // An unknown character is dropped without moving x. Width16 skips it too, so measured and
        // printed widths agree.
        if (!g) continue;
        for (int r = 0; r < g->height; ++r)
            for (int k = 0; k < g->width; ++k) {
                uint8_t v = map[g->px[size_t(r) * g->width + k] & 15];
                int px = x + k, py = y + g->delta + r;
                // Transparency is decided after the mapping: a colour that map sends to 0 leaves
                // the image as it was. Pixels outside the image are cut.
                if (v && px >= 0 && py >= 0 && px < img.w && py < img.h) img.at(px, py) = v;
            }
        x += g->width + sepcol;
    }
}

// The gap after the last glyph is included: three glyphs 6 wide with a sepcol of 1 give 21, not
// 20. Take one sepcol off when centring to the pixel.
int Width16(const ColorFont& font, const std::string& text, int sepcol) {
    int w = 0;
    for (unsigned char c : text)
        if (const ColorGlyph* g = Glyph16(font, c)) w += g->width + sepcol;
    return w;
}

void PrintMono(Indexed& img, const MonoFont& font, int x, int y, const std::string& text, uint8_t colour) {
    for (unsigned char c : text) {
        // An unknown character prints as glyph 0 and still takes up a cell, which keeps columns
        // aligned, unlike Print16, where it vanishes.
        size_t gi = 0;
        for (size_t i = 0; i < font.codes.size(); ++i)
            if (font.codes[i] == c) gi = i;
        const MonoGlyph& g = font.glyphs[gi];
        for (int r = 0; r < font.height; ++r)
            for (int k = 0; k < font.width; ++k)
                if (g.rows[size_t(r) * font.width + k] && x + k < img.w && y + r < img.h) img.at(x + k, y + r) = colour;
        x += font.width + font.sepcol;
    }
}

namespace {

// A review sheet of glyphs, 16 cells a row, each cell of cw x chh pixels under
// the hex label of its code: the ground and the labels are drawn at once,
// the glyph pixels by the caller from Cell on, and Write saves it as a PNG.
class GlyphSheet {
public:
    static constexpr int kCols = 16, kLabelH = 11;

    // The number of rows is rounded up: 100 glyphs need (100 + 15) / 16 = 7. Each row adds the
    // height of its label to that of the cell.
    GlyphSheet(int cw, int chh, size_t glyphs, const std::vector<uint8_t>& codes)
        : cw_(cw), chh_(chh), cv_(kCols * cw, int(glyphs + kCols - 1) / kCols * (chh + kLabelH)) {
        SetRgb(cv_.cr(), Rgb{240, 236, 226});
        cairo_paint(cv_.cr());
        for (size_t i = 0; i < codes.size(); ++i) {
            int x = int(i % kCols) * cw_, y = int(i / kCols) * (chh_ + kLabelH);
            char buf[8];
            std::snprintf(buf, sizeof buf, "%02X", codes[i]);
            Text(cv_.cr(), Face::Mono, 9, x + 2, y + kLabelH - 2, buf, Rgb{90, 90, 90});
        }
        // Cairo must finish its drawing before pixels are set directly, and must be told of such
        // changes before it uses the surface again. Hence Flush here and Dirty in Write, with the
        // calls of Set in between.
        cv_.Flush();
    }
    // Top left pixel of glyph i's drawing area.
    int CellX(size_t i) const { return int(i % kCols) * cw_ + 3; }
    // The drawing area starts below the label. CellX leaves 3 pixels on the left, half of the 6
    // that both FontSheet functions add to the cell width.
    int CellY(size_t i) const { return int(i / kCols) * (chh_ + kLabelH) + kLabelH; }
    void Set(int x, int y, Rgb c) { cv_.Set(x, y, c); }
    void Write(const std::string& png) {
        cv_.Dirty();
        cairo_surface_write_to_png(cv_.surface(), png.c_str());
    }

private:
    int cw_, chh_;
    Canvas cv_;
};

}  // namespace

void FontSheet(const std::string& png, const MonoFont& font) {
    const int scale = 3;
    GlyphSheet sheet(font.width * scale + 6, font.height * scale + 4, font.glyphs.size(), font.codes);
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        int bx = sheet.CellX(i), by = sheet.CellY(i);
        for (int y = 0; y < font.height * scale; ++y)
            for (int x = 0; x < font.width * scale; ++x) {
                // The integer division makes each font pixel a block of 3 x 3. Empty pixels are
                // painted too, in a darker ground, so the extent of the cell shows on the sheet.
                bool on = font.glyphs[i].rows[size_t(y / scale) * font.width + x / scale];
                sheet.Set(bx + x, by + y, on ? Rgb{16, 24, 40} : Rgb{214, 208, 194});
            }
    }
    sheet.Write(png);
}

void FontSheet(const std::string& png, const ColorFont& font, const std::array<Rgb, 16>& colours) {
    const int scale = 2;
    int maxw = 1, maxh = 1;
    // The height of a glyph is counted from the top of the line, so delta is added; without it low
    // glyphs such as the comma would run out of their cell.
    for (const ColorGlyph& g : font.glyphs) maxw = std::max(maxw, g.width), maxh = std::max(maxh, g.delta + g.height);
    GlyphSheet sheet(maxw * scale + 6, maxh * scale + 4, font.glyphs.size(), font.codes);
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        const ColorGlyph& g = font.glyphs[i];
        int bx = sheet.CellX(i), by = sheet.CellY(i);
        // Rows run over the tallest glyph but columns only over the glyph's own width, so the
        // painted ground shows how wide each character is.
        for (int y = 0; y < maxh * scale; ++y)
            for (int x = 0; x < g.width * scale; ++x) {
                // Going back by delta gives the row within the stored ink. It is negative above
                // the ink and reaches g.height below it, and in both cases the ground colour is
                // used instead of reading px.
                int gy = y / scale - g.delta, gx = x / scale;
                uint8_t v = gy >= 0 && gy < g.height ? g.px[size_t(gy) * g.width + gx] : 0;
                sheet.Set(bx + x, by + y, v ? colours[v] : Rgb{214, 208, 194});
            }
    }
    sheet.Write(png);
}

}  // namespace art
