// introgen: draws the intro animation and writes it as an FLI file: the first
// frame a whole-frame chunk with the whole palette, every later frame only
// what changed (a byte delta, a palette change, or nothing).
//
//   introgen OUT.fli
#include <cstdio>
#include <exception>
#include <string>

#include "fli_writer.h"
#include "scene.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: introgen OUT.fli\n");
        return 2;
    }
    try {
        intro::Scene scene("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf");
        // Speed 7/70 s: the 100 ms per frame that the game asks kinetor for.
        tool::FliWriter writer(intro::kWidth, intro::kHeight, false, 7);
        for (int n = 1; n <= scene.Frames(); ++n) {
            tool::FliFrameOptions options;
            if (n == 1) options.pixels = tool::FliPixels::ByteRun;
            std::vector<uint8_t> px = scene.Pixels(n);
            auto pal = scene.Palette(n);
            if (!writer.AddFrame(px.data(), pal.data(), options)) {
                std::fprintf(stderr, "introgen: frame %d: %s\n", n, writer.Error().c_str());
                return 1;
            }
        }
        std::string error;
        if (!writer.Save(argv[1], error)) {
            std::fprintf(stderr, "introgen: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "introgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
