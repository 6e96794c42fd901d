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

namespace {
// One axis of a drag: the place the pointer's motion asks for, held within
// the limits (taking hold again at an edge), and the step towards it.
void DragAxis(int16_t& box, int16_t& from, int16_t& ptr, int16_t now, int16_t lo, int16_t hi) {
    int want = from + (now - ptr);
    if (want < lo || want > hi) {
        want = std::clamp(want, int(lo), int(hi));
        from = int16_t(want);
        ptr = now;
    }
    box = LimitStep(box, int16_t(want));
}
}  // namespace

Drag StartDrag(int16_t box_x, int16_t box_y, int16_t ptr_x, int16_t ptr_y, int16_t dx, int16_t dy,
               int16_t res_x, int16_t res_y) {
    return Drag{box_x, box_y, box_x, box_y, ptr_x, ptr_y, 10, int16_t(res_x - dx - 10), 10, int16_t(res_y - dy - 10)};
}

void DragTo(Drag& d, int16_t ptr_x, int16_t ptr_y) {
    DragAxis(d.box_x, d.from_x, d.ptr_x, ptr_x, d.lo_x, d.hi_x);
    DragAxis(d.box_y, d.from_y, d.ptr_y, ptr_y, d.lo_y, d.hi_y);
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

// The box follows the pointer's motion from where it stands: the pointer is
// not moved onto the box, so the first motion of the hand moves the box by
// as much, never by the distance between the hand and the box. A fast move is
// followed 10 pixels per pass.
uint8_t MoveImage(int x, int y, int dx, int dy, uint8_t* p1, uint8_t* p2, uint8_t* p3) {
    GetImg(int16_t(x), int16_t(y), uint8_t(dx), uint8_t(dy), p3);
    SetRange(1, FisLarg - 1, 1, FisAlt - 1);
    MouseAdj();
    boxes::Drag d = boxes::StartDrag(int16_t(x), int16_t(y), MouseX, MouseY, int16_t(dx), int16_t(dy), FisLarg, FisAlt);
    int16_t bx = int16_t(x), by = int16_t(y);
    while (!dos::kbhit()) {
        MouseAdj();
        boxes::DragTo(d, MouseX, MouseY);
        int16_t nx = d.box_x, ny = d.box_y;
        if (nx != bx || ny != by) {
            int ax = std::abs(nx - bx), ay = std::abs(ny - by);
            int16_t ux = std::min(bx, nx), uy = std::min(by, ny);
            GetImg(ux, uy, uint8_t(dx + ax), uint8_t(dy + ay), p1);
            BmToLBm(p2, p1, int16_t(bx - ux), int16_t(by - uy));
            LBmToBm(p1, p2, int16_t(nx - ux), int16_t(ny - uy));
            BmToLBm(p3, p1, int16_t(nx - ux), int16_t(ny - uy));
            InsImg(ux, uy, p1);
            bx = nx;
            by = ny;
        }
        if (MouseClicks()) break;
    }
    uint8_t result = dos::kbhit() ? TakeKey() : 0;
    InsImg(bx, by, p2);
    OldMX = MouseX;
    OldMY = MouseY;
    return result;
}
