// Drawing helpers: faces, text, plaques, bevels, gradients and noise.
#include "paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace art {

// Draws text, bevels, gradients and procedural textures on cairo contexts and on canvas pixels.
// Text calls go through UseFace, which takes its font from a cache filled on first use; gradients
// turn Stop lists into cairo patterns. Textures rest on Hash01: Noise blends its lattice values,
// Fbm sums octaves of Noise, and Marble shapes those sums into veins. The results depend only on
// coordinates and seeds, so the same arguments give the same picture. Functions that write pixels
// directly do so between Flush and Dirty, while the others draw through the context.
std::string FaceFile(Face face) {
    static const char* dir = "/usr/share/fonts/truetype/dejavu/";
    const char* name = "DejaVuSans.ttf";
    switch (face) {
        case Face::Sans: name = "DejaVuSans.ttf"; break;
        case Face::SansBold: name = "DejaVuSans-Bold.ttf"; break;
        case Face::SansCond: name = "DejaVuSansCondensed.ttf"; break;
        case Face::SansCondBold: name = "DejaVuSansCondensed-Bold.ttf"; break;
        case Face::Serif: name = "DejaVuSerif.ttf"; break;
        case Face::SerifBold: name = "DejaVuSerif-Bold.ttf"; break;
        case Face::SerifCondBold: name = "DejaVuSerifCondensed-Bold.ttf"; break;
        case Face::SerifItalic: name = "DejaVuSerif-Italic.ttf"; break;
        case Face::Mono: name = "DejaVuSansMono.ttf"; break;
        case Face::MonoBold: name = "DejaVuSansMono-Bold.ttf"; break;
    }
    return std::string(dir) + name;
}

// Loads each face once and returns the cached one afterwards. The FT_Face and the library stay
// open for the life of the process, because the cairo face goes on using them.
static cairo_font_face_t* CairoFace(Face face) {
    static FT_Library lib = nullptr;
    static std::map<Face, cairo_font_face_t*> faces;
    auto it = faces.find(face);
    if (it != faces.end()) return it->second;
    if (!lib && FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType does not start");
    FT_Face ft = nullptr;
    std::string file = FaceFile(face);
    if (FT_New_Face(lib, file.c_str(), 0, &ft)) throw std::runtime_error("cannot load " + file);
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, 0);
    faces[face] = cf;
    return cf;
}

// Changes the font state of cr and leaves it changed, so the text functions here call it between
// cairo_save and cairo_restore.
void UseFace(cairo_t* cr, Face face, double size) {
    cairo_set_font_face(cr, CairoFace(face));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_SLIGHT);
    // Without metric hinting the advances are not rounded to whole pixels, so measured widths
    // follow the font size smoothly.
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
}

// Mixes each channel on its own, with t held to 0..1. Halves round away from zero: from 10 to 20
// at 0.25 is 12.5, stored as 13.
Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto m = [t](int x, int y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return Rgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Finds the first stop at or above t and mixes it with the one before; outside the stops the end
// colours hold. With stops at 0, 0.5 and 1, t = 0.75 mixes the last two half and half. The list
// must not be empty. Two stops at one position make a hard edge without dividing by zero, since a
// t at that position is already taken by the earlier one.
Rgb Ramp(const std::vector<Stop>& stops, double t) {
    if (t <= stops.front().at) return stops.front().c;
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].at)
            return Mix(stops[i - 1].c, stops[i].c, (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at));
    return stops.back().c;
}

Rgb Scale(Rgb c, double k) {
    // Clamping comes before the narrowing to a byte: 200 * 1.5 = 300 becomes 255 instead of
    // wrapping to 44.
    auto s = [k](int v) { return uint8_t(std::clamp<long>(std::lround(v * k), 0, 255)); };
    return Rgb{s(c.r), s(c.g), s(c.b)};
}

