// The shell's pictures: the opening picture, the title screen with its
// "press a key" band, the main menu's background, its six items in three
// looks (menu.mff), the spinning tesserae beside the current item (lego.mff)
// and the exit dialog (exit.mff).
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <filesystem>

#include "groups.h"
#include "motifs.h"

namespace art {

namespace {

// Where the menu draws its items (top-left corners) and their sizes: each is
// centred on x = 400, between the decorations at LegoLX and LegoRX.
const int kMenuX[6] = {155, 202, 210, 276, 278, 292};
const int kMenuY[6] = {115, 180, 246, 315, 379, 444};
// Half a width added to its kMenuX gives 400, as in 155 + 490 / 2, so a changed width needs a new
// x as well.
const int kItemW[6] = {490, 396, 380, 248, 244, 216};
const int kItemH = 52;
const int kLegoLX[6] = {95, 160, 160, 225, 225, 160};
const int kLegoW = 36, kLegoH = 62;
// The exit dialog and its two answer fields.
const int kDialogW = 220, kDialogH = 136, kFieldX[2] = {50, 128}, kFieldY = 63, kField = 42;

// Tiles of a night-blue opus circumactum: rings of tesserae around (cx, cy).
Rgb OpusPixel(int x, int y, double cx, double cy, double tile, unsigned seed, Rgb a, Rgb b) {
    // Works in polar terms: the distance from the centre picks the ring, then the angle picks the
    // tile within it. At r = 100 with tile 15 this is ring 6, whose middle circle is about 613
    // long and holds 40 tiles.
    double dx = x - cx, dy = y - cy, r = std::sqrt(dx * dx + dy * dy);
    int ring = int(r / tile);
    double circ = 2 * M_PI * (ring + 0.5) * tile;
    // The count is whole so that a ring closes without a partial tile, and at least 6 so that the
    // innermost rings still divide.
    int n = std::max(6, int(circ / tile));
    double ang = (std::atan2(dy, dx) + M_PI) / (2 * M_PI) * n;
    int k = int(ang);
    double fr = r / tile - ring, fa = ang - k;
    if (fr < 0.12 || fa < 0.12 * n * tile / std::max(circ, 1.0) * 6) return Rgb{8, 10, 18};
    // Hashing the ring and tile numbers instead of x and y gives all pixels of one tile the same
    // colour.
    double h = Hash01(ring, k, seed);
    Rgb c = Mix(a, b, h);
    // The quarter of the tile nearest the centre is lightened, as if its edge caught light.
    if (fr < 0.25) c = Scale(c, 1.15);
    return c;
}

// Everything is painted in full colour on one canvas, later layers covering earlier ones, and
// reduced to the palette once at the end.
void Share(const Out& out, const Sources& src) {
    const Palette& pal = src.Pal("share");
    const Texts& t = src.texts;
    Canvas cv(800, 600);
    // The centre (400, 760) lies below the 600-high canvas, so the rings cross the picture as arcs
    // and the small inner ones stay out of sight.
    PerPixel(cv, [](int x, int y) { return OpusPixel(x, y, 400, 760, 15, 11, Rgb{18, 30, 74}, Rgb{40, 62, 130}); });
    Vignette(cv, 0.35);
    cairo_t* cr = cv.cr();
    // The emblem: a rosette of tesserae.
    const Rgb ring[4] = {Rgb{236, 190, 80}, Rgb{190, 84, 40}, Rgb{246, 236, 214}, Rgb{60, 110, 200}};
    for (int ty = -3; ty <= 3; ++ty)
        for (int tx = -3; tx <= 3; ++tx) {
            // The larger of the two distances makes square rings numbered 0 to 3, which is also
            // the range of the ring array. Widening the loops would need more colours there.
            int d = std::max(std::abs(tx), std::abs(ty));
            // Trims the corners of the 7x7 block: (3, 1) stays, (3, 2) goes, and 37 tiles remain.
            if (std::abs(tx) + std::abs(ty) > 4) continue;
            SetRgb(cr, Rgb{10, 8, 6});
            // The dark 18-pixel square lies under a 16-pixel plaque, leaving a one-pixel joint on
            // each side of the tile.
            cairo_rectangle(cr, 400 + tx * 18 - 9, 130 + ty * 18 - 9, 18, 18);
            cairo_fill(cr);
            Plaque(cr, 400 + tx * 18 - 8, 130 + ty * 18 - 8, 16, 16, 2,
                   {{0, Scale(ring[d], 1.2)}, {1, Scale(ring[d], 0.75)}}, Scale(ring[d], 1.35), Scale(ring[d], 0.5), 1);
        }
    TextShadowC(cr, Face::SerifItalic, 34, 400, 262, t["share.group"], kIvory, Rgb{0, 0, 0});
    TextShadowC(cr, Face::Serif, 20, 400, 294, t["share.presents"], Rgb{200, 210, 236}, Rgb{0, 0, 0});
    // The gradient is tied to canvas rows, 0 at y = 330 and 1 at y = 430, just below the baseline
    // at 428. Moving the baseline or changing the size means shifting these numbers too.
    MosaicText(cr, Face::SerifBold, 128, 400, 428, t["share.title"], 7, Rgb{40, 24, 8},
               [](double, double y) { return Ramp(GoldFill(), (y - 330) / 100); }, Rgb{60, 36, 8}, 2.5, 3);
    TextShadowC(cr, Face::SerifItalic, 26, 400, 482, t["share.subtitle"], Rgb{246, 226, 170}, Rgb{0, 0, 0});
    TextC(cr, Face::Sans, 13, 400, 575, t["share.version"], Rgb{150, 166, 204});
    out.Pcx("share.pcx", Quantize(cv, pal, Dithered(6)), pal);
}

// The title screen, and the band that appears on it at (70, 390) once a key
// is awaited: the band is drawn as a checkerboard stipple over the dark plate
// the title screen leaves there.
void Logo(const Out& out, const Sources& src) {
    // The canvas serves twice, first as the title screen and then as the background of the band,
    // so all painting on it must come before the Sprite call.
    const Palette& pal = src.Pal("logo");
    const Texts& t = src.texts;
    Canvas cv(800, 600);
    MarbleWall(cv, Rgb{236, 226, 210}, Rgb{150, 120, 100}, 90, 21);
    Vignette(cv, 0.55);
    MosaicBorder(cv, 24, 24, 752, 552, 24, 8, {Rgb{200, 88, 44}, Rgb{232, 184, 80}, Rgb{40, 70, 150}}, kGrout, 5);
    cairo_t* cr = cv.cr();
    // The inner field: deep lapis enamel.
    cairo_rectangle(cr, 48, 48, 704, 504);
    SetVGradient(cr, 48, 552, {{0, Rgb{28, 44, 100}}, {0.6, Rgb{14, 24, 64}}, {1, Rgb{8, 12, 34}}});
    cairo_fill(cr);
    BevelRect(cr, 48, 48, 704, 504, 4, Rgb{120, 150, 220}, Rgb{4, 6, 16}, true);
    // Here the gold runs from y = 146 to 242 for a baseline at 240, so it must move with the text.
    MosaicText(cr, Face::SerifBold, 128, 400, 240, t["logo.title"], 7, Rgb{40, 24, 8},
               [](double, double y) { return Ramp(GoldFill(), (y - 146) / 96); }, Rgb{70, 42, 10}, 3, 9);
    TextShadowC(cr, Face::SerifItalic, 30, 400, 318, t["logo.subtitle"], Rgb{240, 222, 168}, Rgb{0, 0, 0});
    // The plate for the band.
    Plaque(cr, 66, 386, 621, 109, 14, {{0, Rgb{10, 16, 44}}, {1, Rgb{18, 28, 70}}}, Rgb{4, 6, 14}, Rgb{90, 120, 190}, 2, false);
    // A tessera beside the band balances it: the band sits left of centre.
    for (int k = 0; k < 3; ++k)
        Plaque(cr, 704, 398 + k * 30, 26, 26, 4, k == 1 ? GoldFill() : LapisFill(), Rgb{250, 240, 200}, Rgb{10, 10, 30}, 1.5);
    out.Pcx("gfx/mainlogo.pcx", Quantize(cv, pal, Dithered(5)), pal);

    // The band is composed over the finished screen at the place where it will appear, so its soft
    // edges blend with the plate. The plate, 621x109 at (66, 386), shows 4 pixels around the
    // 613x101 band at (70, 390); the two must be moved together.
    Indexed band = Sprite(613, 101, [&](cairo_t* c) {
        Plaque(c, 0, 0, 613, 101, 12, {{0, Rgb{70, 100, 180}}, {1, Rgb{30, 50, 120}}}, Rgb{170, 196, 250}, Rgb{10, 16, 50}, 3);
        TextTitleC(c, Face::SerifBold, 40, 306, 64, t["logo.press"], GoldFill(), Rgb{40, 24, 4}, 1.5, Rgb{0, 0, 0}, 2, 3);
    }, pal, From(1), &cv, 70, 390);
    out.Pcx("gfx/premikey.pcx", band, pal);
}

// The menu items: a plaque per item, centred text; three looks.
enum class Look { Normal, Selected, Disabled };

// The three looks share the outer plaque, text size and baseline, so one can replace another at
// the same place without a shift. The rounded corners stay unpainted and become index 0 in Sprite.
void DrawItem(cairo_t* cr, int w, const std::string& text, Look look) {
    const double h = kItemH;
    if (look == Look::Normal) {
        Plaque(cr, 1, 1, w - 2, h - 2, 16, LapisFill(), Rgb{150, 180, 240}, Rgb{6, 10, 30}, 2);
        cairo_set_line_width(cr, 2);
        // The coloured line runs 4 pixels inside the item, with a radius 3 smaller than the
        // plaque's so that the curves stay nearly parallel.
        RoundRect(cr, 4, 4, w - 8, h - 8, 13);
        SetRgb(cr, Rgb{214, 170, 72});
        cairo_stroke(cr);
        TextShadowC(cr, Face::SerifBold, 28, w / 2.0, 36, text, Rgb{250, 240, 210}, Rgb{0, 0, 10}, 2, 2);
    } else if (look == Look::Selected) {
        Plaque(cr, 1, 1, w - 2, h - 2, 16, AmberFill(), Rgb{255, 250, 220}, Rgb{110, 60, 8}, 2);
        cairo_set_line_width(cr, 2);
        RoundRect(cr, 4, 4, w - 8, h - 8, 13);
        SetRgb(cr, Rgb{120, 70, 10});
        cairo_stroke(cr);
        TextShadowC(cr, Face::SerifBold, 28, w / 2.0, 36, text, Rgb{24, 30, 80}, Rgb{255, 240, 190}, 1, 1);
    } else {
        Plaque(cr, 1, 1, w - 2, h - 2, 16, StoneFill(), Rgb{190, 188, 184}, Rgb{50, 48, 46}, 2);
        TextEngravedC(cr, Face::SerifBold, 28, w / 2.0, 36, text, Rgb{84, 82, 80}, Rgb{176, 174, 170});
    }
}

// One tessera turning about its vertical axis: gold face, lapis back.
void DrawLego(cairo_t* cr, int frame) {
    // Each frame is an eighth of a turn, so frames 0 to 7 close the circle. The cosine narrows the
    // 30-pixel face and the sine widens the 6-pixel edge: frame 1 has a face of about 21.2 and an
    // edge of 4.2, centred together on cx.
    double a = frame * M_PI / 4;
    double c = std::cos(a), s = std::sin(a);
    const double th = 30, tall = 46, cx = kLegoW / 2.0, top = (kLegoH - tall) / 2;
    double face = std::abs(c) * th, edge = std::abs(s) * 6;
    double total = face + edge, x0 = cx - total / 2;
    bool front = c >= 0;
    // The edge stands right of the face while the sine is positive and left of it otherwise, which
    // makes the tessera seem to turn in one direction.
    double fx = s >= 0 ? x0 : x0 + edge, ex = s >= 0 ? x0 + face : x0;
    // Parts thinner than half a pixel are skipped: frames 0 and 4 have no edge.
    if (edge > 0.5) {
        cairo_rectangle(cr, ex, top, edge, tall);
        SetVGradient(cr, top, top + tall, {{0, Rgb{150, 110, 60}}, {1, Rgb{70, 44, 16}}});
        cairo_fill(cr);
    }
    // Frames 2 and 6 are seen edge-on and have no face. The test also keeps the outline below,
    // drawn at face - 1, from getting a negative width there.
    if (face > 0.5) {
        cairo_rectangle(cr, fx, top, face, tall);
        if (front) SetVGradient(cr, top, top + tall, GoldFill());
        else SetVGradient(cr, top, top + tall, LapisFill());
        cairo_fill(cr);
        // The small tiles of the face, foreshortened.
        for (int r = 0; r < 5; ++r)
            for (int k = 0; k < 3; ++k) {
                // A small tile takes 76% of its cell with 12% free on each side. The widths follow
                // the face, so a full face of 30 has tiles 7.6 wide and a turned one narrower
                // tiles.
                double tx = fx + face * (k + 0.12) / 3, tw = face * 0.76 / 3;
                double ty = top + tall * (r + 0.12) / 5, tht = tall * 0.76 / 5;
                Rgb base = front ? ((r + k) % 2 ? Rgb{250, 220, 130} : Rgb{210, 150, 50})
                                 : ((r + k) % 2 ? Rgb{90, 130, 220} : Rgb{30, 60, 150});
                // Brightness goes with the cosine, from 0.8 when nearly edge-on to 1.2 when facing
                // the viewer.
                SetRgb(cr, Scale(base, 0.8 + 0.4 * std::abs(c)));
                cairo_rectangle(cr, tx, ty, tw, tht);
                cairo_fill(cr);
            }
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, fx + 0.5, top + 0.5, face - 1, tall - 1);
        SetRgb(cr, front ? Rgb{90, 56, 10} : Rgb{8, 14, 40});
        cairo_stroke(cr);
    }
}

// One painted canvas feeds the whole menu: it is reduced to the background, then items and
// decorations are composed over it. Painting on cv after the background is reduced would make them
// disagree with the stored picture.
void Menu(const Out& out, const Sources& src) {
    const Palette& pal = src.Pal("menu");
    const Texts& t = src.texts;
    Canvas cv(800, 600);
    MarbleWall(cv, Rgb{232, 220, 204}, Rgb{160, 128, 108}, 80, 31);
    Vignette(cv, 0.6);
    cairo_t* cr = cv.cr();
    MosaicText(cr, Face::SerifBold, 70, 400, 84, t["menu.title"], 6, Rgb{40, 24, 8},
               [](double, double y) { return Ramp(GoldFill(), (y - 32) / 54); }, Rgb{70, 42, 10}, 2, 13);
    // The niche the items sit in: dark walnut stone framed by tesserae.
    MosaicBorder(cv, 54, 98, 692, 432, 14, 7, {Rgb{200, 88, 44}, Rgb{232, 184, 80}, Rgb{40, 70, 150}}, kGrout, 17);
    // This rectangle is the border's less its 14-pixel band on each side: 54 + 14 = 68 and 692 -
    // 28 = 664. Changing one without the other leaves a gap or covers tiles.
    PerPixelRect(cv, 68, 112, 664, 404, [](int x, int y, Rgb) {
        double n = Fbm(x / 60.0, y / 60.0, 4, 0, 41);
        Rgb c = Mix(Rgb{52, 36, 26}, Rgb{26, 18, 12}, n);
        // ly runs from 0 at the top to 1 at the bottom and lx from -1 to 1 across, so the light
        // falls from 1.25 at the top centre to 0.5 in the bottom corners.
        double ly = (y - 112) / 404.0, lx = (x - 400) / 332.0;
        double light = 1.25 - 0.5 * ly - 0.25 * lx * lx;
        return Scale(c, light);
    });
    BevelRect(cr, 68, 112, 664, 404, 3, Rgb{12, 8, 4}, Rgb{120, 96, 72}, false);
    TextEngravedC(cr, Face::SerifItalic, 16, 400, 566, t["menu.footer"], Rgb{90, 70, 56}, Rgb{246, 236, 222});
    Indexed bg = Quantize(cv, pal, Dithered(5));
    out.Pcx("gfx/mainmenu.pcx", bg, pal);

    // Items: composed over the niche at their places; indices 2..191 only.
    Archive items;
    // The order matters: the position in this array is the first number of the file name, so 1 is
    // the selected look.
    const Look looks[3] = {Look::Normal, Look::Selected, Look::Disabled};
    // A copy for the review screen. The background itself must stay free of items, because the
    // dialog's shading reads it later.
    Indexed mock = bg;
    for (int l = 0; l < 3; ++l)
        for (int i = 0; i < 6; ++i) {
            std::string text = t["menu.item" + std::to_string(i)];
            Indexed item = Sprite(kItemW[i], kItemH, [&](cairo_t* c) { DrawItem(c, kItemW[i], text, looks[l]); },
                                  pal, From(2, 191), &cv, kMenuX[i], kMenuY[i]);
            char name[16];
            // Look 1 of item 3 becomes sc_01_03.pcx, 12 characters and the terminator, which fits
            // in 16. The first 8 characters, without the extension, name the review picture.
            std::snprintf(name, sizeof name, "sc_%02d_%02d.pcx", l, i);
            items.Add(name, PcxBytes(item, pal));
            out.Review(std::string(name).substr(0, 8), item, pal, true);
            // The review screen: item 2 disabled, item 3 selected.
            int shown = i == 1 ? 2 : i == 2 ? 1 : 0;
            // Those two are counted from one: index 1 takes look 2 and index 2 takes look 1. The l
            // == shown test lets just one look of each item into the mock-up.
            if (l == shown) mock.Paste(item, kMenuX[i], kMenuY[i], true);
        }
    items.Write(out.data + "/gfx/menu.mff");

    // Decorations: eight turns of a tessera, composed over the niche.
    Archive lego;
    for (int f = 0; f < 8; ++f) {
        // The frames are all composed at one spot, left of the item at index 2, so their soft
        // edges carry the niche colours found there.
        Indexed piece = Sprite(kLegoW, kLegoH, [&](cairo_t* c) { DrawLego(c, f); }, pal, From(2),
                               &cv, kLegoLX[2], kMenuY[2] - 5);
        lego.Add("lego" + std::to_string(f) + ".img", ByteHeader(piece));
        out.Review("lego" + std::to_string(f), piece, pal, true);
        // Frames 1 and 7 have the same cosine and opposite sines, so the pair beside the item look
        // like mirror images.
        if (f == 1) mock.Paste(piece, kLegoLX[2], kMenuY[2] - 5, true);
        if (f == 7) mock.Paste(piece, 605, kMenuY[2] - 5, true);
    }
    lego.Write(out.data + "/gfx/lego.mff");
    out.Review("mainmenu_screen", mock, pal);

    // The exit dialog, centred on the shaded menu.
    int dx = (800 - kDialogW) / 2, dy = (600 - kDialogH) / 2;
    // Draws one answer field with its lamp, lit or dark. The size, position and outline are the
    // same for both states, so that either picture can stand in for the other.
    auto field = [&](cairo_t* c, double x, double y, bool lit) {
        Plaque(c, x, y, kField, kField, 8, {{0, Rgb{40, 30, 20}}, {1, Rgb{90, 70, 50}}}, Rgb{30, 20, 12}, Rgb{250, 236, 200}, 2, false);
        double r = 13;
        // The inner circle sits up and left of the lamp's centre at (x + 21, y + 21), which puts
        // the highlight off centre and makes the disc look round.
        cairo_pattern_t* g = cairo_pattern_create_radial(x + 17, y + 16, 2, x + 21, y + 21, r);
        if (lit) {
            cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 0.85);
            cairo_pattern_add_color_stop_rgb(g, 0.5, 0.98, 0.78, 0.25);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.6, 0.32, 0.04);
        } else {
            cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.5, 0.62);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.12, 0.2);
        }
        cairo_set_source(c, g);
        cairo_arc(c, x + 21, y + 21, r, 0, 2 * M_PI);
        cairo_fill(c);
        // Releases only this function's reference; the context holds its own for as long as the
        // pattern is its source.
        cairo_pattern_destroy(g);
        cairo_set_line_width(c, 1.5);
        cairo_arc(c, x + 21, y + 21, r, 0, 2 * M_PI);
        SetRgb(c, Rgb{24, 16, 8});
        cairo_stroke(c);
    };
    // The screen behind the dialog is shaded with colour 1 on every other pixel.
    Canvas shaded(kDialogW, kDialogH);
    // Parity is taken from screen coordinates, so this checkerboard lines up with the one laid
    // over the review screen below. Only the part of the background under the dialog is copied, so
    // it is read at dx + x, dy + y.
    PerPixel(shaded, [&](int x, int y) {
        Rgb c = pal.c[bg.at(dx + x, dy + y)];
        return ((dx + x + dy + y) & 1) ? pal.c[1] : c;
    });
    auto dialog = [&](cairo_t* c) {
        Plaque(c, 0, 0, kDialogW, kDialogH, 14, IvoryFill(), Rgb{255, 255, 250}, Rgb{110, 84, 50}, 2);
        cairo_set_line_width(c, 3);
        RoundRect(c, 5, 5, kDialogW - 10, kDialogH - 10, 10);
        SetRgb(c, Rgb{200, 150, 56});
        cairo_stroke(c);
        TextC(c, Face::SerifBold, 18, kDialogW / 2.0, 30, t["exit.question1"], Rgb{24, 32, 80});
        TextC(c, Face::SerifBold, 18, kDialogW / 2.0, 51, t["exit.question2"], Rgb{24, 32, 80});
        field(c, kFieldX[0], kFieldY, false);
        field(c, kFieldX[1], kFieldY, true);
        TextC(c, Face::SansBold, 13, kFieldX[0] + 21, 117, t["exit.yes"], Rgb{24, 32, 80});
        TextC(c, Face::SansBold, 13, kFieldX[1] + 21, 117, t["exit.no"], Rgb{24, 32, 80});
        TextC(c, Face::Sans, 9, kDialogW / 2.0, 130, t["exit.hint"], Rgb{110, 90, 60});
    };
    // The shaded canvas is already the dialog's size, so it is taken from (0, 0) and not from (dx,
    // dy).
    Indexed dlg = Sprite(kDialogW, kDialogH, dialog, pal, From(2), &shaded, 0, 0);
    // The answer fields must be fully painted: the dialog swaps them with a
    // masked draw.
    for (int f = 0; f < 2; ++f)
        for (int y = 0; y < kField; ++y)
            for (int x = 0; x < kField; ++x)
                if (!dlg.at(kFieldX[f] + x, kFieldY + y)) throw std::runtime_error("exit dialog field has holes");
    // Both pictures are cut from the reduced dialog, not drawn again, so they match its pixels
    // exactly, including the ivory at the rounded corners. The right field is the lit one, so the
    // dialog starts with the second answer lit.
    Indexed lit = dlg.Crop(kFieldX[1], kFieldY, kField, kField), unlit = dlg.Crop(kFieldX[0], kFieldY, kField, kField);
    // Only the outline and the ring are painted; the rest is index 0 and lets the field show
    // through. With no background canvas, soft edges blend with a flat brown, the lower colour of
    // the field's gradient.
    Indexed press = Sprite(kField, kField, [&](cairo_t* c) {
        cairo_set_line_width(c, 3);
        RoundRect(c, 2.5, 2.5, kField - 5, kField - 5, 7);
        SetRgb(c, Rgb{255, 250, 210});
        cairo_stroke(c);
        cairo_set_line_width(c, 2);
        cairo_arc(c, 21, 21, 15, 0, 2 * M_PI);
        SetRgb(c, Rgb{255, 236, 140});
        cairo_stroke(c);
    }, pal, From(2), nullptr, 0, 0, Rgb{90, 70, 50});
    // Its flat colour is the middle stop of IvoryFill, so the soft corners suit the dialog's face.
    Indexed emblem = Sprite(16, 16, [&](cairo_t* c) {
        Plaque(c, 0, 0, 16, 16, 3, GoldFill(), kGoldLight, kGoldDark, 1);
    }, pal, From(2), nullptr, 0, 0, Rgb{240, 228, 198});
    Archive exit;
    exit.Add("dialog.img", ByteHeader(dlg));
    exit.Add("fieldon.img", ByteHeader(lit));
    exit.Add("fieldoff.img", ByteHeader(unlit));
    exit.Add("press.img", ByteHeader(press));
    exit.Add("emblem.img", ByteHeader(emblem));
    exit.Write(out.data + "/gfx/exit.mff");
    out.Review("exit_dialog", dlg, pal, true);
    out.Review("exit_press", press, pal, true);
    // Works on a copy because the mock-up has already been written out as its own review picture.
    Indexed exit_screen = mock;
    // Shades rows 35 to 565 and columns 40 to 759. This comes before the dialog is pasted, or the
    // dialog would be striped as well.
    for (int y = 35; y <= 565; ++y)
        for (int x = 40; x < 760; ++x)
            if ((x + y) % 2 == 1) exit_screen.at(x, y) = 1;
    exit_screen.Paste(dlg, dx, dy, true);
    out.Review("exit_screen", exit_screen, pal);
}

}  // namespace

// The three painters share no canvas, so their order is free; an exception from one stops those
// after it.
void BuildShell(const Out& out, const Sources& src) {
    Share(out, src);
    Logo(out, src);
    Menu(out, src);
}

}  // namespace art
