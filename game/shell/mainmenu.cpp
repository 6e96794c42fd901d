// The title screen, the main menu and the exit dialog, and the wait for a key
// or a click. The menu keeps a clean copy of its background on the
// off-screen page (FisAlt lines below the visible one) and draws items and
// decorations over pieces of it.
#include "game/common/pcxview.h"
#include "game/shell/mainmenu.h"

#include <array>
#include <cstring>

#include "TOOL_SRC/input.h"
#include "TOOL_SRC/palette.h"
#include "TOOL_SRC/pcxtool.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/assets.h"
#include "game/common/state.h"
#include "platform/dos.h"

// Shows the title picture, runs the six-item menu by keyboard and mouse, and asks before leaving.
// DrawMainScr has to run before ScegliOpzione, which repaints items and decorations from the clean
// page that DrawMainScr loads. ScegliOpzione loops on WaitCom, which animates and turns input into
// key codes, and on menulogic::Step, which finds the next item. Pictures are mapped one block at a
// time from frame page 0, so a mapped pointer holds only until the next mapping, and covered
// pixels pass through the shared TmpBuf1.
const int16_t MenuX[6] = {155, 202, 210, 276, 278, 292};
const int16_t MenuY[6] = {115, 180, 246, 315, 379, 444};
const int16_t LegoLX[6] = {95, 160, 160, 225, 225, 160};
const int16_t LegoRX[6] = {665, 605, 605, 540, 540, 605};

namespace {

constexpr int16_t kGestureStep = 40;
constexpr int16_t kField = 42;          // answer fields of the exit dialog
constexpr int kShadeWidth = 720;

int32_t OffPage() { return int32_t(FisAlt) * LogLarg; }

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Maps block Block of a canvas from frame page 0: its address, or null.
const uint8_t* MapBlock(EmsCanvas* c, uint8_t Block) {
    if (!c) return nullptr;
    uint16_t pages = c->BlockPage(Block);
    // The page frame has room for four pages, so a larger block could not be mapped whole.
    if (pages == 0 || pages > 4 || !c->AllocBPage(0, uint8_t(pages), 0, Block)) return nullptr;
    return c->AddrPage(0);
}

// A byte-header picture of a block, when it lies within the block's pages
// and its saved background fits TmpBuf1.
const uint8_t* MapPicture(EmsCanvas* c, uint8_t Block) {
    const uint8_t* p = MapBlock(c, Block);
    if (!p) return nullptr;
    // Two header bytes, width and height, come before the pixels: a 42 by 42 picture takes 1766
    // bytes.
    uint32_t size = uint32_t(p[0]) * p[1] + 2;
    return size <= uint32_t(c->BlockPage(Block)) * kEmsPageSize && size <= kTmpBuf1Size ? p : nullptr;
}

// A word-header picture that fits the two pages of an item.
const uint8_t* MapItem(EmsCanvas* c, int i) {
    const uint8_t* p = MapBlock(c, uint8_t(i + 1));
    if (!p) return nullptr;
    uint32_t w = Word(p), h = Word(p + 2);
    // Two 16-bit sizes multiplied, plus 4, still fit 32 bits, so a huge size in the header cannot
    // wrap round and pass.
    return w * h + 4 <= uint32_t(EmsPage[i]) * kEmsPageSize ? p : nullptr;
}

// Item i in the look of canvas c, laid over the clean background.
void DrawItem(int i, EmsCanvas* c) {
    const uint8_t* p = MapItem(c, i);
    if (!p || !TmpBuf1) return;
    int16_t w = int16_t(Word(p)), h = int16_t(Word(p + 2));
    // The item is put together in TmpBuf1 and reaches the visible page in one piece. Both pictures
    // have a four-byte header, which the copy skips.
    GetImgs(MenuX[i], int16_t(MenuY[i] + FisAlt), w, h, TmpBuf1);
    MCopy(p + 4, TmpBuf1 + 4, uint32_t(w) * uint32_t(h));
    InsImgs(MenuX[i], MenuY[i], TmpBuf1);
}

}  // namespace

