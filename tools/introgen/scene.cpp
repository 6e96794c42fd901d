// The intro's pictures: the palette (setting bed, six warm marbles in 32
// shades each, the plaque's gold ramp and bronze), the tesserae with their
// veins and bevels, the plaque, and the title set with FreeType through cairo.
#include "scene.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace intro {

namespace {

// Palette layout.
constexpr int kBed = 1, kGuide = 2, kGrout = 3;
// The six families fill 16 to 207 (16 + 6 * 32), so the ramp at 208 follows with no gap and the
// bronzes start right after its 32 entries. Raising a count here without moving the later blocks
// would make two uses share an index.
constexpr int kMarble = 16, kShades = 32, kFamilies = 6;
constexpr int kRamp = 208, kRampSize = 32;   // kRamp itself is the plaque
constexpr int kBronzeDark = 240, kBronze = 241, kBronzeLight = 242;

// The grid: cells of 16 pixels (a 14-pixel tessera in 1 pixel of grout on
// each side), 20 x 12 cells from line 4.
constexpr int kCell = 16, kCols = 20, kRows = 12, kTop = 4;
// The plaque covers cells 2-17 of rows 4-7.
constexpr int kPlaqueC0 = 2, kPlaqueC1 = 17, kPlaqueR0 = 4, kPlaqueR1 = 7;
// These bounds are inclusive pixels: x 32 to 287 and y 68 to 131, a plaque of 256 x 64. Widths
// therefore need the + 1 that the constructor adds.
constexpr int kPx0 = kPlaqueC0 * kCell, kPx1 = (kPlaqueC1 + 1) * kCell - 1;
constexpr int kPy0 = kTop + kPlaqueR0 * kCell, kPy1 = kTop + (kPlaqueR1 + 1) * kCell - 1;

// The story, in frames.
constexpr int kTilesPerFrame = 8;
// Laying starts on frame 2, so frame 1 shows the guide lines alone and PlaqueFrame() counts on
// from here.
constexpr int kLayFirst = 2;            // frame 1: the empty bed
constexpr int kFadeFrames = 12, kGlintFrames = 12, kHoldFrames = 12;

struct Rgb {
    double r, g, b;
};

// t is not clamped: 0 gives a, 1 gives b, and callers keep it within that range.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

const Rgb kFamilyBase[kFamilies] = {
    {226, 214, 190},   // bianco, ivory
    {206, 160, 82},    // giallo di Siena
    {176, 84, 56},     // rosso di Verona
    {214, 160, 142},   // rosa del Portogallo
    {196, 174, 132},   // travertino
    {128, 84, 54},     // marrone
};
const Rgb kWarmWhite{255, 250, 238};
const Rgb kPlaque{40, 26, 16};

// Shade 0 is 30% of the base colour, shade 20 the base itself, and shades 21 to 31 move up to 55%
// of the way to warm white. A red of 206 thus becomes about 62, 206 and 233 at shades 0, 20 and
// 31. Both branches meet at shade 20, so there is no jump.
Rgb MarbleShade(int family, int s) {
    Rgb base = kFamilyBase[family];
    if (s <= 20) {
        double k = 0.30 + 0.70 * s / 20.0;
        return {base.r * k, base.g * k, base.b * k};
    }
    return Mix(base, kWarmWhite, (s - 20) / 11.0 * 0.55);
}

// Linear between the two stops around i. For i = 14 the stops are 10 and 18, t is 0.5 and the
// result is {158, 107, 40}. Entry 0 equals the plaque's colour, which lets soft letter edges blend
// into the plaque.
Rgb RampFinal(int i) {
    static const std::pair<int, Rgb> stops[] = {
        {0, kPlaque}, {10, {120, 72, 28}}, {18, {196, 142, 52}}, {25, {240, 196, 92}}, {31, {255, 246, 210}}};
    for (size_t k = 1; k < std::size(stops); ++k)
        if (i <= stops[k].first)
            return Mix(stops[k - 1].second, stops[k].second,
                       double(i - stops[k - 1].first) / (stops[k].first - stops[k - 1].first));
    return stops[std::size(stops) - 1].second;
}

// A component on the DAC's 6-bit scale, written as a multiple of 4.
uint8_t Q(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 255.0) * 63.0 / 255.0) << 2); }

// A pure function of x, with unsigned arithmetic that wraps. Every frame is painted anew, so the
// marbles would flicker if this gave anything but the same value for the same cell.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
// The calls are nested so that the order of the arguments counts: cell (3, 5) gets another value
// than cell (5, 3).
uint32_t Hash(int a, int b, int c) { return Hash(uint32_t(a) * 73856093u ^ Hash(uint32_t(b) * 19349663u ^ Hash(uint32_t(c)))); }
// Uses the low 24 bits, so the result reaches 0 but stays below 1; 0x800000 gives 0.5.
double Unit(uint32_t h) { return (h & 0xFFFFFF) / double(0x1000000); }

