// The full-screen PCX viewer.
#include "game/common/pcxview.h"

#include <cstdio>

#include "TOOL_SRC/palette.h"
#include "TOOL_SRC/pcxtool.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/assets.h"

namespace {

constexpr int kLineBuf = 10000;

}  // namespace

uint16_t ViewPcx(const char* filename) {
    static uint8_t Buf[kLineBuf];
    LoadPal(filename, dac, 0);
    pcx_header head;
    // When TmpBuf is null the decoder is given a size of 0 to match.
    FILE* f = IniDecFPcx(filename, reinterpret_cast<char*>(TmpBuf), TmpBuf ? int32_t(kTmpBufSize) : 0, &head);
    if (!f) {
        DataFault(filename);
        return 0;
    }
    // Both corners belong to the picture, so xmin 0 and xmax 799 make 800 pixels.
    int32_t w = int32_t(head.xmax) - head.xmin + 1;
    int32_t h = int32_t(head.ymax) - head.ymin + 1;
    if (w > ResX) w = ResX;
    if (h > ResY) h = ResY;
    // A picture without width or height draws nothing but still counts as drawn. Lines are decoded
    // in file order from the one open stream.
    for (int32_t r = 0; r < h && w > 0; ++r) {
        DecFPcxLine(f, Buf, &head, sizeof Buf);
        PutLine(0, int16_t(r), Buf, int16_t(w));
    }
    std::fclose(f);
    return 1;
}
