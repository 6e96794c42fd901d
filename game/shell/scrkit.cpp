// Pieces shared by the chooser screens.
#include "game/shell/scrkit.h"

#include <cstring>

#include "TOOL_SRC/input.h"
#include "TOOL_SRC/multif.h"
#include "TOOL_SRC/palette.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/assets.h"
#include "game/common/keys.h"
#include "game/common/pcxview.h"
#include "game/common/state.h"
#include "platform/dos.h"

// The name must come in terminated and have room for Max + 1 bytes: with Max 7, a seventh letter
// puts the closing zero at index 7 and an eighth is Ignored.
NameKey EditName(char* name, size_t Max, int key) {
    size_t len = std::strlen(name);
    if (key == kKeyEnter) return NameKey::Done;
    if (key == kKeyBackspace) {
        if (len == 0) return NameKey::Ignored;
        name[len - 1] = 0;
        return NameKey::Removed;
    }
    if (key >= 'a' && key <= 'z' && len < Max) {
        name[len] = char(key);
        name[len + 1] = 0;
        return NameKey::Added;
    }
    return NameKey::Ignored;
}

// The Dark lines go last, so they own the top right and bottom left corners, which both colours
// cross.
void FieldFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t Light, uint8_t Dark) {
    O_Line(x1, y1, x2, Light);
    V_Line(x1, y1, y2, Light);
    O_Line(x1, y2, x2, Dark);
    V_Line(x2, y1, y2, Dark);
}

// No highlight counts as standing before the first button: -1 and 0 both give 3, while 2 gives 1.
int8_t PrevButton(int8_t h) { return h <= 0 || h > 3 ? int8_t(3) : int8_t(h - 1); }

int8_t NextButton(int8_t h) { return h < 0 || h >= 3 ? int8_t(0) : int8_t(h + 1); }

const HOT* Spot(int n) {
    if (!HotPnt || n < 0 || n >= NumSpot) return nullptr;
    return &HotPnt[n];
}

// The far edge of each pair is the last row (column) of the screen, so every
// row is blackened once and nothing is drawn outside the visible page.
void WipeRows(unsigned ms) {
    for (int16_t i = 0; i < FisAlt / 2; i++) {
        O_Line(0, i, int16_t(FisLarg - 1), 0);
        O_Line(0, int16_t(FisAlt - 1 - i), int16_t(FisLarg - 1), 0);
        if (ms) dos::delay(ms);
    }
}

void WipeColumns(unsigned ms) {
    for (int16_t i = 0; i < FisLarg / 2; i++) {
        V_Line(i, 0, int16_t(FisAlt - 1), 0);
        V_Line(int16_t(FisLarg - 1 - i), 0, int16_t(FisAlt - 1), 0);
        if (ms) dos::delay(ms);
    }
}

void OpenScreen(void (*Wipe)(unsigned), const char* Pcx, bool Keep) {
    static const uint8_t kBlack[768] = {};
    Wipe(NoIntro ? 0 : 5);
    SetPal(kBlack, 256, 0);
    // The off-screen copy starts one visible page down, at LogLarg * FisAlt. Start must be back at
    // 0 before the second drawing, which fills the page on show.
    if (Keep) {
        Start = int32_t(LogLarg) * FisAlt;
        ViewPcx(Pcx);
    }
    Start = 0;
    ViewPcx(Pcx);
    Fade(kBlack, dac, 10);
}

// A click wins over a waiting key, which stays queued for a later call. Since Key is untouched
// when nothing is typed, the caller clears it before each call or would act on the old key again.
int PollInput(SoftPointer& Ptr, int16_t x, int16_t y, int& Key) {
    Ptr.Follow();
    int code = CheckHotMouse(HotPnt, NumSpot);
    if (code == 0 && dos::kbhit()) {
        Key = GetKey();
        if (Key == kKeyUp || Key == kKeyDown) Ptr.Park(x, y);
    }
    return code;
}

