// The choosers: the player chooser (player.pcx, player.mff, player.hot), the
// options screen (option.pcx, option.mff, option.hot), the crossword chooser
// (scheda.pcx, scheda.mff, scheda.hot) and the credits picture quorvels.pcx.
// Each screen's controls are painted where its hot-spot table puts them: the
// tables below are the single source of both.
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "fonts.h"
#include "groups.h"
#include "motifs.h"

namespace art {

namespace {

// Paints four 800 by 600 screens on cairo canvases and, for three of them, also writes an archive
// of small images and a table of click areas. Layout rectangles set at the head of a screen serve
// the painting, the cropping and the click areas, which keeps the three in register. The plain
// canvas is reduced to the palette and saved, then lit controls are painted over a copy, and crops
// of that copy become archive members. Sample pictures of a screen in use are composed last. Some
// marks, such as scroll tracks and row lines, repeat coordinates as plain numbers and must be
// moved by hand.
struct Rect {
    int x, y, w, h;
    // The far corner is inclusive, hence the minus one: a rectangle at 500,226 of 170 by 34 gives
    // the corners 500,226 and 669,259. Two rectangles that touch therefore share no pixel.
    Hot Spot(int mode, int code) const { return Hot{x, y, x + w - 1, y + h - 1, mode, code}; }
};

// The common frame of the three chooser screens: marble, a lapis panel
// framed by tesserae, a gold title.
void ChooserBackground(Canvas& cv, const std::string& title, unsigned seed) {
    // Painting runs from back to front, since later layers cover earlier ones. The wall takes seed
    // and the border seed + 1, so callers keep their seeds more than one apart (301, 401, 501).
    MarbleWall(cv, Rgb{232, 222, 206}, Rgb{150, 122, 104}, 85, seed);
    Vignette(cv, 0.6);
    MosaicBorder(cv, 40, 20, 720, 560, 14, 7, {Rgb{200, 88, 44}, Rgb{232, 184, 80}, Rgb{40, 70, 150}}, kGrout, seed + 1);
    cairo_t* cr = cv.cr();
    // The panel is what remains inside the 14-pixel border: 40 + 14 = 54, 20 + 14 = 34, 720 - 28 =
    // 692 and 560 - 28 = 532. A change to the border's place or width has to be carried into these
    // numbers and into the bevel and gradient below.
    cairo_rectangle(cr, 54, 34, 692, 532);
    SetVGradient(cr, 34, 566, {{0, Rgb{30, 48, 108}}, {0.5, Rgb{18, 30, 76}}, {1, Rgb{10, 16, 44}}});
    cairo_fill(cr);
    BevelRect(cr, 54, 34, 692, 532, 3, Rgb{4, 6, 16}, Rgb{110, 140, 210});
    TextTitleC(cr, Face::SerifBold, 36, 400, 88, title, GoldFill(), Rgb{50, 30, 6}, 1.5, Rgb{0, 0, 0}, 3, 3);
}

// A sunken plate of ivory or lapis.
void Plate(cairo_t* cr, const Rect& r, bool dark) {
    if (dark)
        Plaque(cr, r.x, r.y, r.w, r.h, 6, {{0, Rgb{8, 12, 34}}, {1, Rgb{20, 30, 70}}}, Rgb{140, 160, 220}, Rgb{2, 4, 10}, 2, true);
    else
        Plaque(cr, r.x, r.y, r.w, r.h, 6, {{0, Rgb{236, 224, 196}}, {1, Rgb{250, 242, 222}}}, Rgb{255, 255, 250}, Rgb{110, 90, 60}, 2, true);
}

void Label(cairo_t* cr, double x, double y, const std::string& s, double size = 15) {
    // The black copy goes first, one pixel right and down, so that the gold text covers all but
    // its shadow edge.
    Text(cr, Face::SerifBold, size, x + 1, y + 1, s, Rgb{0, 0, 0});
    Text(cr, Face::SerifBold, size, x, y, s, Rgb{246, 226, 170});
}

// A round gem button: lit, plain or pressed.
enum class Gem { Plain, Lit, Pressed };
// Builds the button from three discs, each covering the middle of the one before: a dark rim of
// radius r, a gold ring of r - 1.5 and the ball of r - 5. With r = 17 the radii are 17, 15.5 and
// 12. The ball's gradient starts from a circle of radius 1, so r has to stay above 6; the smallest
// used here is 12.
void DrawGem(cairo_t* cr, double cx, double cy, double r, Gem g) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetRgb(cr, Rgb{60, 40, 12});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r - 1.5, 0, 2 * M_PI);
    SetVGradient(cr, cy - r, cy + r, GoldFill());
    cairo_fill(cr);
    double ir = r - 5;
    // The inner circle lies up and left of the centre, which puts the highlight there. Plain and
    // lit balls go from light to dark outwards, while the pressed one goes from dark to light and
    // so looks hollow.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - ir * 0.35, cy - ir * 0.4, 1, cx, cy, ir);
    if (g == Gem::Lit) {
        cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.96, 0.8);
        cairo_pattern_add_color_stop_rgb(p, 0.5, 0.95, 0.45, 0.2);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.55, 0.12, 0.04);
    } else if (g == Gem::Pressed) {
        cairo_pattern_add_color_stop_rgb(p, 0, 0.5, 0.2, 0.1);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.95, 0.55, 0.3);
    } else {
        cairo_pattern_add_color_stop_rgb(p, 0, 0.7, 0.8, 1);
        cairo_pattern_add_color_stop_rgb(p, 0.5, 0.22, 0.36, 0.78);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.06, 0.1, 0.3);
    }
    cairo_arc(cr, cx, cy, ir, 0, 2 * M_PI);
    // The context holds its own reference to the pattern, so the one created above must still be
    // released after the fill.
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// An arrow button (up or down) in a gold ring.
void DrawArrowButton(cairo_t* cr, const Rect& r, bool up, bool pressed) {
    // The radius comes from the width alone, so the rectangle has to be square for the ring to
    // fill the click area; the ones passed here are 28 by 28 and 24 by 24.
    double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0, rad = r.w / 2.0;
    DrawGem(cr, cx, cy, rad, pressed ? Gem::Pressed : Gem::Plain);
    // A pressed triangle moves one pixel right and down while its ring stays in place.
    double s = rad * 0.45, o = pressed ? 1 : 0;
    // The base lies on the far side of the centre from the tip. For an up arrow of radius 14, s is
    // 6.3, so the base is 3.15 below the centre and the tip 4.41 above it.
    cairo_move_to(cr, cx - s + o, cy + (up ? s * 0.5 : -s * 0.5) + o);
    cairo_line_to(cr, cx + s + o, cy + (up ? s * 0.5 : -s * 0.5) + o);
    cairo_line_to(cr, cx + o, cy + (up ? -s * 0.7 : s * 0.7) + o);
    cairo_close_path(cr);
    SetRgb(cr, Rgb{255, 246, 210});
    cairo_fill(cr);
}

