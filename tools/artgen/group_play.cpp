// The play screen's pictures: the board pieces of image.mff (cells, numbers,
// three sets of letters, the palette, the frame texture, the pointers), the
// frame pieces of gadgets.mff, the definitions panel split.pcx, the direction
// dialog oriz.pcx/vert.pcx, the messages of msg.mff and the backgrounds of
// sfondi.mff. All use the play-screen palette.
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "fonts.h"
#include "groups.h"
#include "motifs.h"

namespace art {

namespace {

// Side of a cell, including the one-pixel dark edge that PaintCell leaves around a 35-pixel face.
constexpr int kCell = 37;

// Small digits for the crossword numbers, 4 x 7, drawn at +3 and +8.
const char* const kDigits[10][7] = {
    {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."},
    {"..#.", ".##.", "..#.", "..#.", "..#.", "..#.", ".###"},
    {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"},
    {"###.", "...#", "...#", ".##.", "...#", "...#", "###."},
    {"..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#."},
    {"####", "#...", "###.", "...#", "...#", "#..#", ".##."},
    {".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."},
    {"####", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."},
    {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."},
    {".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."},
};

enum class CellKind { Normal, Highlight, Black };

// Paints one cell with its corner at (ox, oy): a dark square, a face inset by one pixel, then a
// two-pixel bevel on the face. CellPicture stores the result, and Letter uses the same drawing as
// a backdrop, so a change here reaches both.
void PaintCell(Canvas& cv, int ox, int oy, CellKind kind) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    // Without antialiasing the edge keeps one exact colour. The save and restore around it keep
    // the setting from reaching later drawing.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetRgb(cr, Rgb{52, 40, 30});
    cairo_rectangle(cr, ox, oy, kCell, kCell);
    cairo_fill(cr);
    cairo_restore(cr);
    int x = ox + 1, y = oy + 1, s = kCell - 2;
    if (kind == CellKind::Black) {
        PerPixelRect(cv, x, y, s, s, [&](int px, int py, Rgb) {
            Rgb c = Marble(px * 1.0, py * 1.0, Rgb{30, 30, 36}, Rgb{96, 92, 100}, 14, 77);
            // Light falls from the top left: the factor is 1.1 at the first pixel and 1.1 - 0.25 *
            // 68 / 70, about 0.86, at the last.
            double l = 1.1 - 0.25 * ((px - x) + (py - y)) / (2.0 * s);
            return Scale(c, l);
        });
        BevelRect(cr, x, y, s, s, 2, Rgb{110, 108, 118}, Rgb{4, 4, 6});
        return;
    }
    std::vector<Stop> face = kind == CellKind::Normal
        ? std::vector<Stop>{{0, Rgb{250, 244, 226}}, {1, Rgb{226, 212, 178}}}
        : std::vector<Stop>{{0, Rgb{255, 232, 150}}, {0.5, Rgb{244, 196, 84}}, {1, Rgb{212, 148, 40}}};
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, x, y, s, s);
    // The gradient runs corner to corner, so the face darkens in the same direction as its bevel.
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + s, y + s);
    for (const Stop& st : face) cairo_pattern_add_color_stop_rgb(p, st.at, st.c.r / 255.0, st.c.g / 255.0, st.c.b / 255.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    Rgb light = kind == CellKind::Normal ? Rgb{255, 255, 250} : Rgb{255, 248, 210};
    Rgb dark = kind == CellKind::Normal ? Rgb{150, 130, 96} : Rgb{140, 84, 16};
    BevelRect(cr, x, y, s, s, 2, light, dark);
}

Indexed CellPicture(const Palette& pal, CellKind kind) {
    Canvas cv(kCell, kCell);
    PaintCell(cv, 0, 0, kind);
    return Quantize(cv, pal, From(1));
}

Indexed Digit(int d, uint8_t ink) {
    Indexed img(4, 7);
    // Pixels that are not ink get index 0, and ink is written as a palette index with no colour
    // matching. d must be 0 to 9, as it indexes the table unchecked.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 4; ++x) img.at(x, y) = kDigits[d][y][x] == '#' ? ink : 0;
    return img;
}

// A capital letter centred in a cell of the given kind, blended with the
// cell's face; height fixed so that every letter shares the baseline. The
// picture may not grow (its top must clear the cell's number), so the Q is
// drawn a little smaller and higher to keep its tail.
Indexed Letter(const Palette& pal, char c, CellKind kind, Rgb ink) {
    // With the baseline at 14.5 of 17 rows, the Q has 2.5 rows left below it for the tail; other
    // letters stand on the bottom edge.
    const double size = c == 'q' ? 20 : 23;
    const int h = 17;
    const double baseline = c == 'q' ? 14.5 : 17;
    std::string s(1, char(c - 'a' + 'A'));
    // The width has to be known before the sprite is made, so the letter is measured on a
    // throwaway canvas with the same face and size.
    Canvas probe(1, 1);
    UseFace(probe.cr(), Face::SansBold, size);
    cairo_text_extents_t e;
    cairo_text_extents(probe.cr(), s.c_str(), &e);
    // One spare pixel on each side, at most 33 in all. An ink width of 15.3 gives 16 + 2 = 18.
    int w = std::min(kCell - 4, int(std::ceil(e.width)) + 2);
    // The offset of the picture within the cell; Board repeats this formula when it pastes. For w
    // = 18 it is (9, 10). If the two differed, the blended edges would no longer match the face
    // beneath them.
    int px = (kCell - w) / 2, py = (kCell - h) / 2;
    Canvas cellcv(kCell, kCell);
    PaintCell(cellcv, 0, 0, kind);
    return Sprite(w, h, [&](cairo_t* cr) {
        UseFace(cr, Face::SansBold, size);
        SetRgb(cr, ink);
        // Subtracting the bearing puts the ink, not the pen origin, at the wanted column. Half of
        // the leftover width is added: for 15.3 in 18 the ink starts at 1 + 0.35.
        cairo_move_to(cr, 1 - e.x_bearing + (w - 2 - e.width) / 2, baseline);
        cairo_show_text(cr, s.c_str());
    }, pal, From(1), &cellcv, px, py);
}

Indexed Pointer(const Palette& pal, int kind) {
    // The badge is centred at 15 with radius 6.3 and half a pixel of outline, reaching 21.8, so it
    // just fits in 22.
    const int n = 22;
    return Sprite(n, n, [&](cairo_t* cr) {
        // The arrow, tip at the top-left pixel.
        ArrowPath(cr);
        SetRgb(cr, Rgb{255, 250, 236});
        // The path is preserved so that the same outline can be stroked; the stroke then clears
        // it, and the badge starts from an empty path.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        SetRgb(cr, Rgb{10, 10, 16});
        cairo_stroke(cr);
        // The badge of the action.
        double bx = 15, by = 15;
        cairo_arc(cr, bx, by, 6.3, 0, 2 * M_PI);
        // Kind 0 is insert, 1 is delete, and any other value falls through to help, both here and
        // in the symbol below.
        SetRgb(cr, kind == 0 ? Rgb{30, 70, 170} : kind == 1 ? Rgb{180, 40, 30} : Rgb{220, 160, 30});
        cairo_fill_preserve(cr);
        SetRgb(cr, Rgb{10, 10, 16});
        cairo_stroke(cr);
        SetRgb(cr, Rgb{255, 255, 255});
        cairo_set_line_width(cr, 1.8);
        if (kind == 0) {   // insert: a stroke of the pen
            cairo_move_to(cr, bx - 3, by + 3);
            cairo_line_to(cr, bx + 3, by - 3);
            cairo_stroke(cr);
            // A dot at the lower left end of the stroke, drawn as a separate path once the line
            // has been stroked.
            cairo_arc(cr, bx - 3, by + 3, 1.2, 0, 2 * M_PI);
            cairo_fill(cr);
        } else if (kind == 1) {   // delete: a cross
            cairo_move_to(cr, bx - 3, by - 3);
            cairo_line_to(cr, bx + 3, by + 3);
            cairo_move_to(cr, bx + 3, by - 3);
            cairo_line_to(cr, bx - 3, by + 3);
            cairo_stroke(cr);
        } else {   // help: a question mark
            UseFace(cr, Face::SansBold, 11);
            SetRgb(cr, Rgb{40, 20, 0});
            cairo_move_to(cr, bx - 3.2, by + 4);
            cairo_show_text(cr, "?");
        }
    }, pal, From(1), nullptr, 0, 0, Rgb{120, 120, 120});
}

// The frame texture and the backgrounds are seamless tiles.
Indexed Tile(const Palette& pal, int w, int h, const std::function<Rgb(int, int)>& fn, float dither = 0) {
    Canvas cv(w, h);
    // fn is asked for the colour of each pixel. The result is seamless only if fn itself repeats
    // over w and h; nothing here joins the edges.
    PerPixel(cv, fn);
    Reduce how = From(1);
    how.dither = dither;
    return Quantize(cv, pal, how);
}

// Remainder that stays from 0 up to p for negative v as well: Wrap(-7, 60) is 53, where std::fmod
// would give -7. Patterns built on x - y depend on this.
double Wrap(double v, double p) { return v - p * std::floor(v / p); }

std::vector<Indexed> Backgrounds(const Palette& pal) {
    // The order of the pushes is the numbering: Board writes entry i as sfondo i + 1, so moving a
    // pattern renames it.
    std::vector<Indexed> tiles;
    // 1: cobalt majolica, a quatrefoil on white.
    tiles.push_back(Tile(pal, 120, 120, [](int x, int y) {
        // Coordinates centred on a 60-pixel motif, from -30 to 29, giving two motifs each way in
        // the tile.
        double u = Wrap(x, 60) - 30, v = Wrap(y, 60) - 30;
        double r = std::sqrt(u * u + v * v);
        // Distance to the nearest of four petal centres, 11 pixels from the middle.
        double petal = std::min(std::hypot(u - 11, v), std::min(std::hypot(u + 11, v), std::min(std::hypot(u, v - 11), std::hypot(u, v + 11))));
        Rgb white{238, 236, 228}, blue{36, 62, 150}, light{120, 150, 210};
        // The tests run from top layer to bottom. The joint covers offsets 29, -30 and -29, three
        // pixels across the seam. The gold centre must come before the petals, whose discs reach
        // within 2 pixels of the middle.
        if (std::abs(u) > 28.5 || std::abs(v) > 28.5) return Rgb{150, 146, 140};
        if (r < 4) return Rgb{220, 170, 60};
        if (petal < 9) return petal < 7 ? blue : light;
        // Each motif draws a quarter disc in its corners; four neighbours together complete one
        // disc.
        double corner = std::min({std::hypot(u - 30, v - 30), std::hypot(u + 30, v - 30), std::hypot(u - 30, v + 30), std::hypot(u + 30, v + 30)});
        if (corner < 12) return corner < 10 ? blue : light;
        return Scale(white, 0.96 + 0.05 * Noise(x / 8.0, y / 8.0, 15, 3));
    }));
    // 2: cotto, terracotta squares with black insets.
    tiles.push_back(Tile(pal, 120, 120, [](int x, int y) {
        double u = Wrap(x, 40), v = Wrap(y, 40);
        int cx = int(x / 40), cy = int(y / 40);
        if (u < 1.5 || v < 1.5) return Rgb{120, 104, 90};
        // Folding the square gives the distance to the nearest joint, so one test serves all four
        // corners.
        double ru = std::min(u, 40 - u), rv = std::min(v, 40 - v);
        if (ru < 7 && rv < 7 && std::abs(ru - rv) < 6) {
            double d = std::hypot(ru, rv);
            if (d < 8) return Rgb{30, 24, 20};
        }
        // The square's position enters the seed: the nine squares get seeds 5 to 13, so their
        // mottling differs.
        double n = Fbm(x / 10.0, y / 10.0, 3, 12, 5 + cx * 3 + cy);
        return Scale(Rgb{188, 92, 52}, 0.82 + 0.3 * n);
    }, 4));
    // The large tiles take two EMS pages and stay below the loader's
    // 30 000-byte staging buffer.
    const int big = 170;
    // 3: white marble, grey veins.
    tiles.push_back(Tile(pal, big, big, [](int x, int y) { return Marble(x, y, Rgb{236, 234, 228}, Rgb{120, 120, 128}, 57, 101, big); }, 4));
    // 4: harlequin of black and white marble.
    tiles.push_back(Tile(pal, 120, 120, [](int x, int y) {
        // Sums and differences of x and y turn the grid by 45 degrees, making lozenges instead of
        // squares.
        double u = Wrap(x + y, 60), v = Wrap(x - y, 60);
        // Checkerboard parity over a period of two lozenges. At (60, 10) the sum 70 gives 1 and
        // the difference 50 gives 0, so the lozenge is dark.
        bool dark = (int(Wrap(x + y, 120) / 60) + int(Wrap(x - y, 120) / 60)) % 2;
        if (u < 1.5 || v < 1.5) return Rgb{176, 150, 100};
        Rgb base = dark ? Rgb{40, 40, 46} : Rgb{230, 228, 220};
        Rgb vein = dark ? Rgb{100, 100, 110} : Rgb{150, 150, 156};
        return Marble(x, y, base, vein, 40, dark ? 7 : 8, 120);
    }, 4));
    // 5: Venetian terrazzo.
    tiles.push_back(Tile(pal, big, big, [](int x, int y) {
        Rgb base = Scale(Rgb{214, 196, 170}, 0.94 + 0.08 * Noise(x / 10.0, y / 10.0, 17, 9));
        // All three sizes divide 170, into 17, 10 and 5 cells, so no cell is cut at the tile's
        // edge.
        const double cells[3] = {10, 17, 34};
        // The first chip hit is returned, so chips of the smaller cells lie over those of the
        // larger ones.
        for (int k = 0; k < 3; ++k) {
            double cell = cells[k];
            int gx = int(x / cell), gy = int(y / cell);
            double h = Hash01(gx, gy, 31 + k);
            // Only cells whose hash passes 0.78 hold a chip; in the others the search goes on to
            // the next size and at last to the base.
            if (h > 0.78) {
                double cx = (gx + 0.3 + 0.4 * Hash01(gx, gy, 90 + k)) * cell, cy = (gy + 0.3 + 0.4 * Hash01(gy, gx, 91 + k)) * cell;
                double rad = cell * (k == 2 ? 0.1 + 0.12 * Hash01(gx, gy, 92 + k) : 0.16 + 0.2 * Hash01(gx, gy, 92 + k));
                if (std::hypot(x - cx, y - cy) < rad) {
                    const Rgb chips[5] = {Rgb{160, 60, 40}, Rgb{60, 56, 52}, Rgb{240, 236, 226}, Rgb{120, 140, 110}, Rgb{190, 150, 90}};
                    // The hash that admitted the chip also picks its colour: 0.8 * 97 truncates to
                    // 77, and 77 % 5 selects the third.
                    return chips[int(h * 97) % 5];
                }
            }
        }
        return base;
    }, 3));
    // 6: parquet in chevrons.
    tiles.push_back(Tile(pal, 120, 120, [](int x, int y) {
        const double L = 60, W = 15;
        // Columns 30 pixels wide alternate between 0 and 1, and the boards slope the opposite way
        // in each.
        int band = int(Wrap(x, 2 * W * 2) / (2 * W));
        // The 60 added to y - x makes both formulas equal y + 30 at the fold x = 30, so boards and
        // their numbers carry on across it.
        double along = band ? Wrap(y + x, L) : Wrap(y - x + 60, L);
        double across = Wrap(x, W);
        if (across < 1 || along < 1.5) return Rgb{60, 36, 20};
        // The second term is always even: it varies the grain seed from strip to strip without
        // touching the parity that chooses the light or dark wood.
        int plank = int(band ? Wrap(y + x, 120) / L : Wrap(y - x + 60, 120) / L) + 2 * int(x / W);
        double grain = Noise(along / 6.0, across * 2, 0, 50 + plank);
        Rgb base = plank % 2 ? Rgb{170, 116, 64} : Rgb{146, 94, 50};
        return Scale(base, 0.85 + 0.25 * grain);
    }));
    // 7: travertine in running bond.
    tiles.push_back(Tile(pal, 120, 120, [](int x, int y) {
        int row = y / 30;
        // Odd rows shift by half a slab. The tile has four rows, an even number, so the bond
        // continues when it is repeated vertically.
        double off = row % 2 ? 30 : 0;
        double u = Wrap(x + off, 60), v = Wrap(y, 30);
        if (u < 2 || v < 2) return Rgb{150, 130, 100};
        // x is divided by 14 and y by 4, which stretches the noise into horizontal layers. The row
        // in the seed keeps neighbouring courses different.
        double n = Fbm(x / 14.0, y / 4.0, 4, 0, 60 + row);
        double holes = Noise(x / 3.0, y / 2.0, 40, 61);
        Rgb c = Scale(Rgb{226, 206, 166}, 0.9 + 0.14 * n);
        if (holes > 0.82) c = Scale(c, 0.78);
        return c;
    }, 3));
    // 8: fish-scale tiles in teal: rows of discs, each row over the one above.
    tiles.push_back(Tile(pal, 120, 120, [](int x, int y) {
        const double R = 20;
        double best = -1, dist = 0;
        for (int k = -1; k <= 7; ++k) {
            // In C++ -1 % 2 is -1; adding 2 and reducing again gives 1, so row -1 counts as odd.
            double cy = k * R, off = ((k % 2) + 2) % 2 ? R : 0;
            for (int j = -1; j <= 4; ++j) {
                double cx = j * 2 * R + off, d = std::hypot(x - cx, y - cy);
                // Where discs overlap, the one with the larger cy wins, which lays each lower row
                // over the one above. dist is kept with it to find the rim.
                if (d < R && cy > best) best = cy, dist = d;
            }
        }
        if (dist > R - 2) return Rgb{226, 220, 196};
        // Runs from 0 at the top of the winning disc to 1 at its bottom, as y - best goes from -R
        // to R.
        double t = (y - best + R) / (2 * R);
        return Mix(Rgb{120, 206, 196}, Rgb{16, 84, 84}, 0.2 + 0.8 * t);
    }));
    // 9: basket weave of sand and brown.
    tiles.push_back(Tile(pal, 120, 120, [](int x, int y) {
        int bx = x / 30, by = y / 30;
        bool vert = (bx + by) % 2;
        double u = Wrap(x, 30), v = Wrap(y, 30);
        // Neighbouring blocks swap the roles of u and v, so strips run across in one and down in
        // the next.
        double across = vert ? u : v;
        double along = vert ? v : u;
        if (Wrap(across, 10) < 1.2) return Rgb{70, 50, 30};
        int strip = int(across / 10);
        Rgb base = strip == 1 ? Rgb{222, 196, 146} : Rgb{196, 164, 112};
        // The sine is 0 at the ends of a strip and 1 in the middle, so the factor goes from 0.85
        // to 1.15 and the strip seems to bulge between its crossings.
        double shade = 0.85 + 0.3 * std::sin(along / 30 * M_PI);
        return Scale(base, shade);
    }));
    // 10: lapis lazuli with gold flecks.
    tiles.push_back(Tile(pal, big, big, [](int x, int y) {
        // 170 pixels over a step of 170 / 8 make 8 noise cells, the same number as the fourth
        // argument; the second layer does this with 4.
        double n = Fbm(x / (big / 8.0), y / (big / 8.0), 5, 8, 71);
        Rgb c = Mix(Rgb{20, 40, 120}, Rgb{60, 90, 180}, n);
        double w = Fbm(x / (big / 4.0), y / (big / 4.0), 3, 4, 72);
        // Veins begin gradually at the threshold: w = 0.72 mixes in 0.2 of the grey.
        if (w > 0.62) c = Mix(c, Rgb{200, 200, 210}, (w - 0.62) * 2);
        // Flecks come last and replace the colour outright, so neither the blue nor the veins tint
        // them.
        if (Hash01(x, y, 73) > 0.993) c = Rgb{240, 200, 90};
        return c;
    }, 3));
    // 11: Roman tesserae with a meander.
    tiles.push_back(Tile(pal, 120, 120, [](int x, int y) {
        int tx = x / 6, ty = y / 6;
        // The sixth column and row of each tessera are joint, leaving 5 x 5 pixels of colour.
        if (x % 6 == 5 || y % 6 == 5) return Rgb{70, 62, 54};
        // A Greek key on a 20 x 20 grid of tesserae.
        static const char* key[10] = {"##########", "#........#", "#.######.#", "#.#....#.#", "#.#.##.#.#",
                                      "#.#.#..#.#", "#.#.####.#", "#.#......#", "#.########", "#........."};
        // The 10 x 10 key is repeated twice each way over the 20 x 20 tesserae.
        bool ink = key[ty % 10][tx % 10] == '#';
        Rgb c = ink ? Rgb{150, 60, 40} : Rgb{226, 214, 190};
        // The hash uses the tessera's position, not the pixel's, so a tessera has one even tone.
        return Scale(c, 0.88 + 0.2 * Hash01(tx, ty, 80));
    }));
    // 12: rose marble.
    tiles.push_back(Tile(pal, big, big, [](int x, int y) { return Marble(x, y, Rgb{236, 200, 190}, Rgb{150, 90, 84}, 43, 111, big); }, 4));
    return tiles;
}

// The board as drawn, for the review screens of the panels.
Indexed board_mock;
// The normal letters, indexed from 'a'; Panels sets the question box's text with them.
std::vector<Indexed> letters_normal;

// Writes image.mff, gadgets.mff and sfondi.mff, then assembles a whole screen out of the very
// pictures it stored, so that misfits between pieces show in the review.
void Board(const Out& out, const Sources& src) {
    const Palette& pal = src.Pal("play");
    Archive img;
    // Position is what identifies a picture here: 1 and 2 are cells, 3 to 12 and 13 to 22 digits,
    // 31 to 56, 57 to 82 and 83 to 108 letters, 109 the palette, 110 the texture, 111 and 112
    // cells again, 113 to 115 pointers, and 116 a zeroed block.
    std::vector<std::vector<uint8_t>> members(117);
    Indexed unused(1, 1, 0);
    // Positions that get no picture, 0 and 23 to 30, keep this 1 x 1 blank, so the later numbers
    // do not shift.
    for (auto& m : members) m = ByteHeader(unused);
    Indexed normal = CellPicture(pal, CellKind::Normal), high = CellPicture(pal, CellKind::Highlight);
    members[1] = ByteHeader(CellPicture(pal, CellKind::Black));
    members[2] = ByteHeader(normal);
    // Digit stores indices directly, so each ink is matched to the palette once here.
    uint8_t digit_normal = Nearest(pal, Rgb{150, 40, 20}, From(1));
    uint8_t digit_high = Nearest(pal, Rgb{20, 30, 80}, From(1));
    for (int d = 0; d < 10; ++d) {
        members[3 + d] = ByteHeader(Digit(d, digit_normal));
        members[13 + d] = ByteHeader(Digit(d, digit_high));
    }
    std::vector<Indexed> letters_n, letters_t, letters_h;
    for (char c = 'a'; c <= 'z'; ++c) {
        // The second and third sets share the highlighted face and differ only in ink. Each must
        // be blended with the face it will be pasted on.
        letters_n.push_back(Letter(pal, c, CellKind::Normal, Rgb{20, 34, 84}));
        letters_t.push_back(Letter(pal, c, CellKind::Highlight, Rgb{150, 24, 14}));
        letters_h.push_back(Letter(pal, c, CellKind::Highlight, Rgb{20, 34, 84}));
        members[31 + (c - 'a')] = ByteHeader(letters_n.back());
        members[57 + (c - 'a')] = ByteHeader(letters_t.back());
        members[83 + (c - 'a')] = ByteHeader(letters_h.back());
    }
    auto dac = pal.Dac6();
    // The palette goes in as bare bytes, without the ByteHeader that the pictures get.
    members[109].assign(dac.begin(), dac.end());
    Indexed texture = Tile(pal, 32, 32, [](int x, int y) {
        double n = Noise(x / 4.0, y / 4.0, 8, 91);
        Rgb c = Mix(Rgb{60, 34, 28}, Rgb{110, 60, 48}, n);
        if (Hash01(x, y, 92) > 0.93) c = Rgb{180, 150, 120};
        return c;
    });
    members[110] = ByteHeader(texture);
    members[111] = ByteHeader(normal);
    members[112] = ByteHeader(high);
    Indexed ptr[3] = {Pointer(pal, 0), Pointer(pal, 1), Pointer(pal, 2)};
    size_t save = 0;
    for (int k = 0; k < 3; ++k) {
        members[113 + k] = ByteHeader(ptr[k]);
        // Keeps the size of the largest pointer plus two bytes; for 22 x 22 that is 486. Member
        // 116 is then that many zeros.
        save = std::max(save, size_t(ptr[k].w) * ptr[k].h + 2);
    }
    members[116].assign(save, 0);
    for (int i = 0; i < 117; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "img%03d.img", i);
        img.Add(name, members[i]);
    }
    img.Write(out.data + "/gfx/image.mff");

    // Frame pieces: gold mouldings; the board sizes its frame by pieces 8,
    // 9, 11, 12 and 14 (13 x 13, 24 x 13, 11 x 24, 11 x 24, 24 x 14).
    struct PieceSize { int w, h; };
    const PieceSize sizes[18] = {{13, 13}, {24, 13}, {13, 13}, {11, 24}, {16, 16}, {11, 24}, {13, 13}, {24, 14}, {13, 13},
                                 {24, 13}, {13, 13}, {11, 24}, {11, 24}, {13, 13}, {24, 14}, {9, 9}, {9, 9}, {9, 9}};
    Archive gadgets;
    std::vector<Indexed> pieces;
    for (int i = 0; i < 18; ++i) {
        int w = sizes[i].w, h = sizes[i].h;
        Indexed piece = Sprite(w, h, [&](cairo_t* cr) {
            // Square pieces become round bosses and all others straight mouldings, so changing a
            // size in the table can change the kind of ornament.
            bool rosette = w == h;
            if (rosette) {
                cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 0.5, 0, 2 * M_PI);
                cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.35, h * 0.35, 1, w / 2.0, h / 2.0, w / 2.0);
                cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.96, 0.8);
                cairo_pattern_add_color_stop_rgb(g, 0.6, 0.86, 0.64, 0.24);
                cairo_pattern_add_color_stop_rgb(g, 1, 0.4, 0.24, 0.04);
                cairo_set_source(cr, g);
                cairo_fill(cr);
                cairo_pattern_destroy(g);
            } else {
                cairo_rectangle(cr, 0, 0, w, h);
                // The gradient always crosses the short side, so the shine runs along the
                // moulding.
                if (w > h) SetVGradient(cr, 0, h, GoldFill());
                else SetHGradient(cr, 0, w, GoldFill());
                cairo_fill(cr);
                SetRgb(cr, Rgb{90, 56, 12});
                cairo_set_line_width(cr, 1);
                // Notches fall at 4, 12 and 20 on a 24-pixel piece. The next piece's first is
                // again 8 further on, so the spacing holds across joins. The half pixel centres a
                // one-pixel line on its column or row.
                for (int k = 4; k < std::max(w, h); k += 8) {
                    if (w > h) cairo_move_to(cr, k + 0.5, 2), cairo_line_to(cr, k + 0.5, h - 2);
                    else cairo_move_to(cr, 2, k + 0.5), cairo_line_to(cr, w - 2, k + 0.5);
                }
                cairo_stroke(cr);
            }
        }, pal, From(1), nullptr, 0, 0, Rgb{60, 34, 28});
        gadgets.Add("piece" + std::to_string(i) + ".img", ByteHeader(piece));
        pieces.push_back(piece);
    }
    gadgets.Write(out.data + "/gfx/gadgets.mff");

