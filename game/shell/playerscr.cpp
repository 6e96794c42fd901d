// The player chooser: the screen, its list and its new-player field.
#include "game/shell/playerscr.h"

#include <cstdio>
#include <cstring>

#include "TOOL_SRC/input.h"
#include "TOOL_SRC/media.h"
#include "TOOL_SRC/palette.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/assets.h"
#include "game/common/keys.h"
#include "game/common/pcxview.h"
#include "game/common/state.h"
#include "game/model/player.h"
#include "game/shell/screens.h"
#include "game/shell/scrkit.h"
#include "platform/dos.h"

namespace plchoose {

// Lets the user pick a player from a scrolling list or type a new name, and leaves the result in
// FilePlayer, empty when there is none. ScegliPlayer loads the pictures, hot spots and names, then
// loops: the mouse's hot spots and the keys, through KeyCode, give one set of codes that
// highlight, scroll, pick or leave. The functions of plchoose change the List without drawing, and
// the helpers after them repaint from it. They rely on clean copies of the list and the field on
// the off-screen page, made before any name is printed, and on one shared work area.
int KeyCode(int key, int8_t MenuOpt) {
    switch (key) {
    // Buttons 0 to 3 become 7 to 10, the codes the loop treats as presses; with none highlighted
    // Enter does nothing.
    case kKeyEnter: return MenuOpt >= 0 ? 7 + MenuOpt : 0;
    case kKeyUp: return PrevButton(MenuOpt) + 1;
    case kKeyDown: return NextButton(MenuOpt) + 1;
    case kKeyPgUp: return 5;
    case kKeyPgDn: return 6;
    case kKeyHome: return kCodeTop;
    case kKeyEnd: return kCodeBottom;
    default: return key >= '1' && key <= '7' ? 25 + (key - '1') : 0;
    }
}

uint8_t RowsShown(uint8_t Num, uint8_t Max) {
    // Without this test, row 4 of a list of 3 would turn -1 into 255 rows.
    if (Num >= Max) return 0;
    return Max - Num < kRows ? uint8_t(Max - Num) : uint8_t(kRows);
}

bool ScrollUp(List& l) {
    if (l.CntPlayer == 0) return false;
    l.CntPlayer--;
    return true;
}

bool ScrollDown(List& l) {
    // Stops when the last name stands in the bottom row, so the list never scrolls into empty
    // rows.
    if (l.CntPlayer + kRows >= l.NumPlayer) return false;
    l.CntPlayer++;
    return true;
}

bool ScrollTo(List& l, int First) {
    int last = l.NumPlayer > kRows ? l.NumPlayer - kRows : 0;
    // Out-of-range targets are clamped, so callers may pass a negative row from the wheel or
    // NumPlayer itself for the end. False means the list did not move and needs no redraw.
    int to = First < 0 ? 0 : First > last ? last : First;
    if (to == l.CntPlayer) return false;
    l.CntPlayer = uint8_t(to);
    return true;
}

int RowEntry(const List& l, int code) {
    if (code < 25 || code >= 25 + kRows) return -1;
    // Code 25 is the top visible row: with CntPlayer 3, code 27 gives entry 5. A row below the
    // last name gives -1.
    int k = code - 25 + l.CntPlayer;
    return k < l.NumPlayer ? k : -1;
}

}  // namespace plchoose

namespace {

using namespace plchoose;

constexpr int kMembers = 10;
constexpr int16_t kListX = 180, kListY = 253, kRowStep = 30;
constexpr int16_t kRowLarg = 200, kRowAlt = 25;
constexpr int16_t kFieldX = 183, kFieldY = 186, kFieldLarg = 210, kFieldAlt = 30;
constexpr int16_t kStartX = 165, kStartY = 136;
// 200 * 25 pixels and a four-byte header, 5004 bytes.
constexpr size_t kRowRoom = size_t(kRowLarg) * kRowAlt + 4;
// The least work area: a list row, the name field.
constexpr size_t kWorkRoom = size_t(kFieldLarg) * kFieldAlt + 4;

// Font3's colours on this screen, and the shadows of the list and the field.
const uint8_t kTextCol[10] = {0, 224, 228, 196, 205, 232, 210, 213, 206, 184};
const uint8_t kListShadow[16] = {0, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12};
const uint8_t kFieldShadow[16] = {0, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11};

// What the loop works with: the pictures, the save areas and the work area.
struct Screen {
    // Members count from 1: 1 and 2 are the scroll buttons, 3 to 6 the highlighted looks of
    // buttons 0 to 3, 7 the pointer and 8 the press mark.
    const uint8_t* Img[kMembers] = {};
    uint8_t* ButtonSave = nullptr;   // background of the highlighted button
    // True only while ButtonSave holds the pixels under the current highlight.
    bool ButtonSaved = false;
    // Scratch space: each helper overwrites it, so nothing may be kept here from one call to the
    // next.
    uint8_t* Work = nullptr;
    size_t WorkRoom = 0;