// The arrow of a software pointer with its tip at (tx, ty).
Indexed Arrow(const Palette& pal, int w, int h, double tx, double ty) {
    return Sprite(w, h, [&](cairo_t* cr) {
        // After the shift the path and the gradient's 0 to 17 both count from the tip. The fill
        // keeps the path so that the outline can be stroked along the same shape.
        cairo_translate(cr, tx, ty);
        ArrowPath(cr);
        SetVGradient(cr, 0, 17, {{0, Rgb{255, 250, 220}}, {1, Rgb{236, 190, 90}}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        SetRgb(cr, Rgb{20, 12, 4});
        cairo_stroke(cr);
    }, pal, From(1), nullptr, 0, 0, Rgb{30, 40, 90});
}

// Screens are reduced with a light ordered dither, the same pattern for a
// picture and for the looks cut from its variants.
Reduce Screen() {
    // The pattern of an ordered dither depends on a pixel's position. That is why lit looks are
    // reduced as part of the full picture and cropped afterwards: reduced alone, a crop would
    // start the pattern at its own corner and could differ from its surroundings.
    Reduce r = From(1);
    r.dither = 5;
    return r;
}

// A copy of a screen's picture, to draw its lit looks on.
Canvas CopyOf(const Canvas& cv) {
    // The copy has its own surface, so drawing on it leaves the plain picture as it was for later
    // use as a backdrop.
    Canvas copy(cv.w(), cv.h());
    cairo_set_source_surface(copy.cr(), cv.surface(), 0, 0);
    cairo_paint(copy.cr());
    return copy;
}

// The up and down arrow buttons of a list, lit.
void LightArrows(const Canvas& cv, const Rect& up, const Rect& down) {
    // The lit look of an arrow is its pressed drawing, with the hollow ball and the shifted
    // triangle. Both cover the plain button completely, because the discs have the same centre and
    // radius.
    DrawArrowButton(cv.cr(), up, true, true);
    DrawArrowButton(cv.cr(), down, false, true);
}

std::vector<uint8_t> HotBytes(const std::vector<Hot>& spots) {
    // The table is text, stored as its characters alone with no terminating zero.
    std::string s = HotText(spots);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// ---------------------------------------------------------------- player
void Player(const Out& out, const Sources& src) {
    const Palette& pal = src.Pal("player");
    const Texts& t = src.texts;
    const Rect name_field{183, 186, 210, 30};
    const Rect list{172, 246, 218, 218};
    // The arrows leave rows 281 to 429 free. The track drawn below fills rows 285 to 425, four
    // clear of either arrow, and is centred on x 416 as they are.
    const Rect up{402, 253, 28, 28}, down{402, 430, 28, 28};
    const int bx = 500, by0 = 226, bstep = 56;
    const Rect gem_r{0, 0, 34, 34};
    Rect buttons[4], gems[4];
    // A button is 170 wide and its gem is the leftmost 34-pixel square of it. With a step of 56
    // the tops fall at 226, 282, 338 and 394.
    for (int i = 0; i < 4; ++i) {
        buttons[i] = Rect{bx, by0 + bstep * i, 170, 34};
        gems[i] = Rect{bx, by0 + bstep * i, gem_r.w, gem_r.h};
    }
    Canvas cv(800, 600);
    ChooserBackground(cv, t["player.title"], 301);
    cairo_t* cr = cv.cr();
    Label(cr, 183, 178, t["player.name"]);
    Plate(cr, Rect{name_field.x - 4, name_field.y - 3, name_field.w + 6, name_field.h + 6}, true);
    Label(cr, 180, 240, t["player.list"]);
    Plate(cr, list, true);
    // The lines separate the seven rows of names. Row 0 is clickable from y 253 to 277, its line
    // is at 279 and row 1 starts at 283; the same 253 and 30 return in the click areas and the
    // sample names.
    for (int i = 0; i < 7; ++i) {
        cairo_rectangle(cr, 180, 253 + 30 * i + 26, 200, 1);
        SetRgb(cr, Rgb{50, 70, 130}, 0.6);
        cairo_fill(cr);
    }
    // The scroll track between the arrows.
    cairo_rectangle(cr, 413, 285, 6, 141);
    SetRgb(cr, Rgb{8, 12, 30});
    cairo_fill(cr);
    DrawArrowButton(cr, up, true, false);
    DrawArrowButton(cr, down, false, false);
    // The buttons sit on a flat plate so that one press mark fits all four.
    const Rgb plate{22, 34, 82};
    // Leaves a margin of 14 around the four buttons: the width is 170 + 28 = 198 and the height 3
    // * 56 + 34 + 28 = 230, so the plate runs from y 212 to 441.
    RoundRect(cr, bx - 14, by0 - 14, 198, bstep * 3 + 34 + 28, 10);
    SetRgb(cr, plate);
    cairo_fill(cr);
    // Takes the context as a parameter so that the plain canvas and its lit copy get the same
    // drawing. The text starts at 44, which is the gem's 34 plus a gap of 10, and has 126 pixels
    // before the crop of the button cuts it off.
    auto button = [&](cairo_t* c, int i, bool lit) {
        DrawGem(c, gems[i].x + 17, gems[i].y + 17, 17, lit ? Gem::Lit : Gem::Plain);
        Text(c, Face::SerifBold, 18, buttons[i].x + 44, buttons[i].y + 24, t["player.button" + std::to_string(i)],
             lit ? Rgb{255, 236, 150} : Rgb{214, 220, 240});
    };
    for (int i = 0; i < 4; ++i) button(cr, i, false);
    TextC(cr, Face::Sans, 11, 400, 545, t["player.hint"], Rgb{190, 200, 230});
    // The reduction happens before any lit control is drawn, so the saved background shows the
    // plain state throughout.
    Indexed bg = Quantize(cv, pal, Screen());
    out.Pcx("gfx/player.pcx", bg, pal);

    Archive mff;
    Canvas lit = CopyOf(cv);
    LightArrows(lit, up, down);
    // The four buttons can be lit on one canvas because their rectangles do not overlap; each crop
    // then holds just one of them.
    for (int i = 0; i < 4; ++i) button(lit.cr(), i, true);
    Indexed lit_i = Quantize(lit, pal, Screen());
    mff.Add("scrollup.img", ByteHeader(lit_i.Crop(up.x, up.y, up.w, up.h)));
    mff.Add("scrolldn.img", ByteHeader(lit_i.Crop(down.x, down.y, down.w, down.h)));
    for (int i = 0; i < 4; ++i)
        mff.Add("button" + std::to_string(i) + ".img", ByteHeader(lit_i.Crop(buttons[i].x, buttons[i].y, buttons[i].w, buttons[i].h)));
    mff.Add("pointer.img", ByteHeader(Arrow(pal, 16, 21, 3, 3)));
    Canvas pressed(34, 34);
    // The ground has to be the colour of the plate behind the gems, because the square mark cut
    // from this canvas keeps a little of it in its corners.
    SetRgb(pressed.cr(), plate);
    cairo_paint(pressed.cr());
    DrawGem(pressed.cr(), 17, 17, 17, Gem::Pressed);
    // The cut from 4 to 29 holds the ball, which spans 5 to 29, and leaves the outer part of the
    // gold ring to the picture below. Its corner pixels lie about 17.7 from the centre, outside
    // the gem's radius of 17, and so show the plate colour.
    Indexed press = Quantize(pressed, pal, From(1)).Crop(4, 4, 26, 26);
    mff.Add("press.img", ByteHeader(press));
    mff.Add("unused.img", ByteHeader(Indexed(1, 1, 0)));
    Indexed mask(34, 34);
    // A pixel belongs to the disc when its centre is within 17 of the middle of the square. Pixel
    // 0,0 is about 23.3 away and gets 0, while pixel 0,16 is about 16.5 away and gets 1.
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 34; ++x) mask.at(x, y) = std::hypot(x + 0.5 - 17, y + 0.5 - 17) <= 17 ? 1 : 0;
    mff.Add("mask.img", ByteHeader(mask));
    // Exactly 28000 bytes still pass. The check comes before the archive is written, but the
    // background picture has been saved by then.
    if (mff.MemberBytes() > 28000) throw std::runtime_error("player.mff does not fit below offset 28000");
    mff.Write(out.data + "/gfx/player.mff");

    std::vector<Hot> spots;
    // The codes run in groups: 1 to 4 for the whole buttons in mode 13, then in mode 1 the arrows
    // 5 and 6, the gems 7 to 10 and the list rows 25 to 31. The areas of a button and its gem
    // overlap but differ in mode.
    for (int i = 0; i < 4; ++i) spots.push_back(buttons[i].Spot(13, 1 + i));
    spots.push_back(up.Spot(1, 5));
    spots.push_back(down.Spot(1, 6));
    for (int i = 0; i < 4; ++i) spots.push_back(gems[i].Spot(1, 7 + i));
    for (int i = 0; i < 7; ++i) spots.push_back(Rect{180, 253 + 30 * i, 200, 25}.Spot(1, 25 + i));
    // A click on a button's label presses it as a click on its ball does.
    for (int i = 0; i < 4; ++i)
        spots.push_back(Rect{gems[i].x + gems[i].w, buttons[i].y, buttons[i].w - gems[i].w, buttons[i].h}.Spot(1, 7 + i));
    // The label areas added just above repeat the gems' codes 7 to 10. They start where the gem
    // ends, at x 534, and are 136 wide, so they finish with the button at 669.
    out.Bytes("gfx/player.hot", HotBytes(spots));

    Indexed mock = lit_i;
    // The offset of 4 is the one the mark was cut with, which puts its ball exactly over the
    // gem's.
    mock.Paste(press, gems[1].x + 4, gems[1].y + 4);
    out.Review("player_pressed", mock, pal);

    // The screen as the game fills it: names in font3 with their shadows.
    ColorFont font3 = ColorFontNamed(out, "font3");
    // Indexed by the font's pixel value. The entries not listed are zero, which Print16 leaves
    // transparent.
    const uint8_t colours[16] = {0, 224, 228, 196, 205, 232, 210, 213, 206, 184};
    uint8_t list_shadow[16] = {0}, name_shadow[16] = {0};
    // Mapping the values 1 to 10 to one colour turns a glyph into a flat silhouette, while entry 0
    // stays transparent. The shadow is printed first, three pixels right and down, and the
    // coloured text then covers part of it.
    for (int v = 1; v <= 10; ++v) list_shadow[v] = 12, name_shadow[v] = 11;
    Indexed shown = bg;
    const char* names[5] = {"anna", "giulia", "luca", "mario", "tessa"};
    for (int i = 0; i < 5; ++i) {
        Print16(shown, font3, 183, 256 + 30 * i, names[i], list_shadow, 2);
        Print16(shown, font3, 180, 253 + 30 * i, names[i], colours, 2);
    }
    Print16(shown, font3, 186, 189, "giulia", name_shadow, 2);
    Print16(shown, font3, 183, 186, "giulia", colours, 2);
    shown.Paste(lit_i.Crop(buttons[1].x, buttons[1].y, buttons[1].w, buttons[1].h), buttons[1].x, buttons[1].y);
    out.Review("player_screen", shown, pal);
}

// ---------------------------------------------------------------- options
void Options(const Out& out, const Sources& src) {
    const Palette& pal = src.Pal("options");
    const Texts& t = src.texts;
    // Buttons 0 and 1 form the right column and 2 and 3 the left. The layout is mirrored: the gem
    // sits at the right end of a right button (544 + 150 - 34 = 660) and at the left end of a left
    // one.
    Rect buttons[4] = {{544, 480, 150, 34}, {544, 525, 150, 34}, {112, 480, 150, 34}, {112, 525, 150, 34}};
    Rect gems[4], icons[4];
    for (int i = 0; i < 4; ++i) {
        bool right = i < 2;
        gems[i] = Rect{right ? buttons[i].x + buttons[i].w - 34 : buttons[i].x, buttons[i].y, 34, 34};
        // The icon stands outside the button, beyond the gem. An offset of 7 centres its 20 rows
        // in the button's 34.
        icons[i] = Rect{right ? 700 : 82, buttons[i].y + 7, 20, 20};
    }
    Rect modes[4], errors[3];
    for (int k = 0; k < 4; ++k) modes[k] = Rect{96, 150 + 32 * k, 180, 24};
    for (int k = 0; k < 3; ++k) errors[k] = Rect{440, 150 + 32 * k, 180, 24};
    const Rect checks[2] = {{440, 300, 22, 22}, {440, 338, 22, 22}};
    const Rect unlimited{392, 405, 30, 30}, plus{430, 405, 30, 30}, minus{468, 405, 30, 30};
    const Rect lcd{339, 402, 42, 37};
    // The sample at the end repeats this box as plain numbers, columns 270 to 530 and rows 493 to
    // 523, so the two have to change together.
    const Rect prompt{270, 493, 261, 31};

    Canvas cv(800, 600);
    ChooserBackground(cv, t["options.title"], 401);
    cairo_t* cr = cv.cr();
    Plaque(cr, 80, 108, 310, 270, 10, {{0, Rgb{26, 40, 92}}, {1, Rgb{16, 26, 64}}}, Rgb{4, 6, 16}, Rgb{100, 130, 200}, 2, false);
    Plaque(cr, 424, 108, 296, 270, 10, {{0, Rgb{26, 40, 92}}, {1, Rgb{16, 26, 64}}}, Rgb{4, 6, 16}, Rgb{100, 130, 200}, 2, false);
    Label(cr, 96, 136, t["options.modes"]);
    Label(cr, 440, 136, t["options.errors"]);
    Label(cr, 440, 290, t["options.checks"]);
    // Draws at a fixed offset from the rectangle's corner, so the height of 24 puts the disc in
    // the middle. The text starts at 30, which leaves 150 of the 180 pixels before the crop of the
    // lit look cuts it off.
    auto radio = [&](cairo_t* c, const Rect& r, const std::string& text, bool on) {
        double cx = r.x + 12, cy = r.y + 12;
        cairo_arc(c, cx, cy, 9, 0, 2 * M_PI);
        SetRgb(c, Rgb{6, 8, 20});
        cairo_fill(c);
        cairo_arc(c, cx, cy, 7, 0, 2 * M_PI);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx - 2, cy - 2, 1, cx, cy, 7);
        if (on) {
            cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 0.85);
            cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.55, 0.1);
        } else {
            cairo_pattern_add_color_stop_rgb(p, 0, 0.3, 0.36, 0.5);
            cairo_pattern_add_color_stop_rgb(p, 1, 0.08, 0.1, 0.2);
        }
        cairo_set_source(c, p);
        cairo_fill(c);
        cairo_pattern_destroy(p);
        Text(c, Face::SansBold, 14, r.x + 30, r.y + 17, text, on ? Rgb{255, 232, 140} : Rgb{200, 208, 232});
    };
    for (int k = 0; k < 4; ++k) radio(cr, modes[k], t["options.mode" + std::to_string(k)], false);
    for (int k = 0; k < 4; ++k)
        Text(cr, Face::Sans, 10.5, 104, 298 + 17 * k, t["options.about" + std::to_string(k)], Rgb{160, 176, 214});
    for (int k = 0; k < 3; ++k) radio(cr, errors[k], t["options.error" + std::to_string(k)], false);
    // Box 0 is the solution check and box 1 the exact one. The same choice by k is made again
    // where the label is measured for its click area.
    for (int k = 0; k < 2; ++k) {
        Plaque(cr, checks[k].x, checks[k].y, 22, 22, 3, IvoryFill(), Rgb{80, 60, 30}, Rgb{255, 255, 250}, 1.5, true);
        Text(cr, Face::SansBold, 13, checks[k].x + 32, checks[k].y + 16, t[k ? "options.exact" : "options.solution"], Rgb{200, 208, 232});
    }
    Label(cr, 96, 426, t["options.helps"]);
    Plaque(cr, lcd.x, lcd.y, lcd.w, lcd.h, 4, {{0, Rgb{4, 6, 12}}, {1, Rgb{8, 12, 22}}}, Rgb{0, 0, 0}, Rgb{130, 150, 200}, 2, true);
    // The centre is fixed at 15, so the rectangle has to be 30 by 30. When pressed, the sign moves
    // one pixel right and down with the ball left in place.
    auto small_button = [&](cairo_t* c, const Rect& r, const std::string& glyph, bool pressed) {
        DrawGem(c, r.x + 15, r.y + 15, 15, pressed ? Gem::Pressed : Gem::Plain);
        TextC(c, Face::SansBold, glyph == "∞" ? 17 : 18, r.x + 15 + (pressed ? 1 : 0), r.y + 21 + (pressed ? 1 : 0), glyph, Rgb{255, 246, 210});
    };
    small_button(cr, unlimited, "∞", false);
    small_button(cr, plus, "+", false);
    small_button(cr, minus, "−", false);
    Text(cr, Face::Sans, 11, 508, 425, t["options.unlimited"] + ": ∞", Rgb{170, 180, 210});
    Label(cr, 273, 484, t["options.file"], 13);
    Plaque(cr, prompt.x - 2, prompt.y - 2, prompt.w + 4, prompt.h + 4, 4, {{0, Rgb{10, 14, 36}}, {1, Rgb{20, 30, 70}}}, Rgb{120, 140, 200}, Rgb{2, 4, 10}, 2, true);
    auto button = [&](cairo_t* c, int i, bool lit) {
        DrawGem(c, gems[i].x + 17, gems[i].y + 17, 17, lit ? Gem::Lit : Gem::Plain);
        std::string key = i == 0 ? "options.confirm" : i == 1 ? "options.leave" : i == 2 ? "options.load" : "options.save";
        bool right = i < 2;
        double w = TextWidth(c, Face::SerifBold, 17, t[key]);
        // Right-hand labels end 10 pixels before their gem, so their start depends on the measured
        // width: a label 80 wide starts at 660 - 10 - 80 = 570. Left-hand labels start 10 pixels
        // after the gem, at 112 + 44 = 156.
        double tx = right ? gems[i].x - 10 - w : gems[i].x + 44;
        Text(c, Face::SerifBold, 17, tx, buttons[i].y + 23, t[key], lit ? Rgb{255, 236, 150} : Rgb{214, 220, 240});
    };
    auto icon = [&](cairo_t* c, int i, bool lit) {
        const Rect& r = icons[i];
        Plaque(c, r.x, r.y, r.w, r.h, 3, lit ? AmberFill() : StoneFill(), Rgb{255, 250, 230}, Rgb{30, 24, 16}, 1);
        SetRgb(c, Rgb{20, 20, 30});
        cairo_set_line_width(c, 2);
        double x = r.x, y = r.y;
        // The four signs are a tick, a cross, an arrow down and an arrow up, in the order confirm,
        // leave, load, save. A move within a branch begins a new line without drawing, so the
        // single stroke at the end covers the whole sign.
        if (i == 0) cairo_move_to(c, x + 5, y + 10), cairo_line_to(c, x + 9, y + 14), cairo_line_to(c, x + 15, y + 6);
        else if (i == 1) cairo_move_to(c, x + 6, y + 6), cairo_line_to(c, x + 14, y + 14), cairo_move_to(c, x + 14, y + 6), cairo_line_to(c, x + 6, y + 14);
        else if (i == 2) cairo_move_to(c, x + 10, y + 5), cairo_line_to(c, x + 10, y + 14), cairo_move_to(c, x + 6, y + 10), cairo_line_to(c, x + 10, y + 14), cairo_line_to(c, x + 14, y + 10);
        else cairo_move_to(c, x + 10, y + 15), cairo_line_to(c, x + 10, y + 6), cairo_move_to(c, x + 6, y + 10), cairo_line_to(c, x + 10, y + 6), cairo_line_to(c, x + 14, y + 10);
        cairo_stroke(c);
    };
    for (int i = 0; i < 4; ++i) button(cr, i, false), icon(cr, i, false);
    Indexed bg = Quantize(cv, pal, Screen());
    // The name box's colours (fill 9, edges 7 and 4) stay for the prompt.
    out.Pcx("gfx/option.pcx", bg, pal);

    Canvas lit = CopyOf(cv);
    for (int i = 0; i < 4; ++i) button(lit.cr(), i, true);
    // Lighting every mode and error view together is never a state of the screen; it only lets one
    // reduced picture supply the separate crops, since the rectangles do not overlap.
    for (int k = 0; k < 4; ++k) radio(lit.cr(), modes[k], t["options.mode" + std::to_string(k)], true);
    for (int k = 0; k < 3; ++k) radio(lit.cr(), errors[k], t["options.error" + std::to_string(k)], true);
    Indexed lit_i = Quantize(lit, pal, Screen());

    Archive mff;
    for (int i = 0; i < 4; ++i)
        mff.Add("button" + std::to_string(i) + ".img", ByteHeader(lit_i.Crop(buttons[i].x, buttons[i].y, buttons[i].w, buttons[i].h)));
    for (int k = 0; k < 4; ++k) mff.Add("mode" + std::to_string(k) + ".img", ByteHeader(lit_i.Crop(modes[k].x, modes[k].y, modes[k].w, modes[k].h)));
    for (int k = 0; k < 3; ++k) mff.Add("error" + std::to_string(k) + ".img", ByteHeader(lit_i.Crop(errors[k].x, errors[k].y, errors[k].w, errors[k].h)));
    // One pressed image is stored for the four gems, made with the picture at gem 0 as its
    // setting.
    Indexed gem_pressed = Sprite(34, 34, [&](cairo_t* c) { DrawGem(c, 17, 17, 17, Gem::Pressed); }, pal, From(1), &cv, gems[0].x, gems[0].y);
    mff.Add("press.img", ByteHeader(gem_pressed));
    // Both arrays must list the buttons in the same order, because k picks the place, the sign and
    // the number in the member's name.
    const Rect* smalls[3] = {&unlimited, &plus, &minus};
    const char* glyphs[3] = {"∞", "+", "−"};
    for (int k = 0; k < 3; ++k) {
        Indexed p = Sprite(30, 30, [&](cairo_t* c) {
            // The button is drawn in screen coordinates, so the shift brings its corner to 0,0:
            // the infinity button's centre at 407,420 lands on 15,15 of the sprite.
            cairo_translate(c, -smalls[k]->x, -smalls[k]->y);
            small_button(c, *smalls[k], glyphs[k], true);
        }, pal, From(1), &cv, smalls[k]->x, smalls[k]->y);
        mff.Add(std::string("small") + std::to_string(k) + ".img", ByteHeader(p));
    }
    for (int k = 0; k < 2; ++k) {
        // Only the tick is drawn here, blue for the first box and green for the second. The box
        // itself is already in the picture passed as the setting.
        Indexed mark = Sprite(22, 22, [&](cairo_t* c) {
            cairo_set_line_width(c, 3.2);
            cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(c, 5, 11), cairo_line_to(c, 9.5, 16), cairo_line_to(c, 17, 5);
            SetRgb(c, k ? Rgb{30, 110, 40} : Rgb{30, 60, 150});
            cairo_stroke(c);
        }, pal, From(1), &cv, checks[k].x, checks[k].y);
        mff.Add("check" + std::to_string(k) + ".img", ByteHeader(mark));
    }
    mff.Add("unused.img", ByteHeader(Indexed(1, 1, 0)));
    mff.Add("pointer.img", ByteHeader(Arrow(pal, 16, 21, 3, 3)));
    // The total is tested before writing, and exactly 61000 bytes are accepted. An overflow
    // therefore leaves the saved background without a new archive or click table.
    if (mff.MemberBytes() > 61000) throw std::runtime_error("option.mff does not fit TmpBuf1");
    mff.Write(out.data + "/gfx/option.mff");

    std::vector<Hot> spots;
    // Mode 13 covers the whole buttons (1 to 4) and the icons (9 to 12). Mode 1 has the gems at 5
    // to 8, the modes at 13 to 16, the error views at 17 to 19, the small buttons at 20 to 22 and
    // the checks at 23 and 24.
    for (int i = 0; i < 4; ++i) spots.push_back(buttons[i].Spot(13, 1 + i));
    for (int i = 0; i < 4; ++i) spots.push_back(gems[i].Spot(1, 5 + i));
    for (int i = 0; i < 4; ++i) spots.push_back(icons[i].Spot(13, 9 + i));
    for (int k = 0; k < 4; ++k) spots.push_back(modes[k].Spot(1, 13 + k));
    for (int k = 0; k < 3; ++k) spots.push_back(errors[k].Spot(1, 17 + k));
    spots.push_back(unlimited.Spot(1, 20));
    spots.push_back(plus.Spot(1, 21));
    spots.push_back(minus.Spot(1, 22));
    spots.push_back(checks[0].Spot(1, 23));
    spots.push_back(checks[1].Spot(1, 24));
    // Clicks on the labels (and the icons) of the buttons and the checks
    // act as clicks on their controls.
    for (int i = 0; i < 4; ++i) {
        bool right = i < 2;
        // Covers the button without its gem on either side: a right button gives 544 to 659 and a
        // left one 146 to 261, both 116 wide. As x2 is inclusive, the width needs the plus one.
        int x1 = right ? buttons[i].x : gems[i].x + gems[i].w;
        int x2 = right ? gems[i].x - 1 : buttons[i].x + buttons[i].w - 1;
        spots.push_back(Rect{x1, buttons[i].y, x2 - x1 + 1, buttons[i].h}.Spot(1, 5 + i));
        spots.push_back(icons[i].Spot(1, 5 + i));
    }
    for (int k = 0; k < 2; ++k) {
        // Measured with the face and size the label was drawn in, otherwise the area would not
        // match the text. The width is rounded up, then 10 is added for the gap after the box and
        // 4 as a margin: a text of 60 gives 74 pixels from x 462.
        int w = int(std::ceil(TextWidth(cr, Face::SansBold, 13, t[k ? "options.exact" : "options.solution"])));
        spots.push_back(Rect{checks[k].x + checks[k].w, checks[k].y, 10 + w + 4, checks[k].h}.Spot(1, 23 + k));
    }
    out.Bytes("gfx/option.hot", HotBytes(spots));

    // Review: the first mode, the second error view, both marks and "07".
    Indexed mock = bg;
    mock.Paste(lit_i.Crop(modes[0].x, modes[0].y, modes[0].w, modes[0].h), modes[0].x, modes[0].y);
    mock.Paste(lit_i.Crop(errors[1].x, errors[1].y, errors[1].w, errors[1].h), errors[1].x, errors[1].y);
    mock.Paste(lit_i.Crop(buttons[0].x, buttons[0].y, buttons[0].w, buttons[0].h), buttons[0].x, buttons[0].y);
    // Rows 0 to 9 are the digits and row 10 is a lone middle bar. The columns are top, middle,
    // bottom, upper left, upper right, lower left and lower right, matching the tests on s below;
    // the digit 1 sets just the two right-hand ones.
    static const int seg[11][7] = {{1, 0, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 0, 1}, {1, 1, 1, 0, 1, 1, 0}, {1, 1, 1, 0, 1, 0, 1},
                                   {0, 1, 0, 1, 1, 0, 1}, {1, 1, 1, 1, 0, 0, 1}, {1, 1, 1, 1, 0, 1, 1}, {1, 0, 0, 0, 1, 0, 1},
                                   {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 0, 1}, {0, 1, 0, 0, 0, 0, 0}};
    auto digit = [&](int x, int y, int d) {
        for (int s = 0; s < 7; ++s) {
            // Segments that are off are drawn too, in the darker index, as on a real display.
            uint8_t c = seg[d][s] ? 240 : 75;
            // A bar is three pixels thick and its middle line is one pixel longer at both ends,
            // which gives pointed tips. The lengths are chosen so that neighbouring segments meet
            // at the corners without overwriting each other.
            auto hline = [&](int yy) {
                for (int k = 0; k < 3; ++k)
                    for (int xx = x + 3 - (k == 1); xx <= x + 10 + (k == 1); ++xx) mock.at(xx, yy + k) = c;
            };
            auto vline = [&](int xx, int y0) {
                for (int k = 0; k < 3; ++k)
                    for (int yy = y0 - (k == 1); yy <= y0 + 7 + (k == 1); ++yy) mock.at(xx + k, yy) = c;
            };
            if (s == 0) hline(y);
            if (s == 1) hline(y + 11);
            if (s == 2) hline(y + 22);
            if (s == 3) vline(x, y + 3);
            if (s == 4) vline(x + 11, y + 3);
            if (s == 5) vline(x, y + 14);
            if (s == 6) vline(x + 11, y + 14);
        }
    };
    // A digit takes 14 by 25 pixels. At x 345 and 361 the pair spans 345 to 374 and rows 408 to
    // 432, which leaves 6 pixels free on all sides of the 42 by 37 display.
    digit(345, 408, 0);
    digit(361, 408, 7);
    // The top and left edges are tested first, so the top right and bottom left corners get 7
    // rather than 4.
    for (int y = 493; y <= 523; ++y)
        for (int x = 270; x <= 530; ++x) mock.at(x, y) = y == 493 || x == 270 ? 7 : y == 523 || x == 530 ? 4 : 9;
    out.Review("option_screen", mock, pal);
    ColorFont font3 = ColorFontNamed(out, "font3");
    const uint8_t prompt_map[16] = {0, 3, 4, 5, 9, 6, 7, 8, 75, 79, 76};
    uint8_t prompt_shadow[16] = {0};
    for (int v = 1; v <= 10; ++v) prompt_shadow[v] = 5;
    // The spacing of 5 has to be the same in the measuring and the printing, or the word would be
    // off centre. The shadow goes down first, four pixels right and down of the text.
    int w = Width16(font3, "partita", 5);
    Print16(mock, font3, 404 - w / 2, 501, "partita", prompt_shadow, 5);
    Print16(mock, font3, 400 - w / 2, 497, "partita", prompt_map, 5);
    out.Review("option_prompt", mock.Crop(240, 460, 320, 80), pal);
}

