// The editing loop: one event per pass (a button, a move or a key), the
// pointer drawn by the loop itself, the actions of the key table and the save
// question at the end.
#include "game/play/editloop.h"

#include <algorithm>

#include "TOOL_SRC/input.h"
#include "TOOL_SRC/svga.h"
#include "TOOL_SRC/svgafun.h"
#include "game/common/assets.h"
#include "game/common/keys.h"
#include "game/common/pcxview.h"
#include "game/common/savebox.h"
#include "game/common/state.h"
#include "game/model/card.h"
#include "game/model/settings.h"
#include "game/model/wordrules.h"
#include "game/play/board.h"
#include "game/play/boxes.h"
#include "game/play/defview.h"
#include "game/play/errview.h"
#include "game/play/panel.h"
#include "platform/dos.h"

namespace editlogic {

// Runs the play screen by turning pointer and keyboard input into one event at a time and acting
// on it. PollEvent waits for an event, with buttons taking precedence over motion and motion over
// keys; WhatCella translates the pointer into a cell, and EditScheda1 carries out the action
// chosen earlier by key. CellaX and CellaY are the current cell, while OldCelX and OldCelY are the
// one last entered, which the pop-up's place depends on. The pointer is part of the picture, so
// RemoveMouse comes before drawing on the board and DrawPointer puts it back on the next move.
int Event(int key, bool moved, int clicks) {
    if (clicks == kLeftButton) return kEvLeft;
    if (clicks == kRightButton) return kEvRight;
    if (clicks == kMiddleButton) return kEvMiddle;
    if (moved) return kEvMove;
    return key;
}

// Gives the part of the picture that fits before the right and bottom edges: at x = 635 on a 640
// pixel wide screen a pointer 16 wide keeps 5 columns, and from x = 640 on it keeps none.
Size PointerClip(int16_t x, int16_t y, uint8_t w, uint8_t h, int16_t res_x, int16_t res_y) {
    int cw = std::clamp(int(res_x) - x, 0, int(w));
    int ch = std::clamp(int(res_y) - y, 0, int(h));
    return {int16_t(cw), int16_t(ch)};
}

uint8_t NextSplit(uint8_t split) { return split == 0 ? 1 : split == 1 ? 2 : 0; }

// The top two bits of the number word tell which words start here: 0xC005 gives 2 (both, so the
// player is asked), 0x8005 gives 1 (vertical) and 0x4005 gives 0 (horizontal). With neither bit
// set the result is also 0, so callers check for a word start first.
uint8_t Direction(uint16_t n) {
    if (n & 0x8000) return (n & 0x4000) ? 2 : 1;
    return 0;
}

}  // namespace editlogic

namespace {

constexpr int kSpace = kKeySpace, kShiftDel = kKeyShiftDel, kEscape = kKeyEscape, kDel = kKeyDel;
constexpr int kF1 = KeyF(1), kF2 = KeyF(2), kF3 = KeyF(3), kF4 = KeyF(4), kF5 = KeyF(5), kF6 = KeyF(6),
              kF7 = KeyF(7), kF10 = KeyF(10), kShiftF1 = KeyShiftF(1), kShiftF10 = KeyShiftF(10);
constexpr uint8_t kSaveMsg = 3, kDoneMsg = 5;
constexpr int kMsgX = 75;

int PollEvent() {
    for (;;) {
        MouseAdj();
        int key = dos::kbhit() ? GetKey() : 0;
        // Motion is measured against the place where the pointer was last handled. Until OldMX and
        // OldMY catch up, each pass reports the same move again, so the move handler has to end in
        // DrawPointer.
        int ev = editlogic::Event(key, MouseX != OldMX || MouseY != OldMY, MouseClicks());
        if (ev) return ev;
    }
}

void DrawPointer() {
    // The old background goes back before the new one is taken, otherwise the saved pixels would
    // contain the pointer itself. A zero first byte means nothing is saved yet.
    if (MSfnd[0]) InsImg(OldMX, OldMY, MSfnd);
    GetImg(MouseX, MouseY, MPtr[0], MPtr[1], MSfnd);
    editlogic::Size c = editlogic::PointerClip(MouseX, MouseY, MPtr[0], MPtr[1], ResX, ResY);
    // The last argument is the picture's full width, needed to step from row to row when fewer
    // columns are drawn.
    if (c.w > 0 && c.h > 0) ImgMask(MouseX, MouseY, MPtr + 2, c.w, c.h, MPtr[0]);
    OldMX = MouseX;
    OldMY = MouseY;
}

void ClosePopUp() {
    if (DescPopUp & kPopUpOn) ViewPopUp(0);
}

bool StartsWord(uint8_t x, uint8_t y) { return (PntScheda->BlockLetter(x, y, 2) >> 8) != 0; }

// The single-letter correction applies to letter cells only while the
// exactness check is off, and outside the free mode only to filled cells.
bool CanCorrect(uint8_t x, uint8_t y) {
    const ClasScheda& s = *PntScheda;
    if (s.BlockLetter(x, y, 0) == 0 || MustBeGood != 0) return false;
    return InsMode == 0 || s.BlockLetter(x, y, 1) != ' ';
}

// Action is set by the keys in EditScheda1 and stays in force for later clicks. The last argument
// of DeleteWord is 1 in the free mode and 0 otherwise.
void WordAction(uint8_t dir) {
    switch (Action) {
    case 0: InsertWord(CellaX, CellaY, dir); break;
    case 1: UsaHelp(CellaX, CellaY, dir); break;
    case 2: DeleteWord(CellaX, CellaY, dir, InsMode == 0 ? 1 : 0); break;
    case 3: DeleteAllW(CellaX, CellaY, dir); break;
    default: break;
    }
}

}  // namespace