// Smooth value noise and three octaves of it, 0 to 1.
double Noise(double x, double y, int salt) {
    // The four lattice points around (x, y) get fixed random values that are blended by the
    // fractions fx and fy. floor keeps the fractions in 0 to 1 for negative coordinates too, where
    // a plain cast would not.
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    double fx = x - xi, fy = y - yi;
    auto at = [&](int dx, int dy) { return Unit(Hash(xi + dx, yi + dy, salt)); };
    // This easing curve has no slope at 0 and 1, so neighbouring lattice squares join without a
    // visible crease.
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    double top = at(0, 0) + (at(1, 0) - at(0, 0)) * s(fx);
    double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * s(fx);
    return top + (bottom - top) * s(fy);
}
double Fbm(double x, double y, int salt) {
    // The weights 4, 2 and 1 add up to 7, so dividing by 7 keeps the sum in 0 to 1. Each octave
    // has its own salt and so its own lattice values.
    return (Noise(x, y, salt) * 4 + Noise(2 * x, 2 * y, salt + 1) * 2 + Noise(4 * x, 4 * y, salt + 2)) / 7;
}

bool InPlaque(int c, int r) { return c >= kPlaqueC0 && c <= kPlaqueC1 && r >= kPlaqueR0 && r <= kPlaqueR1; }

// The cells around the plaque, ring by ring from the edge inwards, each ring
// clockwise from its top-left corner.
std::vector<std::pair<int, int>> LayingOrder() {
    std::vector<std::pair<int, int>> order;
    // With 12 rows k runs from 0 to 5. Ring 0 has 20 + 11 + 19 + 10 = 60 cells; each side leaves
    // out the corner that the side before it has already added.
    for (int k = 0; 2 * k < std::min(kCols, kRows); ++k) {
        int c0 = k, c1 = kCols - 1 - k, r0 = k, r1 = kRows - 1 - k;
        std::vector<std::pair<int, int>> ring;
        for (int c = c0; c <= c1; ++c) ring.push_back({c, r0});
        for (int r = r0 + 1; r <= r1; ++r) ring.push_back({c1, r});
        // The test r1 > r0, like c1 > c0 for the left side, keeps a ring of one row or one column
        // from listing its cells twice.
        for (int c = c1 - 1; c >= c0 && r1 > r0; --c) ring.push_back({c, r1});
        for (int r = r1 - 1; r > r0 && c1 > c0; --r) ring.push_back({c0, r});
        for (auto cell : ring)
            if (!InPlaque(cell.first, cell.second)) order.push_back(cell);
    }
    return order;
}

// Built on the first call and kept, because every frame and every frame count asks for it.
const std::vector<std::pair<int, int>>& Order() {
    static const std::vector<std::pair<int, int>> order = LayingOrder();
    return order;
}

// Rounds up so that a last, partly filled group still gets a frame. The grid's 240 cells less the
// plaque's 64 leave 176, which makes 22 frames: 2 to 23, with the plaque on 24.
int LaidFrames() { return (int(Order().size()) + kTilesPerFrame - 1) / kTilesPerFrame; }
int PlaqueFrame() { return kLayFirst + LaidFrames(); }