// ---------------------------------------------------------------- scheda
void Scheda(const Out& out, const Sources& src) {
    const Palette& pal = src.Pal("scheda");
    const Texts& t = src.texts;
    const Rect panel{147, 254, 220, 126};
    // The marker's track between the arrows fills rows 252 to 359, six clear of either one, and
    // shares their centre at x 422.
    const Rect up{410, 222, 24, 24}, down{410, 366, 24, 24};
    const Rect info{524, 245, 117, 115};
    // Seven of font3's widest letters with the options prompt's spacing of 5
    // (the chooser inherits it) and the 6-pixel shadow end at x 656.
    const Rect name_plate{474, 140, 192, 40};
    const Rect start{236, 450, 150, 40}, cancel{414, 450, 150, 40};
    Canvas cv(800, 600);
    ChooserBackground(cv, t["scheda.title"], 501);
    cairo_t* cr = cv.cr();
    Label(cr, 370, 166, t["scheda.player"]);
    Plate(cr, name_plate, false);
    Label(cr, 150, 246, t["scheda.list"]);
    auto draw_panel = [&](cairo_t* c, double ox, double oy) {
        Plate(c, Rect{int(ox), int(oy), panel.w, panel.h}, false);
        // Each row lies 20 lower and 2 further left than the one above, so the guide starts at x
        // 217 in row 0 and at 207 in row 5. The sample names below use the same step and lean.
        for (int r = 0; r < 6; ++r) {
            // Guides under the leaning rows.
            double y = oy + 6 + 20 * r + 12;
            // The half pixel puts the one-pixel line in the middle of a pixel row; on a whole
            // coordinate it would blur over two rows.
            cairo_move_to(c, ox + 70 - 2 * r, y + 0.5);
            cairo_line_to(c, ox + panel.w - 12 - 2 * r, y + 0.5);
            SetRgb(c, Rgb{214, 198, 164});
            cairo_set_line_width(c, 1);
            cairo_stroke(c);
            Plaque(c, ox + 52 - 2 * r, oy + 6 + 20 * r + 1, 10, 10, 2, GoldFill(), kGoldLight, kGoldDark, 1);
        }
    };
    draw_panel(cr, panel.x, panel.y);
    // The marker's track.
    cairo_rectangle(cr, 416, 252, 12, 108);
    SetRgb(cr, Rgb{8, 12, 30});
    cairo_fill(cr);
    BevelRect(cr, 415, 251, 14, 110, 1, Rgb{0, 0, 0}, Rgb{110, 140, 210});
    DrawArrowButton(cr, up, true, false);
    DrawArrowButton(cr, down, false, false);
    Label(cr, info.x + 4, info.y - 6, t["scheda.info"]);
    // The plate reaches 4 rows below the panel's saved 117 x 115 so that the
    // card name's lowest row (y 357) stays off its rim.
    Plate(cr, Rect{info.x, info.y, info.w, info.h + 4}, false);
    // The baselines are 32 apart, at 22, 54 and 86 below the top of the plate.
    auto field_label = [&](double y, const std::string& s) { Text(cr, Face::SansBold, 12, info.x + 8, y, s, Rgb{110, 80, 40}); };
    field_label(info.y + 22, t["scheda.width"]);
    field_label(info.y + 54, t["scheda.height"]);
    field_label(info.y + 86, t["scheda.name"]);
    for (const Rect* b : {&start, &cancel}) {
        Plaque(cr, b->x, b->y, b->w, b->h, 12, LapisFill(), Rgb{150, 180, 240}, Rgb{4, 8, 24}, 2);
        cairo_set_line_width(cr, 2);
        RoundRect(cr, b->x + 4, b->y + 4, b->w - 8, b->h - 8, 9);
        SetRgb(cr, Rgb{214, 170, 72});
        cairo_stroke(cr);
        // The loop runs over pointers, so comparing the address with that of start tells which of
        // the two labels to use.
        TextShadowC(cr, Face::SerifBold, 20, b->x + b->w / 2.0, b->y + 27, t[b == &start ? "scheda.start" : "scheda.cancel"],
                    Rgb{250, 240, 210}, Rgb{0, 0, 10});
    }
    TextC(cr, Face::Sans, 11, 400, 540, t["scheda.hint"], Rgb{190, 200, 230});
    Indexed bg = Quantize(cv, pal, Screen());
    out.Pcx("gfx/scheda.pcx", bg, pal);

    Archive mff;
    Canvas lit = CopyOf(cv);
    LightArrows(lit, up, down);
    Indexed lit_i = Quantize(lit, pal, Screen());
    mff.Add("arrowup.img", ByteHeader(lit_i.Crop(up.x, up.y, up.w, up.h)));
    mff.Add("arrowdn.img", ByteHeader(lit_i.Crop(down.x, down.y, down.w, down.h)));
    // The marker is 16 wide on a track of 12, so it stands out by two pixels on both sides: 414 to
    // 429 against 416 to 427.
    Indexed marker = Sprite(16, 20, [](cairo_t* c) {
        Plaque(c, 0, 0, 16, 20, 3, GoldFill(), kGoldLight, kGoldDark, 1.5);
        cairo_rectangle(c, 3, 9, 10, 2);
        SetRgb(c, Rgb{90, 56, 12});
        cairo_fill(c);
    }, pal, From(1), &cv, 414, 255);
    mff.Add("marker.img", ByteHeader(marker));
    // Cut from the reduced background, so it matches the screen pixel for pixel and holds the
    // empty panel without names.
    mff.Add("panel.img", ByteHeader(bg.Crop(panel.x, panel.y, panel.w, panel.h)));
    mff.Add("pointer.img", ByteHeader(Arrow(pal, 14, 19, 0, 0)));
    if (mff.MemberBytes() > 61000) throw std::runtime_error("scheda.mff does not fit TmpBuf1");
    mff.Write(out.data + "/gfx/scheda.mff");

    // The list is one click area for its six rows together, 6 * 20 = 120 pixels high, so the row
    // has to be worked out from the click's height. It takes code 1, followed by the arrows and
    // the two buttons.
    std::vector<Hot> spots = {Rect{panel.x, 256, panel.w, 120}.Spot(1, 1), up.Spot(1, 2), down.Spot(1, 3),
                              start.Spot(1, 4), cancel.Spot(1, 5)};
    out.Bytes("gfx/scheda.hot", HotBytes(spots));

    Indexed mock = bg;
    mock.Paste(marker, 414, 255 + 40, true);
    ColorFont font3 = ColorFontNamed(out, "font3");
    MonoFont font1 = Font1(out);
    uint8_t shadow[16] = {0}, edge[16] = {0};
    // Two flat silhouettes of the same glyphs. They are printed before the coloured face: the
    // shadow furthest right and down, then the edge two pixels up and left of the face.
    for (int v = 1; v <= 9; ++v) shadow[v] = 200, edge[v] = 143;
    const uint8_t face[16] = {0, 120, 198, 129, 117, 99, 171, 240, 233, 227};
    Print16(mock, font3, 488, 153, "giulia", shadow, font3.sepcol);
    Print16(mock, font3, 482, 147, "giulia", edge, font3.sepcol);
    Print16(mock, font3, 484, 149, "giulia", face, font3.sepcol);
    const char* cards[6] = {"arte", "mosaico", "roma", "venezia", "marmo", "ravenna"};
    for (int r = 0; r < 6; ++r) {
        // A monochrome font has one ink, so the relief takes three passes in order: the shadow,
        // the edge one pixel up and left, and the text on top.
        PrintMono(mock, font1, 224 - 2 * r, 262 + 20 * r, cards[r], 200);
        PrintMono(mock, font1, 221 - 2 * r, 259 + 20 * r, cards[r], 143);
        PrintMono(mock, font1, 222 - 2 * r, 260 + 20 * r, cards[r], 224);
    }
    const char* values[3] = {"13", "11", "mosaico"};
    const int vx[3] = {607, 607, 549}, vy[3] = {257, 289, 346};
    for (int k = 0; k < 3; ++k) {
        PrintMono(mock, font1, vx[k] + 3, vy[k] + 3, values[k], 200);
        PrintMono(mock, font1, vx[k], vy[k], values[k], 143);
        PrintMono(mock, font1, vx[k] + 1, vy[k] + 1, values[k], 81);
    }
    out.Review("scheda_screen", mock, pal);
}

