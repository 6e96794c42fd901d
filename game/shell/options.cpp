// The options screen.
#include "game/shell/options.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "TOOL_SRC/emsclas.h"
#include "TOOL_SRC/input.h"
#include "TOOL_SRC/media.h"
#include "TOOL_SRC/palette.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/assets.h"
#include "game/common/keys.h"
#include "game/common/pcxview.h"
#include "game/common/savebox.h"
#include "game/common/state.h"
#include "game/model/player.h"
#include "game/shell/screens.h"
#include "game/shell/scrkit.h"
#include "platform/dos.h"

int16_t NumIns = 0;
int16_t NumHlp = 0;
int16_t HelpNum = 0;
uint8_t* PntMini = nullptr;
uint8_t* PntExact = nullptr;

const uint8_t cifre[11][7] = {
    {1, 0, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 0, 1}, {1, 1, 1, 0, 1, 1, 0}, {1, 1, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 1, 0, 1}, {1, 1, 1, 1, 0, 0, 1}, {1, 1, 1, 1, 0, 1, 1}, {1, 0, 0, 0, 1, 0, 1},
    {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 0, 1}, {0, 1, 0, 0, 0, 0, 0},
};

namespace optscr {

int16_t FromNumHelp(uint8_t n) { return n <= 99 ? int16_t(n) : kUnlimited; }

uint8_t ToNumHelp(int16_t h) { return h >= 0 && h <= 99 ? uint8_t(h) : kUnlimitedHelps; }

int16_t HelpPlus(int16_t h) { return h < 99 ? int16_t(h + 1) : int16_t(0); }

int16_t HelpMinus(int16_t h) { return h > 0 ? int16_t(h - 1) : int16_t(99); }

Digits HelpDigits(int16_t h) {
    if (h < 0 || h > 99) return Digits{10, 10};
    return Digits{uint8_t(h / 10), uint8_t(h % 10)};
}

int KeyCode(int key, int8_t Highlight) {
    switch (key) {
    case kKeyEnter: return Highlight >= 0 ? Highlight + 5 : 0;
    case kKeyUp: return PrevButton(Highlight) + 1;
    case kKeyDown: return NextButton(Highlight) + 1;
    case kKeyPgUp: return 21;
    case kKeyPgDn: return 22;
    default: return 0;
    }
}

OptValues Working(int16_t Ins, int16_t Hlp, int16_t Help, bool Mini, bool Exact, uint8_t Sfondo) {
    return OptValues{uint8_t(Mini ? 1 : 0), ToNumHelp(Help), uint8_t(Ins), uint8_t(Hlp), uint8_t(Exact ? 1 : 0),
                     Sfondo};
}

}  // namespace optscr

namespace {

using namespace optscr;

constexpr int kImages = 19;
constexpr int16_t kStartX = 165, kStartY = 136;

// Font3's colours at the name prompt, and the shadow of its text.
const uint8_t kPromptCol[16] = {0, 3, 4, 5, 9, 6, 7, 8, 75, 79, 76, 0, 0, 0, 0, 0};
const uint8_t kPromptShadow[16] = {0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0};

// A saved piece of the screen under a picture painted at a hot-spot entry.
struct Patch {
    uint8_t* Buf = nullptr;   // null when there is no room for it
    size_t Room = 0;
    int16_t x = 0, y = 0;

    void Place(Carve& c, size_t n) {
        Buf = c.Take(n);
        Room = Buf ? n : 0;
        if (Buf) Buf[0] = 0;
    }
    bool Saved() const { return Buf && Buf[0]; }
    // Saves the pixels at entry n under img and paints img there; false (and
    // nothing painted) when the entry, the picture or the room is missing.
    bool Paint(int n, const uint8_t* img, bool masked) {
        const HOT* h = Spot(n);
        if (!Buf) return false;
        Buf[0] = 0;
        if (!h || !img || ImgRoom(img) > Room) return false;
        x = h->x1;
        y = h->y1;
        GetImg(x, y, img[0], img[1], Buf);
        if (masked) InsImgMask(x, y, img);
        else InsImg(x, y, img);
        return true;
    }
    void Restore() {
        if (!Saved()) return;
        InsImg(x, y, Buf);
        Buf[0] = 0;
    }
};

struct Screen {
    const uint8_t* Img[kImages] = {};
    Patch Button, Press, Ins, Hlp, Mini, Exact, Counter;
    int8_t Lit = -1;