// Everything but `lifted` follows from the cell's position. A tessera is drawn lighter on the
// frame that lays it and settles on the next, with the same marble and veins.
void PutTessera(std::vector<uint8_t>& px, int c, int r, bool lifted) {
    const int x0 = c * kCell, y0 = kTop + r * kCell;
    const uint32_t h = Hash(c, r, 7);
    // More of the pale marbles than of the strong ones.
    static const int kWeights[kFamilies] = {5, 3, 2, 3, 4, 2};
    // The weights add up to 19, the modulus, so the loop always stops inside the table. A pick of
    // 9 loses 5, then 3, and the remaining 1 is below 2: family 2. A changed weight needs the
    // modulus changed with it.
    int pick = int(h % 19), family = 0;
    while (pick >= kWeights[family]) pick -= kWeights[family++];
    const double angle = Unit(Hash(h)) * 3.14159, phase = Unit(Hash(h + 1)) * 6.28;
    const double ca = std::cos(angle), sa = std::sin(angle);
    for (int v = 0; v < kCell; ++v)
        for (int u = 0; u < kCell; ++u) {
            uint8_t& p = px[size_t(y0 + v) * kWidth + size_t(x0 + u)];
            if (u == 0 || v == 0 || u == kCell - 1 || v == kCell - 1) {
                p = kGrout;
                continue;
            }
            // x and y are screen coordinates for the noise; a and b run from 0 to 13 inside the
            // tessera and place the bevel.
            const int x = x0 + u, y = y0 + v, a = u - 1, b = v - 1;
            double n = Fbm(x * 0.09, y * 0.09, int(h % 1000));
            double t = std::sin((a * ca + b * sa) * 0.3 + n * 6 + phase);
            // Veins lie where the sine passes zero. The fifth power keeps them thin: at |t| = 0.5
            // only about 0.03 of the darkening is left.
            double vein = std::pow(1 - std::fabs(t), 5);
            double s = 19 + (n - 0.5) * 10 - vein * 8;
            // The light comes from the top left: two lighter lines on the left and top, two darker
            // ones on the right and bottom. Where they meet, the amounts add up.
            if (a == 0 || b == 0) s += 5;
            if (a == 13 || b == 13) s -= 6;
            if (a == 1 || b == 1) s += 2;
            if (a == 12 || b == 12) s -= 2;
            if (lifted) s += 6;
            // The sum can leave the family's range, for example close to 24 + 5 + 2 + 6 = 37 on a
            // lifted edge. Unclamped it would pick a colour of the next family.
            int shade = std::clamp(int(std::lround(s)), 0, kShades - 1);
            p = uint8_t(kMarble + family * kShades + shade);
        }
}

void PutPlaque(std::vector<uint8_t>& px) {
    for (int y = kPy0; y <= kPy1; ++y)
        for (int x = kPx0; x <= kPx1; ++x) {
            // Distance to the nearest side: 0 to 2 are the frame's three lines, and from 3 on the
            // pixel is plaque ground.
            int edge = std::min({x - kPx0, kPx1 - x, y - kPy0, kPy1 - y});
            uint8_t c = kRamp;
            if (edge == 0 || edge == 2) c = kBronzeDark;
            // The middle line is light on the left and top and plain bronze on the right and
            // bottom, which matches the bevel of the tesserae.
            if (edge == 1) c = (x - kPx0 == 1 || y - kPy0 == 1) ? kBronzeLight : kBronze;
            px[size_t(y) * kWidth + size_t(x)] = c;
        }
}

}  // namespace

// Renders the title once into a coverage map that Pixels() reads for each frame. Outside the
// plaque's inside the map stays 0.
Scene::Scene(const std::string& face_file) : title_(size_t(kWidth) * kHeight, 0.f) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType does not start");
    // The handles are plain C ones that no destructor frees, so the library is closed by hand
    // before the throw.
    if (FT_New_Face(lib, face_file.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(lib);
        throw std::runtime_error("cannot load the face " + face_file);
    }
    // An A8 surface holds one alpha byte per pixel, which is the coverage wanted here; the colour
    // of the source does not matter.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_set_font_face(cr, cf);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    // With hinted metrics off, the extents grow in proportion to the size, which the scaling from
    // 100 below relies on.
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);

    // As large as the plaque's inside allows, with a margin.
    const char* text = "Tessella";
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // The room is 220 x 46 pixels. A text measuring 440 x 80 at size 100 would get 100 * min(0.5,
    // 0.575) = 50: the tighter side decides.
    const double room_w = (kPx1 - kPx0 + 1) - 36, room_h = (kPy1 - kPy0 + 1) - 18;
    const double size = 100 * std::min(room_w / e.width, room_h / e.height);
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text, &e);
    const double cx = (kPx0 + kPx1 + 1) / 2.0, cy = (kPy0 + kPy1 + 1) / 2.0;
    // The extents describe the inked box relative to the pen, so the bearings are taken off to
    // centre the ink rather than the pen position on (160, 100).
    cairo_move_to(cr, std::round(cx - e.width / 2 - e.x_bearing), std::round(cy - e.height / 2 - e.y_bearing));
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_show_text(cr, text);
    // Drawing may still be pending in cairo; the pixels may be read only after the flush.
    cairo_surface_flush(surface);

    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The 3 pixels left out on each side are the bronze frame, so the title can never paint over
    // it. The source rows are `stride` bytes apart, those of title_ kWidth.
    for (int y = kPy0 + 3; y <= kPy1 - 3; ++y)
        for (int x = kPx0 + 3; x <= kPx1 - 3; ++x) {
            title_[size_t(y) * kWidth + size_t(x)] = data[y * stride + x] / 255.f;
            if (data[y * stride + x] == 0) continue;
            title_x0_ = std::min(title_x0_, x);
            title_x1_ = std::max(title_x1_, x);
        }

    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(cf);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