namespace menulogic {

// Six tries bring the search back to Scelta itself, so it ends even when nothing is enabled. From
// 5 downwards with item 6 disabled, s goes 6, then 1.
uint8_t Step(uint8_t Scelta, int Dir, const uint8_t Enab[6]) {
    uint8_t s = Scelta;
    for (int k = 0; k < 6; ++k) {
        if (Dir > 0) s = s >= 6 ? 1 : uint8_t(s + 1);
        else s = s <= 1 ? 6 : uint8_t(s - 1);
        if (Enab[s - 1]) return s;
    }
    return Scelta;
}

uint16_t Gesture(int16_t y, int16_t RefY) {
    // The limits themselves do not count: from 180, y 220 still gives 0 and 221 gives Down.
    if (y > RefY + kGestureStep) return kKeyDown;
    if (y < RefY - kGestureStep) return kKeyUp;
    return 0;
}

uint8_t ExitKey(uint16_t key, uint8_t answer, bool& Done) {
    Done = false;
    switch (key) {
    case 'S':
    case 's': Done = true; return 1;
    case 'N':
    case 'n':
    case kKeyEscape: Done = true; return 0;
    case kKeyLeft:
    // With two answers, both arrows simply flip the current one.
    case kKeyRight: return answer ? 0 : 1;
    case kKeyEnter: Done = true; return answer;
    default: return answer;
    }
}

}  // namespace menulogic

uint16_t WaitInp() {
    for (;;) {
        // A click goes before a waiting key, which stays in the buffer for the next read.
        if (int c = MouseClicks()) return uint16_t(kClickCode + c);
        if (dos::kbhit()) return GetKey();
    }
}

uint16_t DrawLogo() {
    // The first picture is only a store on the off-screen page; two pieces of it are laid over the
    // logo below, side by side since 70 + 300 = 370.
    Start = OffPage();
    ViewPcx(".\\gfx\\premikey.pcx");
    Start = 0;
    ViewPcx(".\\gfx\\mainlogo.pcx");
    Fade(pal, dac, 10);
    if (!NoIntro) dos::delay(1500);
    GetImgs(0, FisAlt, 300, 101, TmpBuf1);
    InsImg51(70, 390, TmpBuf1, 1, 0);
    GetImgs(300, FisAlt, 313, 101, TmpBuf1);
    InsImg51(370, 390, TmpBuf1, 1, 0);
    // Keys pressed during the fade and the pause are dropped, so that they do not end the wait
    // below.
    FlushKeys();
    MouseClick();
    MouseClicks();
    return WaitInp();
}

void DrawMainScr() {
    Fade(dac, pal, 5);
    Start = 0;
    ViewPcx(".\\gfx\\mainmenu.pcx");
    // No item is ever drawn on this second copy, which is what makes it usable as the clean
    // background.
    Start = OffPage();
    ViewPcx(".\\gfx\\mainmenu.pcx");
    Start = 0;
    for (int i = 0; i < 6; ++i)
        if (const uint8_t* p = MapItem(MainEnab[i] ? WordEna : WordDen, i)) InsImgMasks(MenuX[i], MenuY[i], p);
    Fade(pal, dac, 10);
}

void ViewLego(uint8_t LegoNum, int16_t x, int16_t y, uint8_t View) {
    const uint8_t* p = MapPicture(&EmsLego, uint8_t(LegoNum + 1));
    if (!p || !TmpBuf1) return;
    // The size comes from the piece, so a valid LegoNum is needed even when View is 0 and the
    // place is only cleared.
    GetImg(x, int16_t(y - 5 + FisAlt), p[0], p[1], TmpBuf1);
    InsImg(x, int16_t(y - 5), TmpBuf1);
    if (View) InsImgMask(x, int16_t(y - 5), p);
}

uint16_t WaitCom(uint8_t Wait, uint8_t Scelta) {
    int i = Scelta >= 1 && Scelta <= 6 ? Scelta - 1 : 0;
    uint8_t n = 0;
    long last = 0;
    // The pointer's place on entry is the reference for gestures during the whole call.
    OldMX = MouseX;
    OldMY = MouseY;
    for (;;) {
        uint16_t code = 0;
        long now = dos::clock();
        // A new frame comes after at least two clock ticks. The right side runs the eight pieces
        // backwards: n 3 shows piece 3 on the left and 5 on the right.
        if (now - last > 1) {
            last = now;
            ViewLego(n, LegoLX[i], MenuY[i], 1);
            ViewLego(uint8_t((8 - n) % 8), LegoRX[i], MenuY[i], 1);
            n = uint8_t((n + 1) & 7);
        }
        MouseAdj();
        code = menulogic::Gesture(MouseY, OldMY);
        // A left click overrides a gesture, and the keyboard is read only when neither came.
        if (MouseClicks() == kLeftButton) code = kKeyEnter;
        if (!code && dos::kbhit()) code = GetKey();
        if (code || !Wait) return code;
    }
}