    const uint8_t* Member(int n) const { return n >= 1 && n <= kMembers ? Img[n - 1] : nullptr; }
};

// Restores the name field from the off-screen copy.
void RestoreField(uint8_t* Buf, size_t Room) {
    CopyRect(kFieldX, int16_t(kFieldY + FisAlt), kFieldLarg, kFieldAlt, kFieldY, Buf, Room);
}

void PressMark(const Screen& s, int spot) {
    const HOT* h = Spot(spot);
    const uint8_t* mark = s.Member(8);
    // The covered pixels go to the work area, so a mark too big for it is not shown at all.
    if (!h || !mark || ImgRoom(mark) > s.WorkRoom) return;
    int16_t x = int16_t(h->x1 + 4), y = int16_t(h->y1 + 4);
    GetImg(x, y, mark[0], mark[1], s.Work);
    InsImg(x, y, mark);
    dos::delay(100);
    InsImg(x, y, s.Work);
}

// The picked player's row stays framed while it is shown.
void MarkPicked(const List& l) {
    // WhatPLayer counts from 1, with 0 for nobody: player 5 in a list scrolled by 2 is in row 2.
    int row = int(l.WhatPLayer) - 1 - l.CntPlayer;
    if (!l.WhatPLayer || row < 0 || row >= kRows) return;
    int16_t y = int16_t(kListY + kRowStep * row);
    // The frame lies just inside the row's 200 by 25 pixels, so redrawing the row also removes it.
    Rect(kListX, y, int16_t(kListX + kRowLarg - 1), int16_t(y + kRowAlt - 1), 111);
}

// The scroll buttons: the pressed look for 100 ms while the list moves.
void Scroll(Screen& s, List& l, int spot, const uint8_t* look, bool down) {
    const HOT* h = Spot(spot);
    // The work area is shared here: the button's background comes first and the row buffer follows
    // it, so both must fit together.
    bool shown = look && h && ImgRoom(look) + kRowRoom <= s.WorkRoom;
    if (shown) {
        GetImg(h->x1, h->y1, look[0], look[1], s.Work);
        InsImg(h->x1, h->y1, look);
    }
    if (down ? ScrollDown(l) : ScrollUp(l)) {
        DrawPl(l.CntPlayer, l.NumPlayer, reinterpret_cast<const char*>(TmpBuf + kListOffset),
               shown ? s.Work + ImgRoom(look) : s.Work);
        MarkPicked(l);
    }
    // The wait comes even when the list could not move, so the button still shows that it was
    // pressed.
    dos::delay(100);
    if (shown) InsImg(h->x1, h->y1, s.Work);
}

// The list from its first visible row, the picked player framed when shown.
void DrawList(const Screen& s, const List& l) {
    DrawPl(l.CntPlayer, l.NumPlayer, reinterpret_cast<const char*>(TmpBuf + kListOffset), s.Work);
    MarkPicked(l);
}

void Highlight(Screen& s, List& l, int8_t b) {
    // The old background must go back before the single save buffer is filled with the new
    // button's.
    if (l.MenuOpt >= 0 && s.ButtonSaved) {
        const HOT* old = Spot(l.MenuOpt);
        if (old) InsImg(old->x1, old->y1, s.ButtonSave);
    }
    // Cleared first, so that if the new look cannot be shown, the next call does not put old
    // pixels at the wrong button.
    s.ButtonSaved = false;
    const HOT* h = Spot(b);
    const uint8_t* look = s.Member(3 + b);
    if (h && look && s.ButtonSave) {
        GetImg(h->x1, h->y1, look[0], look[1], s.ButtonSave);
        InsImg(h->x1, h->y1, look);
        s.ButtonSaved = true;
    }
    // Set even when nothing could be painted, so that the keys can still move on from here.
    l.MenuOpt = b;
}

}  // namespace