// Callers take a result above kCellSame to mean that there is no usable cell. CellaX and CellaY
// change just when a new letter cell is found; moving OldCelX and OldCelY along is left to the
// caller.
uint8_t WhatCella(int x, int y) {
    const ClasScheda& s = *PntScheda;
    if (x < SchX || x >= SchX + kCell * s.Larg || y < SchY || y >= SchY + kCell * s.Alt) return kCellOutside;
    int top = y - ((y - SchY) % kCell);
    if (SplitOn == 1 && top < kPanelLines) return kCellUnderPanel;
    if (SplitOn == 2 && top + kCell - 1 >= FisAlt - kPanelLines) return kCellUnderPanel;
    uint8_t cx = uint8_t((x - SchX) / kCell), cy = uint8_t((y - SchY) / kCell);
    if (s.BlockLetter(cx, cy, 0) == 0) return kCellBlack;
    if (cx != OldCelX || cy != OldCelY) {
        CellaX = cx;
        CellaY = cy;
        return kCellNew;
    }
    return kCellSame;
}

void EditScheda1() {
    ClasScheda& s = *PntScheda;
    bool finished = false;
    Font.SepCol = 0;
    Action = 0;
    MPtr = Pnt[pic::kPtrInsert];
    // The save picture is used as storage for the pixels under the pointer; its first byte is
    // zeroed to mark it as empty.
    MSfnd = Pnt[pic::kPtrSave];
    MSfnd[0] = 0;
    // The panel picture is loaded one screen height down, out of sight, into the rows from which
    // ShowSplit copies it.
    Start = int32_t(FisAlt) * LogLarg;
    ViewPcx(".\\gfx\\split.pcx");
    Start = 0;
    MapSplit();
    DescMan = 1;
    SplitOn = 0;
    DescPopUp = 1;
    // No real cell equals kNoCell, so the first letter cell pointed at counts as new; DrawPedina
    // ignores the value when that move redraws the old cell.
    OldCelX = OldCelY = kNoCell;
    CellaX = CellaY = 0;
    OldMX = MouseX;
    OldMY = MouseY;
    bool shown = false;   // a right click has opened the definitions of this cell

    for (;;) {
        int ev = PollEvent();
        switch (ev) {
        case kEvMove: {
            uint8_t r = WhatCella(MouseX, MouseY);
            WaitVRetrace();
            if (r == kCellNew) {
                RemoveMouse();
                ClosePopUp();
                // With DescMan at 0 the panel follows the pointer; at 1 it is written on a click.
                if (DescMan == 0) SplitDesc(CellaX, CellaY);
                // The cell being left loses its highlight while OldCelX and OldCelY still name it.
                // The pop-up is closed above for the same reason.
                DrawPedina(OldCelX, OldCelY, kCellNormal);
                OldCelX = CellaX;
                OldCelY = CellaY;
                shown = false;
            }
            DrawPointer();
            break;
        }
        case kEvLeft: {
            if (WhatCella(MouseX, MouseY) > kCellSame) break;
            uint16_t n = s.BlockLetter(CellaX, CellaY, 2);
            if ((n >> 8) == 0) break;
            RemoveMouse();
            shown = false;
            ClosePopUp();
            if (DescMan == 1) SplitDesc(CellaX, CellaY);
            DrawPedina(CellaX, CellaY, kCellHigh);
            uint8_t dir = editlogic::Direction(n);
            if (dir == 2) dir = OrizVert();
            WordAction(dir);
            if (CheckFinish()) {
                finished = true;
                // The last correct word takes the same way out as Escape, through the block below
                // the switch.
                ev = kEscape;
            }
            break;
        }
        case kEvRight:
            // Once the definitions are shown, further right button events are ignored until the
            // pointer enters another cell or another action clears the flag.
            if (shown) break;
            if (WhatCella(MouseX, MouseY) > kCellSame || !StartsWord(CellaX, CellaY)) break;
            shown = true;
            RemoveMouse();
            DrawPedina(CellaX, CellaY, kCellHigh);
            if (DescMan == 1) SplitDesc(CellaX, CellaY);
            // The value 1 means enabled and not open; with kPopUpOn also set the test fails, so an
            // open pop-up is not saved over itself.
            if (DescPopUp == 1) ViewPopUp(1);
            break;
        case kEvMiddle:
            if (WhatCella(MouseX, MouseY) > kCellSame || !CanCorrect(CellaX, CellaY)) break;
            RemoveMouse();
            shown = false;
            ClosePopUp();
            CorreggiLettera(CellaX, CellaY);
            break;
        case kSpace:
            Action = 0;
            RemoveMouse();
            MPtr = Pnt[pic::kPtrInsert];
            break;
        case kDel:
            Action = 2;
            MPtr = Pnt[pic::kPtrDelete];
            break;
        case kShiftDel:
            // Deleting with Action 3 cannot be chosen in the free mode.
            if (InsMode != 0) {
                Action = 3;
                MPtr = Pnt[pic::kPtrDelete];
            }
            break;
        case kF1:
            if (NumHelpTemp != 0) {
                Action = 1;
                MPtr = Pnt[pic::kPtrHelp];
            }
            break;
        case kShiftF1:
            if (HelpEnab != 0) {
                RemoveMouse();
                ShowSchedino(MouseX, MouseY, 0);
            }
            break;
        case kF2:
            RemoveMouse();
            shown = false;
            ClosePopUp();
            DrawPedina(CellaX, CellaY, kCellNormal);
            // The panel is taken off before SplitOn changes, because PanelTop uses it to find the
            // strip to restore. ShowSplit(1) then does nothing if the next position is 0.
            if (SplitOn != 0) ShowSplit(0);
            SplitOn = editlogic::NextSplit(SplitOn);
            ShowSplit(1);
            // Forgetting the last cell makes the next move over a letter cell count as new, so an
            // automatic panel gets its text again.
            OldCelX = OldCelY = kNoCell;
            break;
        case kF3:
            RemoveMouse();
            ClosePopUp();
            // Closing the pop-up first has cleared its open bit, so just the enabled setting, 0 or
            // 1, is switched here.
            DescPopUp = DescPopUp == 0 ? 1 : 0;
            break;
        case kF4:
            DescMan = DescMan == 0 ? 1 : 0;
            break;
        case kF5:
            if (ViewErr == 1) {
                RemoveMouse();
                ShowErr1(MouseX, MouseY);
            } else if (ViewErr == 2) {
                RemoveMouse();
                ShowErr2(MouseX, MouseY);
            }
            break;
        case kF6:
            RemoveMouse();
            shown = false;
            ClosePopUp();
            DrawPedina(CellaX, CellaY, kCellNormal);
            // The panel and the pop-up are gone before the background chooser draws, so it starts
            // from the plain board.
            ShowSplit(0);
            SplitOn = 0;
            SelSfondo();
            break;
        case kF7:
            RemoveMouse();
            ShowSchedino(MouseX, MouseY, 1);
            break;
        case kF10:
            RemoveMouse();
            ShowOpt(1);
            break;
        case kShiftF10:
            RemoveMouse();
            ShowOpt(0);
            break;
        default:
            break;
        }
        if (ev != kEscape) continue;

        RemoveMouse();
        ClosePopUp();
        if (finished) {
            ShowMessage(kDoneMsg, kMsgX, nullptr, true);
            GetKey();
        }
        std::string dir = Player.Dir();
        int k = ShowMessage(kSaveMsg, kMsgX, nullptr, true);
        // Any key but 'n' and Escape saves; the test order keeps Save from running after a
        // refusal.
        if (k != 'n' && k != kEscape && s.Save(dir.c_str()) != cardcode::kOk) {
            // Nothing is lost: the player stays on the card and can try again.
            SaveFailed(savebox::kCard);
            continue;
        }
        // On an unfinished card Escape cancels the question and returns to editing, while 'n'
        // leaves without saving. A finished card is left whatever the key.
        if (finished) k = 0;
        if (k != kEscape) break;
    }
    // The pointer pictures live in TmpBuf1, which the next screen reuses.
    MouseBuf(nullptr, nullptr);
    MSfnd[0] = 0;
}