void SetRgb(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

static void AddStops(cairo_pattern_t* p, const std::vector<Stop>& stops) {
    for (const Stop& s : stops) cairo_pattern_add_color_stop_rgb(p, s.at, s.c.r / 255.0, s.c.g / 255.0, s.c.b / 255.0);
}

void SetVGradient(cairo_t* cr, double y0, double y1, const std::vector<Stop>& stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    AddStops(p, stops);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern by now, so this drops only the local one.
    cairo_pattern_destroy(p);
}

void SetHGradient(cairo_t* cr, double x0, double x1, const std::vector<Stop>& stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    AddStops(p, stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius over half the shorter side would make the corners overlap: for 20 x 10 a radius of
    // 8 becomes 5.
    r = std::min({r, w / 2, h / 2});
    // Starts a sub-path so that no line is drawn from an earlier current point to the first arc.
    // The straight sides come from cairo joining one arc to the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Plaque(cairo_t* cr, double x, double y, double w, double h, double r,
            const std::vector<Stop>& fill, Rgb light, Rgb dark, double rim, bool sunken) {
    Rgb tl = sunken ? dark : light, br = sunken ? light : dark;
    cairo_save(cr);
    RoundRect(cr, x, y, w, h, r);
    SetVGradient(cr, y, y + h, fill);
    // The path is kept for the clip, which then consumes it; the strokes that follow cannot leave
    // the plaque.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, rim * 2);
    // Lower-right rim: the outline shifted up-left leaves its lower-right part.
    RoundRect(cr, x + rim * 0.5, y + rim * 0.5, w, h, r);
    SetRgb(cr, br);
    cairo_stroke(cr);
    RoundRect(cr, x - rim * 0.5, y - rim * 0.5, w, h, r);
    SetRgb(cr, tl);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Draws nested rings one pixel wide, from the outside in. Both colours move towards their common
// midpoint on the way, by at most 0.6: with depth 3 the rings use 0, 0.3 and 0.6.
void BevelRect(cairo_t* cr, int x, int y, int w, int h, int depth, Rgb light, Rgb dark, bool sunken) {
    Rgb tl = sunken ? dark : light, br = sunken ? light : dark;
    cairo_save(cr);
    // Whole-pixel rectangles without antialiasing keep the lines sharp.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (int i = 0; i < depth; ++i) {
        double t = depth > 1 ? double(i) / (depth - 1) : 0;
        Rgb a = Mix(tl, Mix(tl, br, 0.5), t * 0.6), b = Mix(br, Mix(tl, br, 0.5), t * 0.6);
        SetRgb(cr, a);
        cairo_rectangle(cr, x + i, y + i, w - 2 * i, 1);
        cairo_rectangle(cr, x + i, y + i, 1, h - 2 * i);
        cairo_fill(cr);
        SetRgb(cr, b);
        cairo_rectangle(cr, x + i, y + h - 1 - i, w - 2 * i, 1);
        // Starts one pixel lower so that the top right corner keeps the upper colour; the bottom
        // line has already taken the bottom left corner.
        cairo_rectangle(cr, x + w - 1 - i, y + i + 1, 1, h - 2 * i - 1);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Gives the advance, not the width of the ink, so trailing spaces count. The caller's font is
// restored afterwards.
double TextWidth(cairo_t* cr, Face face, double size, const std::string& utf8) {
    cairo_save(cr);
    UseFace(cr, face, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    cairo_restore(cr);
    return e.x_advance;
}

void Text(cairo_t* cr, Face face, double size, double x, double y, const std::string& utf8, Rgb c) {
    cairo_save(cr);
    UseFace(cr, face, size);
    SetRgb(cr, c);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, utf8.c_str());
    cairo_restore(cr);
}

void TextC(cairo_t* cr, Face face, double size, double cx, double y, const std::string& utf8, Rgb c) {
    double w = TextWidth(cr, face, size, utf8);
    // The left end is rounded to a whole pixel: width 41 centred on 100 starts at 79.5, drawn at
    // 80.
    Text(cr, face, size, std::round(cx - w / 2), y, utf8, c);
}

void TextShadowC(cairo_t* cr, Face face, double size, double cx, double y, const std::string& utf8,
                 Rgb c, Rgb shadow, double dx, double dy) {
    // Despite its name, w is the left end of the text. The shadow is drawn from the same point,
    // before the text, so the text covers it where they overlap.
    double w = std::round(cx - TextWidth(cr, face, size, utf8) / 2);
    cairo_save(cr);
    UseFace(cr, face, size);
    SetRgb(cr, shadow, 0.75);
    cairo_move_to(cr, w + dx, y + dy);
    cairo_show_text(cr, utf8.c_str());
    SetRgb(cr, c);
    cairo_move_to(cr, w, y);
    cairo_show_text(cr, utf8.c_str());
    cairo_restore(cr);
}

// Works on the glyph outlines as paths, in layers from the back: shadow, outline, gradient fill.
// The line width and join set for the shadow also serve the outline stroke.
void TextTitleC(cairo_t* cr, Face face, double size, double cx, double y, const std::string& utf8,
                const std::vector<Stop>& fill, Rgb outline, double outline_w, Rgb shadow, double sdx, double sdy) {
    cairo_save(cr);
    UseFace(cr, face, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    double x = std::round(cx - e.x_advance / 2);
    cairo_move_to(cr, x + sdx, y + sdy);
    cairo_text_path(cr, utf8.c_str());
    SetRgb(cr, shadow, 0.8);
    // A stroke lies half inside the glyph, and the later fill covers that half; doubling the width
    // leaves outline_w visible outside.
    cairo_set_line_width(cr, outline_w * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, utf8.c_str());
    SetRgb(cr, outline);
    cairo_stroke_preserve(cr);
    // y_bearing is negative for ink above the baseline, so the gradient starts at the top of the
    // ink and ends at its bottom. Descenders therefore stretch it.
    SetVGradient(cr, y + e.y_bearing, y + e.y_bearing + e.height, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void TextEngravedC(cairo_t* cr, Face face, double size, double cx, double y, const std::string& utf8,
                   Rgb c, Rgb light) {
    double x = std::round(cx - TextWidth(cr, face, size, utf8) / 2);
    // The light copy goes first; in the other order it would cover the text.
    Text(cr, face, size, x + 1, y + 1, utf8, light);
    Text(cr, face, size, x, y, utf8, c);
}

// Mixes in unsigned arithmetic, where overflow wraps by definition, so negative coordinates work
// too. The low 24 bits divided by their maximum give 0 to 1, both ends included.
double Hash01(int x, int y, unsigned seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double Noise(double x, double y, int period, unsigned seed) {
    // floor, unlike a plain cast, keeps the fraction in 0..1 below zero: -0.25 gives cell -1 and
    // fraction 0.75.
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    double fx = x - xi, fy = y - yi;
    // The second modulo brings negative cells back into range: with period 8, cell -1 becomes 7.
    auto wrap = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
    auto h = [&](int a, int b) { return Hash01(wrap(a), wrap(b), seed); };
    // The smoothed weight has zero slope at the lattice points, which hides the cell borders. A
    // fraction of 0.25 becomes 0.15625.
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = h(xi, yi), b = h(xi + 1, yi), c = h(xi, yi + 1), d = h(xi + 1, yi + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Adds octaves of doubled frequency and halved strength, then divides by the total strength to
// stay in 0..1. Three octaves weigh 0.5, 0.25 and 0.125, divided by 0.875. octaves must be at
// least 1, or the division is 0 / 0.
double Fbm(double x, double y, int octaves, int period, unsigned seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(x, y, period, seed + o * 101);
        norm += amp;
        x *= 2;
        y *= 2;
        // The period doubles with the coordinates, so each octave still repeats over the same
        // distance.
        if (period > 0) period *= 2;
        amp *= 0.5;
    }
    return sum / norm;
}

void PerPixel(Canvas& cv, const std::function<Rgb(int, int)>& fn) {
    cv.Flush();
    for (int y = 0; y < cv.h(); ++y) {
        uint32_t* row = cv.Row(y);
        for (int x = 0; x < cv.w(); ++x) {
            Rgb c = fn(x, y);
            // The alpha byte is set to full, so any earlier transparency is lost.
            row[x] = 0xFF000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
        }
    }
    cv.Dirty();
}

// The rectangle is clipped to the canvas, but fn still receives canvas coordinates, not ones
// relative to x0 and y0.
void PerPixelRect(Canvas& cv, int x0, int y0, int w, int h, const std::function<Rgb(int, int, Rgb)>& fn) {
    cv.Flush();
    for (int y = std::max(0, y0); y < std::min(cv.h(), y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(cv.w(), x0 + w); ++x) cv.Set(x, y, fn(x, y, cv.At(x, y)));
    cv.Dirty();
}

void Vignette(Canvas& cv, double edge) {
    cv.Flush();
    double cx = cv.w() / 2.0, cy = cv.h() / 2.0, rmax = std::sqrt(cx * cx + cy * cy);
    for (int y = 0; y < cv.h(); ++y) {
        uint32_t* row = cv.Row(y);
        for (int x = 0; x < cv.w(); ++x) {
            double r = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / rmax;
            // The darkening grows with the square of the distance: with edge 0.6 the factor is 0.9
            // halfway to a corner and 0.6 at the corner.
            double k = 1 - (1 - edge) * r * r;
            uint32_t p = row[x];
            auto s = [k](uint32_t v) { return uint32_t(std::clamp(v * k, 0.0, 255.0)); };
            row[x] = (p & 0xFF000000u) | (s((p >> 16) & 255) << 16) | (s((p >> 8) & 255) << 8) | s(p & 255);
        }
    }
    cv.Dirty();
}

Rgb Marble(double x, double y, Rgb base, Rgb vein, double scale, unsigned seed, int tile) {
    // A tile must hold a whole number of noise cells. Tile 128 at scale 20 would need 6.4, so it
    // gets 6, and sx stretches them to fill the 128 pixels exactly.
    int period = tile > 0 ? std::max(1, int(std::lround(tile / scale))) : 0;
    double sx = tile > 0 ? double(period) / tile : 1.0 / scale;
    double n = Fbm(x * sx, y * sx, 5, period, seed);
    double turb = n * 6.0;
    double k = tile > 0 ? 2 * M_PI / tile : 1.0 / scale;
    // On a tile the veins run diagonally so that they repeat with it.
    double v = tile > 0 ? std::abs(std::sin((x + y) * k + turb)) : std::abs(std::sin((x + y * 0.7) * k * 3 + turb));
    // The sixth power leaves thin veins around the zeros of the sine: 0 gives full strength, 0.5
    // only about 0.016.
    v = std::pow(1 - v, 6.0);
    // Coordinates and period are doubled together, which keeps the clouds repeating with the tile.
    double cloud = Fbm(x * sx * 2, y * sx * 2, 3, period > 0 ? period * 2 : 0, seed + 7);
    Rgb b = Scale(base, 0.92 + 0.16 * cloud);
    return Mix(b, vein, v * 0.85);
}

void Tesserae(Canvas& cv, int x0, int y0, int w, int h, int size, int gap, Rgb grout,
              const std::function<Rgb(int, int)>& fn, unsigned seed) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetRgb(cr, grout);
    cairo_rectangle(cr, x0, y0, w, h);
    cairo_fill(cr);
    // Only whole tiles are laid: a width of 50 with size 8 gives 6 columns, and the last 2 pixels
    // stay grout. size must not be 0.
    int cols = w / size, rows = h / size;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            Rgb col = fn(c, r);
            // By returning the grout colour, fn leaves a place empty.
            if (col.r == grout.r && col.g == grout.g && col.b == grout.b) continue;
            double k = 0.9 + 0.2 * Hash01(c, r, seed);
            int tx = x0 + c * size, ty = y0 + r * size, ts = size - gap;
            SetRgb(cr, Scale(col, k));
            cairo_rectangle(cr, tx, ty, ts, ts);
            cairo_fill(cr);
            SetRgb(cr, Scale(col, k * 1.18));
            cairo_rectangle(cr, tx, ty, ts, 1);
            cairo_rectangle(cr, tx, ty, 1, ts);
            cairo_fill(cr);
            // Shade after highlight, so the two corners they share end up dark.
            SetRgb(cr, Scale(col, k * 0.7));
            cairo_rectangle(cr, tx, ty + ts - 1, ts, 1);
            cairo_rectangle(cr, tx + ts - 1, ty, 1, ts);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// Only adds to the path, in user units of about 12 by 17; the caller's transform sets place and
// size, and the caller strokes or fills.
void ArrowPath(cairo_t* cr) {
    cairo_move_to(cr, 0.5, 0.5);
    cairo_line_to(cr, 0.5, 15);
    cairo_line_to(cr, 4.5, 11.5);
    cairo_line_to(cr, 7.5, 17.5);
    cairo_line_to(cr, 10, 16.3);
    cairo_line_to(cr, 7.2, 10.5);
    cairo_line_to(cr, 12, 10.5);
    cairo_close_path(cr);
}

}  // namespace art
