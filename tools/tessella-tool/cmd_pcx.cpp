// tessella-tool pcx: a PCX picture to PNG (through the game's own reader, with
// the file's palette, or as bare palette indices), and a PNG of at most 256
// colours to a PCX file written by the project's encoder.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "command.h"
#include "pcx_writer.h"
#include "pcxtool.h"
#include "png_io.h"

namespace {

// Decodes the picture line by line into indices, then either writes them as grey or adds the
// palette read from the file's end.
int ToPng(const std::string& in, const std::string& out, bool raw) {
    pcx_header hdr;
    // Declared here so that it outlives the fclose below, as it must if the reader gives it to the
    // stream as its buffer.
    std::vector<char> iobuf(30000);
    FILE* f = IniDecFPcx(in.c_str(), iobuf.data(), int32_t(iobuf.size()), &hdr);
    if (!f) {
        std::fprintf(stderr, "pcx: cannot read the header of %s\n", in.c_str());
        return 1;
    }
    // The PCX limits are inclusive, hence the + 1: 0 to 319 is 320 pixels. Through int16_t a size
    // above 32767 turns negative, 40000 into -25536, and is refused by the test for less than 1.
    const int w = int16_t(hdr.xmax - hdr.xmin + 1), h = int16_t(hdr.ymax - hdr.ymin + 1);
    if (hdr.manufacturer != 10 || hdr.bits_per_pixel != 8 || hdr.color_planes != 1 || w < 1 || h < 1) {
        std::fprintf(stderr, "pcx: %s is not a 256-colour PCX picture (%d bits, %d planes, %dx%d)\n",
                     in.c_str(), hdr.bits_per_pixel, hdr.color_planes, w, h);
        std::fclose(f);
        return 1;
    }
    tool::PngImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * size_t(h));
    // A stored line may be padded beyond the picture's width, so the larger of the two counts sets
    // the buffer, with 64 bytes to spare.
    std::vector<uint8_t> row(size_t(std::max<int>(w, hdr.bytes_per_line)) + 64);
    for (int y = 0; y < h; ++y) {
        DecFPcxLine(f, row.data(), &hdr, uint32_t(row.size()));
        // Only the first w bytes are kept, which drops the padding: a picture 321 wide stored in
        // lines of 322 bytes loses the last byte of each.
        std::memcpy(img.pixels.data() + size_t(y) * size_t(w), row.data(), size_t(w));
    }
    // Has to be asked before fclose, after which f can't be used. A short file is only a warning
    // and the PNG is still written.
    bool short_file = std::feof(f);
    std::fclose(f);
    if (short_file)
        std::fprintf(stderr, "pcx: warning: %s ends early; the missing rows are colour 255\n", in.c_str());
    if (raw) {
        img.kind = tool::PngImage::Kind::Gray;
    } else {
        std::ifstream file(in, std::ios::binary);
        img.palette.resize(768);
        // A 256-colour PCX file ends with its palette, 256 entries of 3 bytes. In a file shorter
        // than 768 bytes the seek fails, and the read after it fails too, giving the message
        // below.
        file.seekg(-768, std::ios::end);
        if (!file.read(reinterpret_cast<char*>(img.palette.data()), 768)) {
            std::fprintf(stderr, "pcx: %s has no palette\n", in.c_str());
            return 1;
        }
        img.kind = tool::PngImage::Kind::Indexed;
    }
    std::string error;
    if (!tool::WritePng(out, img, error)) {
        std::fprintf(stderr, "pcx: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Brings each kind of PNG to one index per pixel and a 768-byte palette, which is what the encoder
// takes.
int FromPng(const std::string& in, const std::string& out) {
    tool::PngImage img;
    std::string error;
    if (!tool::ReadPng(in, img, error)) {
        std::fprintf(stderr, "pcx: %s\n", error.c_str());
        return 1;
    }
    // The same largest size that ToPng can read back, since it holds width and height as signed
    // 16-bit values.
    if (img.width > 32767 || img.height > 32767) {
        std::fprintf(stderr, "pcx: %s is too large for PCX (%dx%d)\n", in.c_str(), img.width, img.height);
        return 1;
    }
    std::vector<uint8_t> index;
    // Starts all zero, so entries that a short palette doesn't fill stay black.
    uint8_t pal[768] = {};
    const size_t n = size_t(img.width) * size_t(img.height);
    switch (img.kind) {
        case tool::PngImage::Kind::Indexed:
            index = img.pixels;
            std::copy(img.palette.begin(), img.palette.begin() + std::min<size_t>(img.palette.size(), 768), pal);
            break;
        case tool::PngImage::Kind::Gray:
            // A grey picture is its own indices, over a grey palette.
            index = img.pixels;
            for (int i = 0; i < 256; ++i) pal[3 * i] = pal[3 * i + 1] = pal[3 * i + 2] = uint8_t(i);
            break;
        case tool::PngImage::Kind::Rgb: {
            // Colours in ascending order, so that black, when present, is index 0.
            std::map<uint32_t, uint8_t> colours;
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* p = &img.pixels[3 * i];
                // The key is the colour as 0xRRGGBB, so 255, 128, 0 becomes 0xFF8000. The 0 is a
                // placeholder: indices can be given only when all the colours are known.
                colours.emplace(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2], 0);
                // Tested inside the loop, so it stops at the 257th colour; this also keeps k below
                // 256 and idx within its byte.
                if (colours.size() > 256) {
                    std::fprintf(stderr, "pcx: %s has more than 256 colours; reduce it to 256 first\n",
                                 in.c_str());
                    return 1;
                }
            }
            int k = 0;
            // The map runs in key order: black, 0x0000FF and 0xFF0000 get indices 0, 1 and 2,
            // wherever they stand in the picture.
            for (auto& [rgb, idx] : colours) {
                idx = uint8_t(k);
                pal[3 * k] = uint8_t(rgb >> 16);
                pal[3 * k + 1] = uint8_t(rgb >> 8);
                pal[3 * k + 2] = uint8_t(rgb);
                ++k;
            }
            index.resize(n);
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* p = &img.pixels[3 * i];
                // Each colour was entered in the first pass, so this lookup always finds its key
                // and never adds one.
                index[i] = colours[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
            }
            break;
        }
    }
    std::vector<uint8_t> bytes = tool::EncodePcx8(index.data(), img.width, img.height, pal);
    // An empty result from the encoder is treated as a failure and reported like a failed write.
    if (bytes.empty() || !tool::WriteFileBytes(out, bytes)) {
        std::fprintf(stderr, "pcx: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

int Run(const tool::Args& args) {
    // The forms are told apart by argument count and position, so --raw is recognised only
    // directly after topng.
    if (args.size() == 4 && args[0] == "topng" && args[1] == "--raw") return ToPng(args[2], args[3], true);
    if (args.size() == 3 && args[0] == "topng") return ToPng(args[1], args[2], false);
    if (args.size() == 3 && args[0] == "frompng") return FromPng(args[1], args[2]);
    std::fprintf(stderr, "usage: tessella-tool pcx topng [--raw] FILE.pcx OUT.png\n"
                         "       tessella-tool pcx frompng IN.png OUT.pcx\n");
    return 2;
}

tool::Registrar reg{{"pcx",
                     "pcx topng FILE.pcx OUT.png          the picture with its palette\n"
                     "pcx topng --raw FILE.pcx OUT.png    the bare palette indices, as grey\n"
                     "pcx frompng IN.png OUT.pcx          a picture of at most 256 colours",
                     &Run}};

}  // namespace
