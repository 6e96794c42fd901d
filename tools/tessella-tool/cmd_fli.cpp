// tessella-tool fli: every frame of an FLI/FLC animation as a PNG, decoded by
// kinetor's own reader; with --raw as palette indices (a grey PNG) and the
// 6-bit palette the player loads for that frame (a 768-byte palette file).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "command.h"
#include "fli.h"
#include "png_io.h"

namespace {

// Decodes the frames in order into one buffer and writes each before going on to the next. A
// failed write ends the run with 1 and leaves the frames already written in place.
int Frames(const std::string& in, const std::string& dir, bool raw) {
    FliFile fli;
    // Open reports 0 for success and 3 for a file of another kind; any other value is shown as a
    // failure to open.
    switch (fli.Open(in.c_str())) {
    case 0: break;
    case 3: std::fprintf(stderr, "fli: %s is not an FLI or FLC animation\n", in.c_str()); return 1;
    default: std::fprintf(stderr, "fli: cannot open %s\n", in.c_str()); return 1;
    }
    // Going through uint16_t keeps both sizes within 0 to 65535, so testing for zero is enough.
    const int w = uint16_t(fli.GetLarg()), h = uint16_t(fli.GetAlt());
    if (w == 0 || h == 0) {
        std::fprintf(stderr, "fli: %s has frames of %dx%d pixels\n", in.c_str(), w, h);
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The result of create_directories is not looked at: what counts is that the folder is there
    // now, whether new or old.
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "fli: cannot create the folder %s\n", dir.c_str());
        return 1;
    }
    // The buffer lives across the whole loop because FLI frames often store only what changed
    // since the one before. Clearing it between frames, or decoding into img.pixels after changing
    // them, would spoil later pictures.
    std::vector<uint8_t> frame(fli.FrameSize(), 0);
    tool::PngImage img;
    img.width = w;
    img.height = h;
    img.kind = raw ? tool::PngImage::Kind::Gray : tool::PngImage::Kind::Indexed;
    // Frames are numbered from 1, both for GotoFrame and in the file names.
    for (uint32_t n = 1; n <= fli.NumFrames; ++n) {
        fli.GotoFrame(n, frame.data());
        char name[32];
        // Four digits is a minimum, not a limit: 7 gives frame0007 and 12345 gives frame12345.
        std::snprintf(name, sizeof name, "frame%04u", unsigned(n));
        std::string base = (std::filesystem::path(dir) / name).string();
        img.pixels = frame;
        if (raw) {
            uint8_t dac[768];
            fli.CopyPal(dac);
            std::ofstream pal(base + ".pal", std::ios::binary | std::ios::trunc);
            if (!pal.write(reinterpret_cast<const char*>(dac), sizeof dac)) {
                std::fprintf(stderr, "fli: cannot write %s.pal\n", base.c_str());
                return 1;
            }
        } else {
            // Taken again for each frame, after GotoFrame, since an animation may change its
            // palette on the way.
            img.palette.assign(fli.Colors, fli.Colors + 768);
        }
        std::string error;
        if (!tool::WritePng(base + ".png", img, error)) {
            std::fprintf(stderr, "fli: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("%u frames of %dx%d\n", unsigned(fli.NumFrames), w, h);
    return 0;
}

int Run(const tool::Args& args) {
    bool raw = false;
    std::vector<std::string> rest;
    // --raw may stand anywhere; everything else is kept in order, so an unknown option counts as a
    // word and usually fails the test for three.
    for (const std::string& a : args) {
        if (a == "--raw")
            raw = true;
        else
            rest.push_back(a);
    }
    if (rest.size() == 3 && rest[0] == "frames") return Frames(rest[1], rest[2], raw);
    std::fprintf(stderr,
                 "usage: tessella-tool fli frames [--raw] FILE DIR\n"
                 "  writes DIR/frame0001.png ... with the animation's palette; --raw writes the\n"
                 "  palette indices as grey PNGs and each frame's 6-bit palette as frameNNNN.pal\n");
    return 2;
}

tool::Registrar reg{{"fli",
                     "fli frames FILE DIR         every frame as DIR/frameNNNN.png\n"
                     "fli frames --raw FILE DIR   palette indices (grey PNG) and frameNNNN.pal (6-bit)",
                     &Run}};

}  // namespace
