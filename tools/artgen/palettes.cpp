// Parser of the palette source. A palette is
//   palette NAME
//   fix INDEX #rrggbb  what the screen uses it for
//   ramp COUNT #rrggbb #rrggbb ...   COUNT free indices, ascending, shaded
//                                    evenly through the stops
//   end
#include "palettes.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "output.h"
#include "paint.h"

namespace art {

// Reads palette definitions line by line and returns the finished palettes by name. Fixed colours
// go straight into the current palette, while ramps are only collected; the end line spreads them
// over the indices still free and stores the result. An error throws with the file name and line
// number, so no partial map is returned.
std::map<std::string, Palette> LoadPalettes(const std::string& file) {
    std::map<std::string, Palette> out;
    std::istringstream in(ReadSource(file));
    std::string line, name;
    Palette pal;
    struct RampDef {
        int count;
        std::vector<Rgb> stops;
    };
    std::vector<RampDef> ramps;
    int lineno = 0;
    auto fail = [&](const std::string& what) {
        throw std::runtime_error(file + ":" + std::to_string(lineno) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++lineno;
        // A comment needs its '#' in the first column. A line of blanks alone is not empty here
        // and fails as an unknown word.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string word;
        ls >> word;
        if (word == "palette") {
            ls >> name;
            pal = Palette{};
            ramps.clear();
        } else if (word == "fix") {
            int idx;
            std::string col;
            // The range test must precede the use of idx as an array index. Text after the colour
            // is not read, so it can serve as a remark.
            if (!(ls >> idx >> col) || idx < 0 || idx > 255) fail("bad fix");
            if (pal.fixed[idx]) fail("index given twice");
            pal.c[idx] = Hex(col.c_str());
            pal.fixed[idx] = true;
        } else if (word == "ramp") {
            RampDef r;
            std::string col;
            if (!(ls >> r.count) || r.count <= 0) fail("bad ramp");
            while (ls >> col && col[0] == '#') r.stops.push_back(Hex(col.c_str()));
            // Colours end at the first word that does not start with '#'.
            if (r.stops.empty()) fail("ramp without colours");
            // Kept for later because fix lines may still follow and claim indices.
            ramps.push_back(r);
        } else if (word == "end") {
            if (name.empty()) fail("end without palette");
            int next = 0;
            for (const RampDef& r : ramps) {
                std::vector<Stop> stops;
                for (size_t i = 0; i < r.stops.size(); ++i)
                    stops.push_back({r.stops.size() > 1 ? double(i) / (r.stops.size() - 1) : 0.0, r.stops[i]});
                for (int k = 0; k < r.count; ++k) {
                    while (next < 256 && pal.fixed[next]) ++next;
                    // Fixed indices are stepped over: with 0 and 2 fixed, a ramp of 3 takes 1, 3
                    // and 4.
                    if (next >= 256) fail("ramps of " + name + " need more than 256 entries");
                    pal.c[next++] = Ramp(stops, r.count > 1 ? double(k) / (r.count - 1) : 0.0);
                }
            }
            int free_left = 0;
            // Everything below next is filled by now, so only unfixed entries from there on are
            // missing.
            for (int i = next; i < 256; ++i) free_left += !pal.fixed[i];
            if (free_left) fail("palette " + name + " leaves " + std::to_string(free_left) + " entries unassigned");
            out[name] = pal;
            // Without a new palette line, another end now fails.
            name.clear();
        } else {
            fail("unknown word " + word);
        }
    }
    return out;
}

}  // namespace art