uint8_t DrawPl(uint8_t Num, uint8_t Max, const char* Name, uint8_t* Buf) {
    uint8_t rows = RowsShown(Num, Max);
    for (uint8_t i = 0; i < rows; i++) {
        int16_t y = int16_t(kListY + kRowStep * i);
        // The clean row wipes the previous name. Rows past the last name are not touched.
        CopyRect(kListX, int16_t(y + FisAlt), kRowLarg, kRowAlt, y, Buf, kRowRoom);
        // Names stand in fixed slots of kSlot bytes, so entry n starts at kSlot * n.
        const char* name = Name + kSlot * (Num + i);
        Font3.PrintString(int16_t(kListX + 3), int16_t(y + 3), name, kListShadow);
        Font3.PrintString(kListX, y, name, nullptr);
    }
    return rows;
}

// Returns 1 for a name not yet in use, which closes the screen, and 0 for an existing one, which
// keeps it open. Buf needs at least kWorkRoom bytes, which ScegliPlayer sets aside.
uint8_t InsNewPlayer(uint8_t* Buf) {
    const size_t room = kWorkRoom;
    // The field, cleared with a piece of the list's clean background.
    GetImgs(kFieldX, int16_t(kListY + FisAlt), kRowLarg, kRowAlt, Buf);
    InsImgs(kFieldX, kFieldY, Buf);
    // The corner 382, 210 is the last pixel of the patch just laid: 183 + 199 and 186 + 24.
    FieldFrame(kFieldX, kFieldY, 382, 210, 111, 12);

    char name[kNameLen + 1] = "";
    for (;;) {
        Font3.PrintString(186, 189, name, nullptr);
        NameKey k = EditName(name, kNameLen, GetKey());
        if (k == NameKey::Done) break;
        if (k == NameKey::Removed) {
            // Only the part right of the shortened name is cleared; the name itself is printed
            // again on the next pass.
            int16_t x = int16_t(186 + Font3.StrLarg(name));
            if (x <= 381) {
                // Field row y shows list row y - kFieldY + kListY.
                int16_t top = int16_t(187 - kFieldY + kListY + FisAlt);
                // The field was filled from the list's background, so it is repaired from there
                // too: field row 187 comes from list row 254 of the clean page.
                CopyRect(x, top, int16_t(381 - x + 1), 23, 187, Buf, room);
            }
        }
    }
    RestoreField(Buf, room);
    uint8_t found = SerchPlayer(name, nullptr);
    std::strcpy(FilePlayer, name);
    return found ? 0 : 1;
}

