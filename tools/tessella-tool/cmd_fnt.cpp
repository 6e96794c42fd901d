// tessella-tool fnt sheet: every glyph of a font file on one PNG sheet, 16 by
// 16 cells labelled with the character code in hexadecimal, each glyph drawn
// by the game's own font code over a tint that marks its advance box.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "command.h"
#include "fontcls.h"
#include "png_io.h"

namespace {

// Sheet colours.
constexpr uint8_t kPaper = 0, kGrid = 1, kLabel = 2, kBox = 3, kInk = 4, kNibble = 16;

// Hexadecimal digits, 3 x 5, one bit per pixel, top row in the high bits.
constexpr uint16_t kDigits[16] = {
    0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7292,
    0x7BEF, 0x7BCF, 0x2BED, 0x6BAE, 0x3923, 0x6B6E, 0x79A7, 0x79A4,
};

struct Sheet {
    int width, height;
    std::vector<uint8_t> px;
    void Fill(int x, int y, int w, int h, uint8_t c) {
        for (int r = y; r < y + h; ++r)
            for (int q = x; q < x + w; ++q) px[size_t(r) * size_t(width) + size_t(q)] = c;
    }
    void Digit(int x, int y, int d) {
        for (int i = 0; i < 15; ++i)
            if (kDigits[d] & (0x4000 >> i)) px[size_t(y + i / 3) * size_t(width) + size_t(x + i % 3)] = kLabel;
    }
};

// The kind of a font file, from its length: a monochrome file is exactly its
// header, glyphs and table long.
bool LooksMono(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    long len = long(f.tellg());
    f.seekg(0);
    uint8_t hdr[5];
    if (len < 5 || !f.read(reinterpret_cast<char*>(hdr), 5)) return false;
    long g = ((long(hdr[2]) - 1) / 8 + 1) * hdr[1];
    if (hdr[2] == 0) g = 0;
    return len == 5 + int8_t(hdr[0]) * g + 256;
}

int MakeSheet(const std::string& in, const std::string& out, int kind) {
    bool mono = kind == 0 ? LooksMono(in) : kind == 1;
    std::unique_ptr<CFont> mfont;
    std::unique_ptr<CFont16> cfont;
    FontClas* font;
    if (mono) font = (mfont = std::make_unique<CFont>()).get();
    else font = (cfont = std::make_unique<CFont16>()).get();
    uint8_t r = font->LoadFont(in.c_str());
    if (r != FONT_LOADED) {
        const char* why = r == FONT_NOFILE ? "cannot be opened"
                          : r == FONT_NOMEM ? "is too large"
                                            : "is damaged (short, or a glyph outside its data)";
        std::fprintf(stderr, "fnt: %s %s as a %s font\n", in.c_str(), why, mono ? "monochrome" : "16-colour");
        return 1;
    }
    // The tallest glyph including its drop below the requested row.
    int glyph_h = font->MaxAlt();
    if (cfont)
        for (int c = 0; c < 256; ++c)
            if (uint16_t o = cfont->FontOffs[c])
                glyph_h = std::max(glyph_h, cfont->FontDat[o - 1] + cfont->FontDat[o + 1]);
    const int cell_w = std::max<int>(font->MaxLarg(), 7) + 4;
    const int cell_h = 2 + 5 + 2 + glyph_h + 2;
    Sheet sheet{16 * (cell_w + 1) + 1, 16 * (cell_h + 1) + 1, {}};
    sheet.px.assign(size_t(sheet.width) * size_t(sheet.height), kPaper);
    for (int i = 0; i <= 16; ++i) {
        sheet.Fill(i * (cell_w + 1), 0, 1, sheet.height, kGrid);
        sheet.Fill(0, i * (cell_h + 1), sheet.width, 1, kGrid);
    }
    uint8_t map[16];
    for (int n = 0; n < 16; ++n) map[n] = uint8_t(n ? kNibble + n : 0);
    if (mfont) mfont->SetColor(kInk);
    if (cfont) cfont->SetColor(map);
    font->SetCarType(FONT_RAM);
    font->SetRamExt(sheet.px.data(), int16_t(sheet.width));
    for (int c = 0; c < 256; ++c) {
        int x = (c % 16) * (cell_w + 1) + 3, y = (c / 16) * (cell_h + 1) + 3;
        sheet.Digit(x, y, c >> 4);
        sheet.Digit(x + 4, y, c & 15);
        int gy = y + 7;
        int box_h = font->CarAlt(uint8_t(c));
        if (cfont && cfont->FontOffs[c]) box_h += cfont->FontDat[cfont->FontOffs[c] + 1];
        sheet.Fill(x, gy, font->CarLarg(uint8_t(c)), box_h, kBox);
        font->DrawCar(int16_t(x), int16_t(gy), uint8_t(c));
    }
    tool::PngImage img;
    img.kind = tool::PngImage::Kind::Indexed;
    img.width = sheet.width;
    img.height = sheet.height;
    img.pixels = std::move(sheet.px);
    img.palette.assign(768, 0);
    auto set = [&](int i, int r8, int g8, int b8) {
        img.palette[size_t(3 * i)] = uint8_t(r8);
        img.palette[size_t(3 * i + 1)] = uint8_t(g8);
        img.palette[size_t(3 * i + 2)] = uint8_t(b8);
    };
    set(kPaper, 255, 255, 255);
    set(kGrid, 200, 200, 200);
    set(kLabel, 90, 90, 90);
    set(kBox, 228, 236, 255);
    set(kInk, 0, 0, 0);
    // 16-colour pixel values: the font's own palette when it has one (6-bit
    // values are widened), else a ramp from light grey to black.
    bool own = false, six_bit = true;
    if (cfont)
        for (uint8_t v : cfont->DefPals) {
            own |= v != 0;
            six_bit &= v < 64;
        }
    for (int n = 0; n < 16; ++n) {
        if (own) {
            const uint8_t* e = cfont->DefPals + 3 * n;
            auto widen = [&](uint8_t v) { return six_bit ? (v << 2 | v >> 4) : v; };
            set(kNibble + n, widen(e[0]), widen(e[1]), widen(e[2]));
        } else {
            int v = n ? 220 - (n - 1) * 220 / 14 : 255;
            set(kNibble + n, v, v, v);
        }
    }
    std::string error;
    if (!tool::WritePng(out, img, error)) {
        std::fprintf(stderr, "fnt: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int Run(const tool::Args& args) {
    std::vector<std::string> files;
    int kind = 0;    // 0 = by the file's length, 1 = monochrome, 2 = 16-colour
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--mono") kind = 1;
        else if (args[i] == "--color") kind = 2;
        else files.push_back(args[i]);
    }
    if (args.empty() || args[0] != "sheet" || files.size() != 2) {
        std::fprintf(stderr, "usage: tessella-tool fnt sheet [--mono|--color] FILE.fnt OUT.png\n");
        return 2;
    }
    return MakeSheet(files[0], files[1], kind);
}

tool::Registrar reg{{"fnt",
                     "fnt sheet [--mono|--color] FILE.fnt OUT.png   every glyph on a sheet, by code\n"
                     "    (the kind is told from the file's length unless --mono or --color is given)",
                     &Run}};

}  // namespace