    // A review of the board as the play screen lays it out: a 9 x 7 card on
    // background 5, with numbers, letters and a highlighted word.
    std::vector<Indexed> bgs = Backgrounds(pal);
    Indexed screen(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) screen.at(x, y) = bgs[4].at(x % bgs[4].w, y % bgs[4].h);
    const int L = 9, A = 7;
    const char* grid[A] = {"tessera#a", "e#arte#mo", "sole#oro#", "s#a#mare#", "e#rosa#no", "l#e#a#cis", "lana#pace"};
    int W8 = pieces[8].w, H8 = pieces[8].h;
    // With these pieces the origin comes to (222, 157): (800 - 333 - 22) / 2 and (600 - 259 - 27)
    // / 2, both rounded down.
    int schx = (800 - kCell * L - pieces[11].w - pieces[12].w) / 2, schy = (600 - kCell * A - pieces[9].h - pieces[14].h) / 2;
    int dx = kCell * L + pieces[11].w + pieces[12].w + 15, dy = kCell * A + pieces[9].h + pieces[14].h + 15;
    // Gives a field frame at (230, 165), 352 x 278. The cells start at (240, 175), so the texture
    // shows as an even border of 9 pixels on all four sides.
    int fx = schx + W8 - 5, fy = schy + H8 - 5, fdx = dx - 2 * W8 + 8, fdy = dy - 2 * H8 + 3;
    for (int y = fy + 1; y <= fy + fdy - 1; ++y)
        for (int x = fx + 1; x <= fx + fdx - 1; ++x) screen.at(x, y) = texture.at((x - fx - 1) % 32, (y - fy - 1) % 32);
    // Nine one-pixel rings from the inside outwards. br is tl reversed, so opposite sides shade in
    // opposite directions, like a raised moulding.
    const uint8_t tl[9] = {210, 208, 115, 52, 38, 34, 22, 18, 12}, br[9] = {12, 18, 22, 34, 38, 52, 115, 208, 210};
    for (int i = 0; i < 9; ++i) {
        int x0 = fx - i, y0 = fy - i, x1 = fx + fdx + i, y1 = fy + fdy + i;
        for (int x = x0; x <= x1; ++x) screen.at(x, y0) = tl[i], screen.at(x, y1) = br[i];
        // Columns are drawn after rows and so own the corners: the lower left one takes tl and the
        // upper right one br.
        for (int y = y0; y <= y1; ++y) screen.at(x0, y) = tl[i], screen.at(x1, y) = br[i];
    }
    int cx0 = schx + W8 + 5, cy0 = schy + H8 + 5, num = 0;
    for (int r = 0; r < A; ++r)
        for (int c = 0; c < L; ++c) {
            bool black = grid[r][c] == '#';
            bool hl = r == 2 && c < 4;
            screen.Paste(black ? CellPicture(pal, CellKind::Black) : hl ? high : normal, cx0 + kCell * c, cy0 + kCell * r, true);
            if (black) continue;
            // A word starts where the cell before it is the edge or black and the cell after it is
            // open. In the first row 't' starts words both ways but counts once, as 1; the 'e'
            // beside it starts none; 's' starts one downwards and gets 2.
            bool across = (c == 0 || grid[r][c - 1] == '#') && c + 1 < L && grid[r][c + 1] != '#';
            bool down = (r == 0 || grid[r - 1][c] == '#') && r + 1 < A && grid[r + 1][c] != '#';
            if (across || down) {
                ++num;
                uint8_t ink = hl ? digit_high : digit_normal;
                if (num < 10) screen.Paste(Digit(num, ink), cx0 + kCell * c + 3, cy0 + kCell * r + 3, true);
                else {
                    // Digits are 4 wide, so offsets 3 and 8 leave one empty column between them.
                    // Two digits suffice up to 99.
                    screen.Paste(Digit(num / 10, ink), cx0 + kCell * c + 3, cy0 + kCell * r + 3, true);
                    screen.Paste(Digit(num % 10, ink), cx0 + kCell * c + 8, cy0 + kCell * r + 3, true);
                }
            }
            // Letters go on every third diagonal and on the whole highlighted word, so the mock
            // shows empty and filled cells together. Black cells were skipped above, so '#' is
            // never used as a letter index.
            if ((r + c) % 3 == 0 || hl) {
                const Indexed& lt = hl ? (c == 3 ? letters_t : letters_h)[grid[r][c] - 'a'] : letters_n[grid[r][c] - 'a'];
                screen.Paste(lt, cx0 + kCell * c + (kCell - lt.w) / 2, cy0 + kCell * r + (kCell - lt.h) / 2, true);
            }
        }
    screen.Paste(ptr[0], 500, 300, true);
    out.Review("board_screen", screen, pal);
    board_mock = screen;
    letters_normal = letters_n;