void ScegliPlayer() {
    // Emptied first, so that leaving early because the pictures failed to load counts as no
    // choice.
    FilePlayer[0] = 0;
    OpenScreen(WipeRows, ".\\gfx\\player.pcx", false);

    Screen s;
    // The pictures may use TmpBuf only up to kListOffset, because the names are stored from there
    // on.
    if (!LoadImages(".\\gfx\\player.mff", TmpBuf, kListOffset, "1111111111", s.Img, kMembers)) return;

    LoadHotSpots(".\\gfx\\player.hot");
    SetHotMask(4, s.Member(1));
    SetHotMask(5, s.Member(2));
    for (int i = 6; i <= 9; i++) SetHotMask(i, s.Member(10));

    List l;
    int n = CountPlayers();
    // Limited before it is narrowed to a byte; n keeps the full count for the note below.
    l.NumPlayer = uint8_t(n > kMaxPlayers ? kMaxPlayers : n);
    char* names = reinterpret_cast<char*>(TmpBuf + kListOffset);
    if (l.NumPlayer) PlayerName(l.NumPlayer, names);
    // PlayerName also sets FilePlayer, as the confirm button relies on, so the name left by
    // filling the list is removed.
    FilePlayer[0] = 0;

    SetRange(72, 724, 36, 561);
    MouseX = kStartX;
    MouseY = kStartY;

    std::memcpy(Font3.DefCol, kTextCol, sizeof kTextCol);
    std::memset(Font3.DefCol + sizeof kTextCol, 0, sizeof Font3.DefCol - sizeof kTextCol);
    Font3.SetColor(nullptr);
    Font3.SepCol = 2;

    // TmpBuf1: the pointer's background, the highlighted button's, the work area.
    Carve buf(TmpBuf1, kTmpBuf1Size - kWorkRoom);
    SoftPointer ptr(s.Member(7), buf.Take(ImgRoom(s.Member(7)) + 2), 3, 3);
    size_t button = 2;
    // One buffer serves all four buttons, so it takes the size of the largest look.
    for (int m = 3; m <= 6; m++)
        if (ImgRoom(s.Member(m)) > button) button = ImgRoom(s.Member(m));
    s.ButtonSave = buf.Take(button);
    s.Work = buf.Rest();
    // The kWorkRoom bytes withheld from the Carve are added back here, so the work area has at
    // least 210 * 30 + 4 = 6304 bytes however much the saves took.
    s.WorkRoom = buf.Left() + kWorkRoom;

    const int16_t page = FisAlt;
    // Both copies must be made before the first DrawPl, or names would become part of the clean
    // background.
    CopyRect(kListX, kListY, 210, 205, int16_t(kListY + page), s.Work, s.WorkRoom);
    CopyRect(kFieldX, kFieldY, kFieldLarg, kFieldAlt, int16_t(kFieldY + page), s.Work, s.WorkRoom);
    DrawPl(0, l.NumPlayer, names, s.Work);
    if (n > kMaxPlayers) {
        // The list holds what fits; the others are there all the same.
        char note[48];
        std::snprintf(note, sizeof note, "(elencati %d giocatori su %d)", int(kMaxPlayers), n);
        Font.SepCol = 0;
        Font.SetColor(224);
        Font.PrintString(kListX, 470, note);
    }

    bool Esci = false;
    // Read once to drop wheel turns made before the loop.
    MouseWheel();
    while (!Esci) {
        ptr.Follow();
        int code = CheckHotMouse(HotPnt, NumSpot);
        if (int notches = MouseWheel()) {
            if (ScrollTo(l, l.CntPlayer + notches)) {
                // The pointer is painted on the same page, so it must be off while anything
                // changes beneath it, or its saved background would be out of date. It is drawn
                // again only if it was shown.
                bool was = ptr.Erase();
                DrawList(s, l);
                if (was) ptr.Draw();
            }
        }
        // A key is read only when the mouse gave no code; otherwise it waits for a later pass.
        if (code == 0 && dos::kbhit()) {
            int key = GetKey();
            if (key == kKeyUp || key == kKeyDown) ptr.Park(kStartX, kStartY);
            code = KeyCode(key, l.MenuOpt);
        }
        if (code == 0) continue;
        if (code == kCodeTop || code == kCodeBottom) {
            if (ScrollTo(l, code == kCodeTop ? 0 : l.NumPlayer)) {
                bool was = ptr.Erase();
                DrawList(s, l);
                if (was) ptr.Draw();
            }
        } else if ((code >= 1 && code <= 4) || (code >= 17 && code <= 20)) {
            bool was = ptr.Erase();
            // Both code ranges mean buttons 0 to 3: 2 and 18 each highlight button 1.
            Highlight(s, l, int8_t(code <= 4 ? code - 1 : code - 17));
            if (was) ptr.Draw();
        } else if (code == 5 || code == 6) {
            bool was = ptr.Erase();
            // Code 5 is spot 4 with picture 1 and scrolls up; code 6 is spot 5 with picture 2 and
            // scrolls down.
            Scroll(s, l, code - 1, s.Member(code - 4), code == 6);
            if (was) ptr.Draw();
        } else if (code >= 7 && code <= 10) {
            bool was = ptr.Erase();
            PressMark(s, code - 1);
            if (code == 8) {
                // The directory's whole name, not the 7 letters the list
                // shows: a listed player opens as himself.
                if (!l.WhatPLayer || !PlayerName(l.WhatPLayer, nullptr)) FilePlayer[0] = 0;
                Esci = true;
            } else if (code == 9) {
                FilePlayer[0] = 0;
                Esci = true;
            } else if (code == 10) {
                Esci = InsNewPlayer(s.Work) != 0;
            }
            if (was) ptr.Draw();
        } else if (RowEntry(l, code) >= 0) {
            int k = RowEntry(l, code);
            bool was = ptr.Erase();
            // Picking a row only shows the name in the field; FilePlayer is not set until the
            // confirm button, code 8.
            RestoreField(s.Work, s.WorkRoom);
            Font3.PrintString(186, 189, names + kSlot * k, kFieldShadow);
            Font3.PrintString(kFieldX, kFieldY, names + kSlot * k, nullptr);
            // Set before the list is drawn, so that the redraw removes the old frame and frames
            // the new row.
            l.WhatPLayer = uint8_t(k + 1);
            DrawList(s, l);
            if (was) ptr.Draw();
        }
    }
    CloseInput();
}
