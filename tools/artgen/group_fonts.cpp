// The three fonts: font1 (monochrome, definitions and panels), font2 (credits)
// and font3 (choosers' lists and name prompts), with the sizes of
// assets/art/fonts.txt.
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

#include "fonts.h"
#include "groups.h"
#include "paint.h"

namespace art {

namespace {

using Fields = std::map<std::string, std::string>;

// Each line gives a style name and then key=value words. Blank lines and lines with # in the first
// column are skipped. A field without '=' stops the run with an exception.
std::map<std::string, Fields> ReadFontStyles(const std::string& file) {
    std::map<std::string, Fields> styles;
    std::istringstream in(ReadSource(file));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string name, kv;
        ls >> name;
        // operator[] makes the record on first sight, so a name met again adds to the same record
        // and its later values win.
        Fields& f = styles[name];
        while (ls >> kv) {
            // The split is at the first '=', so a value may itself contain one: a=b=c gives key a
            // and value b=c.
            size_t eq = kv.find('=');
            if (eq == std::string::npos) throw std::runtime_error(file + ": bad field " + kv);
            f[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
    }
    return styles;
}

const std::string& Field(const Fields& f, const std::string& key) {
    auto it = f.find(key);
    if (it == f.end()) throw std::runtime_error("fonts.txt: missing field " + key);
    return it->second;
}
// std::stoi throws when the value does not begin with a number, and ignores what follows the
// digits.
int Int(const Fields& f, const std::string& key) { return std::stoi(Field(f, key)); }

std::string FaceIn(const Fields& f) { return "/usr/share/fonts/truetype/dejavu/" + Field(f, "face"); }

ColorStyle ColorStyleOf(const Fields& f) {
    ColorStyle s;
    s.face_file = FaceIn(f);
    s.pixel = Int(f, "pixel");
    s.box = Int(f, "box");
    s.baseline = Int(f, "baseline");
    s.sepcol = uint8_t(Int(f, "sepcol"));
    // Only embolden may be left out, and then counts as 0; the other keys throw when missing.
    s.embolden = f.count("embolden") ? Int(f, "embolden") : 0;
    s.trim_top = Field(f, "trim") == "yes";
    // Comma-separated numbers, kept in the order written: "3,7,12" gives three levels.
    std::istringstream lv(Field(f, "levels"));
    std::string v;
    while (std::getline(lv, v, ',')) s.levels.push_back(uint8_t(std::stoi(v)));
    return s;
}

}  // namespace

MonoFont Font1(const Out& out) {
    auto styles = ReadFontStyles(out.assets + "/fonts.txt");
    // at() throws if the style is absent. f1 points into styles, so the map has to outlive it.
    const Fields& f1 = styles.at("font1");
    MonoStyle ms;
    ms.face_file = FaceIn(f1);
    ms.pixel_w = Int(f1, "pixel_w");
    ms.pixel_h = Int(f1, "pixel_h");
    ms.width = Int(f1, "width");
    ms.height = Int(f1, "height");
    ms.baseline = Int(f1, "baseline");
    return RenderMono(ms);
}

ColorFont ColorFontNamed(const Out& out, const std::string& name) {
    // The file is read again on each call. The temporary map lives until the full expression ends,
    // so the reference from at() holds while the style is built.
    return RenderColor(ColorStyleOf(ReadFontStyles(out.assets + "/fonts.txt").at(name)));
}

void BuildFonts(const Out& out, const Sources& src) {
    auto styles = ReadFontStyles(out.assets + "/fonts.txt");
    MonoFont font1 = Font1(out);
    out.Bytes("misc/font1.fnt", EncodeMono(font1));

    // Shown with the colours of the screens that use them: the credits ramp
    // for font2, the player chooser's for font3.
    const Palette& credits = src.Pal("credits");
    const Palette& player = src.Pal("player");
    std::array<Rgb, 16> ramp2{}, ramp3{};
    // Entry 0 is left at zero by the initialiser.
    for (int v = 1; v < 16; ++v) ramp2[v] = credits.c[v];
    const uint8_t player_map[10] = {0, 224, 228, 196, 205, 232, 210, 213, 206, 184};
    // Levels 1 to 9 go through player_map, so level 1 takes palette entry 224; entries 10 to 15
    // stay zero.
    for (int v = 1; v < 10; ++v) ramp3[v] = player.c[player_map[v]];

    ColorFont font2 = RenderColor(ColorStyleOf(styles.at("font2")));
    // The address of r is indexed 0 to 2, which relies on r, g and b being adjacent bytes in that
    // order. The shift turns 8 bits into 6: 255 becomes 63 and 130 becomes 32.
    for (int v = 0; v < 16; ++v)
        for (int k = 0; k < 3; ++k) font2.defpals[v * 3 + k] = uint8_t((&ramp2[v].r)[k] >> 2);
    out.Bytes("misc/font2.fnt", EncodeColor(font2));

    ColorFont font3 = RenderColor(ColorStyleOf(styles.at("font3")));
    for (int v = 0; v < 16; ++v)
        for (int k = 0; k < 3; ++k) font3.defpals[v * 3 + k] = uint8_t((&ramp3[v].r)[k] >> 2);
    out.Bytes("misc/font3.fnt", EncodeColor(font3));

    // An empty review path means no sheets are drawn. The sheets get the 8-bit ramps, not the
    // reduced defpals.
    if (!out.review.empty()) {
        std::filesystem::create_directories(out.review);
        FontSheet(out.review + "/font1.png", font1);
        FontSheet(out.review + "/font2.png", font2, ramp2);
        FontSheet(out.review + "/font3.png", font3, ramp3);
    }
}

}  // namespace art
