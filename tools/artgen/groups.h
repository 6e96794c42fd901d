// The groups of game data, each built by one painter: fonts, the shell's
// pictures, the play screen's, the choosers'; and the contact sheet.
#pragma once

#include <map>
#include <string>

#include "output.h"
#include "raster.h"

namespace art {

// Texts shown in the pictures, from assets/art/texts.txt ("key = text", UTF-8).
class Texts {
public:
    explicit Texts(const std::string& file);
    const std::string& operator[](const std::string& key) const;

private:
    std::map<std::string, std::string> map_;
};

struct Sources {
    std::map<std::string, Palette> palettes;
    Texts texts;
    const Palette& Pal(const std::string& name) const;
};

// The fonts as fonts.txt describes them, for the review screens.
struct MonoFont;
struct ColorFont;
MonoFont Font1(const Out& out);
ColorFont ColorFontNamed(const Out& out, const std::string& name);

void BuildFonts(const Out& out, const Sources& src);
void BuildShell(const Out& out, const Sources& src);
void BuildPlay(const Out& out, const Sources& src);
void BuildChoosers(const Out& out, const Sources& src);
// Tiles every review PNG found under `review_root` into one labelled sheet.
void BuildSheet(const std::string& review_root, const std::string& png);

}  // namespace art
