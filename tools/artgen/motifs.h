// The look shared by every screen: gold and enamel gradients, mosaic letters,
// marble walls, and sprites composed over the background they are drawn on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "paint.h"
#include "raster.h"

namespace art {

// Gradients of the theme.
std::vector<Stop> GoldFill();      // polished gold, light at the top
std::vector<Stop> LapisFill();     // blue enamel
std::vector<Stop> IvoryFill();     // ivory enamel
std::vector<Stop> StoneFill();     // grey stone (disabled things)
std::vector<Stop> AmberFill();     // warm highlight
extern const Rgb kGoldLight, kGoldDark, kInk, kIvory, kLapisDark, kGrout;

// Letters made of tesserae: the text's outline filled with small square tiles
// coloured by fn(x, y) over a grout colour, with a gold outline.
void MosaicText(cairo_t* cr, Face face, double size, double cx, double baseline, const std::string& utf8,
                int tile, Rgb grout, const std::function<Rgb(double, double)>& fn, Rgb outline, double outline_w,
                unsigned seed);

// A wall of veined marble filling the canvas.
void MarbleWall(Canvas& cv, Rgb base, Rgb vein, double scale, unsigned seed);
// A border of tesserae around a rectangle, `band` pixels wide.
void MosaicBorder(Canvas& cv, int x, int y, int w, int h, int band, int tile,
                  const std::vector<Rgb>& colours, Rgb grout, unsigned seed);

// A picture with transparent parts: `draw` paints on a transparent canvas of
// w x h; where it painted, the result is that paint composed over `bg` (the
// screen it will be drawn on, taken at bx, by; or `flat` when bg is null),
// elsewhere index 0.
Indexed Sprite(int w, int h, const std::function<void(cairo_t*)>& draw, const Palette& pal, Reduce how,
               Canvas* bg = nullptr, int bx = 0, int by = 0, Rgb flat = Rgb{});
// An opaque picture cut from a painted screen.
Indexed Cut(Canvas& cv, int x, int y, int w, int h, const Palette& pal, const Reduce& how);

}  // namespace art
