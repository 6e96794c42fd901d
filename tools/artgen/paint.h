// Drawing helpers shared by the picture painters: faces of the DejaVu family,
// text with shadows and engraving, rounded plaques and bevels, gradients, and
// deterministic noise for marble, stone and enamel.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "raster.h"

namespace art {

enum class Face { Sans, SansBold, SansCond, SansCondBold, Serif, SerifBold, SerifCondBold, SerifItalic, Mono, MonoBold };

// The TrueType file of a face (DejaVu, from fonts-dejavu-core).
std::string FaceFile(Face face);
void UseFace(cairo_t* cr, Face face, double size);

struct Stop {
    double at;
    Rgb c;
};
// A colour between gradient stops (positions 0..1, ascending).
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Ramp(const std::vector<Stop>& stops, double t);
Rgb Scale(Rgb c, double k);   // brightness factor, clamped

void SetRgb(cairo_t* cr, Rgb c, double alpha = 1.0);
// A vertical linear gradient over [y0, y1] as the current source.
void SetVGradient(cairo_t* cr, double y0, double y1, const std::vector<Stop>& stops);
void SetHGradient(cairo_t* cr, double x0, double x1, const std::vector<Stop>& stops);

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A plaque: rounded rectangle filled with a vertical gradient, a light rim
// at the top and left and a dark one at the bottom and right (raised), or the
// reverse (sunken).
void Plaque(cairo_t* cr, double x, double y, double w, double h, double r,
            const std::vector<Stop>& fill, Rgb light, Rgb dark, double rim = 2, bool sunken = false);
// A square-edged bevel of `depth` lines from `light` to `dark`.
void BevelRect(cairo_t* cr, int x, int y, int w, int h, int depth, Rgb light, Rgb dark, bool sunken = false);

// Text. x, y is the left end of the baseline; the results are in pixels.
double TextWidth(cairo_t* cr, Face face, double size, const std::string& utf8);
void Text(cairo_t* cr, Face face, double size, double x, double y, const std::string& utf8, Rgb c);
// Centred on cx with the baseline at y.
void TextC(cairo_t* cr, Face face, double size, double cx, double y, const std::string& utf8, Rgb c);
// Centred text with a soft drop shadow.
void TextShadowC(cairo_t* cr, Face face, double size, double cx, double y, const std::string& utf8,
                 Rgb c, Rgb shadow, double dx = 2, double dy = 2);
// Centred text filled with a vertical gradient over its cap height, with an
// outline and a drop shadow: the title look.
void TextTitleC(cairo_t* cr, Face face, double size, double cx, double y, const std::string& utf8,
                const std::vector<Stop>& fill, Rgb outline, double outline_w, Rgb shadow, double sdx, double sdy);
// Engraved text: a light copy one pixel below-right, the text above it.
void TextEngravedC(cairo_t* cr, Face face, double size, double cx, double y, const std::string& utf8,
                   Rgb c, Rgb light);

// Deterministic noise: a lattice value noise in 0..1, periodic with `period`
// lattice cells in both directions (0 = not periodic), and its fractal sum.
double Noise(double x, double y, int period, unsigned seed);
double Fbm(double x, double y, int octaves, int period, unsigned seed);
double Hash01(int x, int y, unsigned seed);

// Paints every pixel with fn(x, y).
void PerPixel(Canvas& cv, const std::function<Rgb(int, int)>& fn);
// Repaints a rectangle with fn(x, y, old colour).
void PerPixelRect(Canvas& cv, int x0, int y0, int w, int h, const std::function<Rgb(int, int, Rgb)>& fn);
// Multiplies the canvas by a radial vignette (1 in the centre, `edge` at the corners).
void Vignette(Canvas& cv, double edge);

// Marble: veins of `vein` through a base of `base`, periodic over tile x tile
// pixels when tile > 0.
Rgb Marble(double x, double y, Rgb base, Rgb vein, double scale, unsigned seed, int tile = 0);

// A field of square tesserae: each tile of `size` pixels with `gap` of
// grout, its colour from fn(col, row) and a little random variation.
void Tesserae(Canvas& cv, int x0, int y0, int w, int h, int size, int gap, Rgb grout,
              const std::function<Rgb(int, int)>& fn, unsigned seed);

// The outline of the pointer arrow, tip at (0.5, 0.5), as the current path.
void ArrowPath(cairo_t* cr);

}  // namespace art