// The previous table is dropped without being freed, so CloseInput has to come first.
void LoadHotSpots(const char* File) {
    HotPnt = nullptr;
    NumSpot = int16_t(ReadCfg(File, &HotPnt));
    if (NumSpot <= 0) DataFault(File);
}

void CloseInput() {
    DropKey();
    MouseClick();
    delete[] HotPnt;
    HotPnt = nullptr;
    NumSpot = 0;
}

int LoadImages(const char* File, uint8_t* Area, uint32_t Dim, const char* Load, const uint8_t** Img, int n) {
    for (int i = 0; i < n; i++) Img[i] = nullptr;
    MultiFile mff;
    mff.InsName(File);
    uint8_t* pnt[MultiFile::kMaxFiles] = {Area};
    int got = LoadMffToRam(&mff, pnt, Load, Dim);
    if (got == 0) DataFault(File);
    for (int i = 0; i < got && i < n; i++) {
        const uint8_t* p = pnt[i];
        uint32_t size = mff.DimFile(uint8_t(i + 1));
        // The size test comes first because ImgRoom reads two header bytes. A 16 x 16 header needs
        // 258 bytes, so a member of 200 stays null.
        if (p && size >= 2 && ImgRoom(p) <= size) Img[i] = p;
    }
    return got;
}

size_t ImgRoom(const uint8_t* img) { return img ? size_t(img[0]) * img[1] + 2 : 0; }

uint8_t* Carve::Take(size_t n) {
    // A refused piece takes nothing: of 100 bytes, after 60 are taken, a request for 50 gives null
    // but one for 40 still fits.
    if (n > left) return nullptr;
    uint8_t* r = p;
    p += n;
    left -= n;
    return r;
}

void CopyRect(int16_t x, int16_t y, int16_t w, int16_t h, int16_t ty, uint8_t* Buf, size_t Room) {
    // Room for at least one row keeps strip above 0, without which the loop would not advance.
    // With w 100, h 50 and Room 2004, the strips are 20, 20 and 10 rows.
    if (w <= 0 || h <= 0 || Room < size_t(w) + 4) return;
    int16_t strip = int16_t((Room - 4) / size_t(w) < size_t(h) ? (Room - 4) / size_t(w) : size_t(h));
    for (int16_t r = 0; r < h; r = int16_t(r + strip)) {
        int16_t n = int16_t(h - r < strip ? h - r : strip);
        GetImgs(x, int16_t(y + r), w, n, Buf);
        InsImgs(x, int16_t(ty + r), Buf);
    }
}

SoftPointer::SoftPointer(const uint8_t* Img, uint8_t* Save, int16_t dx, int16_t dy)
    : Img(Save ? Img : nullptr), Save(Save), dx(dx), dy(dy) {
    if (Save) Save[0] = 0;
}

bool SoftPointer::Erase() {
    if (!Save || !Save[0]) return false;
    InsImg(px, py, Save);
    Save[0] = 0;
    return true;
}

// Erase must come before a second Draw, or the pointer's own pixels are saved as background.
void SoftPointer::Draw() {
    if (!Img || !Img[0] || !Img[1]) return;
    px = int16_t(MouseX - dx);
    py = int16_t(MouseY - dy);
    GetImg(px, py, Img[0], Img[1], Save);
    InsImgMask(px, py, Img);
}

void SoftPointer::Follow() {
    MouseAdj();
    if (MouseX == OldMX && MouseY == OldMY) return;
    WaitVRetrace();
    Erase();
    Draw();
    OldMX = MouseX;
    OldMY = MouseY;
}

// Setting the old position too makes the next Follow see no movement, so the pointer stays hidden.
void SoftPointer::Park(int16_t x, int16_t y) {
    Erase();
    MouseX = OldMX = x;
    MouseY = OldMY = y;
}

size_t SoftPointer::Room() const { return Img ? size_t(Img[0]) * Img[1] + 2 : 2; }