uint8_t ScegliOpzione(uint8_t Scelta) {
    if (Scelta < 1 || Scelta > 6) Scelta = 1;
    DrawItem(Scelta - 1, WordSel);
    uint8_t drawn = Scelta;
    uint16_t c;
    do {
        c = WaitCom(1, Scelta);
        if (c == kKeyDown) Scelta = menulogic::Step(Scelta, 1, MainEnab);
        if (c == kKeyUp) Scelta = menulogic::Step(Scelta, -1, MainEnab);
        if (Scelta != drawn) {
            int o = drawn - 1;
            // The next WaitCom takes this as its reference, so each further step needs a new
            // movement of more than 40 pixels.
            MouseY = MenuY[Scelta - 1];
            DrawItem(o, WordEna);
            ViewLego(1, LegoLX[o], MenuY[o], 0);
            ViewLego(1, LegoRX[o], MenuY[o], 0);
            DrawItem(Scelta - 1, WordSel);
            drawn = Scelta;
        }
    } while (c != 27 && c != 13);
    return c == kKeyEscape ? 6 : Scelta;
}

uint8_t WantExit() {
    // A checkerboard of colour 1 over the band x 40..759, rows 35..565.
    std::array<uint8_t, kShadeWidth + 4> even{}, odd{};
    // Each mask is a one-row picture with a word header: 720 is stored as 208 and 2, low byte
    // first.
    for (auto* m : {&even, &odd}) {
        (*m)[0] = uint8_t(kShadeWidth);
        (*m)[1] = uint8_t(kShadeWidth >> 8);
        (*m)[2] = 1;
    }
    for (int x = 0; x < kShadeWidth; ++x) (x % 2 ? odd : even)[size_t(4 + x)] = 1;
    // The band is shaded from both edges towards the middle. With 600 lines, r and 600 - r are
    // both even or both odd, so the pattern matches where the halves meet at row 300.
    for (int16_t r = 35; r <= 300; ++r) {
        const uint8_t* m = r % 2 ? even.data() : odd.data();
        InsImgMasks(40, r, m);
        InsImgMasks(40, int16_t(FisAlt - r), m);
    }

    const uint8_t* dialog = MapPicture(EmsExit, 1);
    int16_t x = 0, y = 0;
    // Without the pictures or buffers nothing is drawn, but the keys still answer.
    bool shown = dialog && TmpBuf1 && TmpBuf;
    if (shown) {
        x = int16_t((FisLarg - dialog[0]) / 2);
        y = int16_t((FisAlt - dialog[1]) / 2);
        GetImg(x, y, dialog[0], dialog[1], TmpBuf1);
        InsImgMask(x, y, dialog);
    }
    // Mapped only now because it takes the dialog's place in the page frame; the dialog is already
    // painted.
    const uint8_t* mark = shown ? MapPicture(EmsExit, 4) : nullptr;
    uint8_t* left = TmpBuf;
    // The left field's save takes 42 * 42 + 2 = 1766 bytes, and the right one starts just behind
    // it.
    uint8_t* right = TmpBuf ? TmpBuf + kField * kField + 2 : nullptr;
    int16_t lx = int16_t(x + 50), rx = int16_t(x + 128), fy = int16_t(y + 63);
    if (shown) {
        GetImg(lx, fy, kField, kField, left);
        GetImg(rx, fy, kField, kField, right);
    }
    auto show = [&](uint8_t answer) {
        if (!shown) return;
        // For answer 0 the two saved fields go back where they were; for 1 they change places. The
        // dialog as painted therefore stands for 0, the starting answer.
        InsImgMask(answer ? rx : lx, fy, left);
        InsImgMask(answer ? lx : rx, fy, right);
    };

    uint8_t answer = 0;
    bool done = false;
    while (!done) {
        // Flushed before each read, so that keys typed ahead cannot answer the dialog.
        FlushKeys();
        answer = menulogic::ExitKey(GetKey(), answer, done);
        show(answer);
        if (done) {
            if (mark) InsImgMask(answer ? lx : rx, fy, mark);
            dos::delay(150);
            show(answer);
        }
    }
    dos::delay(500);
    if (shown) InsImgMask(x, y, TmpBuf1);
    return answer;
}
