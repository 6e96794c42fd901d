// The boxes drawn over the board: message boxes, the question box and the
// drag of a box.
#include "game/play/boxes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "TOOL_SRC/input.h"
#include "TOOL_SRC/memutl.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/keys.h"
#include "game/common/state.h"
#include "game/play/board.h"
#include "platform/dos.h"

namespace boxes {

int16_t LimitStep(int16_t old_pos, int16_t new_pos) {
    if (new_pos > old_pos + 10) return int16_t(old_pos + 10);
    if (new_pos < old_pos - 10) return int16_t(old_pos - 10);
    return new_pos;
}

DragAreas Areas(int dx, int dy) {
    uint32_t piece = uint32_t(dx) * uint32_t(dy) + 2;
    DragAreas a;
    a.background = 0;
    a.box = piece;
    a.work = 2 * piece;
    a.total = a.work + uint32_t(dx + 10) * uint32_t(dy + 10) + 2;
    return a;
}

}  // namespace boxes

namespace {

constexpr int kMsgBoxX = 200, kMsgBoxY = 200;
constexpr int kMsgBoxW = 440, kMsgBoxH = 140;
constexpr uint8_t kMsgBackground = 4;
constexpr uint8_t kMsgWordCol = 248;

}  // namespace

int ShowMessage(uint8_t k, int mx, const char* Word, bool Flush) {
    if (Flush) FlushKeys();
    MapSplit();
    Start = int32_t(kMsgBoxY) * ResX + kMsgBoxX;
    if (PntSplit) GetImgs(0, 0, kMsgBoxW, kMsgBoxH, PntSplit);
    if (uint8_t* box = MapBlock(EmsVarie, kMsgBackground, 4)) InsImgMasks(0, 0, box);
    if (uint8_t* msg = MapBlock(EmsVarie, k, 2)) {
        // Messages 1 and 2 are byte-header pictures, the others word-header.
        if (k <= 2)
            InsImgMask(int16_t(mx), 50, msg);
        else
            InsImgMasks(int16_t(mx), 50, msg);
    }
    MapSplit();
    if (Word) {
        Font.SetColor(kMsgWordCol);
        Font.PrintStr(int16_t(215 - 4 * int(std::strlen(Word))), 85, Word);
    }
    int key = GetKey();
    if (PntSplit) InsImgs(0, 0, PntSplit);
    Start = 0;
    return key;
}

void DrawBox(int x, int y, int dx, int dy, const char* Name) {
    RectFill(int16_t(x), int16_t(y), int16_t(x + dx - 1), int16_t(y + dy - 1), 8);
    O_Line(int16_t(x), int16_t(y), int16_t(x + dx - 1), 1);
    V_Line(int16_t(x), int16_t(y), int16_t(y + dy - 1), 1);
    O_Line(int16_t(x), int16_t(y + dy - 1), int16_t(x + dx - 1), 48);
    V_Line(int16_t(x + dx - 1), int16_t(y), int16_t(y + dy - 1), 48);
    const int h = Pnt[pic::kLetter][1];
    const int base = y + (dy - h) / 2 + h;
    int cx = x;
    for (const char* p = Name; *p; ++p) {
        if (*p == ' ') {
            cx += 10;
            continue;
        }
        int i = uint8_t(*p) - 66;
        if (i < pic::kLetter || i > pic::kLetter + 25) continue;
        const uint8_t* img = Pnt[i];
        InsImgMask(int16_t(cx + 20), int16_t(base - img[1]), img);
        cx += img[0] + 5;
    }
}

uint8_t MoveImage(int x, int y, int dx, int dy, uint8_t* p1, uint8_t* p2, uint8_t* p3) {
    GetImg(int16_t(x), int16_t(y), uint8_t(dx), uint8_t(dy), p3);
    SetRange(10, FisLarg - dx - 10, 10, FisAlt - dy - 10);
    MouseX = OldMX = int16_t(x);
    MouseY = OldMY = int16_t(y);
    while (!dos::kbhit()) {
        MouseAdj();
        if (MouseX != OldMX || MouseY != OldMY) {
            // A fast move is followed 10 pixels per pass until the box is
            // under the pointer again.
            int16_t nx = boxes::LimitStep(OldMX, MouseX), ny = boxes::LimitStep(OldMY, MouseY);
            int ax = std::abs(nx - OldMX), ay = std::abs(ny - OldMY);
            int16_t ux = std::min(OldMX, nx), uy = std::min(OldMY, ny);
            GetImg(ux, uy, uint8_t(dx + ax), uint8_t(dy + ay), p1);
            BmToLBm(p2, p1, int16_t(OldMX - ux), int16_t(OldMY - uy));
            LBmToBm(p1, p2, int16_t(nx - ux), int16_t(ny - uy));
            BmToLBm(p3, p1, int16_t(nx - ux), int16_t(ny - uy));
            InsImg(ux, uy, p1);
            OldMX = nx;
            OldMY = ny;
        }
        if (MouseClicks()) break;
    }
    uint8_t result = dos::kbhit() ? TakeKey() : 0;
    SetRange(1, FisLarg - 1, 1, FisAlt - 1);
    InsImg(OldMX, OldMY, p2);
    return result;
}