// 24 + 12 + 12 + 12 = 60 frames.
int Scene::Frames() const { return PlaqueFrame() + kFadeFrames + kGlintFrames + kHoldFrames; }

std::array<uint8_t, 768> Scene::Palette(int n) const {
    // Indices that get no colour below stay black.
    std::array<Rgb, 256> pal{};
    pal[kBed] = {22, 18, 16};
    pal[kGuide] = {38, 32, 27};
    pal[kGrout] = {64, 56, 48};
    for (int f = 0; f < kFamilies; ++f)
        for (int s = 0; s < kShades; ++s) pal[size_t(kMarble + f * kShades + s)] = MarbleShade(f, s);
    // The title lights up: the ramp goes from the plaque's colour to gold.
    const double lit = std::clamp(double(n - PlaqueFrame()) / kFadeFrames, 0.0, 1.0);
    // `lit` is 0 up to the plaque's first frame, 0.5 six frames later and 1 after twelve. The
    // title's indices are already in the picture during the fade but look like bare plaque, so the
    // fade changes only the palette.
    for (int i = 0; i < kRampSize; ++i) pal[size_t(kRamp + i)] = Mix(kPlaque, RampFinal(i), lit);
    pal[kBronzeDark] = {78, 50, 26};
    pal[kBronze] = {150, 104, 50};
    pal[kBronzeLight] = {212, 168, 96};
    std::array<uint8_t, 768> out{};
    for (int i = 0; i < 256; ++i) {
        out[size_t(3 * i)] = Q(pal[size_t(i)].r);
        out[size_t(3 * i + 1)] = Q(pal[size_t(i)].g);
        out[size_t(3 * i + 2)] = Q(pal[size_t(i)].b);
    }
    return out;
}

// Builds the whole picture from n alone, with no state kept from the frame before, so frames can
// be asked for in any order.
std::vector<uint8_t> Scene::Pixels(int n) const {
    std::vector<uint8_t> px(size_t(kWidth) * kHeight, kBed);
    for (int y = kTop; y < kTop + kRows * kCell; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int u = x % kCell, v = (y - kTop) % kCell;
            if (u == 0 || v == 0 || u == kCell - 1 || v == kCell - 1) px[size_t(y) * kWidth + size_t(x)] = kGuide;
        }
    const auto& order = Order();
    for (size_t k = 0; k < order.size(); ++k) {
        // Eight cells share a frame: k = 0 to 7 give frame 2, and the last cell, k = 175, gives
        // frame 23.
        int laid = kLayFirst + int(k) / kTilesPerFrame;
        if (n >= laid) PutTessera(px, order[k].first, order[k].second, n == laid);
    }
    if (n < PlaqueFrame()) return px;
    // The plaque goes in before the title, since it overwrites its whole area.
    PutPlaque(px);

    // The glint: a slanted band of light that crosses the title, from its
    // first letter to its last.
    const int glint = n - PlaqueFrame() - kFadeFrames;
    // Glint steps 1 to 12 are frames 37 to 48, after the fade has ended; the later frames hold the
    // plain gold title.
    const bool glinting = glint >= 1 && glint <= kGlintFrames;
    // The band is slanted by 0.4 pixels a row, and the 0.4 * 30 lines it up with the letters near
    // the plaque's middle row. Half a step is taken off so that the twelve positions sit in the
    // middle of twelve equal stretches.
    const double band = title_x0_ + 0.4 * 30 + (glint - 0.5) * (title_x1_ - title_x0_) / kGlintFrames;
    for (int y = kPy0; y <= kPy1; ++y)
        for (int x = kPx0; x <= kPx1; ++x) {
            float a = title_[size_t(y) * kWidth + size_t(x)];
            if (a < 0.02f) continue;
            double t = double(y - kPy0) / (kPy1 - kPy0);
            // Full coverage gives 17 at the top and bottom of the plaque and 26 halfway down, a
            // rounded sheen. Half coverage halves it, which falls to the darker ramp entries.
            double level = a * (17 + 9 * std::sin(3.14159 * t));
            if (glinting) {
                double d = std::fabs(x + 0.4 * (y - kPy0) - band);
                // Adds 8 levels at the band's centre, 4 at a distance of 7 and nothing from 14 on.
                // The clamp below catches 26 + 8 = 34, which would run into the bronze indices.
                if (d < 14) level += a * 8 * (1 - d / 14);
            }
            px[size_t(y) * kWidth + size_t(x)] = uint8_t(kRamp + std::clamp(int(std::lround(level)), 1, kRampSize - 1));
        }
    return px;
}

}  // namespace intro