    const uint8_t* Image(int k) const { return k >= 1 && k <= kImages ? Img[k - 1] : nullptr; }
    size_t Largest(int from, int to) const {
        size_t n = 2;
        for (int k = from; k <= to; k++)
            if (ImgRoom(Image(k)) > n) n = ImgRoom(Image(k));
        return n;
    }
};

// Whether the two check marks are on; kept apart from their save areas so
// that a table without their entries still keeps the settings.
bool MiniOn = false, ExactOn = false;

void DrawHelp() {
    Digits d = HelpDigits(HelpNum);
    DrawNum(345, 408, d.tens);
    DrawNum(361, 408, d.units);
}

void Highlight(Screen& s, int8_t b) {
    s.Button.Restore();
    s.Button.Paint(b, s.Image(b + 1), false);
    s.Lit = b;
}

// Press look of a button for 100 ms.
void Press(Screen& s, int entry) {
    if (s.Press.Paint(entry, s.Image(12), true)) {
        dos::delay(100);
        s.Press.Restore();
    }
}

// A counter button: its pressed look for 100 ms while the count changes.
// The saved pixels go back whole: put back masked, any background pixel of
// colour 0 would keep the pressed look.
void Count(Screen& s, int entry, int image, int16_t value) {
    bool shown = s.Counter.Paint(entry, s.Image(image), true);
    HelpNum = value;
    DrawHelp();
    dos::delay(100);
    if (shown) s.Counter.Restore();
}

// Toggles one check mark; the other is taken off first and painted again
// afterwards, so that overlapping marks come back right.
void Toggle(Screen& s, bool mini) {
    Patch& mine = mini ? s.Mini : s.Exact;
    Patch& other = mini ? s.Exact : s.Mini;
    bool& on = mini ? MiniOn : ExactOn;
    const bool other_on = mini ? ExactOn : MiniOn;
    const uint8_t* other_img = s.Image(mini ? 17 : 16);
    if (other_on && other.Saved()) InsImg(other.x, other.y, other.Buf);
    if (on) {
        mine.Restore();
        on = false;
    } else {
        mine.Paint(mini ? 22 : 23, s.Image(mini ? 16 : 17), true);
        on = true;
    }
    if (other_on && other.Saved() && other_img) InsImgMask(other.x, other.y, other_img);
}

// The save areas of the choices, the marks and the counter buttons: the
// page frame of EmsSplit, or TmpBuf2 when its block cannot be mapped.
Carve SaveArea() {
    if (EmsSplit.AllocBPage(0, 4, 0, 1))
        if (uint8_t* p = EmsSplit.AddrPage(0)) return Carve(p, 4 * kEmsPageSize);
    return Carve(TmpBuf2, kTmpBuf2Size);
}

// False when the player's file could not be written (the box has said so).
bool SavePlayerOpt() {
    if (!Player.IsPlayer()) return true;
    char path[48];
    Player.GetPath(path);
    std::strcat(path, "option.opt");
    if (SaveOpt(path) == 0) return true;
    SaveFailed(savebox::kOptions);
    return false;
}

}  // namespace

void DrawNum(int x, int y, unsigned char Num) {
    if (Num > 10) return;
    const uint8_t* f = cifre[Num];
    auto col = [&](int seg) { return uint8_t(f[seg] ? 240 : 75); };
    const int16_t X = int16_t(x), Y = int16_t(y);
    for (int seg = 0; seg < 3; seg++) {
        int16_t yy = int16_t(Y + 11 * seg);
        O_Line(int16_t(X + 3), yy, int16_t(X + 10), col(seg));
        O_Line(int16_t(X + 2), int16_t(yy + 1), int16_t(X + 11), col(seg));
        O_Line(int16_t(X + 3), int16_t(yy + 2), int16_t(X + 10), col(seg));
    }
    for (int seg = 3; seg < 7; seg++) {
        int16_t xx = int16_t(seg == 3 || seg == 5 ? X : X + 11);
        int16_t yy = int16_t(seg < 5 ? Y + 3 : Y + 14);
        V_Line(xx, yy, int16_t(yy + 7), col(seg));
        V_Line(int16_t(xx + 1), int16_t(yy - 1), int16_t(yy + 8), col(seg));
        V_Line(int16_t(xx + 2), yy, int16_t(yy + 7), col(seg));
    }
}

uint8_t OpenSave(uint8_t Save) {
    Font3.SetColor(kPromptCol);
    Font3.SepCol = 5;
    SVgaSetStart(0, FisAlt);
    Start = int32_t(LogLarg) * FisAlt;
    RectFill(270, 493, 530, 523, 9);
    FieldFrame(270, 493, 530, 523, 7, 4);

    char name[kNameLen + 1] = "";
    for (;;) {
        int16_t half = int16_t(Font3.StrLarg(name) / 2);
        WaitVRetrace();
        RectFill(int16_t(400 - half), 494, int16_t(400 + half), 522, 9);
        Font3.PrintString(int16_t(404 - half), 501, name, kPromptShadow);
        Font3.PrintString(int16_t(400 - half), 497, name, kPromptCol);
        NameKey k = EditName(name, kNameLen, GetKey());
        if (k == NameKey::Done) break;
        if (k == NameKey::Removed) RectFill(271, 494, 529, 522, 9);
    }
    // An empty name names no file (it would make the hidden ".opt"): nothing
    // is saved, and loading it fails as for a missing file.
    std::string file = std::string(name) + ".opt";
    uint8_t r = 1;
    bool failed = false;
    if (!name[0])
        r = Save ? 1 : 0;
    else if (Save)
        failed = SaveOpt(file.c_str(), Working(NumIns, NumHlp, HelpNum, MiniOn, ExactOn, NumSfondo)) != 0;
    else
        r = OpenOpt(file.c_str());
    Start = 0;
    SVgaSetStart(0, 0);
    if (failed) SaveFailed(savebox::kNamedOptions);
    return r;
}