// ---------------------------------------------------------------- credits
void Credits(const Out& out, const Sources& src) {
    const Palette& pal = src.Pal("credits");
    Canvas cv(800, 600);
    PerPixel(cv, [](int x, int y) {
        // Faint rings of tesserae around the centre, darker towards the edges.
        double n = Fbm(x / 120.0, y / 120.0, 4, 0, 601);
        // The distance is 0 at the centre and 500 in the corners of the picture, so r / 500 below
        // takes the colour from one end of the mix to the other before the noise is added.
        double r = std::hypot(x - 400, y - 300);
        Rgb c = Mix(Rgb{24, 36, 84}, Rgb{6, 10, 26}, r / 500 + 0.2 * n);
        // Rings are 16 pixels wide; the whole part of ring numbers them and fr is the position
        // across one.
        double ring = r / 16, fr = ring - std::floor(ring);
        // Scaling the angle with the radius keeps the tiles about 16 pixels long: at r = 160 the
        // factor is 10, so one unit of ang is a tenth of a radian, or 16 pixels of arc. Within 8
        // pixels of the centre the factor is 0, fa is 0 too, and the whole spot takes the joint
        // colour.
        double ang = (std::atan2(y - 300.0, x - 400.0) + M_PI) * std::floor(ring + 0.5) * 16 / 16;
        double fa = ang - std::floor(ang);
        if (fr < 0.1 || fa < 0.1) return Scale(c, 0.7);
        // The shade is looked up by ring and tile number, not by pixel, so that one tile has one
        // brightness.
        return Scale(c, 0.94 + 0.12 * Hash01(int(ring), int(ang), 604));
    });
    MosaicBorder(cv, 0, 0, 800, 600, 24, 8, {Rgb{200, 88, 44}, Rgb{60, 100, 190}, Rgb{236, 226, 200}}, kGrout, 602);
    cairo_t* cr = cv.cr();
    // Corner rosettes of tesserae.
    for (int k = 0; k < 4; ++k) {
        // The low bit of k chooses the side and the next one the height: k = 2 gives the lower
        // left corner, 60,540.
        double cx = k % 2 ? 740 : 60, cy = k / 2 ? 540 : 60;
        for (int ring = 0; ring < 4; ++ring) {
            // Rings of 6, 12, 18 and 24 stones have radii of 6, 13, 20 and 27, which keeps the
            // stones 6 to 7 pixels apart and leaves a thin gap between squares of 5.
            int n = 6 + ring * 6;
            for (int j = 0; j < n; ++j) {
                double a = 2 * M_PI * j / n, rr = 6 + ring * 7;
                Rgb c = ring % 2 ? Rgb{60, 100, 190} : Rgb{236, 184, 80};
                // Multiplying k by 50 keeps the ring numbers of the four rosettes apart, so their
                // shades are drawn from different entries.
                SetRgb(cr, Scale(c, 0.85 + 0.3 * Hash01(k * 50 + ring, j, 603)));
                cairo_rectangle(cr, cx + rr * std::cos(a) - 2.5, cy + rr * std::sin(a) - 2.5, 5, 5);
                cairo_fill(cr);
            }
        }
    }
    Reduce how = From(16);
    how.dither = 4;
    Indexed pic = Quantize(cv, pal, how);
    // Has to come before the printing below, which draws straight into pic: the saved picture is
    // the bare background, and the text appears only in the sample.
    out.Pcx("gfx/quorvels.pcx", pic, pal);
    ColorFont font2 = ColorFontNamed(out, "font2");
    uint8_t identity[16];
    // With this map the font's pixel values are used directly as palette indices.
    for (int v = 0; v < 16; ++v) identity[v] = uint8_t(v);
    const char* lines[8] = {"questo programma e'", "stato pensato e", "realizzato da", "ombrelai", "", "membro del gruppo", "the quorvels", ""};
    for (int k = 0; k < 8; ++k) {
        int w = Width16(font2, lines[k], font2.sepcol);
        Print16(pic, font2, (800 - w) / 2, 50 + 50 * k, lines[k], identity, font2.sepcol);
    }
    out.Review("credits_screen", pic, pal);
}

}  // namespace

// The four screens share only out and src and pass nothing on to each other. An exception in one,
// such as an archive over its limit, stops those after it and leaves the files already written in
// place.
void BuildChoosers(const Out& out, const Sources& src) {
    Player(out, src);
    Options(out, src);
    Scheda(out, src);
    Credits(out, src);
}

}  // namespace art
