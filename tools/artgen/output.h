// Where the builders put their files: the game-data folder, the review copies
// (PNG) beside it, and the writers of PCX pictures, MFF archives and hot-spot
// tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

namespace art {

struct Out {
    std::string data;      // the game-data folder
    std::string review;    // review PNGs of this group
    std::string assets;    // the sources (assets/art)

    void Bytes(const std::string& rel, const std::vector<uint8_t>& bytes) const;
    // A PCX picture and its review copy.
    void Pcx(const std::string& rel, const Indexed& img, const Palette& pal) const;
    // A review copy only.
    void Review(const std::string& name, const Indexed& img, const Palette& pal, bool transparent = false) const;
};

std::vector<uint8_t> PcxBytes(const Indexed& img, const Palette& pal);

// An MFF archive in the making: members in the order they are added.
class Archive {
public:
    void Add(const std::string& name, std::vector<uint8_t> bytes);
    // Writes it with the toolkit's MultiFile; throws on failure.
    void Write(const std::string& host_path) const;
    // The bytes of all members together, for the room a screen loads them into.
    size_t MemberBytes() const {
        size_t n = 0;
        for (const Member_& m : members_) n += m.bytes.size();
        return n;
    }

private:
    struct Member_ {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Member_> members_;
};

// One hot-spot entry: rectangle (inclusive), trigger mode, code.
struct Hot {
    int x1, y1, x2, y2, mode, code;
};
std::string HotText(const std::vector<Hot>& spots);

// Reads a text file of the sources; throws when missing.
std::string ReadSource(const std::string& path);

}  // namespace art