void Opzioni() {
    OpenScreen(WipeRows, ".\\gfx\\option.pcx", true);

    Screen s;
    if (!LoadImages(".\\gfx\\option.mff", TmpBuf1, kTmpBuf1Size, "1111111111111111111", s.Img, kImages)) return;
    LoadHotSpots(".\\gfx\\option.hot");
    SetHotMask(19, s.Image(13));
    SetHotMask(20, s.Image(14));
    SetHotMask(21, s.Image(15));
    for (int i = 4; i <= 7; i++) SetHotMask(i, s.Image(12));

    SetRange(72, 724, 36, 561);
    MouseX = kStartX;
    MouseY = kStartY;
    Font.SetColor(1);

    // TmpBuf: the pointer's background (where the press look also saves its
    // own), then the highlighted button's.
    const size_t first = std::max(ImgRoom(s.Image(19)), ImgRoom(s.Image(12)));
    Carve tmp(TmpBuf, kTmpBufSize);
    uint8_t* ptr_save = tmp.Take(first + 2);
    s.Press.Buf = ptr_save;
    s.Press.Room = ptr_save ? first + 2 : 0;
    s.Button.Place(tmp, s.Largest(1, 4));
    SoftPointer ptr(s.Image(19), ptr_save, 3, 3);
    Carve ems = SaveArea();
    s.Ins.Place(ems, s.Largest(5, 8));
    s.Hlp.Place(ems, s.Largest(9, 11));
    s.Mini.Place(ems, s.Largest(16, 16));
    s.Exact.Place(ems, s.Largest(17, 17));
    s.Counter.Place(ems, s.Largest(13, 15));
    PntMini = s.Mini.Buf;
    PntExact = s.Exact.Buf;

    NumIns = InsMode <= 3 ? InsMode : 0;
    s.Ins.Paint(12 + NumIns, s.Image(5 + NumIns), false);
    NumHlp = ViewErr <= 2 ? ViewErr : 0;
    s.Hlp.Paint(16 + NumHlp, s.Image(9 + NumHlp), false);
    MiniOn = HelpEnab != 0;
    ExactOn = MustBeGood != 0;
    if (MiniOn) s.Mini.Paint(22, s.Image(16), true);
    if (ExactOn) s.Exact.Paint(23, s.Image(17), true);
    HelpNum = FromNumHelp(NumHelp);
    DrawHelp();
    Font.SepCol = 0;
    MouseClicks();

    bool leave = false;
    while (!leave) {
        int key = 0;
        int code = PollInput(ptr, kStartX, kStartY, key);
        if (key) code = KeyCode(key, s.Lit);
        if (code <= 0 || code > 24) continue;
        bool was = ptr.Erase();
        if (code <= 4 || (code >= 9 && code <= 12)) {
            Highlight(s, int8_t(code <= 4 ? code - 1 : code - 9));
        } else if (code <= 8) {
            Press(s, code - 1);
            if (code == 5) {
                InsMode = uint8_t(NumIns);
                ViewErr = uint8_t(NumHlp);
                HelpEnab = MiniOn ? 1 : 0;
                MustBeGood = ExactOn ? 1 : 0;
                NumHelp = ToNumHelp(HelpNum);
                // A file that could not be written keeps the screen open,
                // so that the player can try again.
                leave = SavePlayerOpt();
            } else if (code == 6) {
                leave = true;
            } else if (code == 7) {
                leave = OpenSave(0) != 0;
            } else {
                OpenSave(1);
            }
        } else if (code <= 16) {
            s.Ins.Restore();
            NumIns = int16_t(code - 13);
            s.Ins.Paint(12 + NumIns, s.Image(5 + NumIns), false);
        } else if (code <= 19) {
            s.Hlp.Restore();
            NumHlp = int16_t(code - 17);
            s.Hlp.Paint(16 + NumHlp, s.Image(9 + NumHlp), false);
        } else if (code == 20) {
            Count(s, 19, 13, kUnlimited);
        } else if (code == 21) {
            Count(s, 20, 14, HelpPlus(HelpNum));
        } else if (code == 22) {
            Count(s, 21, 15, HelpMinus(HelpNum));
        } else {
            Toggle(s, code == 23);
        }
        if (was) ptr.Draw();
    }
    CloseInput();
    PntMini = PntExact = nullptr;
}
