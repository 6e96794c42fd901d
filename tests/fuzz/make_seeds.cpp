// Writes the fuzz seed corpus: a few small files of the built game data, and
// hand-made ones that reach the corners of each format (short files, empty
// members, every chunk type of the animations).
//   make_seeds DATA_DIR SEED_DIR
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fli_writer.h"
#include "game/model/card.h"
#include "multif.h"
#include "pcx_writer.h"
#include "platform/pc.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Set from the command line in main before any Write or Copy, which both build their paths under
// it.
std::string g_out;

// A failed write ends the program with status 1, so a run that returns 0 has written every seed.
void Write(const std::string& kind, const std::string& name, const Bytes& bytes) {
    fs::create_directories(g_out + "/" + kind);
    if (!tool::WriteFileBytes(g_out + "/" + kind + "/" + name, bytes)) {
        std::fprintf(stderr, "cannot write %s/%s\n", kind.c_str(), name.c_str());
        std::exit(1);
    }
}

// Only the file name of `from` is kept: "gfx/lego.mff" lands in mff/lego.mff. A missing source
// throws, and nothing here catches it.
void Copy(const std::string& data, const std::string& from, const std::string& kind) {
    fs::create_directories(g_out + "/" + kind);
    fs::copy_file(data + "/" + from, g_out + "/" + kind + "/" + fs::path(from).filename().string(),
                  fs::copy_options::overwrite_existing);
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A card file from rows of letters ("#" black), with one definition per start.
Bytes Card(const std::vector<std::string>& rows, const std::string& descr) {
    // The first row sets the width for the whole grid, so all rows must have the same length.
    int larg = int(rows[0].size()), alt = int(rows.size());
    auto black = [&](int x, int y) { return rows[size_t(y)][size_t(x)] == '#'; };
    Bytes out = Text("ARTKELP");
    out.push_back(1);
    // One byte holds the length, so 255 characters is the longest description that fits; the text
    // itself is then padded to a fixed 256 bytes.
    out.push_back(uint8_t(descr.size()));
    std::string d = descr;
    d.resize(256, 0);
    out.insert(out.end(), d.begin(), d.end());
    out.insert(out.end(), {1, 1, 0, 2, uint8_t(larg), uint8_t(alt)});
    for (const auto& r : rows)
        for (char c : r) out.push_back(c == '#' ? 0 : uint8_t(c));
    for (int dir = 0; dir < 2; ++dir) {
        std::string block;
        for (int y = 0; y < alt; ++y)
            for (int x = 0; x < larg; ++x) {
                // A word starts on a white cell whose next cell is white and whose previous one is
                // black or off the grid. In "ab#c" only the a starts a word across: b has a white
                // cell before it, and c is in the last column.
                bool start = dir == 0 ? !black(x, y) && x + 1 < larg && !black(x + 1, y) && (x == 0 || black(x - 1, y))
                                      : !black(x, y) && y + 1 < alt && !black(x, y + 1) && (y == 0 || black(x, y - 1));
                if (start) {
                    block += dir == 0 ? "Orizzontale" : "Verticale";
                    block.push_back(0);
                }
            }
        // The block's size goes first, low byte first, and counts the terminators. The single row
        // "ab" gives 12 bytes across ("Orizzontale" and its zero) and an empty block of size 0
        // down.
        out.push_back(uint8_t(block.size()));
        out.push_back(uint8_t(block.size() >> 8));
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// The byte 3 after the version-like 1 is the length of "sav". The letters are not checked against
// larg * alt, which lets a caller build a file that ends right after its header.
Bytes Sav(uint8_t larg, uint8_t alt, const std::string& letters, uint8_t perc) {
    Bytes out = Text("KELPART");
    out.push_back(1);
    out.push_back(3);
    std::string d = "sav";
    d.resize(256, 0);
    out.insert(out.end(), d.begin(), d.end());
    out.insert(out.end(), {perc, 0, 1, larg, alt});
    out.insert(out.end(), letters.begin(), letters.end());
    return out;
}

// Builds the archive on disk at `path` and reads it back once closed. The file stays there, so the
// caller removes it.
Bytes Archive(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& members) {
    MultiFile m;
    m.NewArchive(path.c_str());
    for (const auto& [name, bytes] : members) {
        FILEDAT f;
        f.Len = uint32_t(bytes.size());
        f.Pnt = bytes.data();
        std::strncpy(f.Nome, name.c_str(), sizeof f.Nome - 1);
        m.AddFile(&f, nullptr);
    }
    m.CloseArchive();
    Bytes out(fs::file_size(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    size_t got = std::fread(out.data(), 1, out.size(), f);
    std::fclose(f);
    out.resize(got);
    return out;
}

Bytes Grey() {
    Bytes pal(768);
    // Dividing by 4 keeps components within 0 to 63, so four neighbouring entries share each grey:
    // 252 to 255 all give 63.
    for (int i = 0; i < 256; ++i) pal[size_t(3 * i)] = pal[size_t(3 * i + 1)] = pal[size_t(3 * i + 2)] = uint8_t(i / 4);
    return pal;
}

Bytes Animation(bool flc) {
    const int w = 17, h = 9;
    tool::FliWriter out(w, h, flc, 5);
    Bytes pal = Grey(), px(size_t(w * h));
    // Brings the 0 to 63 greys up to 0 to 252 for the animation writer.
    for (auto& c : pal) c = uint8_t(c * 4);
    using P = tool::FliPixels;
    const P kinds[] = {P::ByteRun, P::DeltaFli, P::DeltaFlc, P::Copy, P::Black, P::None, P::Auto};
    for (int f = 0; f < 7; ++f) {
        // A None frame keeps the pixels of the frame before it, here the all-zero picture left by
        // Black.
        if (kinds[f] != P::None)
            for (int i = 0; i < w * h; ++i) px[size_t(i)] = uint8_t((i * 7 + f * 31) % (f == 2 ? 3 : 251));
        if (kinds[f] == P::Black) std::fill(px.begin(), px.end(), 0);
        tool::FliFrameOptions o;
        o.pixels = kinds[f];
        // Each format asks for its own delta chunk by name; the other format's delta is left to
        // the writer's choice.
        if ((kinds[f] == P::DeltaFli && flc) || (kinds[f] == P::DeltaFlc && !flc)) o.pixels = P::Auto;
        o.palette = f == 0 ? tool::FliPalette::Auto : f == 3 ? (flc ? tool::FliPalette::Color256 : tool::FliPalette::Color64)
                                                             : tool::FliPalette::None;
        o.full_palette = f == 3;
        o.postage_stamp = f == 1;
        // Changes the first component of entry 10 on each frame: it is 0 at frame 0 and 48 at
        // frame 3, the two frames that do not ask for palette None.
        pal[30] = uint8_t(f * 16);
        if (!out.AddFrame(px.data(), pal.data(), o)) {
            std::fprintf(stderr, "frame %d: %s\n", f, out.Error().c_str());
            std::exit(1);
        }
        if (f == 0 && flc) out.AddChunk(0xF100, Bytes(10, 0));
    }
    return out.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds DATA_DIR SEED_DIR\n");
        return 2;
    }
    std::string data = argv[1];
    g_out = argv[2];
    pc::Config config;
    config.host_paths = true;
    // The machine is up before Archive uses MultiFile, which is given a path in the host's
    // temporary folder.
    pc::Boot(config);

    Copy(data, "data/cdf/facile15.cdf", "cdf");
    Copy(data, "data/cdf/diffic15.cdf", "cdf");
    Write("cdf", "tiny.cdf", Card({"ab"}, ""));
    Write("cdf", "blacks.cdf", Card({"ab#c", "d#ef", "ghij"}, std::string(255, 'x')));
    Write("cdf", "widest.cdf", Card(std::vector<std::string>(14, std::string(20, 'z')), "grande"));
    Bytes broken = Card({"abc", "d#e"}, "rotta");
    // Cuts the zero that ends the last definition, while the block's stored size still counts it.
    broken.resize(broken.size() - 1);
    Write("cdf", "nonul.cdf", broken);

    Write("sav", "facile.sav", Sav(5, 4, "ciao ca#a  ab#x ciao", 55));
    // Claims a 3x3 grid but carries no letters at all.
    Write("sav", "header.sav", Sav(3, 3, "", 0));
    Write("sav", "widest.sav", Sav(20, 14, std::string(280, 'z'), 100));
    Write("sav", "other.sav", Sav(7, 2, "abcdefghijklmn", 12));

    Write("opt", "option.opt", {0, 0, 0, 0, 0, 5});
    Write("opt", "full.opt", {1, 255, 3, 2, 1, 11});
    // Stops after three of the six bytes that the other option files have.
    Write("opt", "short.opt", {1, 42, 2});
    Write("opt", "range.opt", {1, 100, 4, 3, 1, 12});

    // Eight bytes come before the length, 19, which matches the text that follows.
    Bytes desc = {20, 12, 0xE9, 0x07, 20, 12, 0xE9, 0x07, 19};
    for (char c : std::string("Nessuna descrizione")) desc.push_back(uint8_t(c));
    Write("desc", "desc.txt", desc);
    Write("desc", "empty.txt", {1, 1, 0xCD, 0x07, 2, 2, 0xCD, 0x07, 0});
    // The length byte says 200, but only three characters follow.
    Bytes cut = {5, 6, 0xD0, 0x07, 7, 8, 0xD0, 0x07, 200, 'a', 'b', 'c'};
    Write("desc", "short.txt", cut);

    Copy(data, "gfx/gadgets.mff", "mff");
    Copy(data, "gfx/lego.mff", "mff");
    fs::path tmp = fs::temp_directory_path() / "tessella-seeds.mff";
    Write("mff", "small.mff", Archive(tmp.string(), {{"UNO.PCX", Text("primo")}, {"DUE.BIN", Bytes(300, 7)},
                                                     {"TRE.HOT", Text("1\n0 0 9 9 1 5\n")}}));
    Write("mff", "empty.mff", Archive(tmp.string(), {}));
    fs::remove(tmp);

    Copy(data, "gfx/oriz.pcx", "pcx");
    Copy(data, "gfx/split.pcx", "pcx");
    // Three rows of five pixels. Values from 192 up, such as 200, look like PCX run counts and so
    // must be stored as runs even when single.
    Bytes px = {1, 2, 3, 200, 201, 202, 0, 0, 0, 5, 5, 5, 5, 5, 5};
    Write("pcx", "odd.pcx", tool::EncodePcx(px.data(), 5, 3, Grey().data()));

    Copy(data, "misc/font1.fnt", "fnt");
    Copy(data, "misc/font3.fnt", "fnt");
    {
        // Two 16-colour glyphs: "A" 3x2 with one row of offset, "B" 1x1.
        Bytes glyphs = {2, 3, 1, 0x12, 0x30, 0x45, 0x60, 1, 1, 0, 0xF0};
        Bytes f = {2, 1, 0};
        f.insert(f.end(), glyphs.begin(), glyphs.end());
        f.push_back(uint8_t(glyphs.size()));
        f.push_back(0);
        Bytes offs(512, 0);
        // Offsets count from 1, leaving 0 for codes without a glyph: "A" is at index 0 and takes 7
        // bytes, so "B" at index 7 gets 8.
        offs[2 * 'A'] = 1;
        offs[2 * 'B'] = 8;
        f.insert(f.end(), offs.begin(), offs.end());
        f.insert(f.end(), 48, 9);
        Write("fnt", "tiny16.fnt", f);
        // One monochrome glyph of 9x2 for every code.
        Bytes m = {1, 2, 9, 1, 0, 0xAA, 0x80, 0x55, 0x00};
        m.insert(m.end(), 256, 0);
        Write("fnt", "tinymono.fnt", m);
    }

    Copy(data, "gfx/scheda.hot", "hot");
    Copy(data, "gfx/player.hot", "hot");
    // Eight areas, some sharing a rectangle, one covering the whole 800x600 screen, and a last one
    // with negative and extreme 16-bit corners.
    Write("hot", "modes.hot",
          Text("8\n10 10 50 50 13 7\n10 10 50 50 14 8\n0 0 799 599 4 9\n60 60 80 80 10 11\n"
               "60 60 80 80 1 12\n90 90 95 95 2 13\n0 0 3 3 0 14\n-5 -5 32767 -32768 7 15\n"));
    Write("hot", "zero.hot", Text("0\n"));

    Write("fli", "small.fli", Animation(false));
    Write("fli", "small.flc", Animation(true));
    return 0;
}
