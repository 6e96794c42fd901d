// Mouse module: INT 33h functions 0, 1, 2, 3, 5, 6 and 0Bh, and the software
// pointer. The driver's own position is never used: one mickey is one pixel.
#include "input.h"

#include <algorithm>

#include "platform/pc.h"
#include "svgafun.h"

int16_t MOUSE = 0;
int16_t MouseX = 0, MouseY = 0;
int16_t OldMX = 0, OldMY = 0;
int16_t MMinx = 0, MMaxx = 799, MMiny = 0, MMaxy = 599;
uint8_t StateL = 0, StateM = 0, StateR = 0;
int16_t MouseVis = 0;

uint8_t MouseImg[122] = {
    8, 15,
    1, 1, 0, 0, 0, 0, 0, 0,
    1, 5, 1, 0, 0, 0, 0, 0,
    1, 6, 3, 2, 0, 0, 0, 0,
    1, 6, 4, 2, 0, 0, 0, 0,
    1, 6, 5, 3, 1, 0, 0, 0,
    1, 6, 5, 4, 3, 1, 0, 0,
    1, 6, 5, 5, 4, 3, 2, 0,
    1, 6, 5, 5, 5, 3, 2, 0,
    1, 6, 5, 5, 5, 4, 3, 1,
    1, 6, 4, 4, 4, 4, 3, 1,
    1, 1, 3, 3, 3, 1, 1, 1,
    0, 0, 1, 6, 6, 1, 0, 0,
    0, 0, 1, 6, 5, 1, 0, 0,
    0, 0, 1, 6, 4, 4, 1, 0,
    0, 0, 1, 1, 1, 1, 1, 0,
};
uint8_t MouseFnd[182] = {};
uint8_t* MPtr = MouseImg;
uint8_t* MSfnd = MouseFnd;

namespace {

constexpr uint16_t kDriverBits[3] = {1, 4, 2};   // left, middle, right in BX of 0003h
constexpr int kResultBits[3] = {kLeftButton, kMiddleButton, kRightButton};
constexpr uint16_t kDriverButton[3] = {0, 2, 1};

// Wheel notches read with the buttons and not yet taken by MouseWheel.
int g_wheel = 0;

// The held buttons (BL); the wheel's notches of BH are kept for MouseWheel.
uint16_t HeldNow() {
    pc::Regs r;
    r.ax = 0x0003;
    pc::int33(r);
    g_wheel += int8_t(r.bx >> 8);
    return uint16_t(r.bx & 0xFF);
}

uint16_t Counter(uint16_t function, uint16_t button) {
    pc::Regs r;
    r.ax = function;
    r.bx = button;
    pc::int33(r);
    return r.bx;
}

void SaveAndDraw() {
    GetImg(MouseX, MouseY, MPtr[0], MPtr[1], MSfnd);
    InsImgMask(MouseX, MouseY, MPtr);
}

}  // namespace

int MouseCheck() {
    MPtr = MouseImg;
    MSfnd = MouseFnd;
    pc::Regs r;
    r.ax = 0x0000;
    pc::int33(r);
    MOUSE = r.ax != 0 ? 1 : 0;
    MouseX = MouseY = 0;
    pc::SetPointerProbe([](int& x, int& y) {
        x = MouseX;
        y = MouseY;
    });
    return MOUSE ? r.bx : 0;
}

void MouseCursor(int toggle) {
    if (!MOUSE) return;
    pc::Regs r;
    r.ax = toggle ? 0x0001 : 0x0002;
    pc::int33(r);
}

int MouseWheel() {
    if (!MOUSE) return 0;
    HeldNow();
    int n = g_wheel;
    g_wheel = 0;
    return n;
}

int MouseButtons() {
    if (!MOUSE) return 0;
    return HeldNow() & 3;
}

int MouseClicks() {
    if (!MOUSE) return 0;
    uint8_t* latch[3] = {&StateL, &StateM, &StateR};
    int result = 0;
    for (int i = 0; i < 3; ++i) {
        if (HeldNow() & kDriverBits[i]) {
            if (*latch[i] == 0) {
                *latch[i] = 1;
                result += kResultBits[i];
            }
        } else {
            *latch[i] = 0;
        }
    }
    return result;
}

int MouseClick() {
    if (!MOUSE) return 0;
    int result = 0;
    for (int i = 0; i < 3; ++i) {
        if (HeldNow() & kDriverBits[i]) continue;
        if (Counter(0x0005, kDriverButton[i]) == 0) continue;
        if (Counter(0x0006, kDriverButton[i]) != 0) result += kResultBits[i];
    }
    return result;
}

void SetRange(int xmin, int xmax, int ymin, int ymax) {
    MMinx = int16_t(xmin);
    MMaxx = int16_t(xmax);
    MMiny = int16_t(ymin);
    MMaxy = int16_t(ymax);
}

// The sum is taken before it is stored, so a fast movement stops at the edge
// instead of wrapping around in 16 bits.
void MouseAdj() {
    if (!MOUSE) return;
    pc::Regs r;
    r.ax = 0x000B;
    pc::int33(r);
    int x = MouseX + int16_t(r.cx);
    int y = MouseY + int16_t(r.dx);
    if (x >= MMaxx) x = MMaxx;
    if (x <= MMinx) x = MMinx;
    if (y >= MMaxy) y = MMaxy;
    if (y <= MMiny) y = MMiny;
    MouseX = int16_t(x);
    MouseY = int16_t(y);
}

void MouseRefresh() {
    MouseAdj();
    if (MouseX == OldMX && MouseY == OldMY) return;
    if (MouseVis) {
        if (MSfnd[0]) InsImg(OldMX, OldMY, MSfnd);
        SaveAndDraw();
    } else {
        MSfnd[0] = 0;
    }
    OldMX = MouseX;
    OldMY = MouseY;
}

void RemoveMouse() {
    if (MSfnd[0]) {
        InsImg(OldMX, OldMY, MSfnd);
        MSfnd[0] = 0;
    }
    MouseVis = 0;
}

// The background is saved where the pointer is drawn, and that is where the
// next refresh or RemoveMouse puts it back, even when a screen moved the
// position while the pointer was hidden.
void ViewMouse() {
    if (MouseVis == 0) {
        SaveAndDraw();
        OldMX = MouseX;
        OldMY = MouseY;
    }
    MouseVis = 1;
}

void MouseBuf(uint8_t* Cur, uint8_t* Sfondo) {
    if (!Cur || !Sfondo) {
        MPtr = MouseImg;
        MSfnd = MouseFnd;
        return;
    }
    MPtr = Cur;
    MSfnd = Sfondo;
}

void MouseView(int Tag) { MouseVis = int16_t(Tag); }
