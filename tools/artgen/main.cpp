// artgen: builds the game data from the sources in assets/art, one group at a
// time, into the game-data folder, with review PNGs beside it.
//   artgen GROUP --data DIR --assets DIR [--review DIR]
//   artgen sheet --review DIR --out FILE.png
#include <cstdio>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>

#include "groups.h"
#include "output.h"
#include "palettes.h"

namespace art {

// Splits each line at the first " = " and trims nothing, so "a = b = c" stores "b = c" under "a".
// Comments, blank lines and lines without the separator are passed over, and a repeated key keeps
// its last value.
Texts::Texts(const std::string& file) {
    std::istringstream in(ReadSource(file));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find(" = ");
        if (eq == std::string::npos) continue;
        map_[line.substr(0, eq)] = line.substr(eq + 3);
    }
}

// Unlike the map's own operator, a missing key throws and adds nothing, so a misspelt key stops
// the build instead of drawing an empty text.
const std::string& Texts::operator[](const std::string& key) const {
    auto it = map_.find(key);
    if (it == map_.end()) throw std::runtime_error("no text \"" + key + "\" in texts.txt");
    return it->second;
}

// The reference points into the map, so the Sources object must outlive its use.
const Palette& Sources::Pal(const std::string& name) const {
    auto it = palettes.find(name);
    if (it == palettes.end()) throw std::runtime_error("no palette \"" + name + "\" in palettes.txt");
    return it->second;
}

}  // namespace art

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: artgen fonts|shell|play|choosers --data DIR --assets DIR [--review DIR]\n"
                             "       artgen sheet --review DIR --out FILE.png\n");
        return 2;
    }
    std::string group = argv[1];
    art::Out out;
    std::string sheet;
    // Options come as name and value pairs, and the i + 1 < argc test keeps the value within argv.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--data")) out.data = argv[i + 1];
        else if (!std::strcmp(argv[i], "--assets")) out.assets = argv[i + 1];
        else if (!std::strcmp(argv[i], "--review")) out.review = argv[i + 1];
        else if (!std::strcmp(argv[i], "--out")) sheet = argv[i + 1];
        else {
            std::fprintf(stderr, "artgen: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    try {
        // Handled before the sources are loaded, since the sheet needs no palettes or texts, and
        // before the group name is added to the review path, since it must search the root.
        if (group == "sheet") {
            art::BuildSheet(out.review, sheet);
            return 0;
        }
        art::Sources src{art::LoadPalettes(out.assets + "/palettes.txt"), art::Texts(out.assets + "/texts.txt")};
        // Each group gets its own subfolder, which BuildSheet relies on because it ignores
        // pictures in the root. An empty path stays empty and does not become "/shell".
        if (!out.review.empty()) out.review += "/" + group;
        if (group == "fonts") art::BuildFonts(out, src);
        else if (group == "shell") art::BuildShell(out, src);
        else if (group == "play") art::BuildPlay(out, src);
        else if (group == "choosers") art::BuildChoosers(out, src);
        else {
            std::fprintf(stderr, "artgen: unknown group %s\n", group.c_str());
            return 2;
        }
    } catch (const std::exception& e) {
        // Errors thrown while loading or painting end here with exit code 1; code 2 is kept for a
        // wrong command line.
        std::fprintf(stderr, "artgen %s: %s\n", group.c_str(), e.what());
        return 1;
    }
    return 0;
}
