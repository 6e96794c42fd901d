// Writers of the game-data files and of their review copies.
#include "output.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "multif.h"
#include "pcx_writer.h"
#include "platform/pc.h"

namespace art {

namespace fs = std::filesystem;

// Puts pictures, raw bytes and archive members on disk as files, and turns hot spots and source
// files into strings. Pcx encodes through PcxBytes, stores the result through Bytes, then passes
// the same picture to Review for a PNG. An Archive only collects members in memory; nothing
// reaches the disk until Write, which adds them in the order they came. The failures tested here
// end in std::runtime_error.
void Out::Bytes(const std::string& rel, const std::vector<uint8_t>& bytes) const {
    fs::path p = fs::path(data) / rel;
    fs::create_directories(p.parent_path());
    if (!tool::WriteFileBytes(p.string(), bytes)) throw std::runtime_error("cannot write " + p.string());
}

std::vector<uint8_t> PcxBytes(const Indexed& img, const Palette& pal) {
    auto dac = pal.Dac6();
    std::vector<uint8_t> bytes = tool::EncodePcx(img.px.data(), img.w, img.h, dac.data());
    // An empty vector is how the encoder's refusal shows here; throwing keeps it from becoming an
    // empty file.
    if (bytes.empty()) throw std::runtime_error("picture size not encodable");
    return bytes;
}

void Out::Pcx(const std::string& rel, const Indexed& img, const Palette& pal) const {
    Bytes(rel, PcxBytes(img, pal));
    std::string name = fs::path(rel).filename().string();
    // The cut is at the first dot, so "a.b.pcx" is reviewed as "a"; a name without a dot is kept
    // whole.
    Review(name.substr(0, name.find('.')), img, pal);
}

void Out::Review(const std::string& name, const Indexed& img, const Palette& pal, bool transparent) const {
    // With no review folder set, no review copies are written.
    if (review.empty()) return;
    fs::create_directories(review);
    WritePng((fs::path(review) / (name + ".png")).string(), img, pal, transparent);
}

void Archive::Add(const std::string& name, std::vector<uint8_t> bytes) {
    // Twelve characters are 8 for the name, the dot and 3 for the extension.
    if (name.size() > 12) throw std::runtime_error("member name longer than 8.3: " + name);
    if (bytes.empty() || bytes.size() > MultiFile::kMaxPiece) throw std::runtime_error("member size out of range: " + name);
    members_.push_back({name, std::move(bytes)});
}

void Archive::Write(const std::string& host_path) const {
    fs::create_directories(fs::path(host_path).parent_path());
    // Removing a file that does not exist is no error, so first runs pass too.
    fs::remove(host_path);
    // MultiFile writes through the DOS layer, which takes host paths here.
    if (!pc::Booted()) {
        pc::Config config;
        config.host_paths = true;
        pc::Boot(config);
    }
    MultiFile mff;
    if (!mff.NewArchive(host_path.c_str())) throw std::runtime_error("cannot create " + host_path);
    std::vector<uint8_t> names(13 * 256);
    for (const Member_& m : members_) {
        FILEDAT fd;
        fd.Len = uint32_t(m.bytes.size());
        // Only a pointer is lent here; the bytes stay owned by members_.
        fd.Pnt = m.bytes.data();
        std::snprintf(fd.Nome, sizeof fd.Nome, "%s", m.name.c_str());
        if (mff.AddFile(&fd, names.data())) throw std::runtime_error("cannot write " + host_path);
    }
    mff.CloseArchive();
}

std::string HotText(const std::vector<Hot>& spots) {
    std::ostringstream s;
    // The count comes first: one spot 0,0,9,9,1,5 gives the lines "1" and "0 0 9 9 1 5".
    s << spots.size() << "\r\n";
    for (const Hot& h : spots)
        s << h.x1 << ' ' << h.y1 << ' ' << h.x2 << ' ' << h.y2 << ' ' << h.mode << ' ' << h.code << "\r\n";
    return s.str();
}

std::string ReadSource(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace art
