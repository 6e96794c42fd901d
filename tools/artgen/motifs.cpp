// The shared look: gradients, mosaic letters, marble, borders and sprites.
#include "motifs.h"

#include <algorithm>
#include <cmath>

namespace art {

// A const at namespace scope is private to its source file by default; the extern declaration in
// motifs.h is what lets other files link to these.
const Rgb kGoldLight{255, 244, 196}, kGoldDark{92, 56, 12}, kInk{16, 22, 40}, kIvory{250, 244, 228},
    kLapisDark{10, 20, 56}, kGrout{40, 32, 26};

// The gold darkens to 0.55, brightens again at 0.8 and darkens at the end; that second light band
// gives the look of polished metal.
std::vector<Stop> GoldFill() {
    return {{0, Rgb{255, 246, 204}}, {0.35, Rgb{240, 200, 96}}, {0.55, Rgb{200, 140, 40}}, {0.8, Rgb{232, 184, 80}}, {1, Rgb{150, 96, 24}}};
}
std::vector<Stop> LapisFill() {
    return {{0, Rgb{84, 120, 204}}, {0.45, Rgb{36, 64, 150}}, {1, Rgb{14, 28, 84}}};
}
std::vector<Stop> IvoryFill() {
    return {{0, Rgb{255, 252, 240}}, {0.6, Rgb{240, 228, 198}}, {1, Rgb{214, 196, 158}}};
}
std::vector<Stop> StoneFill() {
    return {{0, Rgb{168, 166, 160}}, {0.5, Rgb{128, 126, 122}}, {1, Rgb{92, 90, 88}}};
}
std::vector<Stop> AmberFill() {
    return {{0, Rgb{255, 240, 176}}, {0.4, Rgb{244, 196, 88}}, {1, Rgb{184, 116, 24}}};
}

void MosaicText(cairo_t* cr, Face face, double size, double cx, double baseline, const std::string& utf8,
                int tile, Rgb grout, const std::function<Rgb(double, double)>& fn, Rgb outline, double outline_w,
                unsigned seed) {
    cairo_save(cr);
    UseFace(cr, face, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    // Centred by the advance width and rounded to a whole pixel.
    double x = std::round(cx - e.x_advance / 2);
    // Shadow, then outline, then the tiles clipped to the letters.
    cairo_move_to(cr, x + 4, baseline + 5);
    cairo_text_path(cr, utf8.c_str());
    SetRgb(cr, Rgb{0, 0, 0}, 0.55);
    cairo_fill(cr);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, utf8.c_str());
    // A stroke lies half inside the letter and the grout then covers that half, so doubling the
    // width leaves outline_w visible outside.
    cairo_set_line_width(cr, outline_w * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetRgb(cr, outline);
    // The preserving calls keep the letter path for the fill and then for the clip. A plain stroke
    // would clear it, and the empty clip would hide all the tiles.
    cairo_stroke_preserve(cr);
    SetRgb(cr, grout);
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    // The tile grid covers the ink box with a tile to spare on each side, and the clip cuts off
    // what falls outside the letters. The bearings are offsets from the text's origin, hence the
    // added x and baseline.
    int x0 = int(x + e.x_bearing) - tile, y0 = int(baseline + e.y_bearing) - tile;
    int x1 = int(x + e.x_bearing + e.width) + tile, y1 = int(baseline + e.y_bearing + e.height) + tile;
    for (int ty = y0; ty < y1; ty += tile)
        for (int tx = x0; tx < x1; tx += tile) {
            // The colour is asked for once, at the tile's top left corner, so a tile is flat even
            // under a gradient. The hash varies its brightness by position and seed.
            double j = Hash01(tx, ty, seed);
            Rgb c = Scale(fn(tx, ty), 0.88 + 0.24 * j);
            SetRgb(cr, c);
            cairo_rectangle(cr, tx + 0.5, ty + 0.5, tile - 1.5, tile - 1.5);
            cairo_fill(cr);
            SetRgb(cr, Scale(c, 1.2), 0.8);
            cairo_rectangle(cr, tx + 0.5, ty + 0.5, tile - 1.5, 1);
            cairo_fill(cr);
        }
    // Also removes the clip to the letters, without which later drawing on the same context would
    // be cut to them.
    cairo_restore(cr);
}

void MarbleWall(Canvas& cv, Rgb base, Rgb vein, double scale, unsigned seed) {
    PerPixel(cv, [&](int x, int y) { return Marble(x, y, base, vein, scale, seed); });
}

void MosaicBorder(Canvas& cv, int x, int y, int w, int h, int band, int tile,
                  const std::vector<Rgb>& colours, Rgb grout, unsigned seed) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_rectangle(cr, x + band, y + band, w - 2 * band, h - 2 * band);
    // With the even-odd rule the inner rectangle is a hole, so the clip leaves just the frame and
    // tiles drawn over the middle do not show.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    SetRgb(cr, grout);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    int n = int(colours.size());
    for (int ty = y; ty < y + h; ty += tile)
        for (int tx = x; tx < x + w; tx += tile) {
            // Counts tiles to the nearest outer edge, so colours follow the frame around its
            // corners.
            int ring = std::min({(tx - x) / tile, (ty - y) / tile, (x + w - 1 - tx) / tile, (y + h - 1 - ty) / tile});
            int along = ((tx - x) / tile + (ty - y) / tile);
            // The colour steps on by one for every other group of three tiles: with three colours,
            // the outer ring has colour 0 for along 0 to 2, colour 1 for 3 to 5, then 0 again. The
            // list must not be empty, as n is a divisor.
            Rgb c = colours[(ring + (along / 3) % 2) % n];
            SetRgb(cr, Scale(c, 0.86 + 0.28 * Hash01(tx, ty, seed)));
            cairo_rectangle(cr, tx + 1, ty + 1, tile - 2, tile - 2);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// Paints twice over: the layer keeps the alpha that decides what is transparent, while comp holds
// the blended colours that are reduced to the palette.
Indexed Sprite(int w, int h, const std::function<void(cairo_t*)>& draw, const Palette& pal, Reduce how,
               Canvas* bg, int bx, int by, Rgb flat) {
    Canvas layer(w, h);
    draw(layer.cr());
    layer.Flush();
    Canvas comp(w, h);
    if (bg) {
        bg->Flush();
        // The negative offset brings the background's pixel (bx, by) to the sprite's top left
        // corner.
        cairo_set_source_surface(comp.cr(), bg->surface(), -bx, -by);
    } else {
        SetRgb(comp.cr(), flat);
    }
    cairo_paint(comp.cr());
    cairo_set_source_surface(comp.cr(), layer.surface(), 0, 0);
    cairo_paint(comp.cr());
    how.transparent = false;
    // Index 0 means transparent, so it is barred from the colour match and set only by the alpha
    // test below; otherwise a dark painted pixel could turn into a hole. The dialog's check for
    // holes depends on this. As how is a copy, the caller's settings stay unchanged.
    how.exclude.push_back(0);
    Indexed out = Quantize(comp, pal, how);
    // Pixels under 24 of 255 in alpha, about 9%, become transparent. The others become fully
    // opaque, with the background already mixed into their colour.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (layer.AlphaAt(x, y) < 24) out.at(x, y) = 0;
    return out;
}

// There is no alpha test here, and how is passed on as given, so index 0 is not barred as it is in
// Sprite.
Indexed Cut(Canvas& cv, int x, int y, int w, int h, const Palette& pal, const Reduce& how) {
    Canvas part(w, h);
    cv.Flush();
    cairo_set_source_surface(part.cr(), cv.surface(), -x, -y);
    cairo_paint(part.cr());
    return Quantize(part, pal, how);
}

}  // namespace art
