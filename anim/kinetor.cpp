// kinetor's player: the command line, the checks before the mode change, the
// frame loop with its pause at the end of the animation, and the final fade.
#include "kinetor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "palette.h"
#include "platform/dos.h"
#include "svga.h"
#include "svgafun.h"

const char* const kKinetorUsage =
    "FILE [DELAY]\n"
    "\n"
    "Plays the FLI or FLC animation FILE in 640x480 with 256 colours, in a loop,\n"
    "until a key is pressed; the key is left for the program that runs next.\n"
    "  FILE   the animation, a DOS path in the game folder (the game plays ver.fli)\n"
    "  DELAY  milliseconds to wait after each frame, default 300 (read only when\n"
    "         it is the second and last argument)\n"
    "Exit status: 3 no FILE, or FILE is missing or not an FLI/FLC animation;\n"
    "2 frames above 64000 pixels; 1 no memory for the frame; 4 no 640x480 mode\n"
    "with 256 colours.";

FliFile Fli;

namespace {

constexpr uint16_t kStartPause = 1000;   // before the first frame
constexpr uint16_t kLoopPause = 500;     // after the last frame
constexpr uint16_t kEndPause = 100;      // before the fade
constexpr int16_t kFadeStep = 50;
constexpr int16_t kScreenW = 640, kScreenH = 480;

// The frame buffer at (140, 140). A frame too large for the screen there is
// cut at the screen's edges.
void DrawFrame(const uint8_t* image) {
    uint32_t w = uint16_t(Fli.GetLarg()), h = uint16_t(Fli.GetAlt());
    uint32_t room_w = kScreenW - kFrameX, room_h = kScreenH - kFrameY;
    if (w <= room_w && h <= room_h) {
        InsImgs(kFrameX, kFrameY, image);
        return;
    }
    const uint8_t* px = image + 4;
    for (uint32_t y = 0; y < std::min(h, room_h); ++y)
        PutLine(kFrameX, int16_t(kFrameY + y), px + y * w, int16_t(std::min(w, room_w)));
}

}  // namespace

bool ParseDelay(const std::string& text, uint16_t& ms) {
    if (text.empty() || text.size() > 5) return false;
    uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint32_t(c - '0');
    }
    if (v > 0xFFFF) return false;
    ms = uint16_t(v);
    return true;
}

int Kinetor(const std::vector<std::string>& args) {
    // The status is what the game's start-up reads; the line on stderr tells
    // a person which file was wrong.
    if (args.size() < 2) {
        std::fprintf(stderr, "kinetor: no animation file given (kinetor --help)\n");
        return kNoFile;
    }
    if (uint8_t r = Fli.Open(args[1].c_str())) {
        std::string host = r == 3 ? dos::HostPathForRead(args[1].c_str()) : dos::HostPathInData(args[1].c_str());
        std::fprintf(stderr, "kinetor: %s: %s\n", host.empty() ? args[1].c_str() : host.c_str(),
                     r == 3 ? "not an FLI or FLC animation" : "missing or unreadable");
        return kNoFile;
    }
    uint16_t delay = kDefaultDelay;
    if (args.size() == 3) ParseDelay(args[2], delay);

    uint32_t size = Fli.FrameSize();
    if (size > kMaxFrameSize) {
        std::fprintf(stderr, "kinetor: %s: frames of %ux%u, more than %u pixels\n", args[1].c_str(),
                     unsigned(uint16_t(Fli.GetLarg())), unsigned(uint16_t(Fli.GetAlt())), unsigned(kMaxFrameSize));
        return kFrameTooLarge;
    }
    std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[size + 4]);
    if (!image) {
        std::fprintf(stderr, "kinetor: %s: no memory for a frame\n", args[1].c_str());
        return kNoMemory;
    }
    std::memset(image.get(), 0, size + 4);
    uint16_t w = uint16_t(Fli.GetLarg()), h = uint16_t(Fli.GetAlt());
    image[0] = uint8_t(w);
    image[1] = uint8_t(w >> 8);
    image[2] = uint8_t(h);
    image[3] = uint8_t(h >> 8);

    uint8_t dac[768] = {}, black[768] = {};
    ResX = kScreenW;
    ResY = kScreenH;
    VesaSign = "VBE2";
    int16_t mode = SearchMode(ResX, ResY, 8);
    if (mode == 0) return kNoVideoMode;
    SetModeData(mode);

    dos::delay(kStartPause);
    while (dos::kbhit()) dos::getch();

    // Frame numbers run to the end of the animation, however long it is.
    uint32_t f = 1;
    for (;;) {
        if (Fli.GotoFrame(f, image.get() + 4) != 0) {
            f = 1;
            dos::delay(kLoopPause);
        } else {
            ++f;
            if (Fli.PalChanged) {
                Fli.CopyPal(dac);
                SetPals(dac, 256, 0);
            }
            DrawFrame(image.get());
            dos::delay(delay);
        }
        if (dos::kbhit()) break;
    }

    dos::delay(kEndPause);
    Fade(dac, black, kFadeStep);
    image.reset();
    SetMode(3);
    return 0;
}