    Archive sfondi;
    for (size_t i = 0; i < bgs.size(); ++i) {
        sfondi.Add("sfondo" + std::to_string(i + 1) + ".img", ByteHeader(bgs[i]));
        out.Review("sfondo" + std::to_string(i + 1), bgs[i], pal);
    }
    sfondi.Write(out.data + "/gfx/sfondi.mff");
}

// The definitions panel, the direction dialog and the messages.
void Panels(const Out& out, const Sources& src) {
    const Palette& pal = src.Pal("play");
    const Texts& t = src.texts;
    const Rgb label{168, 64, 28}, ink{20, 24, 42};

    // split.pcx: the panel is 81 lines; the game fills the definition lines
    // (90..780 at rows 41..49 and 61..69) with colour 142 and the number
    // (417..447 at rows 14..24) with colour 38 before it prints them.
    Canvas sp(800, 81);
    cairo_t* cr = sp.cr();
    SetVGradient(cr, 0, 81, {{0, Rgb{246, 236, 212}}, {1, Rgb{226, 210, 176}}});
    cairo_paint(cr);
    // The grain scales the colours already painted, so it has to come after the gradient and
    // before the bevels and text, which would otherwise be mottled too.
    PerPixelRect(sp, 0, 0, 800, 81, [](int x, int y, Rgb c) { return Scale(c, 0.97 + 0.05 * Fbm(x / 30.0, y / 30.0, 3, 0, 5)); });
    BevelRect(cr, 0, 0, 800, 81, 4, Rgb{255, 240, 184}, Rgb{104, 64, 20});
    // Each recess lies 3 pixels outside the area filled below: 87 to 783 around 90 to 780, and 38
    // to 52 around 41 to 49. With a two-pixel bevel, one pixel stays free between them.
    for (int k = 0; k < 2; ++k) BevelRect(cr, 87, 38 + 20 * k, 697, 15, 2, Rgb{150, 120, 80}, Rgb{255, 255, 246}, false);
    BevelRect(cr, 414, 11, 37, 17, 2, Rgb{104, 64, 20}, Rgb{255, 240, 184});
    auto right = [&](double x, double y, const std::string& s, double size) {
        // Must measure with the face and size used to draw, or the labels would not end at x.
        double w = TextWidth(cr, Face::SansBold, size, s);
        Text(cr, Face::SansBold, size, x - w, y, s, label);
    };
    right(83, 50, t["split.across"], 11);
    right(83, 70, t["split.down"], 11);
    right(408, 24, t["split.number"], 12);
    Text(cr, Face::SerifBold, 16, 14, 25, "Tessella", Rgb{120, 76, 20});
    double hw = TextWidth(cr, Face::Sans, 10, t["split.hint"]);
    Text(cr, Face::Sans, 10, 784 - hw, 24, t["split.hint"], Rgb{110, 90, 60});
    // The fills below come after the reduction because they need exact indices, and colour
    // matching could choose another entry of similar colour.
    Indexed split = Quantize(sp, pal, From(1));
    for (int k = 0; k < 2; ++k)
        for (int y = 41 + 20 * k; y <= 49 + 20 * k; ++y)
            for (int x = 90; x <= 780; ++x) split.at(x, y) = 142;
    for (int y = 14; y <= 24; ++y)
        for (int x = 417; x <= 447; ++x) split.at(x, y) = 38;
    out.Pcx("gfx/split.pcx", split, pal);

    // Review: the panel at the top of the board with a definition, a pop-up
    // and the question box, drawn as the game draws them.
    MonoFont font1 = Font1(out);
    Indexed play = board_mock;
    // The panel covers the top 81 lines of the mock that Board left; the tests below draw on this
    // copy.
    play.Paste(split, 0, 0);
    PrintMono(play, font1, 90, 41, "Piccolo pezzo di pietra o di vetro colorato dei mosaici", 248);
    PrintMono(play, font1, 90, 61, "La stella che ci illumina di giorno", 248);
    PrintMono(play, font1, 417, 14, "009", 223);
    // Corners are inclusive, so a box 300 wide ends at x + 299. Later calls overwrite earlier ones
    // where they cross.
    auto rect = [&](int x0, int y0, int x1, int y1, uint8_t c) {
        for (int x = x0; x <= x1; ++x) play.at(x, y0) = c, play.at(x, y1) = c;
        for (int y = y0; y <= y1; ++y) play.at(x0, y) = c, play.at(x1, y) = c;
    };
    int px = 450, py = 330;
    for (int y = py; y < py + 100; ++y)
        for (int x = px; x < px + 300; ++x) play.at(x, y) = 29;
    // Two outlines shifted by one pixel diagonally; the second wins at the crossings, giving light
    // upper left and dark lower right edges.
    rect(px, py, px + 298, py + 98, 1);
    rect(px + 1, py + 1, px + 299, py + 99, 39);
    PrintMono(play, font1, px + 10, py + 15, "Orizzontale :", 159);
    PrintMono(play, font1, px + 20, py + 25, "Piccolo pezzo di pietra o di vetro", 248);
    PrintMono(play, font1, px + 20, py + 35, " colorato dei mosaici", 248);
    PrintMono(play, font1, px + 10, py + 60, "Verticale :", 159);
    PrintMono(play, font1, px + 20, py + 70, "Il contrario di aperte", 248);
    int bx = 60, by = 520, bw = 240, bh = 40;
    for (int y = by; y < by + bh; ++y)
        for (int x = bx; x < bx + bw; ++x) play.at(x, y) = 8;
    for (int x = bx; x < bx + bw; ++x) play.at(x, by) = 1, play.at(x, by + bh - 1) = 48;
    for (int y = by; y < by + bh; ++y) play.at(bx, y) = 1, play.at(bx + bw - 1, y) = 48;
    // One height serves for all letters, as Letter fixes it at 17. The bottom line is then 520 +
    // 11 + 17 = 548.
    int hh = letters_normal[0].h, base = by + (bh - hh) / 2 + hh, cx = bx;
    for (char c : std::string("elimino  sn")) {
        // Anything but a space must be 'a' to 'z', since it indexes letters_normal unchecked.
        if (c == ' ') { cx += 10; continue; }
        const Indexed& l = letters_normal[c - 'a'];
        play.Paste(l, cx + 20, base - l.h, true);
        cx += l.w + 5;
    }
    out.Review("board_panels", play, pal);

    // oriz.pcx and vert.pcx: 143 x 71, the chosen direction lit.
    for (int v = 0; v < 2; ++v) {
        Canvas dv(143, 71);
        cairo_t* c = dv.cr();
        SetRgb(c, Rgb{60, 40, 20});
        cairo_paint(c);
        Plaque(c, 0, 0, 143, 71, 8, IvoryFill(), Rgb{255, 255, 250}, Rgb{110, 84, 50}, 2);
        TextC(c, Face::SerifBold, 13, 71.5, 16, t["dir.title"], Rgb{24, 32, 80});
        for (int k = 0; k < 2; ++k) {
            double y = 21 + 20 * k;
            // Picture v lights row v: the first file has the across row lit, the second the down
            // row.
            bool lit = k == v;
            if (lit) Plaque(c, 8, y, 127, 18, 5, AmberFill(), Rgb{255, 250, 220}, Rgb{120, 70, 10}, 1.5);
            else Plaque(c, 8, y, 127, 18, 5, {{0, Rgb{236, 226, 200}}, {1, Rgb{214, 200, 170}}}, Rgb{255, 255, 250}, Rgb{160, 140, 110}, 1, true);
            // The arrow of the direction.
            SetRgb(c, lit ? Rgb{24, 32, 80} : Rgb{120, 110, 96});
            cairo_set_line_width(c, 2);
            if (k == 0) {
                // Stroking the shaft clears the path, so the head starts afresh and can be filled
                // on its own.
                cairo_move_to(c, 16, y + 9), cairo_line_to(c, 30, y + 9), cairo_stroke(c);
                cairo_move_to(c, 31, y + 9), cairo_line_to(c, 26, y + 5), cairo_line_to(c, 26, y + 13), cairo_fill(c);
            } else {
                cairo_move_to(c, 23, y + 3), cairo_line_to(c, 23, y + 13), cairo_stroke(c);
                cairo_move_to(c, 23, y + 15.5), cairo_line_to(c, 19, y + 10.5), cairo_line_to(c, 27, y + 10.5), cairo_fill(c);
            }
            Text(c, Face::SansBold, 11, 40, y + 13, t[k == 0 ? "dir.across" : "dir.down"], lit ? Rgb{24, 32, 80} : Rgb{110, 100, 86});
        }
        TextC(c, Face::Sans, 8.5, 71.5, 68, t["dir.hint"], Rgb{110, 90, 60});
        out.Pcx(v == 0 ? "gfx/oriz.pcx" : "gfx/vert.pcx", Quantize(dv, pal, From(1)), pal);
    }

    // msg.mff: 4 is the 440 x 140 box; 1, 2, 3, 5, 6 lie on it at (mx, 50).
    Canvas box(440, 140);
    // Drawn twice: through Sprite for the stored picture, and on the box canvas as the backdrop
    // the messages blend with. One routine keeps the two alike.
    auto draw_box = [&](cairo_t* c) {
        Plaque(c, 0, 0, 440, 140, 14, {{0, Rgb{250, 242, 222}}, {1, Rgb{232, 216, 182}}}, Rgb{255, 255, 250}, Rgb{96, 70, 40}, 2);
        cairo_set_line_width(c, 3);
        RoundRect(c, 6, 6, 428, 128, 10);
        SetRgb(c, Rgb{200, 150, 56});
        cairo_stroke(c);
        for (int k = 0; k < 9; ++k) {
            Rgb col = k % 3 == 0 ? Rgb{190, 84, 40} : k % 3 == 1 ? Rgb{232, 184, 80} : Rgb{40, 70, 150};
            Plaque(c, 160 + k * 14, 16, 11, 11, 2, {{0, Scale(col, 1.2)}, {1, Scale(col, 0.8)}}, Scale(col, 1.4), Scale(col, 0.5), 1);
        }
        TextC(c, Face::SerifBold, 14, 220, 42, t["msg.title"], Rgb{120, 76, 20});
    };
    Indexed boxpic = Sprite(440, 140, draw_box, pal, From(1), nullptr, 0, 0, Rgb{120, 110, 96});
    draw_box(box.cr());
    // n is the message's number in the archive and mx its left edge on the box. The values centre
    // it: (440 - 250) / 2 = 95, (440 - 290) / 2 = 75.
    struct Msg {
        int n, mx, w, h;
        std::vector<std::string> lines;
    };
    const std::vector<Msg> msgs = {
        {1, 95, 250, 64, {t["msg1.line1a"], t["msg1.line1b"], "", t["msg1.line2"]}},
        {2, 105, 230, 56, {t["msg2.line1"], t["msg2.line2"], t["msg2.line3"]}},
        {3, 75, 290, 56, {t["msg3.line1"], t["msg3.line2"], t["msg3.line3"]}},
        {5, 75, 290, 56, {t["msg5.line1"], t["msg5.line2"], t["msg5.line3"]}},
        {6, 75, 290, 56, {t["msg6.line1"], t["msg6.line2"], t["msg6.line3"]}},
    };
    // Indexed directly by message number, so entry 0 stays empty and is not written.
    std::vector<uint8_t> members[7];
    members[4] = WordHeader(boxpic);
    Indexed mock = boxpic;
    for (const Msg& m : msgs) {
        Indexed pic = Sprite(m.w, m.h, [&](cairo_t* c) {
            // The first message has a fixed layout around the slot, which is centred at 125, half
            // its width. Its third line is empty and never drawn.
            if (m.n == 1) {
                // The slot where the game prints the typed word (x 120 - 4n, y 35).
                Plaque(c, 25, 31, 200, 17, 4, {{0, Rgb{248, 240, 220}}, {1, Rgb{248, 240, 220}}}, Rgb{150, 120, 80}, Rgb{255, 255, 246}, 1, false);
                TextC(c, Face::SansBold, 11.5, m.w / 2.0, 11, m.lines[0], ink);
                TextC(c, Face::SansBold, 11.5, m.w / 2.0, 25, m.lines[1], ink);
                TextC(c, Face::Sans, 10.5, m.w / 2.0, 61, m.lines[3], label);
                return;
            }
            bool big = m.n == 5;
            // Shrinks a line by half a point at a time until it leaves 6 pixels of the width free:
            // 284 of 290. It stops at size 8 even if the text is still wider.
            auto fit = [&](Face f, double size, double y, const std::string& s, Rgb col) {
                while (size > 8 && TextWidth(c, f, size, s) > m.w - 6) size -= 0.5;
                TextC(c, f, size, m.w / 2.0, y, s, col);
            };
            fit(Face::SerifBold, big ? 18 : 15, big ? 18 : 15, m.lines[0], big ? Rgb{150, 30, 20} : ink);
            fit(Face::Sans, 11, 35, m.lines[1], ink);
            fit(Face::Sans, 11, 51, m.lines[2], label);
        }, pal, From(1), &box, m.mx, 50);
        // Widths 250 and 230 fit in one byte; 290 does not, so those messages need the word
        // header, as the 440-wide box does.
        members[m.n] = m.n <= 2 ? ByteHeader(pic) : WordHeader(pic);
        // A 290 x 56 picture already takes 16240 bytes plus its header, so one more row would
        // exceed the page and stop the run. The box itself is not held to this limit.
        if (members[m.n].size() > 16384) throw std::runtime_error("message larger than one EMS page");
        // A fresh copy of the box each time, so one message does not show through the next.
        Indexed shown = boxpic;
        shown.Paste(pic, m.mx, 50, true);
        out.Review("msg" + std::to_string(m.n), shown, pal, true);
    }
    Archive msg;
    for (int n = 1; n <= 6; ++n) msg.Add("msg" + std::to_string(n) + ".img", members[n]);
    msg.Write(out.data + "/gfx/msg.mff");
}

}  // namespace

void BuildPlay(const Out& out, const Sources& src) {
    // Board has to run first: Panels starts from board_mock and reads letters_normal[0], and both
    // are empty until Board fills them.
    Board(out, src);
    Panels(out, src);
}

}  // namespace art
